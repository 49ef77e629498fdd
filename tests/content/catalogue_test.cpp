// The catalogue loader against a valid fixture, a table of broken files (one fault each), unreadable
// files, and the game's own catalogue files. Sections: the fixture; the valid fixture; broken files;
// unreadable files and several faults; the catalogue folder; the shipped catalogue.

#include "content/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/common.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/json_file.hpp"

namespace content {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::StartsWith;

// ---- A valid catalogue to break -------------------------------------------------------------------
//
// Written with two-space indents, one member per line, so every entry has a fixed layout:
// - boards.json: board i opens on line 2 + 21 i. For board 3: "{" 65, name 66, boardDimen 67,
//   difficulty 68, pocketDiameter 69, scoreBonus 70, forceAccuracy 71, sweepOffset 72, sweepAngle 73,
//   look 74, surfaceColour 75, frameColour 76, lineColour 77, accentColour 78, pocketNetColour 79,
//   grainStrength 80, grainSpacing 81, frameWidth 82, centreDesign 83. The closing "]" is line 212.
// - strikers.json: striker i opens on line 2 + 9 i. For striker 5: "{" 47, name 48, look 49,
//   baseColour 50, accentColour 51, pattern 52, shine 53.
// - puck_sets.json: set i opens on line 2 + 19 i. For set 1: "{" 21, name 22, look 23, whitePuck 24,
//   blackPuck 28, redPuck 32 (colour 33, ringColour 34), ringStyle 36, shine 37.
// Values differ from entry to entry where a case needs to find one entry's value in the text.

constexpr std::array<std::string_view, 6> kCentreDesignNames{"plain", "rings", "star",
                                                             "rose",  "lotus", "compass"};
constexpr std::array<CentreDesign, 6> kCentreDesigns{CentreDesign::kPlain, CentreDesign::kRings,
                                                     CentreDesign::kStar,  CentreDesign::kRose,
                                                     CentreDesign::kLotus, CentreDesign::kCompass};
constexpr std::array<std::string_view, 5> kPatternNames{"plain", "rings", "star", "stripes", "flower"};
constexpr std::array<StrikerPattern, 5> kPatterns{StrikerPattern::kPlain, StrikerPattern::kRings,
                                                  StrikerPattern::kStar, StrikerPattern::kStripes,
                                                  StrikerPattern::kFlower};

std::string HexDigit(int i) {
  return std::string(1, "0123456789abcdef"[i]);
}

Json Board(int i) {
  return {
      {"name", "Board " + std::to_string(i)},
      {"boardDimen", "88x88 cm"},
      {"difficulty", std::to_string(10 * i) + "%"},
      {"pocketDiameter", 4.5 + 0.25 * i},
      {"scoreBonus", 1.0 + 0.5 * i},
      {"forceAccuracy", 60 + 4 * i},
      {"sweepOffset", 0.125},
      {"sweepAngle", 1 + i % 3},
      {"look",
       {
           {"surfaceColour", "#f0e0c0"},
           {"frameColour", "#60302" + HexDigit(i)},
           {"lineColour", "#101010"},
           {"accentColour", "#B02020"},
           {"pocketNetColour", "#202020"},
           {"grainStrength", 0.25},
           {"grainSpacing", 1.5},
           {"frameWidth", 7},
           {"centreDesign", kCentreDesignNames[static_cast<std::size_t>(i) % 6]},
       }},
  };
}

Json Striker(int i) {
  return {
      {"name", "Striker " + std::to_string(i)},
      {"look",
       {
           {"baseColour", "#a0b0c" + HexDigit(i)},
           {"accentColour", "#ffffff"},
           {"pattern", kPatternNames[static_cast<std::size_t>(i) % 5]},
           {"shine", 0.5},
       }},
  };
}

Json PuckSet(int i) {
  const auto puck = [i](std::string_view colour) {
    return Json{{"colour", std::string(colour)}, {"ringColour", "#80808" + HexDigit(i)}};
  };
  return {
      {"name", "Puck set " + std::to_string(i)},
      {"look",
       {
           {"whitePuck", puck("#eeeeee")},
           {"blackPuck", puck("#222222")},
           {"redPuck", puck("#aa2222")},
           {"ringStyle", i == 0 ? "none" : "double"},
           {"shine", 0.25 * (i + 1)},
       }},
  };
}

Json List(Json (*entry)(int), int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back(entry(i));
  }
  return list;
}

struct FixtureFiles {
  Json boards = List(Board, 10);
  Json strikers = List(Striker, 9);
  Json puckSets = List(PuckSet, 2);
};

