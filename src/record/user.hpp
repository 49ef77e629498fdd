#pragma once

#include <string>
#include <string_view>

namespace record {

/// One record of the world leaderboard. Its JSON is exactly {"userName": ..., "score": ...}, in
/// that order; read back, a member that is missing or of another type keeps its default.
struct User {
  std::string userName = "-";
  int score = 0;

  [[nodiscard]] std::string ToJson() const;
  /// Never fails: text that is not a JSON object gives the defaults.
  [[nodiscard]] static User FromJson(std::string_view rawJson);
};

/// A name as a row may show it: control characters and anything the UI font has no glyph for
/// (outside printable ASCII and Latin-1, or bytes that are not UTF-8) become "?", and a name longer
/// than `maxCharacters` is cut and ends in "...".
[[nodiscard]] std::string DisplayName(std::string_view name, std::size_t maxCharacters = 16);

}  // namespace record
