#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/opacity_group.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_rect.hpp"
#include "ui_test_scene.hpp"

namespace platform::ui {
namespace {

using ui_testing::Widget;

// A 400 × 200 button at the centre of the portrait screen: x 340..740, y 860..1060.
class ButtonTouches : public testing::Test {
 protected:
  ui_testing::HeadlessUi ui;
  Object& canvas = ui.Canvas();
  Object& object = Widget(ui.Scene(), "Button", &canvas, {0.5f, 0.5f}, {0, 0}, {400, 200});
  Button& button = object.AddComponent<Button>();
  int clicks = 0;

  void SetUp() override {
    button.onClick.push_back([this] { ++clicks; });
  }
};

TEST_F(ButtonTouches, ClicksOnReleaseOverTheButtonItPressed) {
  ui.touches.Press(0, {540, 960});
  ui.Frame();
  EXPECT_EQ(clicks, 0) << "a press alone does not click";
  ui.touches.Move(0, {150, 0});  // still inside
  ui.Frame();
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTouches, NoClickWhenReleasedOutsideOrPressedOutside) {
  ui.touches.Press(0, {540, 960});
  ui.Frame();
  ui.touches.Move(0, {0, 300});  // slid off the button
  ui.Frame();
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(clicks, 0) << "released beside the button";

  ui.touches.Press(0, {100, 100});
  ui.Frame();
  ui.touches.Move(0, {440, 860});  // onto the button
  ui.Frame();
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(clicks, 0) << "a press that began elsewhere";
}

TEST_F(ButtonTouches, OnlyTheFirstFingerIsThePointer) {
  ui.touches.Press(0, {100, 100});
  ui.Frame();
  ui.touches.Press(1, {540, 960});  // a second finger on the button
  ui.Frame();
  ui.touches.Release(1);
  ui.Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTouches, ABlockerOnTopOrAHiddenOrDisabledButtonTakesNoClick) {
  button.interactable = false;
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 0) << "not interactable";
  button.interactable = true;

  object.SetActive(false);
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 0) << "hidden";
  object.SetActive(true);

