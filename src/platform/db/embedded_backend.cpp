#include "platform/db/embedded_backend.hpp"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/db/db_log.hpp"
#include "platform/db/listener_table.hpp"
#include "platform/db/work_queue.hpp"

namespace platform::db {

namespace {

namespace fs = std::filesystem;

constexpr int kDbBusyTimeoutMs = 2000;
// How often a backend with listeners looks whether another connection changed the file.
constexpr auto kForeignChangePoll = std::chrono::milliseconds(250);

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS children (
  node TEXT NOT NULL,
  key  TEXT NOT NULL,
  json TEXT NOT NULL CHECK (json_valid(json)),
  PRIMARY KEY (node, key)
) WITHOUT ROWID;
-- The value of each ordered member of every child, kept by triggers (made the first time a member
-- is ordered by, so that every program writing the file keeps it): a count of the children above
-- one reads this table's own key instead of each child's JSON.
-- (A child without the member has a NULL value, which a key of a table without row ids cannot
-- hold: the order is this table's index.)
CREATE TABLE IF NOT EXISTS children_order (
  node   TEXT NOT NULL,
  member TEXT NOT NULL,
  value,
  key    TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS children_order_by_value ON children_order (node, member, value, key);
)sql";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbConnection = std::unique_ptr<sqlite3, DbCloser>;

struct DbFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbStatement = std::unique_ptr<sqlite3_stmt, DbFinalizer>;

// A member name as it may appear inside the SQL of an index: letters, digits and "_" only. Members
// come from the game's code, and anything else is refused rather than quoted.
bool IsPlainMember(const std::string& member) {
  if (member.empty() || member.size() > 64)
    return false;
  return std::all_of(member.begin(), member.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr && sqlite3_errcode(db) == rc)
    text = sqlite3_errmsg(db);
  return text;
}

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Opens the file and makes the table; the result code of the first failure.
int OpenFile(const fs::path& file, DbConnection& out, std::string& reason) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &raw, flags, nullptr);
  DbConnection db(raw);
  if (rc != SQLITE_OK) {
    reason = ErrorText(db.get(), rc);
    return rc;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kDbBusyTimeoutMs);
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      reason = ErrorText(db.get(), rc);
      return rc;
    }
  }
  out = std::move(db);
  return SQLITE_OK;
}

class EmbeddedBackend : public Backend {
 public:
  explicit EmbeddedBackend(DbConnection db) : db_(std::move(db)) {
    worker_ = std::thread([this] { Run(); });
  }

  ~EmbeddedBackend() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  void Write(std::string node, std::string key, std::optional<std::string> rawJson,
             WriteCompletion done) override {
    Post([this, node = std::move(node), key = std::move(key), rawJson = std::move(rawJson),
          done = std::move(done)] {
      WriteResult result = DoWrite(node, key, rawJson);
      if (!result.ok)
        DbLog().warn("db: the write of {}/{} failed: {}", node, key, result.error);
      else
        MarkNodeChanged(node);
      if (done)
        done(result);
    });
  }

  void Read(QueryShape query, ValueHandler done) override {
    Post([this, query = std::move(query), done = std::move(done)] { done(DoRead(query)); });
  }

  void CountAbove(QueryShape query, std::string key, CountCompletion done) override {
    Post([this, query = std::move(query), key = std::move(key), done = std::move(done)] {
      done(DoCountAbove(query, key));
    });
  }

  void Listen(ListenId id, QueryShape query, ValueHandler onChange) override {
    std::lock_guard lock(mutex_);
    listeners_.Add(id, std::move(query), std::move(onChange));
    wake_.notify_all();
  }

  void Unlisten(ListenId id) override {
    std::unique_lock lock(mutex_);
    // A listener being called right now finishes before Unlisten returns.
    listeners_.Remove(id, lock, idle_);
  }