void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// A fresh folder per test, removed afterwards.
class CatalogueFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("catalogue_") + test->test_suite_name() + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    directory_ = fs::path(testing::TempDir()) / name;
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  void WriteFiles(const FixtureFiles& files) {
    WriteText(directory_ / kBoardsFile, files.boards.dump(2) + "\n");
    WriteText(directory_ / kStrikersFile, files.strikers.dump(2) + "\n");
    WriteText(directory_ / kPuckSetsFile, files.puckSets.dump(2) + "\n");
  }

  fs::path directory_;
};

// ---- The valid fixture ----------------------------------------------------------------------------

TEST_F(CatalogueFolderTest, ReadsEveryValue) {
  WriteFiles(FixtureFiles{});
  const CatalogueResult result = LoadCatalogue(directory_);
  ASSERT_TRUE(result.Ok()) << result.Message();
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(result.Message(), "");
  const Catalogue& catalogue = *result.catalogue;
  ASSERT_EQ(catalogue.boards.size(), kBoardCount);
  ASSERT_EQ(catalogue.strikers.size(), kStrikerCount);
  ASSERT_EQ(catalogue.puckSets.size(), kPuckSetCount);

  const BoardSpec& board = catalogue.boards[3];
  EXPECT_EQ(board.name, "Board 3");
  EXPECT_EQ(board.boardDimen, "88x88 cm");
  EXPECT_EQ(board.difficulty, "30%");
  EXPECT_FLOAT_EQ(board.pocketDiameter, 5.25f);
  EXPECT_FLOAT_EQ(board.PocketDiameterWorld(), 0.525f);
  EXPECT_FLOAT_EQ(board.OuterSizeWorld(), 8.8f);
  EXPECT_FLOAT_EQ(board.scoreBonus, 2.5f);
  EXPECT_FLOAT_EQ(board.forceAccuracy, 72.0f);
  EXPECT_FLOAT_EQ(board.sweepOffset, 0.125f);
  EXPECT_EQ(board.sweepAngle, 1);
  EXPECT_EQ(catalogue.boards[5].sweepAngle, 3);
  // "#603023" and, in capitals, "#B02020".
  EXPECT_EQ(board.look.frameColour, glm::vec3(0x60 / 255.0f, 0x30 / 255.0f, 0x23 / 255.0f));
  EXPECT_EQ(board.look.accentColour, glm::vec3(0xB0 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f));
  EXPECT_FLOAT_EQ(board.look.grainStrength, 0.25f);
  EXPECT_FLOAT_EQ(board.look.grainSpacing, 1.5f);
  EXPECT_FLOAT_EQ(board.look.frameWidth, 7.0f);
  for (std::size_t i = 0; i < kBoardCount; ++i) {
    EXPECT_EQ(catalogue.boards[i].look.centreDesign, kCentreDesigns[i % 6]) << "board " << i;
  }
  for (std::size_t i = 0; i < kStrikerCount; ++i) {
    EXPECT_EQ(catalogue.strikers[i].look.pattern, kPatterns[i % 5]) << "striker " << i;
  }
  EXPECT_EQ(catalogue.strikers[2].name, "Striker 2");
  EXPECT_EQ(catalogue.strikers[2].look.baseColour, glm::vec3(0xa0 / 255.0f, 0xb0 / 255.0f, 0xc2 / 255.0f));
  EXPECT_FLOAT_EQ(catalogue.strikers[2].look.shine, 0.5f);

  const PuckSetSpec& puckSet = catalogue.puckSets[1];
  EXPECT_EQ(puckSet.name, "Puck set 1");
  EXPECT_EQ(catalogue.puckSets[0].look.ringStyle, RingStyle::kNone);
  EXPECT_EQ(puckSet.look.ringStyle, RingStyle::kDouble);
  EXPECT_EQ(puckSet.look.whitePuck.colour, glm::vec3(0xee / 255.0f));
  EXPECT_EQ(puckSet.look.blackPuck.colour, glm::vec3(0x22 / 255.0f));
  EXPECT_EQ(puckSet.look.redPuck.colour, glm::vec3(0xaa / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f));
  EXPECT_EQ(puckSet.look.redPuck.ringColour, glm::vec3(0x80 / 255.0f, 0x80 / 255.0f, 0x81 / 255.0f));
  EXPECT_FLOAT_EQ(puckSet.look.shine, 0.5f);
}

// ---- Broken files: one fault each -----------------------------------------------------------------

