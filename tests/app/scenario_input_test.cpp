// The scenario reader against values that would hang, crash or poison a run: numbers off the board or
// beyond a float, presets beyond their key's type, values nested far too deep, files that are not
// files; and a stored board smoothness far outside its slider, which the table must still play with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/game_services.hpp"
#include "app/sim/scenario.hpp"
#include "app/sim/scenario_runner.hpp"
#include "record/pref_keys.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;

json Stroke(double x, double angle, double strength) {
  return {{"x", x}, {"angle", angle}, {"strength", strength}};
}

json PuckAt(double x, double z) {
  return {{"setup", {{"pucks", {{{"name", "RedPuck"}, {"x", x}, {"z", z}}}}}}};
}

// A list nested `depth` deep, built without recursion.
json Nested(int depth) {
  json value = json::array();
  for (int i = 1; i < depth; ++i) {
    json outer = json::array();
    outer.push_back(std::move(value));
    value = std::move(outer);
  }
  return value;
}

struct RefusedCase {
  const char* name;
  json document;
  std::string error;  // the one error, whole
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kBaselineX =
    "expected a number from -2.191 to 2.191 (world units: the baseline's ends), got ";
const std::string kPuckPlace =
    "expected a number from -24.84 to 24.84 (world units: over the table or the floor around it), got ";
const std::string kSeconds = "expected a positive number of seconds, at most 1000000, got ";
const std::string kWhole32 =
    "expected a whole number from -2147483648 to 2147483647 (the store keeps 32 bits), got ";

std::vector<RefusedCase> RefusedCases() {
  return {
      {"StrokeOffTheBaseline", {{"strokes", {Stroke(50, 90, 4000)}}}, "strokes[0].x: " + kBaselineX + "50.0"},
      {"StrokeFarOff", {{"strokes", {Stroke(-1e30, 90, 4000)}}}, "strokes[0].x: " + kBaselineX + "-1e+30"},
      {"AngleBeyondAFloat",
       {{"strokes", {Stroke(0, 1e300, 4000)}}},
       "strokes[0].angle: expected a number of degrees from -360 to 360, got 1e+300"},
      {"StrengthAboveTheSlider",
       {{"strokes", {Stroke(0, 90, 20000)}}},
       "strokes[0].strength: expected a number above 0 (0 is no stroke) and at most 10555.6 (the force "
       "slider's "
       "top), got 20000.0"},
      {"PuckBeyondTheFloor", PuckAt(50, 0), "setup.pucks[0].x: " + kPuckPlace + "50.0"},
      {"PuckFarOff", PuckAt(0, 1e30), "setup.pucks[0].z: " + kPuckPlace + "1e+30"},
      {"SecondsBeyondAFloat", {{"until", {{"seconds", 1e300}}}}, "until.seconds: " + kSeconds + "1e+300"},
      {"TimeLimitBeyondAFloat", {{"timeLimit", 1e300}}, "timeLimit: " + kSeconds + "1e+300"},
      {"NoBoardsToDecide",
       {{"until", {{"boards", 0}}}},
       "until.boards: expected a whole number from 1 to 100000, got 0"},
      {"SmoothnessFarAboveItsSlider",
       {{"prefs", {{"BoardSmoothness", 1e30}}}},
       "prefs.BoardSmoothness: expected a number from 0.05 to 1 (the smoothness slider's range), got 1e+30"},
      {"SmoothnessBelowItsSlider",
       {{"prefs", {{"BoardSmoothness", -0.5}}}},
       "prefs.BoardSmoothness: expected a number from 0.05 to 1 (the smoothness slider's range), got -0.5"},
      {"WholeNumberBeyond32Bits",
       {{"prefs", {{"TarravelScore", std::int64_t{4294967296}}}}},
       "prefs.TarravelScore: " + kWhole32 + "4294967296"},
      {"WholeNumberBelow32Bits",
       {{"prefs", {{"TarravelScore", std::int64_t{-2147483649}}}}},
       "prefs.TarravelScore: " + kWhole32 + "-2147483649"},
      // Tournament's setup.
      {"TournamentPointsPast29",
       {{"setup", {{"playerPoints", 30}}}},
       "setup.playerPoints: expected a whole number from 0 to 29, got 30"},
      {"TournamentBoardBeforeTheFirst",
       {{"setup", {{"boardNo", 0}}}},
       "setup.boardNo: expected a whole number from 1 to 1000, got 0"},
      {"TournamentBreakerNoSide",
       {{"setup", {{"breaker", "PlayerTurn"}}}},
       R"(setup.breaker: expected one of "Bot", "Player", got "PlayerTurn")"},
      {"FloatKeyBeyondAFloat",
       {{"prefs", {{"MusicVolume", 1e300}}}},
       "prefs.MusicVolume: expected a number a 32-bit float holds, got 1e+300"},
  };
}

class RefusedScenarioTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedScenarioTest, NamesTheFieldAndTheRange) {
  const RefusedCase& c = GetParam();
  const app::ScenarioParse parsed = app::ParseScenario(c.document);
  EXPECT_FALSE(parsed.scenario.has_value());
  ASSERT_EQ(parsed.errors.size(), 1U) << testing::PrintToString(parsed.errors);
  EXPECT_EQ(parsed.errors[0], c.error);
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedScenarioTest, testing::ValuesIn(RefusedCases()),
                         [](const testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

TEST(ScenarioInputTest, AValueNestedDeepIsShownAsAShortExcerpt) {
  // Dumping the whole value into the message once overflowed the stack.
  const app::ScenarioParse parsed = app::ParseScenario({{"until", Nested(100000)}});
  ASSERT_EQ(parsed.errors.size(), 1U);
  EXPECT_THAT(parsed.errors[0], StartsWith("until: expected \"boardComplete\""));
  EXPECT_THAT(parsed.errors[0], HasSubstr("got [[[["));
  EXPECT_LT(parsed.errors[0].size(), 200U);
}

TEST(ScenarioInputTest, KeepsEveryValueInRangeInItsKeysType) {
  const json document = {
      {"prefs",
       {{"BoardSmoothness", 1},  // a whole number for a float key is that float
        {"TouchSensitivity", 2},
        {"TarravelScore", 2147483647},
        {"TotalPucksPocketed", -2147483648LL}}},
      {"setup",
       {{"pucks",
         {{{"name", "WhitePuck1"}, {"x", 24.8}, {"z", -24.8}},
          {{"name", "WhitePuck2"}, {"x", 0.0}, {"z", 3.5}}}}}},
      {"strokes", {Stroke(-2.19, -360, 10555), Stroke(2.19, 360, 0.001)}},
      {"until", {{"strokes", 0}}},
  };
  const app::ScenarioParse parsed = app::ParseScenario(document);
  ASSERT_TRUE(parsed.scenario.has_value()) << testing::PrintToString(parsed.errors);

  app::GameSetup setup =
      app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory, app::Looks::kNone);
  ASSERT_TRUE(setup.services) << setup.error;
  std::ostringstream out;
  const app::ScenarioRunner runner(*parsed.scenario, *setup.services, out);
  const platform::Prefs& prefs = *setup.services->prefs;
  EXPECT_EQ(record::GetPref(prefs, record::kBoardSmoothness), 1.0f);
  EXPECT_EQ(record::GetPref(prefs, record::kTouchSensitivity), 2.0f);
  EXPECT_EQ(record::GetPref(prefs, record::kTarravelScore), 2147483647);
  EXPECT_EQ(record::GetPref(prefs, record::kTotalPucksPocketed), std::numeric_limits<std::int32_t>::min());
}

// ---- Scenario files -------------------------------------------------------------------------------

struct FileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string error;  // after "<path>"
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

const FileCase kFileCases[] = {
    {"NumberBeyondADouble",
     [](const fs::path& path) {
       WriteText(path, "{\"strokes\": [\n{\"x\": 1e400, \"angle\": 0, \"strength\": 5}]}");
     },
     ":2: not valid JSON (number overflow parsing '1e400')"},
    {"NestedAHundredThousandDeep",
     [](const fs::path& path) { WriteText(path, std::string(100000, '[') + std::string(100000, ']')); },
     ":1: not valid JSON (lists and objects nested more than 64 deep; the game's data files need only a few "
     "levels)"},
    {"EndlessDevice", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
     ": cannot be read: it is not a regular file (a device, a pipe or a socket)"},
    {"PipeNobodyWrites", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     ": cannot be read: it is not a regular file (a device, a pipe or a socket)"},
    {"Missing", [](const fs::path&) {}, ": cannot be read: No such file or directory"},
};

class ScenarioFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ScenarioFileTest, IsRefusedWithTheReason) {
  const FileCase& c = GetParam();
  const fs::path path = fs::path(testing::TempDir()) / (std::string("scenario_input_") + c.name + ".json");
  fs::remove(path);
  c.make(path);
  const app::ScenarioParse parsed = app::LoadScenario(path.string());
  fs::remove(path);
  EXPECT_FALSE(parsed.scenario.has_value());
  ASSERT_EQ(parsed.errors.size(), 1U) << testing::PrintToString(parsed.errors);
  EXPECT_EQ(parsed.errors[0], path.string() + c.error);
}

