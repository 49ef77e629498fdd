#include "platform/ui/ui_layout.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/ui/image.hpp"
#include "platform/ui/opacity_group.hpp"
#include "platform/ui/slider.hpp"
#include "ui_test_scene.hpp"

namespace platform::ui {
namespace {

using ui_testing::Widget;

struct RectCase {
  const char* name;
  glm::vec2 screen;
  glm::vec2 anchorMin;
  glm::vec2 anchorMax;
  glm::vec2 pivot;
  glm::vec2 position;
  glm::vec2 size;
  ScreenRect expected;
};

void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.name;
}

class ResolveOnCanvas : public testing::TestWithParam<RectCase> {};

TEST_P(ResolveOnCanvas, PlacesTheRectOnTheScreen) {
  const RectCase& c = GetParam();
  const float scale = UiLayout::CanvasScale({1080.0f, 1920.0f}, c.screen, 0.5f);
  const ScreenRect screen{{0.0f, 0.0f}, c.screen};
  const ScreenRect rect =
      UiLayout::Resolve(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size, screen, scale);
  EXPECT_NEAR(rect.min.x, c.expected.min.x, 0.01f);
  EXPECT_NEAR(rect.min.y, c.expected.min.y, 0.01f);
  EXPECT_NEAR(rect.max.x, c.expected.max.x, 0.01f);
  EXPECT_NEAR(rect.max.y, c.expected.max.y, 0.01f);
}

const glm::vec2 kPortrait{1080.0f, 1920.0f};
const glm::vec2 kSmallPhone{360.0f, 640.0f};
const glm::vec2 kDesktop{1280.0f, 720.0f};  // scale 2/3

// Columns: screen, anchorMin, anchorMax, pivot, position, size (reference pixels), expected rect.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layout, ResolveOnCanvas, testing::Values(
    RectCase{"Centred",                 kPortrait,   {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {100, 100},  {{490, 910}, {590, 1010}}},
    RectCase{"StretchedFills",          kPortrait,   {0, 0},       {1, 1},       {0.5f, 0.5f}, {0, 0},     {0, 0},      {{0, 0}, {1080, 1920}}},
    RectCase{"StretchedInset",          kPortrait,   {0, 0},       {1, 1},       {0.5f, 0.5f}, {0, 0},     {-40, -40},  {{20, 20}, {1060, 1900}}},
    RectCase{"StretchedAcrossPointUp",  kPortrait,   {0, 0.5f},    {1, 0.5f},    {0.5f, 0.5f}, {0, 0},     {-100, 200}, {{50, 860}, {1030, 1060}}},
    RectCase{"BottomLeftPivotOffset",   kPortrait,   {0, 0},       {0, 0},       {0, 0},       {10, 20},   {100, 100},  {{10, 20}, {110, 120}}},
    RectCase{"TopRightPivot",           kPortrait,   {1, 1},       {1, 1},       {1, 1},       {-10, -10}, {200, 100},  {{870, 1810}, {1070, 1910}}},
    RectCase{"PivotOffCentre",          kPortrait,   {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1},       {0, 0},     {100, 50},   {{540, 910}, {640, 960}}},
    RectCase{"SmallPhoneScalesByThird", kSmallPhone, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0},    {300, 300},  {{140, 270}, {240, 370}}},
    RectCase{"SmallPhoneStretched",     kSmallPhone, {0, 0},       {1, 1},       {0.5f, 0.5f}, {0, 0},     {0, 0},      {{0, 0}, {360, 640}}},
    RectCase{"DesktopLandscape",        kDesktop,    {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {300, 300},  {{540, 260}, {740, 460}}},
    RectCase{"DesktopCorner",           kDesktop,    {1, 0},       {1, 0},       {1, 0},       {0, 0},     {150, 150},  {{1180, 0}, {1280, 100}}}),
    [](const testing::TestParamInfo<RectCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST(CanvasScale, FollowsTheBlendOfWidthAndHeight) {
  const glm::vec2 reference{1080.0f, 1920.0f};
  struct Case {
    glm::vec2 screen;
    float match;
    float expected;
  };
  const Case cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},       {{360, 640}, 0.5f, 1.0f / 3.0f},
      {{1280, 720}, 0.5f, 2.0f / 3.0f}, {{1280, 720}, 0.0f, 1280.0f / 1080.0f},
      {{1280, 720}, 1.0f, 0.375f},      {{2160, 960}, 0.5f, 1.0f},
      {{0, 720}, 0.5f, 1.0f},  // a minimised window: no scale rather than a zero or a NaN
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(UiLayout::CanvasScale(reference, c.screen, c.match), c.expected, 1e-4f)
        << c.screen.x << " × " << c.screen.y << " match " << c.match;
  }
}