struct BrokenCase {
  const char* name = "";
  std::string_view file = {};
  // Applied to the fixture before it is written...
  std::function<void(Json&)> edit = nullptr;
  // ...then, in the written text, the first `find` at or after the first `anchor` becomes `replace`.
  std::string_view anchor = {};
  std::string_view find = {};
  std::string_view replace = {};
  // The one error expected: its line and what follows "<file>:<line>: ".
  int line = 0;
  std::string_view what = {};
  bool whatIsPrefix = false;  // for the parser's own wording
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

const BrokenCase kBrokenCases[] = {
    // Values out of range or of the wrong type.
    {.name = "PocketDiameterTooLarge",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"pocketDiameter\": 5.25",
     .replace = "\"pocketDiameter\": 12",
     .line = 69,
     .what = "board 3 \"pocketDiameter\": expected a number from 3 to 7 cm, got 12"},
    {.name = "PocketDiameterTooSmall",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"pocketDiameter\": 5.25",
     .replace = "\"pocketDiameter\": 2.99",
     .line = 69,
     .what = "board 3 \"pocketDiameter\": expected a number from 3 to 7 cm, got 2.99"},
    {.name = "PocketDiameterAsText",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"pocketDiameter\": 5.25",
     .replace = "\"pocketDiameter\": \"5.25\"",
     .line = 69,
     .what = "board 3 \"pocketDiameter\": expected a number from 3 to 7 cm, got \"5.25\""},
    {.name = "ScoreBonusBelowOne",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"scoreBonus\": 2.5",
     .replace = "\"scoreBonus\": 0.5",
     .line = 70,
     .what = "board 3 \"scoreBonus\": expected a number from 1 to 100, got 0.5"},
    {.name = "ForceAccuracyAbove100",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"forceAccuracy\": 72",
     .replace = "\"forceAccuracy\": 100.5",
     .line = 71,
     .what = "board 3 \"forceAccuracy\": expected a number from 0 to 100 (percent), got 100.5"},
    {.name = "ForceAccuracyAsBoolean",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"forceAccuracy\": 72",
     .replace = "\"forceAccuracy\": true",
     .line = 71,
     .what = "board 3 \"forceAccuracy\": expected a number from 0 to 100 (percent), got true"},
    {.name = "SweepOffsetZero",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepOffset\": 0.125",
     .replace = "\"sweepOffset\": 0",
     .line = 72,
     .what = "board 3 \"sweepOffset\": expected a number from 0.05 to 1 (world units; the opponent's search "
             "takes longer the smaller the step), got 0"},
    {.name = "SweepOffsetTooFineForTheSearchToEnd",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepOffset\": 0.125",
     .replace = "\"sweepOffset\": 1e-30",
     .line = 72,
     .what = "board 3 \"sweepOffset\": expected a number from 0.05 to 1 (world units; the opponent's search "
             "takes longer the smaller the step), got 1e-30"},
    {.name = "SweepOffsetAboveOne",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepOffset\": 0.125",
     .replace = "\"sweepOffset\": 1.5",
     .line = 72,
     .what = "board 3 \"sweepOffset\": expected a number from 0.05 to 1 (world units; the opponent's search "
             "takes longer the smaller the step), got 1.5"},
    {.name = "SweepAngleFraction",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepAngle\": 1",
     .replace = "\"sweepAngle\": 1.5",
     .line = 73,
     .what = "board 3 \"sweepAngle\": expected a whole number of degrees from 1 to 10, got 1.5"},
    {.name = "SweepAngleZero",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepAngle\": 1",
     .replace = "\"sweepAngle\": 0",
     .line = 73,
     .what = "board 3 \"sweepAngle\": expected a whole number of degrees from 1 to 10, got 0"},
    {.name = "SweepAngleAboveTen",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepAngle\": 1",
     .replace = "\"sweepAngle\": 11",
     .line = 73,
     .what = "board 3 \"sweepAngle\": expected a whole number of degrees from 1 to 10, got 11"},
    {.name = "SweepAngleBeyondAnyInteger",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepAngle\": 1",
     .replace = "\"sweepAngle\": 18446744073709551615",
     .line = 73,
     .what =
         "board 3 \"sweepAngle\": expected a whole number of degrees from 1 to 10, got 18446744073709551615"},
    {.name = "BlankName",
     .file = kBoardsFile,
     .anchor = "\"name\": \"Board 3\"",
     .find = "\"Board 3\"",
     .replace = "\"  \"",
     .line = 66,
     .what = "board 3 \"name\": expected a text that is not blank, got \"  \""},
    {.name = "ColourWithBadDigit",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"#603023\"",
     .replace = "\"#60302g\"",
     .line = 76,
     .what = "board 3 \"look.frameColour\": expected a colour \"#rrggbb\", got \"#60302g\""},
    {.name = "ColourShortForm",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"#603023\"",
     .replace = "\"#630\"",
     .line = 76,
     .what = "board 3 \"look.frameColour\": expected a colour \"#rrggbb\", got \"#630\""},
    {.name = "ColourAsList",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"#603023\"",
     .replace = "[0.4, 0.2, 0.1]",
     .line = 76,
     .what = "board 3 \"look.frameColour\": expected a colour \"#rrggbb\", got [0.4,0.2,0.1]"},
    {.name = "UnknownCentreDesign",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"centreDesign\": \"rose\"",
     .replace = "\"centreDesign\": \"stars\"",
     .line = 83,
     .what = "board 3 \"look.centreDesign\": expected one of \"plain\", \"rings\", \"star\", \"rose\", "
             "\"lotus\", "
             "\"compass\", got \"stars\""},
    {.name = "LongValueShortened",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"#603023\"",
     .replace = "\"a colour name far too long to be shown in full\"",
     .line = 76,
     .what = "board 3 \"look.frameColour\": expected a colour \"#rrggbb\", got \"a colour name far too long "
             "to be sho..."},

    // The size shown on the equipment screen must be the size the frame makes.
    {.name = "BoardDimenNotTheFrameSize",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"88x88 cm\"",
     .replace = "\"90x90 cm\"",
     .line = 67,
     .what = "board 3 \"boardDimen\": expected \"88x88 cm\" (the 74 cm playing surface in a 7 cm frame, "
             "\"look.frameWidth\"), got \"90x90 cm\""},
    {.name = "BoardDimenInAnotherForm",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"88x88 cm\"",
     .replace = "\"88 by 88\"",
     .line = 67,
     .what = "board 3 \"boardDimen\": expected \"88x88 cm\" (the 74 cm playing surface in a 7 cm frame, "
             "\"look.frameWidth\"), got \"88 by 88\""},

    // Keys: missing, unknown, misspelt, repeated.
    {.name = "MissingField",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "    \"difficulty\": \"30%\",\n",
     .replace = "",
     .line = 65,
     .what = "board 3 \"difficulty\": missing; expected a text that is not blank"},
    {.name = "MissingLookField",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "      \"grainSpacing\": 1.5,\n",
     .replace = "",
     .line = 74,
     .what = "board 3 \"look.grainSpacing\": missing; expected a number from 0.1 to 5 cm"},
    {.name = "MisspeltKey",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"pocketDiameter\"",
     .replace = "\"pocketDiamter\"",
     .line = 69,
     .what = "board 3 \"pocketDiamter\": unknown key; did you mean \"pocketDiameter\"?"},
    {.name = "KeyInOtherCase",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"scoreBonus\"",
     .replace = "\"ScoreBonus\"",
     .line = 70,
     .what = "board 3 \"ScoreBonus\": unknown key; did you mean \"scoreBonus\"?"},
    {.name = "UnknownKey",
     .file = kBoardsFile,
     .anchor = "\"name\": \"Board 3\"",
     .find = "\"name\": \"Board 3\",",
     .replace = "\"name\": \"Board 3\",\n    \"colour\": \"#ffffff\",",
     .line = 67,
     .what =
         "board 3 \"colour\": unknown key; expected one of \"name\", \"boardDimen\", \"difficulty\", "
         "\"pocketDiameter\", \"scoreBonus\", \"forceAccuracy\", \"sweepOffset\", \"sweepAngle\", \"look\""},
    {.name = "UnknownLookKey",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"surfaceColour\"",
     .replace = "\"shine\": 0.5,\n      \"surfaceColour\"",
     .line = 75,
     .what = "board 3 \"look.shine\": unknown key; expected one of \"surfaceColour\", \"frameColour\", "
             "\"lineColour\", \"accentColour\", \"pocketNetColour\", \"grainStrength\", \"grainSpacing\", "
             "\"frameWidth\", \"centreDesign\""},
    {.name = "KeyGivenTwice",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"sweepAngle\": 1,",
     .replace = "\"sweepAngle\": 1,\n    \"pocketDiameter\": 5.25,",
     .line = 74,
     .what = "board 3 \"pocketDiameter\": given twice (first on line 69); keep one"},

    // Entries and lists.
    {.name = "NameTakenByAnotherBoard",
     .file = kBoardsFile,
     .anchor = "\"name\": \"Board 4\"",
     .find = "\"Board 4\"",
     .replace = "\"Board 0\"",
     .line = 87,
     .what = "board 4 \"name\": \"Board 0\" is already the name of board 0"},
    {.name = "LookNotAnObject",
     .file = kBoardsFile,
     .edit = [](Json& boards) { boards[3]["look"] = "teak"; },
     .line = 74,
     .what = "board 3 \"look\": expected an object, got \"teak\""},
    {.name = "EntryNotAnObject",
     .file = kBoardsFile,
     .edit = [](Json& boards) { boards[3] = 42; },
     .line = 65,
     .what = "board 3: expected an object, got 42"},
    {.name = "TooFewBoards",
     .file = kBoardsFile,
     .edit = [](Json& boards) { boards.erase(9); },
     .line = 1,
     .what = "expected exactly 10 boards, found 9"},
    {.name = "TooManyBoards",
     .file = kBoardsFile,
     .edit = [](Json& boards) { boards.push_back(Board(10)); },
     .line = 1,
     .what = "expected exactly 10 boards, found 11"},
    {.name = "NotAList",
     .file = kBoardsFile,
     .edit =
         [](Json& boards) {
           boards = Json{{"boards", 10}};
         },
     .line = 1,
     .what = "expected a list of 10 boards, got {\"boards\":10}"},

    // Text that is not JSON: the parser's line.
    {.name = "MissingComma",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"difficulty\": \"30%\",",
     .replace = "\"difficulty\": \"30%\"",
     .line = 69,
     .what = "not valid JSON: syntax error",
     .whatIsPrefix = true},
    {.name = "TrailingComma",
     .file = kBoardsFile,
     .anchor = "Board 9",
     .find = "  }\n]",
     .replace = "  },\n]",
     .line = 212,
     .what = "not valid JSON: syntax error",
     .whatIsPrefix = true},
    {.name = "NumberBeyondDouble",
     .file = kBoardsFile,
     .anchor = "Board 3",
     .find = "\"pocketDiameter\": 5.25",
     .replace = "\"pocketDiameter\": 1e400",
     .line = 69,
     .what = "not valid JSON: number overflow",
     .whatIsPrefix = true},
    {.name = "EmptyFile",
     .file = kBoardsFile,
     .edit = [](Json& boards) { boards = nullptr; },
     .find = "null",
     .replace = "",
     .line = 1,
     .what = "not valid JSON: syntax error",
     .whatIsPrefix = true},

    // Strikers and puck sets, down to the nested puck looks.
    {.name = "UnknownStrikerPattern",
     .file = kStrikersFile,
     .anchor = "Striker 5",
     .find = "\"pattern\": \"plain\"",
     .replace = "\"pattern\": \"dots\"",
     .line = 52,
     .what = "striker 5 \"look.pattern\": expected one of \"plain\", \"rings\", \"star\", \"stripes\", "
             "\"flower\", "
             "got \"dots\""},
    {.name = "StrikerShineAboveOne",
     .file = kStrikersFile,
     .anchor = "Striker 5",
     .find = "\"shine\": 0.5",
     .replace = "\"shine\": 2",
     .line = 53,
     .what = "striker 5 \"look.shine\": expected a number from 0 to 1, got 2"},
    {.name = "StrikerWithoutLook",
     .file = kStrikersFile,
     .edit = [](Json& strikers) { strikers[5].erase("look"); },
     .line = 47,
     .what = "striker 5 \"look\": missing; expected an object"},
    {.name = "TooFewStrikers",
     .file = kStrikersFile,
     .edit = [](Json& strikers) { strikers.erase(8); },
     .line = 1,
     .what = "expected exactly 9 strikers, found 8"},
    {.name = "BadRingColour",
     .file = kPuckSetsFile,
     .anchor = "Puck set 1",
     .find = "\"ringColour\": \"#808081\"\n      },\n      \"ringStyle\"",
     .replace = "\"ringColour\": \"red\"\n      },\n      \"ringStyle\"",
     .line = 34,
     .what = "puck set 1 \"look.redPuck.ringColour\": expected a colour \"#rrggbb\", got \"red\""},
    {.name = "RingColourSpeltColor",
     .file = kPuckSetsFile,
     .anchor = "Puck set 1",
     .find = "\"ringColour\": \"#808081\"\n      },\n      \"ringStyle\"",
     .replace = "\"ringColor\": \"#808081\"\n      },\n      \"ringStyle\"",
     .line = 34,
     .what = "puck set 1 \"look.redPuck.ringColor\": unknown key; did you mean \"ringColour\"?"},
    {.name = "MissingRingStyle",
     .file = kPuckSetsFile,
     .edit = [](Json& puckSets) { puckSets[1]["look"].erase("ringStyle"); },
     .line = 23,
     .what = "puck set 1 \"look.ringStyle\": missing; expected one of \"none\", \"single\", \"double\""},
    {.name = "TooManyPuckSets",
     .file = kPuckSetsFile,
     .edit = [](Json& puckSets) { puckSets.push_back(PuckSet(2)); },
     .line = 1,
     .what = "expected exactly 2 puck sets, found 3"},
};

class BrokenCatalogueTest : public CatalogueFolderTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCatalogueTest, NamesTheFileTheLineAndTheField) {
  const BrokenCase& c = GetParam();
  FixtureFiles files;
  Json& broken = c.file == kBoardsFile     ? files.boards
                 : c.file == kStrikersFile ? files.strikers
                                           : files.puckSets;
  if (c.edit) {
    c.edit(broken);
  }
  std::string text = broken.dump(2) + "\n";
  if (!c.find.empty()) {
    const std::size_t anchor = text.find(c.anchor);
    ASSERT_NE(anchor, std::string::npos) << "the fixture has no " << c.anchor;
    const std::size_t at = text.find(c.find, anchor);
    ASSERT_NE(at, std::string::npos) << "the fixture has no " << c.find << " after " << c.anchor;
    text.replace(at, c.find.size(), c.replace);
  }
  WriteFiles(files);
  WriteText(directory_ / c.file, text);