  Object& cover = ui.Canvas(1);
  Widget(ui.Scene(), "Cover", &cover, {0.5f, 0.5f}, {0, 0}, {1080, 1920})
      .AddComponent<Image>()
      .raycastTarget = true;
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 0) << "an image that catches touches lies over it";
  cover.SetActive(false);
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTouches, AnOverlayThatIgnoresTouchesLetsThemThrough) {
  // The transition cover: a full-screen image above everything that must not swallow taps.
  Object& cover = ui.Canvas(10);
  Widget(ui.Scene(), "Cover", &cover, {0.5f, 0.5f}, {0, 0}, {1080, 1920}).AddComponent<Image>();
  ui.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST(UiHitTest, OverWidgetsAndCatchingImagesOnly) {
  ui_testing::HeadlessUi ui;
  Object& canvas = ui.Canvas();
  Widget(ui.Scene(), "Button", &canvas, {0, 0}, {0, 0}, {200, 200}).AddComponent<Button>();
  Widget(ui.Scene(), "Catcher", &canvas, {1, 0}, {0, 0}, {200, 200}).AddComponent<Image>().raycastTarget =
      true;
  Widget(ui.Scene(), "Picture", &canvas, {0.5f, 0.5f}, {0, 0}, {200, 200}).AddComponent<Image>();
  Object& group = Widget(ui.Scene(), "Group", &canvas, {0, 1}, {0, 0}, {300, 300});
  auto& opacity = group.AddComponent<OpacityGroup>();
  opacity.interactable = false;
  Widget(ui.Scene(), "GroupedButton", &group, {0.5f, 0.5f}, {0, 0}, {200, 200}).AddComponent<Button>();
  Widget(ui.Scene(), "Slider", &canvas, {1, 1}, {0, 0}, {100, 600}).AddComponent<Slider>();
  ui.Frame();

  struct Case {
    const char* what;
    glm::vec2 point;
    bool overUi;
  };
  const Case cases[] = {
      {"the button", {100, 100}, true},
      {"the button's edge", {200, 200}, true},
      {"an image that catches touches", {980, 100}, true},
      {"a plain picture", {540, 960}, false},
      {"plain screen", {540, 400}, false},
      {"a button under a group that refuses touches", {150, 1770}, false},
      {"a slider", {1030, 1700}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui.input.IsOverUi(c.point), c.overUi) << c.what;

  opacity.interactable = true;
  ui.Frame();
  EXPECT_TRUE(ui.input.IsOverUi({150, 1770})) << "the group lets touches through again";

  canvas.SetActive(false);
  ui.Frame();
  EXPECT_FALSE(ui.input.IsOverUi({100, 100})) << "a hidden canvas";

  canvas.SetActive(true);
  ui.touches.Press(3, {100, 100});
  ui.Frame();
  EXPECT_TRUE(ui.input.IsPointerOverUi(3)) << "by finger, in the frame it lands";
}

// The force slider: vertical, 700 tall at x 972..1092, pulled down for more (0 at the top), with a
// 140 × 140 knob that the game pivots on its top edge (the layout centres it on the value).
class ForceSlider : public testing::Test {
 protected:
  ui_testing::HeadlessUi ui;
  Object& canvas = ui.Canvas();
  Object& object =
      Widget(ui.Scene(), "SpeedSlider", &canvas, {0.5f, 0.5f}, {0, 0}, {120, 700});  // y 610..1310
  Slider& slider = object.AddComponent<Slider>();
  Object& knob = Widget(ui.Scene(), "Knob", &object, {0.5f, 1.0f}, {0, 0}, {140, 140});
  std::vector<float> released;

  void SetUp() override {
    slider.maxValue = 100.0f;
    slider.vertical = true;
    slider.topIsMinimum = true;
    slider.handleRect = knob.GetComponent<UiRect>()->SelfRef<UiRect>();
    knob.AddComponent<Image>().raycastTarget = true;  // a picture that catches touches, as a handle may
    slider.onPointerUp.push_back([this](float value) { released.push_back(value); });
  }
  [[nodiscard]] float KnobCentreY() {
    const std::optional<ScreenRect> rect = ScreenRectOf(knob, {1080, 1920});
    return rect ? rect->Centre().y : -1.0f;
  }
};

TEST_F(ForceSlider, DraggedDownIncreasesAndReportsTheValueOnRelease) {
  ui.touches.Press(0, {540, 1310});  // the top: no force
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  ui.touches.Move(0, {0, -175});
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 25.0f);
  ui.touches.Move(0, {300, -175});  // off to the side: still held, only the height counts
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 50.0f);
  EXPECT_TRUE(released.empty()) << "nothing until the finger lifts";
  ui.touches.Move(0, {0, -1000});  // far below the track
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 100.0f) << "clamped to the range";
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(released, (std::vector<float>{100.0f}));
}

// A press that does not move sets nothing, wherever it lands on the knob or the track: the knob's
// upper half (above the track at 0), its centre, its lower edge, and the track well below the knob.
TEST_F(ForceSlider, APressWithoutAPullLeavesTheValueAsItWas) {
  struct Case {
    const char* what;
    float y;
  };
  for (const Case c : {Case{"the knob's top, above the track", 1375}, Case{"the knob's centre", 1310},
                       Case{"the knob's lower edge", 1242}, Case{"the track, far from the knob", 700}}) {
    released.clear();
    ui.touches.Press(0, {540, c.y});
    ui.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f) << c.what;
    ui.touches.Release(0);
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(released, (std::vector<float>{0.0f})) << c.what << ": released at 0, the value it had";
  }
  slider.SetValue(40.0f);
  ui.Tap({540, 1310 - 280 + 60});  // on the knob at 40, off its centre
  EXPECT_FLOAT_EQ(slider.Value(), 40.0f) << "a tap on the knob at 40 keeps 40";
}

