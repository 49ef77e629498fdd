#pragma once

// The database on a CouchDB server, through its HTTP API (libcurl on worker threads of the
// backend's own). One CouchDB database holds every node: the child `key` of node `node` is the
// document "node/key", whose member "value" is the child's JSON. The ordered query of the
// leaderboard is the design document's view "LeaderBoard_by_score" (keyed by [score, key], with a
// count reduce for the rank); listeners follow the database's `_changes` feed by long poll and read
// their query again at most once per `rereadInterval`. docs/leaderboard.md describes the layout and
// the design document that checks every write (scripts/leaderboard/design.js).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/database.hpp"

namespace platform::db {

/// A database on a server, from a URL such as "https://ann:secret@db.example.com:6984/carrom".
struct ServerAddress {
  std::string origin;    ///< scheme, host and port: "https://db.example.com:6984"
  std::string database;  ///< "carrom"
  std::string user;      ///< from the URL (percent-decoded); empty when it names none
  std::string password;
  std::string redacted;  ///< the URL as logs show it: "https://ann:***@db.example.com:6984/carrom"
};

/// Splits a server URL: http or https, an optional "user:password@", a host with an optional port,
/// and one path segment naming the database (lowercase letters, digits and "_$()+-", starting with
/// a letter). Nullopt with `error` set when the text is not such a URL.
[[nodiscard]] std::optional<ServerAddress> ParseServerUrl(std::string_view url, std::string& error);

/// `text` with the password of every "scheme://user:password@" in it replaced by "***".
[[nodiscard]] std::string RedactUrl(std::string_view text);

struct HttpOptions {
  std::string url;       ///< the server's database (`ParseServerUrl`)
  std::string user;      ///< used when the URL names no user (CARROM_DB_USER)
  std::string password;  ///< (CARROM_DB_PASSWORD)
  /// A request that has not completed after this fails (connecting, sending and the whole answer).
  std::chrono::milliseconds requestTimeout{10000};
  /// A long poll of the changes feed is given up after this and asked again (a server may ignore
  /// the feed's own timeout).
  std::chrono::milliseconds changesTimeout{30000};
  /// A listener's query is read again at most this often after changes.
  std::chrono::milliseconds rereadInterval{1000};
  /// An answer longer than this fails the request (a server answering junk cannot fill the memory).
  std::size_t maxAnswerBytes = std::size_t{1} << 20;
  /// How long the end of the game waits for the writes still under way before it stops them.
  std::chrono::milliseconds endGrace{3000};
};

/// A backend on the server `options.url` names; nullptr with `error` when the URL is not one. Nothing
/// is asked of the server until the first operation.
[[nodiscard]] std::unique_ptr<Backend> OpenHttpBackend(HttpOptions options, std::string& error);

/// The backend this run uses: the server `CARROM_DB_URL` names (with `CARROM_DB_USER` and
/// `CARROM_DB_PASSWORD` when its URL has no user), or, when it is unset, the embedded file in
/// `folder` (in memory when `folder` is empty). A URL that cannot be used is logged and the embedded
/// file serves.
struct ConfiguredBackend {
  std::unique_ptr<Backend> backend;  ///< always usable
  std::string description;           ///< what serves, without credentials (logs, tests)
};
[[nodiscard]] ConfiguredBackend OpenConfiguredBackend(const std::filesystem::path& folder);

}  // namespace platform::db
