#include "content/json_locations.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace content {

// One pass over the text with an explicit stack (no recursion, so no depth limit). It follows the JSON
// grammar only as far as it must to know where each value starts: scalars are skipped up to the next
// delimiter, strings are decoded only when they are keys. The parser has the last word on validity.
class JsonLocations::Scanner {
 public:
  Scanner(std::string_view text, JsonLocations& out) : text_(text), out_(out) {}

  void Run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
      pos_ = 3;
    }
    std::string pointer;  // of the value expected next
    int keyLine = 0;      // line of that value's key; 0 for array elements and the root
    bool expectValue = true;
    while (true) {
      SkipWhitespace();
      if (pos_ >= text_.size()) {
        return;
      }
      if (expectValue) {
        Record(pointer, keyLine != 0 ? keyLine : line_);
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
          ++pos_;
          stack_.push_back(Container{c == '[', pointer, 0, {}});
          SkipWhitespace();
          if (pos_ >= text_.size()) {
            return;
          }
          if (text_[pos_] == (c == '[' ? ']' : '}')) {
            ++pos_;
            stack_.pop_back();
            expectValue = false;
          } else if (c == '[') {
            pointer = ElementPointer(stack_.back().pointer, 0);
            keyLine = 0;
          } else if (!ReadKey(pointer, keyLine)) {
            return;
          }
          continue;
        }
        if (!(c == '"' ? SkipString(nullptr) : SkipScalar())) {
          return;
        }
        expectValue = false;
        continue;
      }
      if (stack_.empty()) {
        return;  // the root value is complete; anything after it is the parser's business
      }
      Container& top = stack_.back();
      const char c = text_[pos_++];
      if (c == (top.isArray ? ']' : '}')) {
        stack_.pop_back();
      } else if (c != ',') {
        return;
      } else if (top.isArray) {
        pointer = ElementPointer(top.pointer, ++top.count);
        keyLine = 0;
        expectValue = true;
      } else {
        SkipWhitespace();
        if (!ReadKey(pointer, keyLine)) {
          return;
        }
        expectValue = true;
      }
    }
  }

 private:
  struct Container {
    bool isArray = false;
    std::string pointer;
    std::size_t count = 0;                          // index of the current element (arrays)
    std::unordered_map<std::string, int> keyLines;  // first line of each key (objects)
  };

  void Record(const std::string& pointer, int line) { out_.lines_[pointer] = line; }

  void SkipWhitespace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++pos_;
    }
  }

  // At a key's opening quote: reads it and the colon after it, and names the member's pointer.
  bool ReadKey(std::string& pointer, int& keyLine) {
    if (pos_ >= text_.size() || text_[pos_] != '"') {
      return false;
    }
    keyLine = line_;
    std::string key;
    if (!SkipString(&key)) {
      return false;
    }
    SkipWhitespace();
    if (pos_ >= text_.size() || text_[pos_] != ':') {
      return false;
    }
    ++pos_;
    Container& top = stack_.back();
    pointer = MemberPointer(top.pointer, key);
    const auto [first, inserted] = top.keyLines.emplace(key, keyLine);
    if (!inserted) {
      out_.duplicates_.push_back(DuplicateJsonKey{pointer, keyLine, first->second});
    }
    return true;
  }

  // At an opening quote: moves past the closing one; decodes the text into `decoded` when given.
  bool SkipString(std::string* decoded) {
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') {
        return true;
      }
      if (c == '\n') {
        ++line_;  // not valid JSON, but keeps the count right for whatever follows
      }
      if (c != '\\') {
        if (decoded != nullptr) {
          decoded->push_back(c);
        }
        continue;
      }
      if (pos_ >= text_.size()) {
        return false;
      }
      const char escaped = text_[pos_++];
      char plain = 0;
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          plain = escaped;
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u':
          if (!ReadUnicodeEscape(decoded)) {
            return false;
          }
          continue;
        default:
          return false;
      }
      if (decoded != nullptr) {
        decoded->push_back(plain);
      }
    }
    return false;
  }

  // After "\u": four hex digits, and a second escape when they are the first half of a surrogate pair.
  bool ReadUnicodeEscape(std::string* decoded) {
    std::uint32_t codePoint = 0;
    if (!ReadHex4(codePoint)) {
      return false;
    }
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      std::uint32_t low = 0;
      if (text_.substr(pos_, 2) != "\\u") {
        return false;
      }
      pos_ += 2;
      if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) {
        return false;
      }
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
      return false;
    }
    if (decoded != nullptr) {
      AppendUtf8(*decoded, codePoint);
    }
    return true;
  }

  bool ReadHex4(std::uint32_t& value) {
    if (pos_ + 4 > text_.size()) {
      return false;
    }
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      value = value * 16 + digit;
    }
    return true;
  }

  static void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    const auto byte = [&out](std::uint32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
      byte(codePoint);
    } else if (codePoint < 0x800) {
      byte(0xC0 | (codePoint >> 6));
      byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
      byte(0xE0 | (codePoint >> 12));
      byte(0x80 | ((codePoint >> 6) & 0x3F));
      byte(0x80 | (codePoint & 0x3F));
    } else {
      byte(0xF0 | (codePoint >> 18));
      byte(0x80 | ((codePoint >> 12) & 0x3F));
      byte(0x80 | ((codePoint >> 6) & 0x3F));
      byte(0x80 | (codePoint & 0x3F));
    }
  }

  // A number, true, false or null: everything up to the next delimiter.
  bool SkipScalar() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n,:[]{}\"").find(text_[pos_]) == std::string_view::npos) {
      ++pos_;
    }
    return pos_ > start;
  }

  std::string_view text_;
  JsonLocations& out_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::vector<Container> stack_;
};

