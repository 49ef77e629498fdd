#pragma once

// Reading a JSON data file from disk with bounds: the game's catalogue files and the simulator's
// scenarios are hand-edited, so a file may be anything: a folder, a device that never ends, a pipe
// that never answers, a file of gigabytes or one nested thousands deep. Each is refused with a clear
// message before it can cost more than a bounded amount of memory and time; nothing here throws.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "content/json_locations.hpp"

namespace content {

/// The largest JSON data file read: the game's own are a few kilobytes, so 1 MiB leaves hand edits
/// all the room they need and still keeps a wrong file from filling memory.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 1024 * 1024;

/// A read data file: its value and locations, or why it was refused. Exactly one of `readFailure`
/// and `syntax` is set when the file was refused.
struct [[nodiscard]] JsonFileResult {
  nlohmann::json value;  ///< Null when refused.
  JsonLocations locations;
  /// The file could not be read as a whole ("it is a folder", "No such file or directory", "it is
  /// 2097152 bytes; a data file may be at most 1048576 bytes").
  std::optional<std::string> readFailure;
  /// The text is not JSON the game takes (a syntax error, a number beyond a double, too deep).
  std::optional<JsonSyntaxError> syntax;

  [[nodiscard]] bool Ok() const { return !readFailure && !syntax; }
};

/// Reads and parses `path`. Refuses what is not a regular file (folders, devices, pipes, sockets)
/// without waiting on it, and a file larger than `maxBytes`; then parses as ParseJson does.
[[nodiscard]] JsonFileResult ReadJsonFile(const std::filesystem::path& path,
                                          std::uintmax_t maxBytes = kMaxJsonFileBytes);

/// A value as the file has it, short enough for a one-line message: compact JSON cut after
/// `maxLength` bytes with "..." (never inside a UTF-8 sequence). Only as much of the value is walked
/// as is shown, so a huge or deep value costs no more than a small one.
[[nodiscard]] std::string JsonExcerpt(const nlohmann::json& value, std::size_t maxLength = 40);

}  // namespace content
