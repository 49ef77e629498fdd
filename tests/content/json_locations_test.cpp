#include "content/json_locations.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace content {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Strings that hold what would open or close a container, quotes and escapes; a value on the line
// after its key; keys that need escaping in a pointer. Line numbers are on the right.
constexpr std::string_view kFixture = R"({
  "title": "a {brace} and [bracket], \"quoted\" and an escaped\nnewline",
  "list": [
    1,
    {"inner": true, "deep": {"x": null}},
    [],
    "}]\\",
    [2, [3,
         4]]
  ],
  "empty": {},
  "a/b": 1, "m~n": 2, "say \"hi\"": 3,
  "later":
    "value on the next line",
  "caf\u00e9": -1.5e3
})";

struct PointerCase {
  std::string_view pointer;
  int line;
};

const PointerCase kPointerCases[] = {
    {"", 1},
    {"/title", 2},
    {"/list", 3},
    {"/list/0", 4},
    {"/list/1", 5},
    {"/list/1/inner", 5},
    {"/list/1/deep/x", 5},
    {"/list/2", 6},
    {"/list/3", 7},
    {"/list/4", 8},
    {"/list/4/1", 8},
    {"/list/4/1/1", 9},
    {"/empty", 11},
    {"/a~1b", 12},
    {"/m~0n", 12},
    {"/say \"hi\"", 12},
    {"/later", 13},  // the key's line, not the value's
    {"/caf\xC3\xA9", 15},
};

TEST(JsonLocationsTest, FindsTheLineOfEveryValue) {
  const JsonLocations locations = JsonLocations::Scan(kFixture);
  const nlohmann::json parsed = nlohmann::json::parse(kFixture);
  for (const PointerCase& c : kPointerCases) {
    SCOPED_TRACE(std::string(c.pointer));
    EXPECT_EQ(locations.LineOf(c.pointer), c.line);
    // The pointer names the same value for the parser: keys are escaped the same way.
    EXPECT_TRUE(parsed.contains(nlohmann::json::json_pointer(std::string(c.pointer))));
  }
}

TEST(JsonLocationsTest, HasNoLineForValuesTheTextDoesNotHold) {
  const JsonLocations locations = JsonLocations::Scan(kFixture);
  for (const std::string_view pointer :
       {"/list/5", "/list/4/2", "/title/0", "/nothing", "/a/b", "/empty/x"}) {
    EXPECT_EQ(locations.LineOf(pointer), std::nullopt) << pointer;
  }
}

TEST(JsonLocationsTest, ReportsKeysGivenTwiceAndKeepsTheLast) {
  const JsonLocations locations = JsonLocations::Scan(R"({
  "a": 1,
  "b": {"a": 1, "a": 2},
  "a": 3
})");
  ASSERT_EQ(locations.DuplicateKeys().size(), 2U);
  EXPECT_EQ(locations.DuplicateKeys()[0].pointer, "/b/a");
  EXPECT_EQ(locations.DuplicateKeys()[0].line, 3);
  EXPECT_EQ(locations.DuplicateKeys()[0].firstLine, 3);
  EXPECT_EQ(locations.DuplicateKeys()[1].pointer, "/a");
  EXPECT_EQ(locations.DuplicateKeys()[1].line, 4);
  EXPECT_EQ(locations.DuplicateKeys()[1].firstLine, 2);
  EXPECT_EQ(locations.LineOf("/a"), 4);
  EXPECT_THAT(JsonLocations::Scan(kFixture).DuplicateKeys(), IsEmpty());
}

TEST(JsonLocationsTest, CountsLinesAfterAByteOrderMarkAndWindowsLineBreaks) {
  const JsonLocations locations =
      JsonLocations::Scan("\xEF\xBB\xBF{\r\n  \"a\": 1,\r\n  \"b\": [\r\n 2]\r\n}");
  EXPECT_EQ(locations.LineOf("/a"), 2);
  EXPECT_EQ(locations.LineOf("/b"), 3);
  EXPECT_EQ(locations.LineOf("/b/0"), 4);
}

TEST(JsonLocationsTest, KeepsWhatPrecedesAFault) {
  const JsonLocations locations = JsonLocations::Scan("{\"a\": 1,\n \"b\": [1, 2,\n");
  EXPECT_EQ(locations.LineOf("/a"), 1);
  EXPECT_EQ(locations.LineOf("/b/1"), 2);
  EXPECT_EQ(locations.LineOf("/b/2"), std::nullopt);
}