// The knob stays under the finger: pressed 50 px below its centre, it keeps that offset all along
// the pull, and the value moves by the pull alone.
TEST_F(ForceSlider, TheKnobKeepsTheFingersOffsetWhileItIsPulled) {
  ASSERT_FLOAT_EQ(KnobCentreY(), 1310.0f) << "drawn centred on 0";
  ui.touches.Press(0, {540, 1260});
  ui.Frame();
  float pulled = 0.0f;
  for (const float pull : {70.0f, 210.0f, 350.0f}) {
    ui.touches.Move(0, {0, pulled - pull});
    pulled = pull;
    ui.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 100.0f * pull / 700.0f) << "pulled " << pull;
    EXPECT_FLOAT_EQ(KnobCentreY(), 1260.0f - pull + 50.0f) << "pulled " << pull;
  }
  ui.touches.Move(0, {0, -600});  // past the bottom: the knob stops at the end
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 100.0f);
  ui.touches.Move(0, {0, 600});  // back up: the knob follows once the finger is back on it
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 50.0f);
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(released, (std::vector<float>{50.0f}));
}

// A press on the track away from the knob does not make the value jump there; a pull from there
// moves it by the pull, from where it was.
TEST_F(ForceSlider, APullFromTheTrackMovesTheValueByThePull) {
  slider.SetValue(20.0f);
  ui.touches.Press(0, {540, 700});  // near the bottom, where 87 would be
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 20.0f);
  ui.touches.Move(0, {0, -70});
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 30.0f);
  ui.touches.Move(0, {0, 280});  // up past where it was pressed: less than it started with
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(released, (std::vector<float>{0.0f}));
}

// A slider hidden under the finger mid-pull (the match ends, the turn is taken away) lets go without
// a release, and the pull is undone: shown again, it holds no value that nobody released.
TEST_F(ForceSlider, HiddenWhileHeldItReportsNothingAndUndoesThePull) {
  for (const bool hiddenAtRelease : {false, true}) {
    released.clear();
    slider.SetValue(0.0f);
    ui.touches.Press(0, {540, 1310});
    ui.Frame();
    ui.touches.Move(0, {0, -350});
    ui.Frame();
    ASSERT_FLOAT_EQ(slider.Value(), 50.0f);
    object.SetActive(false);
    if (!hiddenAtRelease) {
      ui.touches.Move(0, {0, -100});
      ui.Frame();
    }
    ui.touches.Release(0);
    ui.Frame();
    object.SetActive(true);
    ui.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f)
        << (hiddenAtRelease ? "hidden as it was let go" : "hidden mid-pull");
    EXPECT_TRUE(released.empty());
  }
}

// A finger the system takes away mid-pull (a call comes in, the window loses its touches) never
// struck: nothing is released and the pull is undone, as when the slider is hidden.
TEST_F(ForceSlider, AFingerTakenAwayMidPullReportsNothingAndUndoesThePull) {
  ui.touches.Press(0, {540, 1310});
  ui.Frame();
  ui.touches.Move(0, {0, -350});
  ui.Frame();
  ASSERT_FLOAT_EQ(slider.Value(), 50.0f);
  ui.touches.Cancel(0);
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  EXPECT_TRUE(released.empty());
  // The next real pull and release still strike.
  ui.touches.Press(1, {540, 1310});
  ui.Frame();
  ui.touches.Move(1, {0, -175});
  ui.Frame();
  ui.touches.Release(1);
  ui.Frame();
  EXPECT_EQ(released, (std::vector<float>{25.0f}));
}

TEST_F(ForceSlider, ADragThatStartsElsewhereDoesNotCaptureIt) {
  ui.touches.Press(0, {540, 1600});
  ui.Frame();
  ui.touches.Move(0, {0, -500});  // through the slider
  ui.Frame();
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  EXPECT_TRUE(released.empty());
}

TEST_F(ForceSlider, UpwardSliderAndWholeNumbers) {
  slider.topIsMinimum = false;
  slider.wholeNumbers = true;
  slider.maxValue = 10.0f;
  ui.touches.Press(0, {540, 610 + 700 * 0.5f});
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  ui.touches.Move(0, {0, 700 * 0.33f});  // a third of the track upward
  ui.Frame();
  EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
  ui.touches.Release(0);
  ui.Frame();
  EXPECT_EQ(released, (std::vector<float>{3.0f}));
}

