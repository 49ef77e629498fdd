/*
 * Stores typed preferences in SQLite and reads them back, falling back to the caller's default
 * when a value is missing, of another type or unreadable. The getters go through ReadValue and the
 * setters through Write, both of which hold the store's mutex while they use its prepared
 * statements. AddToInt runs its own transaction, since its read and write must not be separated. A
 * successful write then goes to the listener through Told, after the store's mutex is released. A
 * moved-from object has no store: it asserts in debug builds on most calls and otherwise returns
 * defaults or failure.
 */
#include "platform/prefs/prefs.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/prefs/internal/store.hpp"

namespace platform {

namespace prefs_internal {

spdlog::logger& Log() {
  // A function-local static is initialised once even when several threads arrive together, so the
  // lookup and creation below run a single time.
  static const std::shared_ptr<spdlog::logger> logger = [] {
    // A logger the application has already registered under this name is used as it is, with its
    // own sinks.
    if (auto existing = spdlog::get("prefs")) {
      return existing;
    }
    auto created =
        std::make_shared<spdlog::logger>("prefs", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    try {
      spdlog::initialize_logger(created);
    } catch (const spdlog::spdlog_ex&) {
      // Someone registered "prefs" between the lookup and here: use theirs.
      if (auto existing = spdlog::get("prefs")) {
        return existing;
      }
    }
    // Also reached if registration threw but the second lookup found nothing; the logger then
    // works without being registered.
    return created;
  }();
  return *logger;
}

}  // namespace prefs_internal

namespace {

using prefs_internal::Log;
using prefs_internal::StatementUse;
using prefs_internal::Store;

// SQLite takes lengths as int. A key or text over 2 GiB is a caller's mistake: refused, with a log.
bool FitsSqliteLength(std::string_view key, std::string_view text = {}) {
  // The limit is 2147483647 bytes, the largest int. Callers check this before binding, because
  // BindText narrows the size to int and a larger one would not fit.
  constexpr auto kLimit = static_cast<std::size_t>(INT_MAX);
  if (key.size() <= kLimit && text.size() <= kLimit) {
    return true;
  }
  Log().error("Refused a preference whose key or text is over 2 GiB (key starts \"{}\"); store less.",
              key.substr(0, 64));
  return false;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may have a null data pointer, which SQLite would bind as NULL rather than "".
  const char* data = text.empty() ? "" : text.data();
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the
  // binding. StatementUse clears the bindings before the calling method returns, while its
  // arguments are still alive.
  sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  // The text is fetched before its byte count, since fetching may convert the value and change its
  // length. The view points into SQLite's memory and is valid only until the statement is stepped
  // or reset, so callers copy what they keep.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return data == nullptr ? std::string_view{} : std::string_view(data, static_cast<std::size_t>(size));
}

std::string DescribeFile(const Store& store) {
  return store.path.empty() ? std::string("the in-memory store") : store.path.string();
}

// Reads the row of `key` when it holds a value of `wantedType` and calls `take` with the statement
// positioned on it (column 1 is the value). Returns false when the key is missing, holds another
// type (debug log) or cannot be read (error log).
template <typename Take>
bool ReadValue(Store* store, std::string_view key, std::string_view wantedType, int wantedSqliteType,
               Take&& take) {
  // The assert stops debug builds; the test below covers builds where asserts are compiled out.
  assert(store != nullptr && "Prefs used after being moved from");
  if (store == nullptr || !FitsSqliteLength(key)) {
    return false;
  }
  // Declared before `use` so that it is released after it: the statement is reset and its bindings
  // cleared while the mutex is still held.
  std::lock_guard lock(store->mutex);
  StatementUse use(store->selectValue.get());
  BindText(use.get(), 1, key);
  const int rc = sqlite3_step(use.get());
  if (rc == SQLITE_DONE) {
    return false;
  }
  if (rc != SQLITE_ROW) {
    Log().error("Cannot read preference \"{}\" from {}: {}; using the default.", key, DescribeFile(*store),
                sqlite3_errmsg(store->db.get()));
    return false;
  }
  const std::string_view storedType = ColumnText(use.get(), 0);
  // Both the stored type name and SQLite's own type of the value must match. A key saved with
  // SetInt and read with GetFloat therefore gives the default rather than a converted number.
  if (storedType != wantedType || sqlite3_column_type(use.get(), 1) != wantedSqliteType) {
    Log().debug("Preference \"{}\" is stored as {} but was read as {}; using the default.", key, storedType,
                wantedType);
    return false;
  }
  // The callback has the last word and may still refuse the value, as GetInt does for one out of
  // range. It runs under the mutex, so it must not call back into the same store.
  return take(use.get());
}

// Runs the prepared write statement whose parameters `bind` has set, as one transaction of its own.
template <typename Bind>
bool Write(Store* store, prefs_internal::Statement Store::*which, std::string_view key, std::string_view what,
           Bind&& bind) {
  assert(store != nullptr && "Prefs used after being moved from");
  if (store == nullptr) {
    return false;
  }
  std::lock_guard lock(store->mutex);
  // The statement is passed as a pointer to member so that the store is first checked for null and
  // locked before it is touched.
  StatementUse use((store->*which).get());
  bind(use.get());
  const int rc = sqlite3_step(use.get());
  if (rc != SQLITE_DONE) {
    Log().error("Cannot {} preference \"{}\" in {}: {} (SQLite code {}); the old value stays.", what, key,
                DescribeFile(*store), sqlite3_errmsg(store->db.get()), rc);
    return false;
  }
  return true;
}

}  // namespace

// The constructor, moves and destructor are defined here because the unique_ptr needs the complete
// Store type, which the internal header provides. Moving leaves the other object's store_ null,
// the case the null checks in this class handle.
Prefs::Prefs(std::unique_ptr<prefs_internal::Store> store) : store_(std::move(store)) {}
Prefs::Prefs(Prefs&& other) noexcept = default;
Prefs& Prefs::operator=(Prefs&& other) noexcept = default;
Prefs::~Prefs() = default;

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::int32_t value = defaultValue;
  // The result is ignored: `value` starts as the default and changes only when the callback
  // accepts the row.
  ReadValue(store_.get(), key, prefs_internal::kTypeInt, SQLITE_INTEGER, [&](sqlite3_stmt* statement) {
    // Read as 64 bits so that the range can be checked. A stored 5000000000 gives the default; a
    // 32-bit read would cut it down to 705032704.
    const sqlite3_int64 stored = sqlite3_column_int64(statement, 1);
    // Only this class writes the file, but a hand-edited one may hold a wider integer: not garbage.
    if (stored < std::numeric_limits<std::int32_t>::min() ||
        stored > std::numeric_limits<std::int32_t>::max()) {
      Log().debug("Preference \"{}\" holds {}, outside the 32-bit range; using the default.", key, stored);
      return false;
    }
    value = static_cast<std::int32_t>(stored);
    return true;
  });
  return value;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  float value = defaultValue;
  ReadValue(store_.get(), key, prefs_internal::kTypeFloat, SQLITE_FLOAT, [&](sqlite3_stmt* statement) {
    // Stored as the double of a float, so the conversion back is exact.
    value = static_cast<float>(sqlite3_column_double(statement, 1));
    return true;
  });
  return value;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string value(defaultValue);
  ReadValue(store_.get(), key, prefs_internal::kTypeString, SQLITE_TEXT, [&](sqlite3_stmt* statement) {
    // Copied here because the view ends when ReadValue resets the statement.
    value = std::string(ColumnText(statement, 1));
    return true;
  });
  return value;
}

namespace {

/// Tells the store's listener, if there is one, of a write that succeeded.
bool Told(Store* store, bool written, std::string_view key, const PrefValue& value) {
  // The result of the write is passed through unchanged, so setters can return this call directly;
  // the listener has no say in it.
  if (!written || store == nullptr)
    return written;
  PrefWriteListener listener;
  {
    // The listener is copied under its lock and called after release, so it may itself use these
    // preferences or replace the listener. One replaced at that moment may still receive this last
    // call.
    std::lock_guard lock(store->listenerMutex);
    listener = store->listener;
  }
  if (listener)
    listener(key, value);
  return written;
}

}  // namespace

void Prefs::SetWriteListener(PrefWriteListener listener) {
  if (store_ == nullptr)
    return;
  // Uses the listener's own mutex, so setting a listener does not wait for a database operation.
  // An empty listener turns the notices off.
  std::lock_guard lock(store_->listenerMutex);
  store_->listener = std::move(listener);
}

bool Prefs::SetInt(std::string_view key, std::int32_t value) {
  if (!FitsSqliteLength(key)) {
    return false;
  }
  // The Write call is an argument, so it has finished and released the store's mutex before Told
  // calls the listener.
  return Told(store_.get(),
              Write(store_.get(), &Store::upsertValue, key, "save",
                    [&](sqlite3_stmt* statement) {
                      BindText(statement, 1, key);
                      BindText(statement, 2, prefs_internal::kTypeInt);
                      sqlite3_bind_int64(statement, 3, value);
                    }),
              key, value);
}

bool Prefs::SetFloat(std::string_view key, float value) {
  if (!FitsSqliteLength(key)) {
    return false;
  }
  if (std::isnan(value)) {
    // SQLite would turn a NaN into NULL; no setting of the game means "not a number".
    Log().error("Refused to save preference \"{}\": the value is not a number. Pass a finite value.", key);
    return false;
  }
  return Told(store_.get(),
              Write(store_.get(), &Store::upsertValue, key, "save",
                    [&](sqlite3_stmt* statement) {
                      BindText(statement, 1, key);
                      BindText(statement, 2, prefs_internal::kTypeFloat);
                      sqlite3_bind_double(statement, 3, static_cast<double>(value));
                    }),
              key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  // The value's length is checked along with the key's, since both are bound as text.
  if (!FitsSqliteLength(key, value)) {
    return false;
  }
  return Told(store_.get(),
              Write(store_.get(), &Store::upsertValue, key, "save",
                    [&](sqlite3_stmt* statement) {
                      BindText(statement, 1, key);
                      BindText(statement, 2, prefs_internal::kTypeString);
                      BindText(statement, 3, value);
                    }),
              key, std::string(value));
}

// Adds to a counter and returns the value stored, or nullopt with nothing changed on failure. A
// missing key, or one that does not hold an int, counts as 0: adding 3 to it stores 3 as an int.
std::optional<std::int32_t> Prefs::AddToInt(std::string_view key, std::int32_t amount) {
  Store* store = store_.get();
  assert(store != nullptr && "Prefs used after being moved from");
  if (store == nullptr || !FitsSqliteLength(key)) {
    return std::nullopt;
  }
  std::int32_t written = 0;
  {
    std::lock_guard lock(store->mutex);
    sqlite3* db = store->db.get();
    const auto fail = [&](const char* step) -> std::optional<std::int32_t> {
      // Logged before the rollback, because running another statement would replace SQLite's error
      // message.
      Log().error("Cannot add to preference \"{}\" in {} ({}): {}; the old value stays.", key,
                  DescribeFile(*store), step, sqlite3_errmsg(db));
      // Autocommit is off only inside a transaction. If BEGIN itself failed there is nothing to
      // roll back; after a failed read, write or commit, this ends the transaction if it is still
      // open.
      if (sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return std::nullopt;
    };
    // IMMEDIATE takes the write lock before the read (waiting for it while another copy holds it), so no
    // other write can come between the read and the write.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail("begin");
    std::int64_t stored = 0;
    {
      // The block around it resets the read before the write starts, and the mutex taken above
      // covers both.
      StatementUse use(store->selectValue.get());
      BindText(use.get(), 1, key);
      const int rc = sqlite3_step(use.get());
      if (rc == SQLITE_ROW && ColumnText(use.get(), 0) == prefs_internal::kTypeInt &&
          sqlite3_column_type(use.get(), 1) == SQLITE_INTEGER) {
        stored = sqlite3_column_int64(use.get(), 1);
        if (stored < std::numeric_limits<std::int32_t>::min() ||
            stored > std::numeric_limits<std::int32_t>::max()) {
          stored = 0;  // as GetInt reads it
        }
      } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        return fail("read");
      }
    }
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Added in 64 bits, where two 32-bit values cannot overflow. With 2147483640 stored and 10
    // added, the sum 2147483650 is clamped to 2147483647, and that is what gets saved and
    // returned.
    const std::int64_t sum = stored + amount;
    if (sum < kMin || sum > kMax) {
      Log().warn("Counter \"{}\" would leave the 32-bit range; it stays at its limit.", key);
    }
    written = static_cast<std::int32_t>(std::clamp(sum, kMin, kMax));
    {
      StatementUse use(store->upsertValue.get());
      BindText(use.get(), 1, key);
      BindText(use.get(), 2, prefs_internal::kTypeInt);
      sqlite3_bind_int64(use.get(), 3, written);
      if (sqlite3_step(use.get()) != SQLITE_DONE)
        return fail("write");
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail("commit");
  }
  // Comes after the commit and outside the locked block, so the listener hears only of a stored
  // value and can call back in. It gets the new total, not the amount added.
  Told(store, true, key, written);
  return written;
}

bool Prefs::HasKey(std::string_view key) const {
  assert(store_ != nullptr && "Prefs used after being moved from");
  if (store_ == nullptr || !FitsSqliteLength(key)) {
    return false;
  }
  std::lock_guard lock(store_->mutex);
  StatementUse use(store_->selectValue.get());
  BindText(use.get(), 1, key);
  const int rc = sqlite3_step(use.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log().error("Cannot read preference \"{}\" from {}: {}.", key, DescribeFile(*store_),
                sqlite3_errmsg(store_->db.get()));
  }
  // True for a row of any type, so a key can exist and still give the default from a getter of
  // another type. A read error is logged and counts as absent.
  return rc == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
  if (!FitsSqliteLength(key)) {
    return false;
  }
  // Deleting a key that is not there also ends in SQLITE_DONE, so it returns true and the listener
  // is told. The empty monostate value marks a deletion for the listener.
  return Told(store_.get(),
              Write(store_.get(), &Store::deleteValue, key, "delete",
                    [&](sqlite3_stmt* statement) { BindText(statement, 1, key); }),
              key, std::monostate{});
}

bool Prefs::IsInMemory() const {
  // A moved-from object also answers true, as it has no file behind it.
  return store_ == nullptr || store_->path.empty();
}

const std::filesystem::path& Prefs::FilePath() const {
  // Static so that the returned reference stays valid when there is no store; otherwise it refers
  // into the store and lasts as long as that does.
  static const std::filesystem::path kNone;
  return store_ == nullptr ? kNone : store_->path;
}

}  // namespace platform
