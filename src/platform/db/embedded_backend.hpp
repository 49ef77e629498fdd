#pragma once

// The database kept on this device: an SQLite file (`leaderboard.db` beside the preferences store),
// with the semantics of the hosted one, listeners included. Copies of the game on one file see each
// other's writes: a listener also wakes when another connection changed the file.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/database.hpp"

namespace platform::db {

struct EmbeddedOpenResult {
  std::unique_ptr<Backend> backend;  ///< always usable
  /// The file in use; empty when the data lives in memory for this run.
  std::filesystem::path path;
  /// What was logged when the file could not be used as it was (moved aside, in memory); else empty.
  std::string message;
};

/// The file name inside the data folder.
inline constexpr const char* kEmbeddedFileName = "leaderboard.db";

/// Opens (or creates) `<directory>/leaderboard.db`; an empty directory keeps the data in memory. A
/// damaged file is moved aside (`.damaged` added to its name) and a fresh one made; a file that
/// cannot be opened at all leaves the data in memory for this run. Never throws.
[[nodiscard]] EmbeddedOpenResult OpenEmbeddedBackend(const std::filesystem::path& directory);

}  // namespace platform::db