  const CatalogueResult result = LoadCatalogue(directory_);
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.catalogue.has_value());
  ASSERT_EQ(result.errors.size(), 1U) << result.Message();
  const CatalogueError& error = result.errors[0];
  const fs::path path = directory_ / c.file;
  EXPECT_EQ(error.file, path);
  EXPECT_EQ(error.line, c.line);
  const std::string expected = path.string() + ":" + std::to_string(c.line) + ": " + std::string(c.what);
  if (c.whatIsPrefix) {
    EXPECT_THAT(error.text, StartsWith(expected));
  } else {
    EXPECT_EQ(error.text, expected);
  }
  EXPECT_EQ(result.Message(), error.text);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenCatalogueTest, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

// ---- Files that cannot be read; several faults ----------------------------------------------------

TEST_F(CatalogueFolderTest, ReportsAMissingFile) {
  WriteFiles(FixtureFiles{});
  fs::remove(directory_ / kStrikersFile);
  const CatalogueResult result = LoadCatalogue(directory_);
  EXPECT_FALSE(result.Ok());
  ASSERT_EQ(result.errors.size(), 1U) << result.Message();
  EXPECT_EQ(result.errors[0].line, 0);
  EXPECT_EQ(result.errors[0].text,
            (directory_ / kStrikersFile).string() + ": cannot read the file: No such file or directory");
}

