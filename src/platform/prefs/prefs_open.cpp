// Opening the preferences store: checking the file, making the schema, moving a damaged file aside,
// and falling back to memory when no file can be had.

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/prefs/internal/store.hpp"
#include "platform/prefs/prefs.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;
using prefs_internal::Connection;
using prefs_internal::Log;
using prefs_internal::Statement;
using prefs_internal::Store;

constexpr const char* kFileName = "prefs.db";

// Marks the file as this game's preferences ("CRRM"), so that a database of another program put in its
// place is recognised instead of being written into.
constexpr sqlite3_int64 kApplicationId = 0x4352524D;
// Raised when the table changes shape; a file of another version is moved aside, never rewritten.
constexpr sqlite3_int64 kSchemaVersion = 1;
// Another copy of the game on the same folder may hold the write lock for a moment (milliseconds).
constexpr int kBusyTimeoutMs = 2000;

// The value column has no declared type, so SQLite keeps each value in its own storage class (a text
// "12" stays text); the check keeps the stored type name and the value's class in step.
constexpr const char* kCreateTable = R"sql(
CREATE TABLE IF NOT EXISTS prefs (
  key   TEXT PRIMARY KEY NOT NULL,
  type  TEXT NOT NULL,
  value NOT NULL,
  CHECK ((type = 'int' AND typeof(value) = 'integer') OR
         (type = 'float' AND typeof(value) = 'real') OR
         (type = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID;
)sql";

constexpr const char* kSelectValue = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertValue =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteValue = "DELETE FROM prefs WHERE key = ?1";

// What went wrong with a file: damage is about its content (moved aside, a fresh file made in its
// place); unavailability is about the moment or the machine (busy, full, read-only, out of memory),
// where the file is left alone and this run keeps its values in memory.
enum class Failure { kNone, kDamaged, kUnavailable };

struct Attempt {
  std::unique_ptr<Store> store;  // set when failure is kNone
  Failure failure = Failure::kNone;
  std::string reason;
};

Failure Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      return Failure::kUnavailable;
    default:
      return Failure::kDamaged;
  }
}

Attempt Fail(Failure failure, std::string reason) {
  return Attempt{nullptr, failure, std::move(reason)};
}

Attempt FailWith(int rc, sqlite3* db, const std::string& what) {
  const char* detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Fail(Classify(rc), what + ": " + detail);
}

// Runs a query whose first row's first column is an integer.
int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  const Statement statement(raw);
  if (rc != SQLITE_OK) {
    return rc;
  }
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) {
    return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  }
  out = sqlite3_column_int64(statement.get(), 0);
  return SQLITE_OK;
}

// Runs a query whose first row's first column is text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  const Statement statement(raw);
  if (rc != SQLITE_OK) {
    return rc;
  }
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) {
    return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
  out = text == nullptr ? std::string() : std::string(text);
  return SQLITE_OK;
}

int Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Creates the table and marks the file as ours, all in one transaction.
int CreateSchema(sqlite3* db) {
  const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                          "PRAGMA application_id = " + std::to_string(kApplicationId) +
                          "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  const int rc = Exec(db, sql);
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
    Exec(db, "ROLLBACK");
  }
  return rc;
}

int Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Prepares the statements the store runs; fails when the table is not shaped as ours.
Attempt Finish(Connection db, fs::path path) {
  auto store = std::make_unique<Store>();
  for (auto [sql, statement] :
       std::array<std::pair<const char*, Statement*>, 3>{{{kSelectValue, &store->selectValue},
                                                          {kUpsertValue, &store->upsertValue},
                                                          {kDeleteValue, &store->deleteValue}}}) {
    if (const int rc = Prepare(db.get(), sql, *statement); rc != SQLITE_OK) {
      // Statements must be finalised before their connection closes.
      Attempt failed = FailWith(rc, db.get(), "its table is not shaped as expected");
      store.reset();
      return failed;
    }
  }
  store->db = std::move(db);
  store->path = std::move(path);
  return Attempt{std::move(store), Failure::kNone, {}};
}

