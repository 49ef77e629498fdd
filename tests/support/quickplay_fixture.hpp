#pragma once

// A Quick Play match run in-process through the game's own menu: for tests that drive the match
// controller directly.

#include <gtest/gtest.h>

#include "match/tags.hpp"
#include "modes/practice_manager.hpp"
#include "platform/core/scene.hpp"
#include "support/mode_game.hpp"

namespace match_test {

using platform::Object;

class QuickPlayGame : public ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "QuickPlay"; }

  /// The Quick Play controller on the striker while it is enabled; null otherwise.
  modes::PracticeManager* Manager() {
    Object* striker = engine().CurrentScene().FindWithTag(match::tags::kStriker);
    auto* manager = striker != nullptr ? striker->GetComponentInParent<modes::PracticeManager>() : nullptr;
    return manager != nullptr && manager->Enabled() ? manager : nullptr;
  }
};

}  // namespace match_test