TEST_F(CatalogueFolderTest, ReportsAFolderInPlaceOfAFile) {
  WriteFiles(FixtureFiles{});
  fs::remove(directory_ / kPuckSetsFile);
  fs::create_directory(directory_ / kPuckSetsFile);
  const CatalogueResult result = LoadCatalogue(directory_);
  ASSERT_EQ(result.errors.size(), 1U) << result.Message();
  EXPECT_EQ(result.errors[0].text,
            (directory_ / kPuckSetsFile).string() + ": cannot read the file: it is a folder");
}

// Files that would hang the loader, exhaust memory or the stack: each is refused as a whole, at once,
// with what is wrong and the figure it broke.
struct UnreadableCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts the hostile thing at the boards file's path
  int line;
  std::string_view what;  // after "<file>:<line>: "
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.name;
}

const UnreadableCase kUnreadableCases[] = {
    {"EndlessDevice", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, 0,
     "cannot read the file: it is not a regular file (a device, a pipe or a socket)"},
    {"PipeNobodyWrites", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, 0,
     "cannot read the file: it is not a regular file (a device, a pipe or a socket)"},
    {"LargerThanADataFile",
     [](const fs::path& path) { WriteText(path, "[" + std::string(kMaxJsonFileBytes, ' ') + "]"); }, 0,
     "cannot read the file: it is 1048578 bytes; a data file may be at most 1048576 bytes"},
    // 80 KB of nested lists once took 3 GB: every value's location is kept under its full pointer.
    {"NestedFortyThousandDeep",
     [](const fs::path& path) { WriteText(path, std::string(40000, '[') + std::string(40000, ']')); }, 1,
     "not valid JSON: lists and objects nested more than 64 deep; the game's data files need only a few "
     "levels"},
};