TEST(CanvasScale, TextKeepsALegibleSizeOnASmallPhone) {
  EXPECT_FLOAT_EQ(UiLayout::TextPixels(32.0f, 1.0f / 3.0f), UiLayout::kMinTextPixels);
  EXPECT_FLOAT_EQ(UiLayout::TextPixels(90.0f, 1.0f / 3.0f), 30.0f);
  EXPECT_FLOAT_EQ(UiLayout::TextPixels(54.0f, 1.0f), 54.0f);
}

TEST(Resolve, NestedRectsSitInTheirParent) {
  const ScreenRect parent{{100, 100}, {500, 300}};
  UiRect child;
  child.anchorMin = child.anchorMax = child.pivot = {0.5f, 1.0f};
  child.size = {100, 50};
  const ScreenRect rect = UiLayout::Resolve(child, parent, 1.0f);
  EXPECT_EQ(rect, (ScreenRect{{250, 250}, {350, 300}}));
  // Stretched in a scaled parent: the anchors span the parent, the size is scaled.
  UiRect stretched;
  stretched.anchorMin = {0, 0};
  stretched.anchorMax = {1, 1};
  stretched.size = {-60, -60};
  EXPECT_EQ(UiLayout::Resolve(stretched, parent, 0.5f), (ScreenRect{{115, 115}, {485, 285}}));
}

TEST(DropdownList, HangsBelowOrRisesAboveAtTheScreenBottom) {
  const auto below = UiLayout::DropdownEntries(ScreenRect{{0, 500}, {200, 560}}, 3, 60.0f);
  ASSERT_EQ(below.size(), 3u);
  EXPECT_EQ(below[0], (ScreenRect{{0, 440}, {200, 500}}));
  EXPECT_EQ(below[2], (ScreenRect{{0, 320}, {200, 380}}));
  const auto above = UiLayout::DropdownEntries(ScreenRect{{0, 50}, {200, 110}}, 3, 60.0f);
  EXPECT_EQ(above[0], (ScreenRect{{0, 230}, {200, 290}}))
      << "still in reading order, the first option on top";
  EXPECT_EQ(above[2], (ScreenRect{{0, 110}, {200, 170}}));
}

class LayoutOfScene : public testing::Test {
 protected:
  ui_testing::HeadlessUi ui;

  static const UiElement* Find(const std::vector<UiCanvasLayout>& layout, const std::string& name) {
    for (const auto& canvas : layout) {
      for (const auto& element : canvas.elements) {
        if (element.object->Name() == name)
          return &element;
      }
    }
    return nullptr;
  }
};

