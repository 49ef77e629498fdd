// --measure-opponent at an accuracy other than 100: the one asked for, or the board's own, is the
// one the opponent plays with, and a low one makes its direct shots miss.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/common/game_services.hpp"
#include "app/sim/opponent_tools.hpp"
#include "content/game_content.hpp"

namespace {

using nlohmann::json;

struct Measured {
  json start;
  json direct;
};

Measured Measure(int board, std::optional<float> accuracy, bool boardAccuracy) {
  app::CommonOptions options;
  options.seed = 1;
  app::MeasureOptions measure;
  measure.board = board;
  measure.shots = 40;
  measure.breaks = 0;
  measure.forceAccuracy = accuracy;
  measure.boardAccuracy = boardAccuracy;
  std::ostringstream out;
  EXPECT_EQ(app::RunOpponentMeasure(options, measure, out, 1.0f / 60.0f), 0);
  Measured measured;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    const json parsed = json::parse(line);
    if (parsed["event"] == "measureStart")
      measured.start = parsed;
    if (parsed["event"] == "kind" && parsed["kind"] == "direct")
      measured.direct = parsed;
  }
  return measured;
}

TEST(OpponentMeasure, PlaysAtTheAccuracyAskedForOrTheBoardsOwn) {
  const Measured sure = Measure(0, std::nullopt, false);
  const Measured wild = Measure(0, 0.0f, false);
  EXPECT_EQ(sure.start["forceAccuracy"], 100);
  EXPECT_EQ(wild.start["forceAccuracy"], 0);
  ASSERT_EQ(sure.direct["shots"], 40);
  ASSERT_EQ(wild.direct["shots"], 40);
  // At 0 nearly every shot is struck off its spot and with the wrong strength.
  EXPECT_GT(sure.direct["intendedPocketed"].get<double>(), 0.85);
  EXPECT_LT(wild.direct["intendedPocketed"].get<double>(), 0.5);
  // The board's own, as the catalogue gives it (board 0's is not 100: it is the easiest opponent).
  app::GameSetup setup = app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory);
  ASSERT_TRUE(setup.services) << setup.error;
  const float own = setup.services->content->catalogue.boards.at(0).forceAccuracy;
  EXPECT_LT(own, 100.0f);
  EXPECT_NEAR(Measure(0, std::nullopt, true).start["forceAccuracy"].get<double>(), own, 1e-4);
}

}  // namespace