class UnreadableCatalogueTest : public CatalogueFolderTest,
                                public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableCatalogueTest, IsRefusedAtOnceWithTheReason) {
  const UnreadableCase& c = GetParam();
  WriteFiles(FixtureFiles{});
  const fs::path path = directory_ / kBoardsFile;
  fs::remove(path);
  c.make(path);
  const CatalogueResult result = LoadCatalogue(directory_);
  EXPECT_FALSE(result.Ok());
  ASSERT_EQ(result.errors.size(), 1U) << result.Message();
  EXPECT_EQ(result.errors[0].line, c.line);
  const std::string where = c.line > 0 ? path.string() + ":" + std::to_string(c.line) : path.string();
  EXPECT_EQ(result.errors[0].text, where + ": " + std::string(c.what));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableCatalogueTest, testing::ValuesIn(kUnreadableCases),
                         [](const testing::TestParamInfo<UnreadableCase>& param) {
                           return param.param.name;
                         });

TEST_F(CatalogueFolderTest, ReportsEveryFaultInFileOrderThenLineOrder) {
  FixtureFiles files;
  files.boards[3].erase("name");       // reported at the entry's line, 65
  files.boards[3]["sweepAngle"] = 20;  // found first, but on line 72 once the name is gone
  files.puckSets[0]["look"]["shine"] = -1;
  WriteFiles(files);
  fs::remove(directory_ / kStrikersFile);

  const CatalogueResult result = LoadCatalogue(directory_);
  EXPECT_FALSE(result.Ok());
  ASSERT_EQ(result.errors.size(), 4U) << result.Message();
  EXPECT_EQ(result.errors[0].file, directory_ / kBoardsFile);
  EXPECT_EQ(result.errors[0].line, 65);
  EXPECT_EQ(result.errors[1].file, directory_ / kBoardsFile);
  EXPECT_EQ(result.errors[1].line, 72);
  EXPECT_EQ(result.errors[2].file, directory_ / kStrikersFile);
  EXPECT_EQ(result.errors[3].file, directory_ / kPuckSetsFile);
  EXPECT_EQ(result.Message(), result.errors[0].text + "\n" + result.errors[1].text + "\n" +
                                  result.errors[2].text + "\n" + result.errors[3].text);
}