TEST_F(LayoutOfScene, CanvasesInSortOrderChildrenAfterParentsInactiveLeftOut) {
  Object& top = ui.Canvas(5);
  top.SetName("Top");
  Object& bottom = ui.Canvas(0);
  bottom.SetName("Bottom");
  Object& panel = Widget(ui.Scene(), "Panel", &bottom, {0.5f, 0.5f}, {0, 0}, {400, 400});
  Object& plain = ui.Scene().CreateObject("Plain", &panel);  // no rect: the parent's
  Widget(ui.Scene(), "Inner", &plain, {0, 0}, {0, 0}, {10, 10});
  Object& hidden = Widget(ui.Scene(), "Hidden", &panel, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Widget(ui.Scene(), "UnderHidden", &hidden, {0.5f, 0.5f}, {0, 0}, {10, 10});
  hidden.SetActive(false);
  Object& off = ui.Canvas(9);
  off.SetActive(false);

  const auto layout = UiLayout::Build(ui.Scene(), {1080, 1920});
  ASSERT_EQ(layout.size(), 2u) << "the inactive canvas is left out";
  EXPECT_EQ(layout[0].canvas->GetObject().Name(), "Bottom");
  EXPECT_EQ(layout[1].canvas->GetObject().Name(), "Top");
  std::vector<std::string> order;
  for (const auto& element : layout[0].elements)
    order.push_back(element.object->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Bottom", "Panel", "Plain", "Inner"}));
  EXPECT_EQ(Find(layout, "Plain")->rect, Find(layout, "Panel")->rect);
  EXPECT_EQ(Find(layout, "Inner")->rect, (ScreenRect{{340, 760}, {350, 770}}));
}

TEST_F(LayoutOfScene, OpacityGroupsMultiplyAndCanRefuseTouches) {
  Object& canvas = ui.Canvas();
  Object& outer = Widget(ui.Scene(), "Outer", &canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
  outer.AddComponent<OpacityGroup>().alpha = 0.5f;
  Object& inner = Widget(ui.Scene(), "Inner", &outer, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& innerGroup = inner.AddComponent<OpacityGroup>();
  innerGroup.alpha = 0.5f;
  innerGroup.interactable = false;
  Widget(ui.Scene(), "Leaf", &inner, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Object& faded = Widget(ui.Scene(), "Faded", &canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
  faded.AddComponent<OpacityGroup>().alpha = 0.0f;

  const auto layout = UiLayout::Build(ui.Scene(), {1080, 1920});
  EXPECT_FLOAT_EQ(Find(layout, "Outer")->alpha, 0.5f);
  EXPECT_TRUE(Find(layout, "Outer")->interactable);
  EXPECT_FLOAT_EQ(Find(layout, "Leaf")->alpha, 0.25f);
  EXPECT_FALSE(Find(layout, "Leaf")->interactable);
  EXPECT_FALSE(Find(layout, "Faded")->interactable) << "an invisible group takes no touches";
}

TEST_F(LayoutOfScene, ASliderKnobFollowsTheValue) {
  Object& canvas = ui.Canvas();
  Object& track = Widget(ui.Scene(), "Track", &canvas, {0.5f, 0.5f}, {0, 0}, {100, 1000});
  auto& slider = track.AddComponent<Slider>();
  slider.vertical = true;
  slider.topIsMinimum = true;
  slider.maxValue = 10.0f;
  Object& knob = Widget(ui.Scene(), "Knob", &track, {0.5f, 1.0f}, {0, 0}, {100, 100});
  // Pivoted on its top edge (as anchored) and offset along the track: still centred on the value.
  knob.GetComponent<UiRect>()->position = {0, 30};
  slider.handleRect = knob.GetComponent<UiRect>()->SelfRef<UiRect>();

  struct Case {
    float value;
    float knobCentreY;  // the track runs from 460 (bottom) to 1460 (top)
  };
  for (const Case c : {Case{0.0f, 1460.0f}, Case{2.5f, 1210.0f}, Case{10.0f, 460.0f}}) {
    slider.SetValue(c.value);
    const auto layout = UiLayout::Build(ui.Scene(), {1080, 1920});
    EXPECT_FLOAT_EQ(Find(layout, "Knob")->rect.Centre().y, c.knobCentreY) << "value " << c.value;
    EXPECT_FLOAT_EQ(Find(layout, "Knob")->rect.Centre().x, 540.0f);
  }
  EXPECT_EQ(knob.GetComponent<UiRect>()->anchorMin, glm::vec2(0.5f, 1.0f))
      << "the game's own rect is left as set";
}

}  // namespace
}  // namespace platform::ui
