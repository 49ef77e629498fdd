// The modes' opening panels (Tournament's board banner, Free Style's info panel, Time Trial's tip)
// on the match screen worked through the game's own UI with scripted fingers, each mode started from
// its menu button: no pause button while the panel is up, from the moment it comes up, and a tap
// where the button stands pauses nothing; the moment the panel goes the button is back and pauses.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/mode_game.hpp"

namespace {

using platform::Object;

struct OpeningCase {
  const char* mode;
  const char* panel;  // the panel the mode shows as its match begins
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
  *os << c.mode;
}

class OpeningPanels : public match_test::ModeGame, public ::testing::WithParamInterface<OpeningCase> {
 protected:
  static constexpr glm::vec2 kScreen{360.0f, 640.0f};

  [[nodiscard]] std::string Mode() const override { return GetParam().mode; }
  // Nothing of the opponent's runs while the panel is up.
  [[nodiscard]] bool PlayerStarts() const override { return true; }

  void SetUp() override {
    ModeGame::SetUp();
    if (HasFatalFailure())
      return;
    input_ = engine().FindService<platform::input::Input>();
    ASSERT_NE(input_, nullptr);
    input_->SetScreenSize(kScreen);
    fingers_ = std::make_unique<platform::input::ScriptedTouches>(*input_);
    engine().AddSubsystem(*fingers_);
    ui_ = std::make_unique<platform::ui::UiSystem>(*input_, *setup.services->assets, nullptr);
    engine().AddSubsystem(*ui_);  // after the fingers, as in the window
  }
  void TearDown() override {
    if (ui_)
      engine().RemoveSubsystem(*ui_);
    if (fingers_)
      engine().RemoveSubsystem(*fingers_);
  }

  void Frame() { engine().RunFrame(1.0f / 60.0f); }
  Object& Find(const char* name) {
    Object* found = engine().CurrentScene().FindByName(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  void Tap(glm::vec2 at) {
    fingers_->Press(0, at);
    Frame();
    fingers_->Release(0);
    Frame();
    Frame();
  }

  platform::input::Input* input_ = nullptr;
  std::unique_ptr<platform::input::ScriptedTouches> fingers_;
  std::unique_ptr<platform::ui::UiSystem> ui_;
};

TEST_P(OpeningPanels, HaveNoPauseButtonOverThem) {
  Object& panel = Find(GetParam().panel);
  Object& pauseButton = Find("PauseButton");
  Object& straight = Find("StraightAheadButton");
  ASSERT_TRUE(panel.ActiveInHierarchy()) << GetParam().panel << " is not up as the match begins";
  Frame();
  EXPECT_FALSE(pauseButton.ActiveInHierarchy()) << "a pause button over " << GetParam().panel;
  EXPECT_TRUE(straight.ActiveInHierarchy()) << "the player may turn the view straight under the panel";

  // Back the moment the panel goes and hidden the moment it comes up, not a frame later.
  panel.SetActive(false);
  ASSERT_TRUE(pauseButton.ActiveInHierarchy()) << "no pause button once the panel is gone";
  const std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(pauseButton, kScreen);
  ASSERT_TRUE(rect);
  const glm::vec2 where = rect->Centre();
  panel.SetActive(true);
  EXPECT_FALSE(pauseButton.ActiveInHierarchy()) << "the pause button stayed up as the panel came up";

  // A tap where the button stood pauses nothing.
  Tap(where);
  EXPECT_EQ(engine().TimeScale(), 1.0f) << "paused under " << GetParam().panel;
  EXPECT_FALSE(Find("PauseMenu").ActiveInHierarchy()) << "the pause menu opened over " << GetParam().panel;

  // The mode takes its panel down in its own time (5 seconds at most); then the button is back.
  for (int frame = 0; frame < 6 * 60 && panel.ActiveInHierarchy(); ++frame) {
    Frame();
    if (panel.ActiveInHierarchy()) {
      ASSERT_FALSE(pauseButton.ActiveInHierarchy()) << "a pause button over " << GetParam().panel;
    }
  }
  ASSERT_FALSE(panel.ActiveInHierarchy()) << GetParam().panel << " stays up";
  ASSERT_TRUE(pauseButton.ActiveInHierarchy())
      << "no pause button in the frame " << GetParam().panel << " went";
  Tap(where);
  EXPECT_EQ(engine().TimeScale(), 0.0f) << "the pause button does not pause once the panel is gone";
  EXPECT_TRUE(Find("PauseMenu").ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Modes, OpeningPanels,
                         ::testing::Values(OpeningCase{"Tournament", "BoardNo"},
                                           OpeningCase{"FreeStyle", "FreeStyleInfo"},
                                           OpeningCase{"TimeTrial", "TimeTrialTip"}),
                         [](const auto& shown) { return std::string(shown.param.mode); });

}  // namespace