// ---- Where the game's catalogue is ----------------------------------------------------------------

TEST(CatalogueDirectoryTest, UsesTheVariableWhenSetAndNotEmpty) {
  EXPECT_EQ(CatalogueDirectory("/opt/carrom/assets"), fs::path("/opt/carrom/assets/catalogue"));
  EXPECT_EQ(CatalogueDirectory(std::nullopt), fs::path(CARROM_ASSET_DIR) / "catalogue");
  EXPECT_EQ(CatalogueDirectory(""), fs::path(CARROM_ASSET_DIR) / "catalogue");
}

// ---- The game's own catalogue ---------------------------------------------------------------------

// Read once for all the tests below.
const CatalogueResult& ShippedResult() {
  static const CatalogueResult result = LoadCatalogue(CatalogueDirectory(std::nullopt));
  return result;
}

class ShippedCatalogueTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ShippedResult().Ok()) << ShippedResult().Message(); }
  static const Catalogue& Shipped() { return *ShippedResult().catalogue; }
};

// Perceived brightness of an sRGB colour, 0..1.
float Luma(const glm::vec3& colour) {
  return 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
}

// Two colours a player tells apart at a glance: about 13 steps of 255 or more on some channel.
bool Distinct(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return std::max({d.r, d.g, d.b}) >= 0.05f;
}

int DifficultyPercent(const BoardSpec& board) {
  const std::string& text = board.difficulty;
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '%') << board.name;
  return std::atoi(text.c_str());
}

TEST_F(ShippedCatalogueTest, LoadsWithEveryEntry) {
  EXPECT_EQ(Shipped().boards.size(), kBoardCount);
  EXPECT_EQ(Shipped().strikers.size(), kStrikerCount);
  EXPECT_EQ(Shipped().puckSets.size(), kPuckSetCount);
}

TEST_F(ShippedCatalogueTest, LoadsThroughTheDefaultFolder) {
  // The tests run with the source tree's assets unless CARROM_ASSET_DIR points elsewhere.
  const CatalogueResult result = LoadDefaultCatalogue();
  ASSERT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(result.catalogue->boards.size(), kBoardCount);
}

TEST_F(ShippedCatalogueTest, BoardsStayWithinTheGamesSpread) {
  for (const BoardSpec& board : Shipped().boards) {
    SCOPED_TRACE(board.name);
    // Every pocket takes a striker, or a pocketed striker (a foul) could not happen on that board.
    EXPECT_GT(board.pocketDiameter, kStrikerDiameterCm);
    EXPECT_LE(board.pocketDiameter, 5.0f);
    // From an opponent a new player beats (10: a quarter to a third of its direct shots go in) to
    // one that misses none of its strokes (docs/opponent.md, section 7).
    EXPECT_GE(board.forceAccuracy, 10.0f);
    EXPECT_GE(board.sweepOffset, 0.1f);
    EXPECT_LE(board.sweepOffset, 0.2f);
    EXPECT_LE(board.sweepAngle, 2);
    const int difficulty = DifficultyPercent(board);
    EXPECT_GE(difficulty, 0);
    EXPECT_LE(difficulty, 100);
  }
}

