#include "content/time_trial_panels.hpp"

#include <string>

#include "match/striker_refs.hpp"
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

ui::TextLabel& TimeTrialLabel(Object& object, std::string text, float fontSize) {
  auto& label = object.AddComponent<ui::TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return label;
}

}  // namespace

void BuildTimeTrialPanels(platform::Scene& scene, Object& gameCanvas, match::StrikerRefs& refs) {
  // The clock: a dark plate at the top centre, clear of the colour image and the pause button, under
  // the banners (the HUD places it for the screen's shape).
  Object& clock = TimeTrialWidget(scene, "TimeInfo", &gameCanvas, {0.5f, 1.0f}, {360.0f, 130.0f});
  clock.GetComponent<ui::UiRect>()->position = {0.0f, -136.0f};
  clock.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};
  Object& clockText = TimeTrialWidget(scene, "TimeText", &clock, {0.5f, 0.5f}, {340.0f, 110.0f});
  auto& clockLabel = TimeTrialLabel(clockText, "01:30", 80.0f);
  clockLabel.bold = true;
  clock.SetActive(false);

  // The tip: what the clock counts, at the foot of the screen, below the force slider's track, so
  // that it hides neither the slider's handle nor the striker the player places while it shows.
  Object& tip = TimeTrialWidget(scene, "TimeTrialTip", &gameCanvas, {0.5f, 0.04f}, {940.0f, 330.0f});
  tip.AddComponent<ui::Image>().color = {0.08f, 0.06f, 0.05f, 0.85f};
  TimeTrialLabel(TimeTrialWidget(scene, "TipTitle", &tip, {0.5f, 0.85f}, {900.0f, 80.0f}), "TIME TRIAL",
                 60.0f)
      .bold = true;
  TimeTrialLabel(TimeTrialWidget(scene, "TipLine1", &tip, {0.5f, 0.55f}, {900.0f, 60.0f}),
                 "POCKET EVERY PUCK BEFORE THE CLOCK RUNS OUT", 38.0f);
  TimeTrialLabel(TimeTrialWidget(scene, "TipLine2", &tip, {0.5f, 0.35f}, {900.0f, 60.0f}),
                 "THE CLOCK RUNS ONLY WHILE YOU AIM", 38.0f);
  TimeTrialLabel(TimeTrialWidget(scene, "TipLine3", &tip, {0.5f, 0.15f}, {900.0f, 60.0f}),
                 "A POCKETED STRIKER RETURNS A PUCK", 38.0f);
  tip.SetActive(false);

  refs.timeInfoImg = clock.SelfRef();
  refs.timeText = clockText.SelfRef();
  refs.timeTrialTip = tip.SelfRef();
}

}  // namespace content