JsonLocations JsonLocations::Scan(std::string_view text) {
  JsonLocations locations;
  Scanner(text, locations).Run();
  return locations;
}

std::optional<int> JsonLocations::LineOf(std::string_view pointer) const {
  const auto found = lines_.find(std::string(pointer));
  if (found == lines_.end()) {
    return std::nullopt;
  }
  return found->second;
}

std::string JsonLocations::MemberPointer(std::string_view parent, std::string_view key) {
  std::string pointer(parent);
  pointer.push_back('/');
  for (const char c : key) {
    if (c == '~') {
      pointer += "~0";
    } else if (c == '/') {
      pointer += "~1";
    } else {
      pointer.push_back(c);
    }
  }
  return pointer;
}

std::string JsonLocations::ElementPointer(std::string_view parent, std::size_t index) {
  std::string pointer(parent);
  pointer.push_back('/');
  pointer += std::to_string(index);
  return pointer;
}

int JsonLocations::LineAtOffset(std::string_view text, std::size_t offset) {
  if (text.empty()) {
    return 1;
  }
  const std::size_t last = std::min(offset, text.size() - 1);
  const auto breaks = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(last), '\n');
  return 1 + static_cast<int>(breaks);
}

namespace {

// Builds the parsed value from the parser's events, as nlohmann's own parse does, but keeps the byte
// position of a fault: nlohmann's parse reports a number overflow without any position.
class DomBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override { return Put(value); }
  bool number_unsigned(number_unsigned_t value) override { return Put(value); }
  bool number_float(number_float_t value, const string_t& /*text*/) override { return Put(value); }
  bool string(string_t& value) override { return Put(std::move(value)); }
  bool binary(binary_t& value) override { return Put(nlohmann::json::binary(std::move(value))); }

  bool start_object(std::size_t /*elements*/) override { return Open(nlohmann::json::object()); }
  bool key(string_t& key) override {
    member_ = &(*open_.back())[key];
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*elements*/) override { return Open(nlohmann::json::array()); }
  bool end_array() override {
    open_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                   const nlohmann::json::exception& error) override {
    errorPosition_ = position;
    errorText_ = error.what();
    return false;
  }

  nlohmann::json TakeRoot() { return std::move(root_); }
  [[nodiscard]] const std::optional<std::size_t>& ErrorPosition() const { return errorPosition_; }
  [[nodiscard]] const std::string& ErrorText() const { return errorText_; }

 private:
  // Pointers into the tree stay valid: an array grows only once its open children are closed, and
  // object members never move.
  nlohmann::json* Place(nlohmann::json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    nlohmann::json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool Put(nlohmann::json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(nlohmann::json container) {
    open_.push_back(Place(std::move(container)));
    return true;
  }

  nlohmann::json root_;
  std::vector<nlohmann::json*> open_;
  nlohmann::json* member_ = nullptr;
  std::optional<std::size_t> errorPosition_;
  std::string errorText_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 6: syntax error ..." becomes
// "syntax error ...": the position is given in our own terms.
std::string PlainParserMessage(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find("] ");
    if (close != std::string_view::npos) {
      text.remove_prefix(close + 2);
    }
  }
  constexpr std::string_view kPositionPrefix = "parse error at line ";
  if (text.substr(0, kPositionPrefix.size()) == kPositionPrefix) {
    const std::size_t colon = text.find(": ");
    if (colon != std::string_view::npos) {
      text.remove_prefix(colon + 2);
    }
  }
  return std::string(text);
}

// The offset of the bracket that opens a list or object nested deeper than `maxDepth`, if any. One
// pass, no recursion; brackets inside strings do not count. Syntax is the parser's business.
std::optional<std::size_t> FirstTooDeep(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character, a quote included
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        return i;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult result;
  if (const std::optional<std::size_t> tooDeep = FirstTooDeep(text, kMaxJsonDepth)) {
    result.error = JsonSyntaxError{JsonLocations::LineAtOffset(text, *tooDeep),
                                   "lists and objects nested more than " + std::to_string(kMaxJsonDepth) +
                                       " deep; the game's data files need only a few levels"};
    return result;
  }
  DomBuilder builder;
  try {
    nlohmann::json::sax_parse(text, &builder);
  } catch (const nlohmann::json::exception& error) {
    // The builder answers every fault itself; this is only in case the library throws regardless.
    result.error = JsonSyntaxError{1, PlainParserMessage(error.what())};
    return result;
  }
  if (builder.ErrorPosition().has_value()) {
    // The parser counts the characters it has read, the faulty one included.
    const std::size_t position = *builder.ErrorPosition();
    result.error = JsonSyntaxError{JsonLocations::LineAtOffset(text, position > 0 ? position - 1 : 0),
                                   PlainParserMessage(builder.ErrorText())};
    return result;
  }
  result.value = builder.TakeRoot();
  result.locations = JsonLocations::Scan(text);
  return result;
}

}  // namespace content