TEST_F(ShippedCatalogueTest, HarderBoardsPayMoreAndFaceAStrongerOpponent) {
  std::vector<const BoardSpec*> byDifficulty;
  for (const BoardSpec& board : Shipped().boards) {
    byDifficulty.push_back(&board);
  }
  std::sort(byDifficulty.begin(), byDifficulty.end(), [](const BoardSpec* a, const BoardSpec* b) {
    return DifficultyPercent(*a) < DifficultyPercent(*b);
  });
  for (std::size_t i = 1; i < byDifficulty.size(); ++i) {
    const BoardSpec& easier = *byDifficulty[i - 1];
    const BoardSpec& harder = *byDifficulty[i];
    SCOPED_TRACE(easier.name + " then " + harder.name);
    EXPECT_LT(DifficultyPercent(easier), DifficultyPercent(harder));
    EXPECT_GT(easier.pocketDiameter, harder.pocketDiameter);
    EXPECT_LE(easier.scoreBonus, harder.scoreBonus);
    EXPECT_LE(easier.forceAccuracy, harder.forceAccuracy);
    EXPECT_GE(easier.sweepOffset, harder.sweepOffset);
    EXPECT_GE(easier.sweepAngle, harder.sweepAngle);
  }
  EXPECT_FLOAT_EQ(byDifficulty.front()->scoreBonus, 1.0f);
}

TEST_F(ShippedCatalogueTest, TheDefaultBoardIsTheEasiestAndLooksClassic) {
  // A new player starts on the board whose opponent they can beat, the ladder's first step; the
  // hardest board, the last, faces the opponent at full accuracy.
  const std::vector<BoardSpec>& boards = Shipped().boards;
  const BoardSpec& first = boards[0];
  for (std::size_t i = 1; i < boards.size(); ++i) {
    SCOPED_TRACE(boards[i].name);
    EXPECT_LT(DifficultyPercent(boards[i - 1]), DifficultyPercent(boards[i]));
    EXPECT_LT(boards[i - 1].forceAccuracy, boards[i].forceAccuracy);
  }
  EXPECT_FLOAT_EQ(boards.back().forceAccuracy, 100.0f);
  // Black markings, a red accent.
  EXPECT_LT(Luma(first.look.lineColour), 0.15f);
  EXPECT_GT(first.look.accentColour.r, 0.6f);
  EXPECT_LT(first.look.accentColour.g, 0.25f);
}

TEST_F(ShippedCatalogueTest, BoardsLookLikeWoodAndUnlikeEachOther) {
  const std::vector<BoardSpec>& boards = Shipped().boards;
  for (const BoardSpec& board : boards) {
    SCOPED_TRACE(board.name);
    EXPECT_GT(Luma(board.look.surfaceColour), 0.7f) << "a light playing surface";
    EXPECT_LT(Luma(board.look.frameColour), 0.4f) << "a dark hardwood frame";
    EXPECT_LT(Luma(board.look.lineColour), 0.3f) << "markings that show on the light surface";
  }
  for (std::size_t i = 0; i < boards.size(); ++i) {
    for (std::size_t j = i + 1; j < boards.size(); ++j) {
      const BoardLook& a = boards[i].look;
      const BoardLook& b = boards[j].look;
      const int differences =
          Distinct(a.surfaceColour, b.surfaceColour) + Distinct(a.frameColour, b.frameColour) +
          Distinct(a.lineColour, b.lineColour) + Distinct(a.accentColour, b.accentColour) +
          Distinct(a.pocketNetColour, b.pocketNetColour) + (a.centreDesign != b.centreDesign);
      EXPECT_GE(differences, 3) << boards[i].name << " and " << boards[j].name;
      EXPECT_TRUE(Distinct(a.frameColour, b.frameColour) || a.centreDesign != b.centreDesign)
          << boards[i].name << " and " << boards[j].name;
    }
  }
}

TEST_F(ShippedCatalogueTest, StrikersAndPuckSetsLookUnlikeEachOther) {
  const std::vector<StrikerSpec>& strikers = Shipped().strikers;
  for (std::size_t i = 0; i < strikers.size(); ++i) {
    for (std::size_t j = i + 1; j < strikers.size(); ++j) {
      EXPECT_TRUE(Distinct(strikers[i].look.baseColour, strikers[j].look.baseColour))
          << strikers[i].name << " and " << strikers[j].name;
    }
  }
  const PuckSetLook& a = Shipped().puckSets[0].look;
  const PuckSetLook& b = Shipped().puckSets[1].look;
  EXPECT_TRUE(a.ringStyle != b.ringStyle || Distinct(a.whitePuck.ringColour, b.whitePuck.ringColour));
  for (const PuckSetSpec& set : Shipped().puckSets) {
    SCOPED_TRACE(set.name);
    // A side must tell its colour from the other's and from the red at a glance.
    EXPECT_GT(Luma(set.look.whitePuck.colour), 0.75f);
    EXPECT_LT(Luma(set.look.blackPuck.colour), 0.2f);
    EXPECT_GT(set.look.redPuck.colour.r, 2.0f * set.look.redPuck.colour.g);
  }
}

}  // namespace
}  // namespace content
