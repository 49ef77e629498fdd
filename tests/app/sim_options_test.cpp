// carrom-sim's command line: numbers that would hang a run (a NaN frame time), wrap (a negative count
// or seed) or play something other than what is labelled (a board past the catalogue) are refused
// with a message naming the option, and a non-zero exit, before any game is made.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using testing::HasSubstr;

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs carrom-sim with `arguments`; a run that hangs is stopped after 60 s (exit 124).
Outcome RunSim(const std::string& arguments) {
  const std::string command = std::string("timeout 60 ") + CARROM_SIM_PATH + " " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return outcome;
  }
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
    outcome.output += buffer.data();
  }
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

struct RefusedOptions {
  const char* name;
  const char* arguments;
  const char* message;  // what stderr must hold
};

void PrintTo(const RefusedOptions& c, std::ostream* os) {
  *os << c.name;
}

const RefusedOptions kRefused[] = {
    {"FrameTimeNaN", "--frame-time nan --frames 1",
     "--frame-time: expected a number from 0.0001 to 1 (seconds), got \"nan\""},
    {"SecondsNaN", "--seconds nan",
     "--seconds: expected a number above 0 and at most 1e+09 (game seconds), got \"nan\""},
    {"FramesNegative", "--frames -1",
     "--frames: expected a whole number from 1 to 18446744073709551615, got \"-1\""},
    {"SeedNegative", "--seed -5 --frames 1",
     "--seed: expected a whole number from 0 to 18446744073709551615, got \"-5\""},
    {"SeedFraction", "--seed 1.5 --frames 1", "--seed: expected a whole number"},
    {"DuelBoardPastTheCatalogue", "--duel --board 99",
     "--board: expected a whole number from 0 to 9, the index of a board (the catalogue has 10), got \"99\""},
    {"BenchBoardPastTheCatalogue", "--bench-rebound --board 10",
     "--board: expected a whole number from 0 to 9"},
    {"MeasureBoardNegative", "--measure-opponent --board -1", "--board: expected a whole number from 0 to 9"},
    {"RedOffTheBoard", "--bench-rebound --red-x 50", "--red-x: expected a number from -3.54 to 3.54"},
    {"WhatIfNaN", "--measure-opponent --rail-friction nan",
     "--rail-friction: expected a finite number, got \"nan\""},
    {"AccuracyPastAHundred", "--measure-opponent --force-accuracy 101",
     "--force-accuracy: expected a number from 0 to 100 (percent), got \"101\""},
    {"AccuracyNaN", "--measure-opponent --force-accuracy nan", "--force-accuracy: expected a number from 0"},
    {"AccuracyTwoWays", "--measure-opponent --force-accuracy 50 --board-accuracy",
     "--force-accuracy excludes --board-accuracy"},
};

class SimOptionsTest : public testing::TestWithParam<RefusedOptions> {};

TEST_P(SimOptionsTest, RefusesTheValueNamingTheOption) {
  const RefusedOptions& c = GetParam();
  const Outcome outcome = RunSim(c.arguments);
  EXPECT_NE(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.exitCode, 124) << "the run hung";
  EXPECT_THAT(outcome.output, HasSubstr(c.message));
}

INSTANTIATE_TEST_SUITE_P(Values, SimOptionsTest, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedOptions>& param) {
                           return param.param.name;
                         });

TEST(SimOptionsEdgesTest, TakesTheEdgeAndRefusesJustPastIt) {
  const Outcome atTheEdges = RunSim("--frames 1 --seed 0 --frame-time 1");
  EXPECT_EQ(atTheEdges.exitCode, 0) << atTheEdges.output;
  EXPECT_NE(RunSim("--frames 1 --seed -1 --frame-time 1").exitCode, 0);
  const Outcome lastEntries = RunSim("--print-table --board 9 --striker 8 --puck-set 1");
  EXPECT_EQ(lastEntries.exitCode, 0) << lastEntries.output.substr(0, 400);
}

}  // namespace
