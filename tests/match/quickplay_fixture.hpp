#pragma once

// A Quick Play match run in-process through the game's own menu: for tests that drive the match
// controller directly.

#include <gtest/gtest.h>

#include "app/common/game_services.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "modes/practice_manager.hpp"
#include "platform/core/scene.hpp"

namespace match_test {

using platform::Object;

class QuickPlayGame : public ::testing::Test {
 protected:
  void SetUp() override {
    app::CommonOptions options;
    options.seed = 12;  // the player wins this toss: nothing runs on its own while a test works
    setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    engine().LoadScene(content::kMainSceneIndex);
    engine().RunFrame(1.0f / 60.0f);  // the menu side has built the table
    BeforeLaunch();
    auto* menuSide = engine().CurrentScene().FindComponents<match::TurnCamera>().front();
    menuSide->OnClickPractice();
    menuSide->startTurnMet();
    ASSERT_TRUE(RunUntil([this] { return Manager() != nullptr && !Manager()->turn.empty(); }, 10.0));
  }
  /// Changes to the table before the mode starts.
  virtual void BeforeLaunch() {}

  platform::Engine& engine() { return *setup.services->engine; }
  modes::PracticeManager* Manager() {
    Object* striker = engine().CurrentScene().FindWithTag(match::tags::kStriker);
    auto* manager = striker != nullptr ? striker->GetComponentInParent<modes::PracticeManager>() : nullptr;
    return manager != nullptr && manager->Enabled() ? manager : nullptr;
  }
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double end = engine().GetTime().gameTime + seconds;
    while (!done()) {
      if (engine().GetTime().gameTime > end) return false;
      engine().RunFrame(1.0f / 60.0f);
    }
    return true;
  }

  app::GameSetup setup;
};

}  // namespace match_test
