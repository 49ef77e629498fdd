// Opening the preferences store: checking the file, making the schema, moving a damaged file aside,
// and falling back to memory when no file can be had.

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>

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
// Copies of the game started together contend for the new file while it is being made and switched to
// write-ahead logging; an opening that finds it busy tries again for this long before giving up.
constexpr auto kOpenRetryFor = std::chrono::seconds(10);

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
  int code = SQLITE_OK;  // the SQLite result behind the failure, when there was one
};

Failure Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      return Failure::kUnavailable;
    default:
      return Failure::kDamaged;
  }
}

// Another connection holds a lock the opening needs: worth another try in a moment.
bool IsContention(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_PROTOCOL;
}

Attempt Fail(Failure failure, std::string reason) {
  return Attempt{nullptr, failure, std::move(reason)};
}

Attempt FailWith(int rc, sqlite3* db, const std::string& what) {
  const char* detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  Attempt attempt = Fail(Classify(rc), what + ": " + detail);
  attempt.code = rc;
  return attempt;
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

// What marks a file as this game's store, and whether it holds anything at all.
struct Header {
  sqlite3_int64 applicationId = 0;
  sqlite3_int64 schemaVersion = 0;
  sqlite3_int64 objectCount = 0;
  [[nodiscard]] bool Empty() const { return applicationId == 0 && schemaVersion == 0 && objectCount == 0; }
};

int QueryHeader(sqlite3* db, Header& out) {
  for (auto [sql, value] : std::array<std::pair<const char*, sqlite3_int64*>, 3>{
           {{"PRAGMA application_id", &out.applicationId},
            {"PRAGMA user_version", &out.schemaVersion},
            {"SELECT count(*) FROM sqlite_master", &out.objectCount}}}) {
    if (const int rc = QueryInt(db, sql, *value); rc != SQLITE_OK) {
      return rc;
    }
  }
  return SQLITE_OK;
}

// Ends the transaction that `rc` says failed, if it is still open.
int RollBackOnFailure(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
    Exec(db, "ROLLBACK");
  }
  return rc;
}

// Reads the header in one read transaction: another copy of the game making the table at this moment
// is seen either not at all or whole, never half (a table without the marks would look foreign).
int ReadHeader(sqlite3* db, Header& out) {
  int rc = Exec(db, "BEGIN");
  if (rc == SQLITE_OK)
    rc = QueryHeader(db, out);
  if (rc == SQLITE_OK)
    rc = Exec(db, "COMMIT");
  return RollBackOnFailure(db, rc);
}

