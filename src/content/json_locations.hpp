#pragma once

// Line numbers for the values of a JSON text. nlohmann-json keeps no positions once a text is parsed,
// yet a message about a hand-edited data file is only useful when it says which line to fix. So the
// raw text is scanned once more, and every value's line is kept under its JSON pointer (RFC 6901).
// `ParseJson` does both: it parses (reporting a syntax error with its line) and scans.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace content {

/// A key given twice in one object. The parsed value keeps the last one, so the first is silently lost
/// unless someone reports it.
struct DuplicateJsonKey {
  std::string pointer;  ///< JSON pointer of the member, e.g. "/3/pocketDiameter".
  int line = 0;         ///< Line of the repeated key (1-based).
  int firstLine = 0;    ///< Line of the key's first occurrence.
};

/// The line on which each value of one JSON text starts, by JSON pointer.
class JsonLocations {
 public:
  /// Scans `text` (UTF-8, a leading byte-order mark allowed). Text that is not valid JSON is scanned up
  /// to its first fault and what was found before it is kept; parse the text to report the fault.
  /// Every value's full pointer is kept, so memory grows with the number of values times their depth:
  /// meant for data files a few levels deep.
  [[nodiscard]] static JsonLocations Scan(std::string_view text);

  /// The 1-based line of the value at `pointer` ("" is the whole text, "/3/look/frameColour" a member of
  /// an object in an array); for an object's member, the line of its key. nullopt when there is no such
  /// value. A key given twice answers with its last occurrence, the one a parser keeps.
  [[nodiscard]] std::optional<int> LineOf(std::string_view pointer) const;

  /// Every key repeated within one object, in text order.
  [[nodiscard]] const std::vector<DuplicateJsonKey>& DuplicateKeys() const { return duplicates_; }

  /// The pointer of member `key` of the value at `parent`: '~' is written "~0" and '/' "~1".
  [[nodiscard]] static std::string MemberPointer(std::string_view parent, std::string_view key);
  /// The pointer of element `index` of the array at `parent`.
  [[nodiscard]] static std::string ElementPointer(std::string_view parent, std::size_t index);

  /// The 1-based line of the byte at `offset` (0-based) in `text`. A line break belongs to the line it
  /// ends; an offset at or past the end counts as the last byte.
  [[nodiscard]] static int LineAtOffset(std::string_view text, std::size_t offset);

 private:
  class Scanner;

  std::unordered_map<std::string, int> lines_;
  std::vector<DuplicateJsonKey> duplicates_;
};

/// A text that is not valid JSON: where the parser stopped and why.
struct JsonSyntaxError {
  int line = 0;         ///< 1-based.
  std::string message;  ///< The parser's explanation, without its own position prefix.
};

/// A parsed text with its locations, or the syntax error that stopped the parser.
struct [[nodiscard]] JsonParseResult {
  nlohmann::json value;  ///< Null when `error` is set.
  JsonLocations locations;
  std::optional<JsonSyntaxError> error;
};

/// How deep lists and objects may nest in a text `ParseJson` accepts. The game's data files are a few
/// levels deep; the cap keeps a hostile or broken file from costing memory and time with the square
/// of its depth (every value's location is kept under its full pointer) or overflowing the stack of
/// code that walks a value recursively.
inline constexpr std::size_t kMaxJsonDepth = 64;

/// Parses `text` as strict JSON (no comments, nothing after the value) and scans its locations. Never
/// throws: every fault, a number beyond the range of a double and nesting deeper than kMaxJsonDepth
/// included, comes back as `error`.
[[nodiscard]] JsonParseResult ParseJson(std::string_view text);

}  // namespace content
