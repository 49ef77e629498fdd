#pragma once

// A match of any mode, started in-process by its name through the game's own menu, as the player
// starts it: the mode's button on the menu, then the camera's glide down to the table. For tests that
// drive the match controller directly. Every mode of the game's table of modes (content/mode_table.cpp)
// is reached by its name; the tests of tests/modes/ that every mode must pass run for each of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "content/mode_table.hpp"
#include "match/game_manager.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/scene.hpp"

namespace match_test {

/// The names of every mode in the game's table of modes, for the suites that run once per mode.
inline std::vector<std::string> ModeNames() {
  return content::ModeNames();
}

/// A fresh game (preferences in memory) on the menu; SetUp picks the mode Mode() names and runs
/// frames until its controller runs and the toss has given the first turn.
class ModeGame : public ::testing::Test {
 protected:
  /// The name of the mode to play.
  [[nodiscard]] virtual std::string Mode() const = 0;
  /// Changes to the table before the mode starts.
  virtual void BeforeLaunch() {}

  /// The player must strike the first stroke: the seeds from 12 on are tried until the mode's toss
  /// gives the player the start (modes draw their toss in their own ways).
  [[nodiscard]] virtual bool PlayerStarts() const { return false; }

  void SetUp() override {
    const content::ModeEntry* mode = content::FindMode(Mode());
    ASSERT_NE(mode, nullptr) << "no mode is called " << Mode();
    // Seed 12: the player wins the base toss, so nothing runs on its own while a test works.
    for (uint64_t seed = 12; seed < 12 + kSeedsTried; ++seed) {
      Launch(*mode, seed);
      if (HasFailure() || !PlayerStarts() || Running()->turn == match::kPlayerTurn)
        return;
    }
    FAIL() << "no seed from 12 to " << 11 + kSeedsTried << " gives the player the start in " << Mode();
  }

  platform::Engine& engine() { return *setup.services->engine; }
  /// The controller that runs the match (active and enabled), whichever mode it is; null when none.
  match::GameManager* Running() { return app::RunningMatch(engine()); }
  /// Runs frames of 1/60 s until `done` holds (true) or `seconds` of game time have passed (false).
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double end = engine().GetTime().gameTime + seconds;
    while (!done()) {
      if (engine().GetTime().gameTime > end)
        return false;
      engine().RunFrame(1.0f / 60.0f);
    }
    return true;
  }

  app::GameSetup setup;

 private:
  static constexpr uint64_t kSeedsTried = 16;

  /// A fresh game with `seed`, on the menu; picks `mode` and runs until its toss has given the turn.
  void Launch(const content::ModeEntry& mode, uint64_t seed) {
    setup = {};
    app::CommonOptions options;
    options.seed = seed;
    setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    engine().LoadScene(content::kMainSceneIndex);
    engine().RunFrame(1.0f / 60.0f);  // the menu side has built the table
    BeforeLaunch();
    match::TurnCamera* menuSide = app::MenuSide(engine());
    ASSERT_NE(menuSide, nullptr);
    (menuSide->*mode.pick)();
    menuSide->startTurnMet();
    ASSERT_TRUE(RunUntil([this] { return Running() != nullptr && !Running()->turn.empty(); }, 10.0))
        << Mode() << " did not start";
  }
};

}  // namespace match_test
