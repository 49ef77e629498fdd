// The UI script runner: what it refuses, how an action that cannot be done ends the run, and that its
// taps are real touches (a button under another screen is not reached).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/sim/ui_script_runner.hpp"
#include "support/ui_script_fixture.hpp"

namespace {

using nlohmann::json;
using ui_test::RunUiScript;

struct RefusedCase {
  const char* name;
  json document;
  std::string saying;  // the start of the one error
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class UiScriptRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(UiScriptRefuses, NamingTheField) {
  const app::UiScriptParse parsed = app::ParseUiScript(GetParam().document);
  EXPECT_FALSE(parsed.script);
  ASSERT_EQ(parsed.errors.size(), 1u) << testing::PrintToString(parsed.errors);
  EXPECT_EQ(parsed.errors[0].rfind(GetParam().saying, 0), 0u) << parsed.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiScriptRefuses,
    testing::Values(
        RefusedCase{"NoActions", json::object(), "actions: missing"},
        RefusedCase{"UnknownField", {{"actions", json::array()}, {"strat", "menu"}}, "strat: unknown"},
        RefusedCase{"UnknownStart", {{"actions", json::array()}, {"start", "match"}}, "start: expected"},
        RefusedCase{"NegativeSeed", {{"actions", json::array()}, {"seed", -1}}, "seed: expected"},
        RefusedCase{"UnknownPref", {{"actions", json::array()}, {"prefs", {{"Nope", 1}}}}, "prefs.Nope"},
        RefusedCase{"PrefOfTheWrongType",
                    {{"actions", json::array()}, {"prefs", {{"MusicVolume", "loud"}}}},
                    "prefs.MusicVolume"},
        RefusedCase{"NoActionKey", {{"actions", {{{"press", "QUIT"}}}}}, "actions[0]: expected one of"},
        RefusedCase{"TwoActionKeys", {{"actions", {{{"tap", "QUIT"}, {"wait", 1}}}}}, "actions[0]: one"},
        RefusedCase{
            "SliderWithoutValue", {{"actions", {{{"slider", "MusicSlider"}}}}}, "actions[0].value: missing"},
        RefusedCase{"SliderValueNotANumber",
                    {{"actions", {{{"slider", "MusicSlider"}, {"value", "1"}}}}},
                    "actions[0].value: expected a number"},
        RefusedCase{"CompanionOfAnotherAction",
                    {{"actions", {{{"tap", "QUIT"}, {"value", 1}}}}},
                    "actions[0].value: unknown"},
        RefusedCase{"WaitOfNoTime", {{"actions", {{{"wait", 0}}}}}, "actions[0].wait: expected"},
        RefusedCase{"NegativeIndex",
                    {{"actions", {{{"dropdown", "QualityDropdown"}, {"index", -1}}}}},
                    "actions[0].index"},
        RefusedCase{"EmptyTapTarget", {{"actions", {{{"tap", ""}}}}}, "actions[0].tap"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// An action that cannot be done names itself and what is shown, and ends the run with exit code 2 and
// the final state.
TEST(UiScript, AnActionThatCannotBeDoneEndsTheRunNamingIt) {
  struct Case {
    json action;
    std::string saying;
  };
  const std::vector<Case> cases = {
      {{{"tap", "NO SUCH BUTTON"}}, "actions[1]: no button \"NO SUCH BUTTON\" is shown on the menu screen"},
      {{{"slider", "MusicSlider"}, {"value", 0.5}}, "actions[1]: no slider \"MusicSlider\" is shown"},
      {{{"type", "NameField"}, {"text", "Ann"}}, "actions[1]: no text field \"NameField\" is shown"},
  };
  for (const Case& c : cases) {
    const ui_test::UiRun run =
        RunUiScript({{"start", "menu"}, {"actions", {{{"wait", 1}}, c.action, {{"tap", "QUIT"}}}}});
    EXPECT_EQ(run.exitCode, 2) << c.action.dump();
    EXPECT_EQ(run.state.value("event", ""), "state");
    EXPECT_EQ(run.state.value("error", "").rfind(c.saying, 0), 0u) << run.state.dump();
    EXPECT_FALSE(run.state["quit"].get<bool>()) << "the actions after the failed one ran";
  }
}

// The settings screen covers the menu: its buttons are still there under it, but a tap on one lands
// on the screen's shade, so tapping STATISTICS is refused and the settings stay up.
TEST(UiScript, ATapDoesNotReachAButtonUnderAnotherScreen) {
  const ui_test::UiRun run =
      RunUiScript({{"start", "menu"}, {"actions", {{{"tap", "SETTINGS"}}, {{"tap", "STATISTICS"}}}}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.state.value("error", "").find("covered"), std::string::npos) << run.state.dump();
  EXPECT_EQ(run.state["screen"], "settings");
}

// A button is found by its object name as well as by its text; a dropdown entry past the last is
// refused; the dump prints every shown label and no hidden one.
TEST(UiScript, FindsByNameDumpsShownLabelsAndRefusesAMissingEntry) {
  const ui_test::UiRun run = RunUiScript(
      {{"start", "menu"},
       {"actions",
        {{{"tap", "SettingsButton"}}, {{"dump", true}}, {{"dropdown", "QualityDropdown"}, {"index", 9}}}}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.state.value("error", ""),
            "actions[2]: the dropdown \"QualityDropdown\" has entries 0 to 3, not 9");
  const std::vector<std::string> labels = run.Labels();
  for (const char* shown :
       {"SETTINGS", "MUSIC", "SOUND", "BOARD SMOOTHNESS", "TOUCH SENSITIVITY", "PRIVACY POLICY"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), shown), labels.end()) << shown;
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "HOW DO YOU LIKE IT?"), labels.end())
      << "the hidden feedback panel was dumped";
}

// The simulator's option: a script file is run and its lines printed; a faulty one is refused with
// the file and field named, exit code 2.
TEST(UiScript, TheSimulatorRunsAFileAndRefusesAFaultyOne) {
  const std::string dir = testing::TempDir();
  const std::string good = dir + "/ui_good.json";
  const std::string bad = dir + "/ui_bad.json";
  std::FILE* file = std::fopen(good.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(R"({"start": "menu", "actions": [{"tap": "QUIT"}, {"wait": 2}]})", file);
  std::fclose(file);
  file = std::fopen(bad.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(R"({"actions": [{"wait": "long"}]})", file);
  std::fclose(file);
  const std::string sim = CARROM_SIM_PATH;
  const std::string out = dir + "/ui_out.txt";
  EXPECT_EQ(WEXITSTATUS(std::system((sim + " --ui '" + good + "' >'" + out + "' 2>/dev/null").c_str())), 0);
  std::ifstream lines(out);
  std::string last;
  for (std::string line; std::getline(lines, line);)
    last = line;
  EXPECT_TRUE(json::parse(last)["quit"].get<bool>()) << last;
  EXPECT_EQ(WEXITSTATUS(std::system((sim + " --ui '" + bad + "' >/dev/null 2>'" + out + "'").c_str())), 2);
  std::ifstream err(out);
  const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find(bad + ": actions[0].wait: expected game seconds"), std::string::npos) << message;
}

}  // namespace
