#include "record/user.hpp"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace record {

std::string User::ToJson() const {
  nlohmann::ordered_json json;
  json["userName"] = userName;
  json["score"] = score;
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

User User::FromJson(std::string_view rawJson) {
  User user;
  const nlohmann::json json = nlohmann::json::parse(rawJson, nullptr, false);
  if (!json.is_object())
    return user;
  if (auto name = json.find("userName"); name != json.end() && name->is_string())
    user.userName = name->get<std::string>();
  if (auto score = json.find("score"); score != json.end() && score->is_number_integer()) {
    const auto value = score->get<std::int64_t>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      user.score = static_cast<int>(value);
  }
  return user;
}

namespace {

// Decodes one UTF-8 character at `i`; 0xFFFD for a byte that does not start a valid one.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((next >> 6) != 0x2) {
      ++i;
      return 0xFFFD;
    }
    value = (value << 6) | (next & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string DisplayName(std::string_view name, std::size_t maxCharacters) {
  std::vector<char32_t> shown;
  for (std::size_t i = 0; i < name.size();) {
    const char32_t c = NextCodePoint(name, i);
    const bool printable = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    shown.push_back(printable ? c : U'?');
  }
  if (maxCharacters >= 4 && shown.size() > maxCharacters) {
    shown.resize(maxCharacters - 3);
    shown.insert(shown.end(), {U'.', U'.', U'.'});
  }
  std::string out;
  for (char32_t c : shown)
    AppendUtf8(out, c);
  return out;
}

}  // namespace record
