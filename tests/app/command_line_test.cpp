// The executables refuse what they cannot do soundly, with a message and a non-zero exit, before
// touching the player's store: an empty --data-dir, a window with no display to show it on, and
// numbers that would wrap or never be reached.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/common/display_check.hpp"
#include "platform/prefs/test_files.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int exitCode = -1;
  std::string err;
};

// Runs `command` (a shell command line) with a home of its own and no display, stderr kept.
Ran RunWithHome(const fs::path& home, const std::string& command) {
  const fs::path errFile = home / "stderr.txt";
  const std::string line =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u CARROM_DATA_DIR -u XDG_DATA_HOME "
      "SDL_AUDIODRIVER=dummy HOME='" +
      home.string() + "' timeout 60 " + command + " >/dev/null 2>'" + errFile.string() + "'";
  const int status = std::system(line.c_str());
  Ran ran;
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.err = platform::test::ReadBytes(errFile);
  return ran;
}

struct RefusalCase {
  const char* name;
  std::string command;
  std::vector<std::string> saying;  // what the message must name
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kGame = CARROM_GAME_PATH;
const std::string kSim = CARROM_SIM_PATH;

const RefusalCase kRefusals[] = {
    {"GameEmptyDataDir", kGame + " --data-dir '' --headless --frames 1", {"--data-dir", "empty"}},
    {"SimEmptyDataDir", kSim + " --data-dir '' --frames 1", {"--data-dir", "empty"}},
    {"SimEmptyDataDirWithATool", kSim + " --data-dir '' --print-table --board 3", {"--data-dir", "empty"}},
    {"GameWindowWithoutADisplay", kGame, {"display", "--headless", "--screenshot"}},
    // A negative count or seed would wrap to a huge one, a NaN limit would never be reached.
    {"GameNegativeSeed", kGame + " --headless --frames 1 --seed -5", {"--seed", "whole number"}},
    {"GameNegativeFrames", kGame + " --headless --frames -1", {"--frames", "whole number"}},
    {"GameNaNSeconds", kGame + " --headless --seconds nan", {"--seconds", "a number from"}},
    // The catalogue holds boards 0 to 9; a board past them is refused before the store is opened.
    {"GameBoardPastTheCatalogue", kGame + " --screenshot x.png --board 10", {"--board", "0 to 9"}},
    // The equipment screen's category is for that screen only, and one of its three.
    {"GameCategoryOfAnotherScreen",
     kGame + " --screenshot x.png --screen stats --category pucks",
     {"--category", "--screen equipment"}},
    {"GameUnknownCategory",
     kGame + " --screenshot x.png --screen equipment --category tables",
     {"--category", "pucks"}},
    // A mode that is not in the table of modes is named, with the ones that are.
    {"SimUnknownMode",
     kSim + " --mode Practise --seed 1",
     {"Practise", "Tournament", "QuickPlay", "FreeStyle", "TimeTrial"}},
    {"SimMeasureAModeWithoutOpponent",
     kSim + " --measure-opponent --mode TimeTrial",
     {"TimeTrial", "FreeStyle"}},
};

class CommandLineRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(CommandLineRefusalTest, SaysWhyExitsNonZeroAndLeavesTheStoreAlone) {
  const RefusalCase& c = GetParam();
  platform::test::TempDir home;
  const Ran ran = RunWithHome(home.path(), c.command);
  EXPECT_NE(ran.exitCode, 0) << ran.err;
  EXPECT_NE(ran.exitCode, 124) << "still running after 60 s";
  for (const std::string& word : c.saying) {
    EXPECT_NE(ran.err.find(word), std::string::npos) << "the message does not name " << word << ":\n"
                                                     << ran.err;
  }
  // The player's default store (under this home) was not made or written.
  EXPECT_FALSE(fs::exists(home.path() / ".local" / "share" / "carrom")) << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandLineRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------------------------------
// Whether the game's window could be seen, decided from the environment and SDL's chosen driver.

struct DisplayCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string driver;  // SDL's chosen video driver; empty before SDL starts
  bool visible;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.name;
}

const DisplayCase kDisplays[] = {
    {"X11", {{"DISPLAY", ":0"}}, "", true},
    {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, "", true},
    {"NothingSet", {}, "", false},
    {"EmptyDisplay", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", false},
    {"DummyDriverAsked", {{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "dummy"}}, "", false},
    {"OffscreenDriverAskedInCapitals", {{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "Offscreen"}}, "", false},
    {"ConsoleDriverAskedWithoutDisplay", {{"SDL_VIDEODRIVER", "kmsdrm"}}, "", true},
    {"DisplaySetButSdlFellBackToOffscreen", {{"DISPLAY", ":99"}}, "offscreen", false},
    {"DisplaySetButSdlFellBackToDummy", {{"DISPLAY", ":99"}}, "dummy", false},
    {"DisplaySetAndSdlStartedX11", {{"DISPLAY", ":0"}}, "x11", true},
};

class DisplayCheckTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayCheckTest, DecidesWhetherTheWindowCanBeSeen) {
  const DisplayCase& c = GetParam();
  const platform::EnvironmentLookup environment = [&c](const char* name) -> std::optional<std::string> {
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  const std::optional<std::string> why = WhyNoVisibleWindow(environment, c.driver);
  EXPECT_EQ(!why.has_value(), c.visible) << why.value_or("");
  if (why) {
    const std::string message = NoDisplayMessage(*why);
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_NE(message.find("--screenshot"), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Environments, DisplayCheckTest, testing::ValuesIn(kDisplays),
                         [](const testing::TestParamInfo<DisplayCase>& param) { return param.param.name; });

}  // namespace
}  // namespace app