  void Flush() override {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = tasks_.Posted();
    wake_.notify_all();
    idle_.wait(lock, [&] { return tasks_.Done() >= target && listeners_.Quiet(); });
  }

 private:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    tasks_.Push(std::move(work));
    wake_.notify_all();
  }

  void MarkNodeChanged(const std::string& node) {
    std::lock_guard lock(mutex_);
    listeners_.MarkNode(node);
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait_for(lock, kForeignChangePoll,
                     [&] { return stopping_ || !tasks_.Empty() || listeners_.AnyMarked(); });
      // Writes asked for before the end are done before the worker stops.
      tasks_.RunAll(lock, idle_);
      if (stopping_)
        return;
      if (!listeners_.Empty() && ForeignChange(lock))
        listeners_.Mark();
      listeners_.Tell(
          lock, idle_, [this](const QueryShape& query) { return DoRead(query); },
          ListenerTable::Clock::duration::zero(), [] { return true; });
    }
  }

  // Whether another connection wrote to the file since the last look (PRAGMA data_version).
  bool ForeignChange(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    DbStatement statement = Prepare("PRAGMA data_version");
    std::int64_t version = dataVersion_;
    if (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
      version = sqlite3_column_int64(statement.get(), 0);
    lock.lock();
    const bool changed = dataVersion_ >= 0 && version != dataVersion_;
    dataVersion_ = version;
    return changed;
  }

  DbStatement Prepare(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
      return {};
    return DbStatement(raw);
  }

  WriteResult DoWrite(const std::string& node, const std::string& key,
                      const std::optional<std::string>& rawJson) {
    DbStatement statement =
        Prepare(rawJson ? "INSERT INTO children (node, key, json) VALUES (?1, ?2, json(?3)) "
                          "ON CONFLICT (node, key) DO UPDATE SET json = excluded.json"
                        : "DELETE FROM children WHERE node = ?1 AND key = ?2");
    if (!statement)
      return {false, ErrorText(db_.get(), sqlite3_errcode(db_.get()))};
    sqlite3_bind_text(statement.get(), 1, node.data(), static_cast<int>(node.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (rawJson)
      sqlite3_bind_text(statement.get(), 3, rawJson->data(), static_cast<int>(rawJson->size()),
                        SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE)
      return {false, ErrorText(db_.get(), rc)};
    return {true, {}};
  }

  // The SQL expression of a member's value, with its index and the triggers that keep its values in
  // children_order made the first time it is asked for.
  std::optional<std::string> OrderExpression(const std::string& member, std::string& error) {
    if (member.empty())
      return std::string("NULL");
    if (!IsPlainMember(member)) {
      error = "cannot order by \"" + member + "\": a member is letters, digits and \"_\"";
      return std::nullopt;
    }
    std::string expression = "json_extract(json, '$." + member + "')";
    if (indexed_.insert(member).second && !IndexMember(member, expression)) {
      // Without the index the answers are the same, only slower.
      DbLog().warn("db: cannot index the member \"{}\": {}", member,
                   ErrorText(db_.get(), sqlite3_errcode(db_.get())));
      indexed_.erase(member);
    }
    return expression;
  }

  bool IndexMember(const std::string& member, const std::string& expression) {
    const std::string trigger = "children_order_" + member;
    DbStatement known = Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
    if (!known)
      return false;
    const std::string insertTrigger = trigger + "_insert";
    sqlite3_bind_text(known.get(), 1, insertTrigger.c_str(), -1, SQLITE_TRANSIENT);
    const bool kept = sqlite3_step(known.get()) == SQLITE_ROW && sqlite3_column_int(known.get(), 0) > 0;
    std::string sql =
        "CREATE INDEX IF NOT EXISTS children_by_" + member + " ON children (node, " + expression + ", key);";
    if (!kept) {
      const std::string of = "json_extract(NEW.json, '$." + member + "')";
      const std::string old = "json_extract(OLD.json, '$." + member + "')";
      const std::string remove = "DELETE FROM children_order WHERE node = OLD.node AND member = '" + member +
                                 "' AND value IS " + old + " AND key = OLD.key;";
      const std::string add =
          "INSERT OR REPLACE INTO children_order VALUES (NEW.node, '" + member + "', " + of + ", NEW.key);";
      sql +=
          "BEGIN IMMEDIATE;"
          "CREATE TRIGGER IF NOT EXISTS " +
          insertTrigger + " AFTER INSERT ON children BEGIN " + add +
          " END;"
          "CREATE TRIGGER IF NOT EXISTS " +
          trigger + "_update AFTER UPDATE ON children BEGIN " + remove + add +
          " END;"
          "CREATE TRIGGER IF NOT EXISTS " +
          trigger + "_delete AFTER DELETE ON children BEGIN " + remove +
          " END;"
          "DELETE FROM children_order WHERE member = '" +
          member +
          "';"
          "INSERT OR REPLACE INTO children_order SELECT node, '" +
          member + "', " + expression +
          ", key FROM children;"
          "COMMIT;";
    }
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
      return true;
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  ValueEvent DoRead(const QueryShape& query) {
    ValueEvent event;
    std::optional<std::string> expression = OrderExpression(query.orderBy, event.error);
    if (!expression)
      return event;
    const bool fromHighest = query.fromHighest && query.limit > 0;
    const char* direction = fromHighest ? " DESC" : "";
    std::string sql = "SELECT key, json FROM children WHERE node = ?1 ORDER BY " + *expression + direction +
                      ", key" + direction;
    if (query.limit > 0)
      sql += " LIMIT ?2";
    DbStatement statement = Prepare(sql);
    if (!statement) {
      event.error = ErrorText(db_.get(), sqlite3_errcode(db_.get()));
      return event;
    }
    sqlite3_bind_text(statement.get(), 1, query.node.data(), static_cast<int>(query.node.size()),
                      SQLITE_TRANSIENT);
    if (query.limit > 0)
      sqlite3_bind_int(statement.get(), 2, query.limit);
    Snapshot snapshot;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
      Child child;
      child.key = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
      child.rawJson = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
      snapshot.children.push_back(std::move(child));
    }
    if (rc != SQLITE_DONE) {
      event.error = ErrorText(db_.get(), rc);
      return event;
    }
    if (fromHighest)
      std::reverse(snapshot.children.begin(), snapshot.children.end());
    event.snapshot = std::move(snapshot);
    return event;
  }

  CountResult DoCountAbove(const QueryShape& query, const std::string& key) {
    CountResult result;
    std::optional<std::string> expression = OrderExpression(query.orderBy, result.error);
    if (!expression)
      return result;
    // The child's value first, then two ranges of the member's index: a higher value, and the same
    // value with a higher key. SQLite orders NULL (a missing member) below every number and numbers
    // below text, as the ordered read does.
    // The counts read children_order, whose key holds the values (an index on the expression would
    // have SQLite 3.40 read each child's JSON again); without the member's triggers, the children.
    const std::string& e = *expression;
    const bool ordered = indexed_.count(query.orderBy) > 0;
    const std::string from = ordered
                                 ? "children_order WHERE node = ?1 AND member = '" + query.orderBy + "' AND "
                                 : "children WHERE node = ?1 AND ";
    const std::string valueColumn = ordered ? "value" : e;
    DbStatement mine = Prepare("SELECT " + e + " FROM children WHERE node = ?1 AND key = ?2");
    DbStatement higher = Prepare("SELECT count(*) FROM " + from + valueColumn + " > ?2");
    DbStatement higherThanNull = Prepare("SELECT count(*) FROM " + from + valueColumn + " IS NOT NULL");
    DbStatement tiedAbove = Prepare("SELECT count(*) FROM " + from + valueColumn + " IS ?2 AND key > ?3");
    if (!mine || !higher || !higherThanNull || !tiedAbove) {
      result.error = ErrorText(db_.get(), sqlite3_errcode(db_.get()));
      return result;
    }
    // One read transaction for the three, so that a write between them cannot skew the count.
    sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr);
    struct EndRead {
      sqlite3* db;
      ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db_.get()};
    const auto bindNode = [&](sqlite3_stmt* statement) {
      sqlite3_bind_text(statement, 1, query.node.data(), static_cast<int>(query.node.size()),
                        SQLITE_TRANSIENT);
    };
    bindNode(mine.get());
    sqlite3_bind_text(mine.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(mine.get());
    if (rc == SQLITE_DONE)
      return result;  // no such child
    if (rc != SQLITE_ROW) {
      result.error = ErrorText(db_.get(), rc);
      return result;
    }
    sqlite3_value* value = sqlite3_column_value(mine.get(), 0);
    const bool isNull = sqlite3_value_type(value) == SQLITE_NULL;
    sqlite3_stmt* above = isNull ? higherThanNull.get() : higher.get();
    bindNode(above);
    if (!isNull)
      sqlite3_bind_value(above, 2, value);
    bindNode(tiedAbove.get());
    sqlite3_bind_value(tiedAbove.get(), 2, value);
    sqlite3_bind_text(tiedAbove.get(), 3, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::int64_t count = 0;
    for (sqlite3_stmt* statement : {above, tiedAbove.get()}) {
      rc = sqlite3_step(statement);
      if (rc != SQLITE_ROW) {
        result.error = ErrorText(db_.get(), rc);
        return result;
      }
      count += sqlite3_column_int64(statement, 0);
    }
    result.count = count;
    return result;
  }

  DbConnection db_;  // used by the worker thread only
  std::set<std::string> indexed_;
  std::int64_t dataVersion_ = -1;

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::condition_variable idle_;
  WorkQueue tasks_;
  ListenerTable listeners_;
  bool stopping_ = false;
  std::thread worker_;
};

std::string MoveAside(const fs::path& file) {
  fs::path aside = file;
  aside += ".damaged";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path from = file;
    from += suffix;
    fs::path to = aside;
    to += suffix;
    if (fs::exists(from, ec))
      fs::rename(from, to, ec);
  }
  return ec ? std::string() : aside.string();
}

}  // namespace

EmbeddedOpenResult OpenEmbeddedBackend(const fs::path& directory) {
  EmbeddedOpenResult result;
  DbConnection db;
  std::string reason;
  if (!directory.empty()) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    const fs::path file = directory / kEmbeddedFileName;
    int rc = OpenFile(file, db, reason);
    if (rc != SQLITE_OK && IsDamage(rc)) {
      const std::string aside = MoveAside(file);
      result.message = "db: the leaderboard file " + file.string() + " is damaged (" + reason + ")" +
                       (aside.empty() ? std::string(" and could not be moved aside")
                                      : "; it was moved to " + aside + " and a fresh one made");
      DbLog().error("{}", result.message);
      rc = aside.empty() ? rc : OpenFile(file, db, reason);
    }
    if (rc == SQLITE_OK) {
      result.path = file;
      // The player's alone, as the preferences beside it (SQLite gives its journal the same).
      for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path part = file;
        part += suffix;
        if (fs::exists(part, ec))
          fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                          ec);
      }
    } else {
      const std::string message = "db: cannot use the leaderboard file " + file.string() + " (" + reason +
                                  "); this run keeps its leaderboard in memory";
      result.message = result.message.empty() ? message : result.message + "\n" + message;
      DbLog().error("{}", message);
    }
  }
  if (!db && OpenFile({}, db, reason) != SQLITE_OK) {
    // Not even memory: every operation will report the failure.
    DbLog().error("db: cannot open an in-memory database: {}", reason);
  }
  result.backend = std::make_unique<EmbeddedBackend>(std::move(db));
  return result;
}

}  // namespace platform::db