TEST(DropdownTouches, OpensOnPressAndAnEntrySelects) {
  ui_testing::HeadlessUi ui;
  Object& canvas = ui.Canvas();
  Object& object = Widget(ui.Scene(), "Quality", &canvas, {0.5f, 0.5f}, {0, 0}, {400, 100});  // y 910..1010
  auto& dropdown = object.AddComponent<Dropdown>();
  dropdown.options = {"Low", "Medium", "High"};
  std::vector<int> chosen;
  dropdown.onValueChanged.push_back([&chosen](int index) { chosen.push_back(index); });
  Object& below = Widget(ui.Scene(), "Below", &canvas, {0.5f, 0.5f}, {0, -150}, {400, 100});
  int belowClicks = 0;
  below.AddComponent<Button>().onClick.push_back([&belowClicks] { ++belowClicks; });

  ui.Tap({540, 960});
  ASSERT_TRUE(dropdown.Expanded());
  EXPECT_TRUE(ui.input.IsOverUi({540, 700})) << "the open list catches touches";
  ui.Tap({540, 660});  // the third entry: 610..710, over the button below
  EXPECT_FALSE(dropdown.Expanded());
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  EXPECT_EQ(belowClicks, 0) << "the list lay over the button";

  ui.Tap({540, 960});
  ASSERT_TRUE(dropdown.Expanded());
  ui.Tap({100, 100});  // beside the list
  EXPECT_FALSE(dropdown.Expanded());
  EXPECT_EQ(dropdown.Value(), 2);

  dropdown.SetValue(7);  // misuse: logged, nothing changes
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(chosen.size(), 1u);
}

TEST(TextInputTouches, FocusOnPressTypingUpToTheLimitEndOnPressElsewhere) {
  ui_testing::HeadlessUi ui;
  Object& canvas = ui.Canvas();
  Object& object = Widget(ui.Scene(), "Name", &canvas, {0.5f, 0.5f}, {0, 0}, {600, 100});
  auto& input = object.AddComponent<TextInput>();
  input.characterLimit = 5;
  std::vector<std::string> ended;
  input.onEndEdit.push_back([&ended](const std::string& text) { ended.push_back(text); });

  ui.ui.TypeText("ignored");
  EXPECT_EQ(input.text, "") << "no focus, no typing";
  ui.Tap({540, 960});
  ASSERT_TRUE(input.Focused());
  ui.ui.TypeText("Ab");
  ui.ui.TypeText("c\xC3\xA9zzz");  // "cé" then more than the limit allows
  EXPECT_EQ(input.text, "Abc\xC3\xA9z") << "five characters, é whole";
  EXPECT_EQ(TextInput::CharacterCount(input.text), 5);
  ui.ui.PressBackspace();
  ui.ui.PressBackspace();
  EXPECT_EQ(input.text, "Abc") << "é taken off as one character";
  ui.Tap({100, 100});
  EXPECT_FALSE(input.Focused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Abc"}));

  ui.Tap({540, 960});
  ui.ui.TypeText("!");
  ui.ui.PressEnter();
  EXPECT_FALSE(input.Focused());
  EXPECT_EQ(ended.back(), "Abc!");
  ui.ui.TypeText("x");
  EXPECT_EQ(input.text, "Abc!");
}

TEST(TextInputTouches, KeyboardEventsFromTheWindowType) {
  ui_testing::HeadlessUi ui;
  Object& canvas = ui.Canvas();
  auto& input =
      Widget(ui.Scene(), "Name", &canvas, {0.5f, 0.5f}, {0, 0}, {600, 100}).AddComponent<TextInput>();
  ui.Tap({540, 960});
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "ok");
  ui.ui.HandleSdlEvent(&text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_BACKSPACE;
  ui.ui.HandleSdlEvent(&key);
  EXPECT_EQ(input.text, "o");
  key.key.keysym.sym = SDLK_RETURN;
  ui.ui.HandleSdlEvent(&key);
  EXPECT_FALSE(input.Focused());
  ui.ui.HandleSdlEvent(nullptr);  // nothing to read: ignored
}

}  // namespace
}  // namespace platform::ui
