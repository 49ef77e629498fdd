#include "content/time_trial_panels.hpp"

#include <iterator>
#include <string>
#include <vector>

#include "content/ui_boxes.hpp"
#include "match/striker_refs.hpp"
#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

/// A widget anchored and pivoted at `anchor` of its parent (reference pixels).
Object& TimeTrialWidget(platform::Scene& scene, const char* name, Object* parent, glm::vec2 anchor,
                        glm::vec2 size) {
  Object& object = scene.CreateObject(name, parent);
  auto& rect = object.AddComponent<ui::UiRect>();
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.size = size;
  return object;
}

/// Lays the Time Trial tip out for the screen's shape, as it comes up and every frame it stays
/// (a window may change shape meanwhile). Phone: a wide plate between the clock and the HUD, over
/// the floor beyond the far rail. Landscape window: a narrower plate in the column left of the
/// table, between the HUD and the straight ahead button. Either way it leaves the player's
/// baseline, the striker, the force slider and the straight ahead button in view.
class TimeTrialTipPlacer : public platform::Component {
 public:
  platform::Ref<ui::TextLabel> title;
  std::vector<platform::Ref<ui::TextLabel>> lines;

  void Place(bool landscape) {
    auto* rect = GetObject().GetComponent<ui::UiRect>();
    if (rect == nullptr)
      return;
    // Reference pixels: the plate's place and size, the title's and the lines' heights and fonts.
    struct Layout {
      glm::vec2 anchor;
      glm::vec2 pivot;
      glm::vec2 position;
      glm::vec2 size;
      float titleHeight;
      float titleFont;
      float lineHeight;
      float lineFont;
    };
    // Phone: under the clock (136 + 130 from the top) and above the HUD's top at 66 % of the
    // height plus its row. Landscape: the HUD's column (from 2 % of the width), between the HUD
    // (down to 71 % of the height) and the straight ahead button (up to 13 %).
    static constexpr Layout kPhone{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -276.0f}, {900.0f, 284.0f},
                                   64.0f,        52.0f,        52.0f,           38.0f};
    static constexpr Layout kLandscape{{0.02f, 0.45f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {440.0f, 256.0f},
                                       56.0f,          40.0f,        44.0f,        24.0f};
    const Layout& layout = landscape ? kLandscape : kPhone;
    constexpr float kPadding = 12.0f;
    rect->anchorMin = layout.anchor;
    rect->anchorMax = layout.anchor;
    rect->pivot = layout.pivot;
    rect->position = layout.position;
    rect->size = layout.size;
    const float width = layout.size.x - 2.0f * kPadding;
    float top = -kPadding;
    const auto row = [&](const platform::Ref<ui::TextLabel>& ref, float height, float font) {
      ui::TextLabel* label = ref.Get();
      if (label == nullptr)
        return;
      if (auto* rowRect = label->GetObject().GetComponent<ui::UiRect>()) {
        rowRect->anchorMin = {0.5f, 1.0f};
        rowRect->anchorMax = {0.5f, 1.0f};
        rowRect->pivot = {0.5f, 1.0f};
        rowRect->position = {0.0f, top};
        rowRect->size = {width, height};
      }
      label->fontSize = font;
      top -= height;
    };
    row(title, layout.titleHeight, layout.titleFont);
    for (const platform::Ref<ui::TextLabel>& line : lines)
      row(line, layout.lineHeight, layout.lineFont);
  }

 protected:
  void OnEnable() override { PlaceForScreen(); }
  void Update() override { PlaceForScreen(); }

 private:
  void PlaceForScreen() {
    const auto* input = GetEngine().FindService<platform::input::Input>();
    const glm::vec2 screen = input != nullptr ? input->ScreenSize() : glm::vec2(0.0f);
    Place(screen.x > screen.y);
  }
};

}  // namespace

void BuildTimeTrialPanels(platform::Scene& scene, Object& gameCanvas, match::StrikerRefs& refs) {
  // The clock: a dark plate at the top centre, clear of the colour image and the pause button, under
  // the banners (the HUD places it for the screen's shape).
  Object& clock = TimeTrialWidget(scene, "TimeInfo", &gameCanvas, {0.5f, 1.0f}, {360.0f, 130.0f});
  clock.GetComponent<ui::UiRect>()->position = {0.0f, -136.0f};
  clock.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};
  Object& clockText = TimeTrialWidget(scene, "TimeText", &clock, {0.5f, 0.5f}, {340.0f, 110.0f});
  auto& clockLabel = AddLabel(clockText, "01:30", 80.0f);
  clockLabel.bold = true;
  clock.SetActive(false);

  // The tip: what the clock counts, placed for the screen's shape (TimeTrialTipPlacer) where it
  // hides none of what the player works with while it shows: over the floor beyond the far rail
  // on a phone, in the column left of the table in a landscape window.
  Object& tip = TimeTrialWidget(scene, "TimeTrialTip", &gameCanvas, {0.5f, 1.0f}, {0.0f, 0.0f});
  tip.AddComponent<ui::Image>().color = {0.08f, 0.06f, 0.05f, 0.85f};
  auto& placer = tip.AddComponent<TimeTrialTipPlacer>();
  ui::TextLabel& title =
      AddLabel(TimeTrialWidget(scene, "TipTitle", &tip, {0.5f, 1.0f}, {0.0f, 0.0f}), "TIME TRIAL", 0.0f);
  title.bold = true;
  placer.title = title.SelfRef<ui::TextLabel>();
  const char* const lines[] = {"POCKET EVERY PUCK", "BEFORE THE CLOCK RUNS OUT",
                               "THE CLOCK RUNS ONLY WHILE YOU AIM", "A POCKETED STRIKER RETURNS A PUCK"};
  for (size_t i = 0; i < std::size(lines); ++i) {
    const std::string name = "TipLine" + std::to_string(i + 1);
    placer.lines.push_back(
        AddLabel(TimeTrialWidget(scene, name.c_str(), &tip, {0.5f, 1.0f}, {0.0f, 0.0f}), lines[i], 0.0f)
            .SelfRef<ui::TextLabel>());
  }
  placer.Place(false);
  tip.SetActive(false);

  refs.timeInfoImg = clock.SelfRef();
  refs.timeText = clockText.SelfRef();
  refs.timeTrialTip = tip.SelfRef();
}

}  // namespace content