// Makes the table in an empty file and marks the file as ours, in one write transaction. Another copy
// of the game may have made it since the file was found empty: the transaction looks again and then
// leaves the file as it is; `header` is what the file holds afterwards.
int CreateSchema(sqlite3* db, Header& header) {
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK)
    rc = QueryHeader(db, header);
  if (rc == SQLITE_OK && header.Empty()) {
    rc = Exec(db, std::string(kCreateTable) + "PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
    header = Header{kApplicationId, kSchemaVersion, 1};
  }
  if (rc == SQLITE_OK)
    rc = Exec(db, "COMMIT");
  return RollBackOnFailure(db, rc);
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

// Checks that a file holding something is a sound preferences store of this game whose statements
// compile against the table as it is.
Attempt CheckContent(sqlite3* db, const Header& header) {
  if (header.applicationId != kApplicationId) {
    return Fail(Failure::kDamaged, "it is not a preferences file of this game (it holds " +
                                       std::to_string(header.objectCount) +
                                       " tables or indexes of another program)");
  }
  if (header.schemaVersion != kSchemaVersion) {
    return Fail(Failure::kDamaged, "it has layout version " + std::to_string(header.schemaVersion) +
                                       ", this build reads version " + std::to_string(kSchemaVersion));
  }
  std::string verdict;
  if (const int rc = QueryText(db, "PRAGMA integrity_check(1)", verdict); rc != SQLITE_OK) {
    return FailWith(rc, db, "its integrity check cannot run");
  }
  if (verdict != "ok") {
    return Fail(Failure::kDamaged, "it fails the integrity check: " + verdict);
  }
  for (const char* sql : {kSelectValue, kUpsertValue, kDeleteValue}) {
    Statement statement;
    if (const int rc = Prepare(db, sql, statement); rc != SQLITE_OK) {
      return FailWith(rc, db, "its table is not shaped as expected");
    }
  }
  return Attempt{};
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

  Header header;
  if (const int rc = ReadHeader(db.get(), header); rc != SQLITE_OK) {
    return FailWith(rc, db.get(), "it cannot be read");
  }
  const bool empty = header.Empty();
  if (!empty) {
    // Before anything is written (the journal mode below is written into the file's header).
    if (Attempt checked = CheckContent(db.get(), header); checked.failure != Failure::kNone) {
      return checked;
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
    if (const int rc = CreateSchema(db.get(), header); rc != SQLITE_OK) {
      // An empty file holds nothing to keep: whatever failed here is the machine's (full, read-only)
      // or the moment's (another copy of the game holding the file).
      Attempt failed = Fail(Failure::kUnavailable,
                            std::string("its table cannot be created: ") + sqlite3_errmsg(db.get()));
      failed.code = rc;
      return failed;
    }
    // Another copy of the game made the table first: checked like any file found in place.
    if (Attempt checked = CheckContent(db.get(), header); checked.failure != Failure::kNone) {
      return checked;
    }
  }
  // SQLite opens a file it may not write for reading only, without a word: found out here, before the
  // game's first write would be.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    Attempt failed = Fail(Failure::kUnavailable, "SQLite can open it for reading only");
    failed.code = SQLITE_READONLY;
    return failed;
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Finish(std::move(db), path);
}

// OpenFile, tried again while other copies of the game hold the file (they make and switch it to
// write-ahead logging in the same milliseconds when started together).
Attempt OpenFileRetrying(const fs::path& path) {
  const auto giveUp = std::chrono::steady_clock::now() + kOpenRetryFor;
  std::minstd_rand jitter(static_cast<unsigned>(getpid()));
  for (;;) {
    Attempt attempt = OpenFile(path);
    if (attempt.failure != Failure::kUnavailable || !IsContention(attempt.code) ||
        std::chrono::steady_clock::now() >= giveUp) {
      return attempt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + jitter() % 20));
  }
}

// Why the game may not write the file or make its log beside it; nullopt when it may (as far as
// permissions and a read-only disk say).
std::optional<std::string> WhyNotWritable(const fs::path& file) {
  for (const fs::path& place : {file, file.parent_path()}) {
    if (access(place.c_str(), W_OK) == 0)
      continue;
    const int error = errno;
    if (error != EACCES && error != EPERM && error != EROFS)
      continue;  // not about writing: OpenFile says
    return (place == file ? std::string("the file") : "its folder " + place.string()) + " is not writable (" +
           std::strerror(error) + ")";
  }
  return std::nullopt;
}

// A file URI for SQLite: the path with every byte but letters, digits, "/" and "-._~" escaped.
std::string FileUri(const fs::path& path, const char* query) {
  std::string uri = "file:";
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?" + query;
}

// Reads a store that cannot be written into a store in memory, for this run to use and change.
Attempt CopyIntoMemory(const fs::path& path) {
  std::string reason;
  // First as one reader among others, with what the file's log holds; when no log can be read (its
  // shared-memory file cannot be made beside it), the file alone as it stands.
  for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(FileUri(path, query).c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection file(raw);
    Header header;
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(file.get(), 1);
      sqlite3_busy_timeout(file.get(), kBusyTimeoutMs);
      sqlite3_db_config(file.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      sqlite3_db_config(file.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      rc = ReadHeader(file.get(), header);
    }
    if (rc == SQLITE_OK && !header.Empty()) {
      Attempt checked = CheckContent(file.get(), header);
      if (checked.failure != Failure::kNone && checked.code == SQLITE_OK) {
        return checked;  // what it holds is not a sound store: no other way of reading changes that
      }
      rc = checked.code;
    }
    if (rc != SQLITE_OK) {
      reason = file != nullptr ? sqlite3_errmsg(file.get()) : sqlite3_errstr(rc);
      continue;
    }
    sqlite3* memoryRaw = nullptr;
    rc = sqlite3_open_v2(":memory:", &memoryRaw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection memory(memoryRaw);
    if (rc == SQLITE_OK && header.Empty()) {
      rc = CreateSchema(memory.get(), header);
    } else if (rc == SQLITE_OK) {
      sqlite3_backup* backup = sqlite3_backup_init(memory.get(), "main", file.get(), "main");
      rc = backup == nullptr ? sqlite3_errcode(memory.get()) : sqlite3_backup_step(backup, -1);
      if (backup != nullptr)
        sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
      return Fail(Failure::kUnavailable,
                  std::string("it cannot be copied into memory: ") + sqlite3_errstr(rc));
    }
    return Finish(std::move(memory), {});
  }
  return Fail(Failure::kUnavailable, "it cannot be read: " + reason);
}

std::unique_ptr<Store> OpenMemoryStore() {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  Header header;
  if (rc == SQLITE_OK && CreateSchema(db.get(), header) == SQLITE_OK) {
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

// The store of a file that cannot be written: what it holds, in memory, said so once.
PrefsOpenResult ReadOnly(fs::path path, const std::string& why) {
  Attempt copy = CopyIntoMemory(path);
  if (copy.failure != Failure::kNone) {
    return InMemory(path, {},
                    "The preferences file " + path.string() + " cannot be written (" + why + ") nor read (" +
                        copy.reason + "); it is left as it is");
  }
  std::string message =
      "The preferences file " + path.string() + " cannot be written: " + why +
      ". The game starts with the settings and statistics stored in it, but changes are kept "
      "in memory only and will be lost when the game quits. Make the file and its folder "
      "writable, or choose another folder with --data-dir or CARROM_DATA_DIR.";
  Log().warn("{}", message);
  return PrefsOpenResult{
      Prefs(std::move(copy.store)), PrefsOpenOutcome::kReadOnly, std::move(path), {}, std::move(message)};
}

// The file and its journal are readable and writable by the player alone (SQLite makes a new
// journal with the file's permissions).
void KeepToOwner(const fs::path& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path file = path;
    file += suffix;
    if (fs::exists(file, ec))
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  }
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
  const bool folderExisted = fs::exists(directory, ec);
  fs::create_directories(directory, ec);
  if (ec) {
    return InMemory({}, {},
                    "Cannot create the data folder " + directory.string() + " (" + ec.message() + ")");
  }
  if (!folderExisted) {
    // A folder the game made is the player's alone (it holds the leaderboard password); a folder
    // the player named is left as they set it.
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  fs::path path = directory / kFileName;
  const bool existed = fs::exists(fs::symlink_status(path, ec)) || ec;
  if (existed) {
    // Never moved aside or written: a file the player may not write is not damaged.
    if (std::optional<std::string> why = WhyNotWritable(path)) {
      return ReadOnly(std::move(path), *why);
    }
  }

  Attempt first = OpenFileRetrying(path);
  if (first.failure == Failure::kNone) {
    KeepToOwner(path);
    return PrefsOpenResult{Prefs(std::move(first.store)), PrefsOpenOutcome::kOpened, std::move(path), {}, {}};
  }
  if (existed && (first.code & 0xff) == SQLITE_READONLY) {
    return ReadOnly(std::move(path), first.reason);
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
  KeepToOwner(path);
  std::string message = "The preferences file " + path.string() + " is damaged (" + first.reason +
                        "). It was moved to " + movedAside->string() +
                        " and the game starts with default settings and statistics.";
  Log().error("{}", message);
  return PrefsOpenResult{Prefs(std::move(fresh.store)), PrefsOpenOutcome::kReplacedDamaged, std::move(path),
                         *movedAside, std::move(message)};
}

}  // namespace platform
