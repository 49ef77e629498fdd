#include "content/free_style_panels.hpp"

#include <string>

#include "content/ui_boxes.hpp"
#include "match/striker_refs.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

namespace ui = platform::ui;
using platform::Object;

namespace free_style_panels {

/// A widget under `parent` anchored, pivoted and placed at one point of it (reference pixels).
Object& PanelWidget(platform::Scene& scene, const char* name, Object* parent, glm::vec2 anchor,
                    glm::vec2 size) {
  Object& object = scene.CreateObject(name, parent);
  auto& rect = object.AddComponent<ui::UiRect>();
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.size = size;
  return object;
}

/// The panels' background: the dark, slightly see-through wood of the match screen's banner.
constexpr glm::vec4 kPanelColour{0.08f, 0.06f, 0.05f, 0.85f};
/// The points' colour: the warm yellow of the loading bar.
constexpr glm::vec4 kPointsColour{0.95f, 0.7f, 0.3f, 1.0f};

}  // namespace free_style_panels

void BuildFreeStyleInfo(platform::Scene& scene, Object& game, PointsPanels& panels) {
  using namespace free_style_panels;
  // Left of centre, clear of the force slider on the right (the player may pull it meanwhile), low
  // enough to leave the scoreboard clear in a landscape window (its foot at 79 % of the height) and
  // high enough to leave the player's baseline clear on a phone (its top at 32 %).
  Object& info = PanelWidget(scene, "FreeStyleInfo", &game, {0.4f, 0.49f}, {780.0f, 600.0f});
  info.GetComponent<ui::UiRect>()->pivot = {0.5f, 0.5f};
  info.AddComponent<ui::Image>().color = kPanelColour;
  AddLabel(PanelWidget(scene, "FreeStyleTitle", &info, {0.5f, 0.95f}, {740.0f, 100.0f}), "FREE STYLE", 72.0f,
           true);
  AddLabel(PanelWidget(scene, "FreeStyleAnyPuck", &info, {0.5f, 0.78f}, {740.0f, 70.0f}), "POCKET ANY PUCK",
           46.0f);
  // The pictures in the order the points are told: white, red, black.
  const auto puck = [&](const char* name, const char* points, float x) {
    Object& column = PanelWidget(scene, name, &info, {x, 0.45f}, {240.0f, 240.0f});
    Object& picture = PanelWidget(scene, "PuckPicture", &column, {0.5f, 1.0f}, {150.0f, 150.0f});
    picture.AddComponent<ui::Image>().round = true;
    ui::TextLabel& label = AddLabel(PanelWidget(scene, "PuckPoints", &column, {0.5f, 0.0f}, {240.0f, 80.0f}),
                                    points, 60.0f, true);
    label.color = kPointsColour;
    return picture.SelfRef();
  };
  panels.whitePuckImg = puck("WhitePuckImg", "10", 0.2f);
  panels.redPuckImg = puck("RedPuckImg", "30", 0.5f);
  panels.blackPuckImg = puck("BlackPuckImg", "5", 0.8f);
  AddLabel(PanelWidget(scene, "FreeStyleRules", &info, {0.5f, 0.16f}, {760.0f, 60.0f}),
           "POCKET TO PLAY ON. STRIKER: -20.", 36.0f);
  AddLabel(PanelWidget(scene, "FreeStyleGoal", &info, {0.5f, 0.04f}, {760.0f, 60.0f}),
           "MOST POINTS AT THE END WINS.", 36.0f);
  panels.freeStyleInfo = info.SelfRef();
  info.SetActive(false);
}

PointsPanels BuildFreeStylePanels(platform::Scene& scene, Object& game) {
  PointsPanels panels;
  BuildFreeStyleInfo(scene, game, panels);
  return panels;
}

void PointsPanels::FillRefs(match::StrikerRefs& refs) const {
  refs.freeStyleInfo = freeStyleInfo;
  refs.whitePuckImg = whitePuckImg;
  refs.blackPuckImg = blackPuckImg;
  refs.redPuckImg = redPuckImg;
}

}  // namespace content