INSTANTIATE_TEST_SUITE_P(Files, ScenarioFileTest, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& param) { return param.param.name; });

// ---- A stored smoothness the slider never gives -----------------------------------------------------

class StoredSmoothnessTest : public testing::TestWithParam<float> {};

TEST_P(StoredSmoothnessTest, TheTableStillComesToRestWithFinitePositions) {
  app::GameSetup setup =
      app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory, app::Looks::kNone);
  ASSERT_TRUE(setup.services) << setup.error;
  ASSERT_TRUE(record::SetPref(*setup.services->prefs, record::kBoardSmoothness, GetParam()));
  const json document = {{"setup",
                          {{"turn", "PlayerTurn"},
                           {"previousTurn", "PlayerTurn"},
                           {"isBreak", false},
                           {"isBreakComplete", true}}},
                         {"strokes", {Stroke(0, 90, 4000)}},
                         {"until", {{"strokes", 1}}},
                         {"timeLimit", 60}};
  const app::ScenarioParse parsed = app::ParseScenario(document);
  ASSERT_TRUE(parsed.scenario.has_value()) << testing::PrintToString(parsed.errors);
  std::ostringstream out;
  int exitCode = 0;
  {
    app::ScenarioRunner runner(*parsed.scenario, *setup.services, out);
    exitCode = runner.Run();
  }
  EXPECT_EQ(exitCode, 0);
  std::string last;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    last = line;
  const json state = json::parse(last);
  ASSERT_EQ(state.value("event", ""), "state");
  for (const char* axis : {"x", "y", "z"}) {
    ASSERT_TRUE(state["striker"][axis].is_number()) << state["striker"];  // NaN is written as null
    EXPECT_TRUE(std::isfinite(state["striker"][axis].get<double>()));
  }
  for (const json& puck : state["pucks"]) {
    ASSERT_TRUE(puck["x"].is_number() && puck["z"].is_number()) << puck;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredSmoothnessTest, testing::Values(1e30f, std::numeric_limits<float>::infinity(), -1e30f),
    [](const testing::TestParamInfo<float>& param) {
      return std::string(param.index == 0 ? "Huge" : param.index == 1 ? "Infinite" : "HugeNegative");
    });

}  // namespace
