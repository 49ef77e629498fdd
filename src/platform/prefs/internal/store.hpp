#pragma once

// Inside the preferences module only: the SQLite handles behind `Prefs`. Game code never includes
// this file (it pulls in sqlite3.h).

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/prefs/prefs.hpp"

namespace platform {

namespace prefs_internal {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Resets a prepared statement when a call is done with it, whatever path it leaves by, so that it
/// holds no read transaction open between calls.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

/// The type names stored beside each value (readable in the sqlite3 shell).
inline constexpr std::string_view kTypeInt = "int";
inline constexpr std::string_view kTypeFloat = "float";
inline constexpr std::string_view kTypeString = "string";

/// The module's logger: "prefs", on stderr, registered with spdlog so that the app's level and
/// pattern apply to it.
spdlog::logger& Log();

/// One open connection and its prepared statements. The mutex guards all of it: SQLite connections
/// and statements must not be used from two threads at once.
struct Store {
  std::mutex mutex;
  Connection db;
  Statement selectValue;
  Statement upsertValue;
  Statement deleteValue;
  std::filesystem::path path;  // empty in memory
  std::mutex listenerMutex;
  PrefWriteListener listener;
};

}  // namespace prefs_internal

}  // namespace platform