TEST(JsonLocationsTest, BuildsPointersWithEscapedKeys) {
  EXPECT_EQ(JsonLocations::MemberPointer("/3", "look"), "/3/look");
  EXPECT_EQ(JsonLocations::MemberPointer("", "a/b~c"), "/a~1b~0c");
  EXPECT_EQ(JsonLocations::ElementPointer("/list", 12), "/list/12");
}

struct OffsetCase {
  std::size_t offset;
  int line;
};

TEST(JsonLocationsTest, MapsByteOffsetsToLines) {
  constexpr std::string_view kText = "ab\ncd\n\nef";
  const OffsetCase cases[] = {
      {0, 1}, {2, 1},  // a line break belongs to the line it ends
      {3, 2}, {6, 3}, {7, 4}, {8, 4}, {100, 4},
  };
  for (const OffsetCase& c : cases) {
    EXPECT_EQ(JsonLocations::LineAtOffset(kText, c.offset), c.line) << "offset " << c.offset;
  }
  EXPECT_EQ(JsonLocations::LineAtOffset("", 5), 1);
}

TEST(ParseJsonTest, GivesTheValueAndItsLocations) {
  const JsonParseResult result = ParseJson(kFixture);
  ASSERT_FALSE(result.error.has_value()) << result.error->message;
  EXPECT_EQ(result.value, nlohmann::json::parse(kFixture));
  EXPECT_EQ(result.locations.LineOf("/list/4/1/1"), 9);
}

// 65 levels: objects and lists in turn, the last list on a line of its own.
const std::string kTooDeepText = [] {
  std::string text = "{\"a\":\n";
  for (int level = 2; level <= 64; ++level)
    text += level % 2 == 0 ? "[" : "{\"a\":";
  text += "\n[1,";
  return text;
}();
const std::string_view kTooDeep = kTooDeepText;

TEST(ParseJsonTest, CapsNestingButNotBracketsInsideStrings) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const JsonParseResult atTheCap = ParseJson(nested(kMaxJsonDepth));
  EXPECT_FALSE(atTheCap.error.has_value()) << atTheCap.error->message;
  EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth + 1)).error.has_value());
  // Brackets in strings, an escaped quote among them, open nothing.
  const std::string inStrings = "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]";
  const JsonParseResult strings = ParseJson(inStrings);
  ASSERT_FALSE(strings.error.has_value()) << strings.error->message;
  EXPECT_EQ(strings.value[0].get<std::string>().size(), 201U);
}

struct SyntaxCase {
  const char* name;
  std::string_view text;
  int line;
  std::string_view messageStart;
};

const SyntaxCase kSyntaxCases[] = {
    {"Empty", "", 1, "syntax error"},
    {"MissingComma", "{\n  \"a\": 1\n  \"b\": 2\n}", 3, "syntax error"},
    {"TrailingComma", "[\n  1,\n  2,\n]", 4, "syntax error"},
    {"BadLiteral", "{\n  \"a\": tru\n}", 2, "syntax error"},
    {"RawLineBreakInString", "[\n\"a\nb\"]", 2, "syntax error"},
    {"CutShort", "[\n{\n", 2, "syntax error"},
    {"TextAfterTheValue", "[1]\n\nx", 3, "syntax error"},
    {"Comment", "[\n// a note\n1]", 2, "syntax error"},
    {"NumberBeyondDouble", "[\n  1,\n  1e400\n]", 3, "number overflow"},
    // The 65th level opens on line 3; what follows it is never looked at.
    {"NestedTooDeep", kTooDeep, 3, "lists and objects nested more than 64 deep"},
};

class ParseJsonSyntaxTest : public testing::TestWithParam<SyntaxCase> {};

TEST_P(ParseJsonSyntaxTest, ReportsTheLineOfTheFault) {
  const SyntaxCase& c = GetParam();
  const JsonParseResult result = ParseJson(c.text);
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->line, c.line);
  EXPECT_THAT(result.error->message, StartsWith(std::string(c.messageStart)));
  // The parser's own prefix and position (counted differently) are left out.
  EXPECT_THAT(result.error->message, Not(HasSubstr("json.exception")));
  EXPECT_THAT(result.error->message, Not(HasSubstr("at line")));
  EXPECT_TRUE(result.value.is_null());
}

INSTANTIATE_TEST_SUITE_P(Faults, ParseJsonSyntaxTest, testing::ValuesIn(kSyntaxCases),
                         [](const testing::TestParamInfo<SyntaxCase>& param) { return param.param.name; });

}  // namespace
}  // namespace content