// Opens the file, checks that it is a sound preferences store of this game (making the schema in a
// new, empty file), and readies the connection for use.
Attempt OpenFile(const fs::path& path) {
  sqlite3* raw = nullptr;
  const int openRc = sqlite3_open_v2(
      path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (openRc != SQLITE_OK) {
    return FailWith(openRc, db.get(), "it cannot be opened");
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Until the file has passed its checks, closing the connection must not write into it (a checkpoint
  // on close would fold a -wal into a damaged file that is about to be moved aside unchanged).
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A file found in the data folder is not trusted to run code from its schema.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

  sqlite3_int64 applicationId = 0;
  sqlite3_int64 schemaVersion = 0;
  sqlite3_int64 objectCount = 0;
  for (auto [sql, out] : std::array<std::pair<const char*, sqlite3_int64*>, 3>{
           {{"PRAGMA application_id", &applicationId},
            {"PRAGMA user_version", &schemaVersion},
            {"SELECT count(*) FROM sqlite_master", &objectCount}}}) {
    if (const int rc = QueryInt(db.get(), sql, *out); rc != SQLITE_OK) {
      return FailWith(rc, db.get(), "it cannot be read");
    }
  }

  const bool empty = applicationId == 0 && schemaVersion == 0 && objectCount == 0;
  if (!empty) {
    if (applicationId != kApplicationId) {
      return Fail(Failure::kDamaged, "it is not a preferences file of this game (it holds " +
                                         std::to_string(objectCount) +
                                         " tables or indexes of another program)");
    }
    if (schemaVersion != kSchemaVersion) {
      return Fail(Failure::kDamaged, "it has layout version " + std::to_string(schemaVersion) +
                                         ", this build reads version " + std::to_string(kSchemaVersion));
    }
    std::string verdict;
    if (const int rc = QueryText(db.get(), "PRAGMA integrity_check(1)", verdict); rc != SQLITE_OK) {
      return FailWith(rc, db.get(), "its integrity check cannot run");
    }
    if (verdict != "ok") {
      return Fail(Failure::kDamaged, "it fails the integrity check: " + verdict);
    }
    // Before anything is written (the journal mode below is written into the file's header): the
    // statements must compile against the table as it is.
    for (const char* sql : {kSelectValue, kUpsertValue, kDeleteValue}) {
      Statement statement;
      if (const int rc = Prepare(db.get(), sql, statement); rc != SQLITE_OK) {
        return FailWith(rc, db.get(), "its table is not shaped as expected");
      }
    }
  }

  std::string journalMode;
  if (const int rc = QueryText(db.get(), "PRAGMA journal_mode = WAL", journalMode); rc != SQLITE_OK) {
    return FailWith(rc, db.get(), "it cannot be switched to write-ahead logging");
  }
  if (journalMode != "wal") {
    // Still safe (every write remains its own committed transaction), only slower.
    Log().warn("Preferences file {} stays in journal mode \"{}\": write-ahead logging is not available here.",
               path.string(), journalMode);
  }
  // synchronous = NORMAL: in WAL mode a commit has written its frames into the -wal file (the
  // operating system holds them) before the call returns, so a process that is killed right after a
  // write loses nothing; only a power cut or kernel crash could drop the last commits, which would be
  // rolled back cleanly, never leave a torn file. FULL would add an fsync to every write (milliseconds
  // on phone flash, on the main thread at every counted shot) to guard against power loss, which the
  // game does not need: it never asks the store to flush.
  if (const int rc = Exec(db.get(), "PRAGMA synchronous = NORMAL"); rc != SQLITE_OK) {
    return FailWith(rc, db.get(), "its sync mode cannot be set");
  }
  if (empty) {
    if (const int rc = CreateSchema(db.get()); rc != SQLITE_OK) {
      // An empty file holds nothing to keep: whatever failed here is the machine's (full, read-only).
      return Fail(Failure::kUnavailable,
                  std::string("its table cannot be created: ") + sqlite3_errmsg(db.get()));
    }
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Finish(std::move(db), path);
}

std::unique_ptr<Store> OpenMemoryStore() {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (rc == SQLITE_OK && CreateSchema(db.get()) == SQLITE_OK) {
    Attempt attempt = Finish(std::move(db), {});
    if (attempt.store != nullptr) {
      return std::move(attempt.store);
    }
  }
  // Only an allocation failure of a few kilobytes gets here; nothing can run after that.
  Log().critical("Cannot create an in-memory preferences store: {}.", sqlite3_errstr(rc));
  std::abort();
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

constexpr std::array<const char*, 3> kSidecarSuffixes = {"-wal", "-shm", "-journal"};

bool AnyExists(const fs::path& base) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(base, ec))) {
    return true;
  }
  for (const char* suffix : kSidecarSuffixes) {
    if (fs::exists(fs::symlink_status(WithSuffix(base, suffix), ec))) {
      return true;
    }
  }
  return false;
}

// Renames the file and its SQLite sidecars to `<file>.damaged-<UTC time>` (plus "-wal" and so on, the
// names SQLite itself looks for, so the moved file opens with its log). The sidecars go first: a -wal
// left behind would be replayed into the fresh file. Returns the new path, or nullopt with `error` set.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const fs::path stem = WithSuffix(file, ".damaged-" + UtcStamp());
  fs::path target = stem;
  for (int n = 2; AnyExists(target); ++n) {
    target = WithSuffix(stem, "-" + std::to_string(n));
  }
  std::error_code ec;
  for (const char* suffix : kSidecarSuffixes) {
    const fs::path sidecar = WithSuffix(file, suffix);
    if (fs::exists(fs::symlink_status(sidecar, ec))) {
      fs::rename(sidecar, WithSuffix(target, suffix), ec);
      if (ec) {
        error = "cannot rename " + sidecar.string() + ": " + ec.message();
        return std::nullopt;
      }
    }
  }
  fs::rename(file, target, ec);
  if (ec) {
    error = "cannot rename it: " + ec.message();
    return std::nullopt;
  }
  return target;
}

PrefsOpenResult InMemory(fs::path path, fs::path movedAside, const std::string& cause) {
  std::string message = cause +
                        "; settings and statistics are kept in memory only and will be lost when the game "
                        "quits. Choose a writable folder with --data-dir or CARROM_DATA_DIR.";
  Log().error("{}", message);
  return PrefsOpenResult{Prefs(OpenMemoryStore()), PrefsOpenOutcome::kInMemory, std::move(path),
                         std::move(movedAside), std::move(message)};
}

}  // namespace

Prefs Prefs::OpenInMemory() {
  return Prefs(OpenMemoryStore());
}

PrefsOpenResult Prefs::Open(const fs::path& directory) {
  if (directory.empty()) {
    return InMemory({}, {},
                    "No folder for the preferences file: none of --data-dir, CARROM_DATA_DIR, XDG_DATA_HOME "
                    "and HOME is set");
  }
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) {
    return InMemory({}, {},
                    "Cannot create the data folder " + directory.string() + " (" + ec.message() + ")");
  }
  fs::path path = directory / kFileName;
  const bool existed = fs::exists(fs::symlink_status(path, ec)) || ec;

  Attempt first = OpenFile(path);
  if (first.failure == Failure::kNone) {
    return PrefsOpenResult{Prefs(std::move(first.store)), PrefsOpenOutcome::kOpened, std::move(path), {}, {}};
  }
  if (first.failure == Failure::kUnavailable || !existed) {
    return InMemory(path, {}, "Cannot use the preferences file " + path.string() + ": " + first.reason);
  }

  std::string moveError;
  const std::optional<fs::path> movedAside = MoveAside(path, moveError);
  if (!movedAside) {
    return InMemory(path, {},
                    "The preferences file " + path.string() + " is damaged (" + first.reason +
                        ") and cannot be moved aside (" + moveError + "); it is left as it is");
  }
  Attempt fresh = OpenFile(path);
  if (fresh.failure != Failure::kNone) {
    return InMemory(path, *movedAside,
                    "The damaged preferences file " + path.string() + " (" + first.reason +
                        ") was moved to " + movedAside->string() +
                        ", but a new one cannot be made: " + fresh.reason);
  }
  std::string message = "The preferences file " + path.string() + " is damaged (" + first.reason +
                        "). It was moved to " + movedAside->string() +
                        " and the game starts with default settings and statistics.";
  Log().error("{}", message);
  return PrefsOpenResult{Prefs(std::move(fresh.store)), PrefsOpenOutcome::kReplacedDamaged, std::move(path),
                         *movedAside, std::move(message)};
}

}  // namespace platform
