#include "content/stats_screen.hpp"

#include <array>
#include <string>
#include <utility>

#include "meta/show_stats.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

constexpr glm::vec4 kStatsShadeColour{0.03f, 0.02f, 0.01f, 0.88f};
constexpr glm::vec4 kStatsPanelColour{0.16f, 0.11f, 0.07f, 1.0f};
constexpr glm::vec4 kStatsGroupColour{0.3f, 0.2f, 0.11f, 1.0f};
constexpr glm::vec4 kStatsButtonColour{0.55f, 0.32f, 0.12f, 1.0f};
constexpr glm::vec4 kStatsHeadingColour{0.98f, 0.78f, 0.42f, 1.0f};
/// The lines' text: at 360 × 640 it is 13 pixels; the longest line a group may get ("Played-"
/// with ten digits and a sign) still fits its group's width.
constexpr float kStatsLineFont = 40.0f;

Object& StatsBox(platform::Scene& scene, const char* name, Object& parent, glm::vec2 position,
                 glm::vec2 size) {
  Object& object = scene.CreateObject(name, &parent);
  auto& rect = object.AddComponent<ui::UiRect>();
  rect.position = position;
  rect.size = size;
  return object;
}

Object& StatsText(platform::Scene& scene, const char* name, Object& parent, glm::vec2 position,
                  glm::vec2 size, std::string text, float fontSize, bool bold = false) {
  Object& object = StatsBox(scene, name, parent, position, size);
  auto& label = object.AddComponent<ui::TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.bold = bold;
  return object;
}

Object& StatsButton(platform::Scene& scene, const char* name, Object& parent, glm::vec2 position,
                    glm::vec2 size, const char* text) {
  Object& object = StatsText(scene, name, parent, position, size, text, 52.0f);
  object.AddComponent<ui::Image>().color = kStatsButtonColour;
  object.AddComponent<ui::Button>();
  return object;
}

}  // namespace

std::function<void()> BuildStatsScreen(platform::Scene& scene, platform::Ref<Object> namePanel,
                                       platform::Ref<Object> leaderBoardPanel) {
  Object& canvas = scene.CreateObject("StatsCanvas");
  auto& layer = canvas.AddComponent<ui::Canvas>();
  layer.sortOrder = 4;              // over the menu, under the leaderboard's panels
  layer.matchWidthOrHeight = 1.0f;  // the tall panel fits a landscape window's height too

  // A shade over the whole menu that takes every touch (nothing of the menu is reached through it),
  // with the panel on it.
  Object& screen = StatsBox(scene, "StatsScreen", canvas, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto& screenRect = *screen.GetComponent<ui::UiRect>();
  screenRect.anchorMin = {0.0f, 0.0f};
  screenRect.anchorMax = {1.0f, 1.0f};
  auto& shade = screen.AddComponent<ui::Image>();
  shade.color = kStatsShadeColour;
  shade.raycastTarget = true;
  Object& panel = StatsBox(scene, "StatsPanel", screen, {0.0f, 0.0f}, {1000.0f, 1800.0f});
  panel.AddComponent<ui::Image>().color = kStatsPanelColour;
  auto& stats = screen.AddComponent<meta::ShowStats>();
  stats.namePanel = std::move(namePanel);
  stats.leaderBoardPanel = std::move(leaderBoardPanel);
  const auto labels = stats.Labels();
  const auto line = [&](size_t index, const char* name, Object& parent, glm::vec2 position, glm::vec2 size,
                        float fontSize, bool bold = false) {
    Object& object = StatsText(scene, name, parent, position, size,
                               meta::StatText(meta::kStatLines[index], 0), fontSize, bold);
    *labels[index] = object.SelfRef();
    return &object;
  };

  StatsText(scene, "StatsTitle", panel, {0.0f, 800.0f}, {900.0f, 110.0f}, "STATISTICS", 72.0f, true);
  line(7, "StatsScore", panel, {0.0f, 670.0f}, {900.0f, 100.0f}, 64.0f, true)
      ->GetComponent<ui::TextLabel>()
      ->color = kStatsHeadingColour;
  line(6, "StatsPucks", panel, {0.0f, 570.0f}, {900.0f, 70.0f}, 44.0f);

  // The four modes' groups, two by two: a heading, then played, won and lost.
  struct Group {
    const char* name;
    const char* heading;
    size_t first;  // the index of its "Played-" line
    glm::vec2 centre;
  };
  const std::array<Group, 4> groups{{
      {"StatsTournament", "TOURNAMENT", 0, {-245.0f, 290.0f}},
      {"StatsQuickPlay", "QUICK PLAY", 3, {245.0f, 290.0f}},
      {"StatsFreeStyle", "FREE STYLE", 8, {-245.0f, -150.0f}},
      {"StatsTimeTrial", "TIME TRIAL", 11, {245.0f, -150.0f}},
  }};
  for (const Group& group : groups) {
    Object& box = StatsBox(scene, group.name, panel, group.centre, {470.0f, 400.0f});
    box.AddComponent<ui::Image>().color = kStatsGroupColour;
    StatsText(scene, "StatsHeading", box, {0.0f, 135.0f}, {440.0f, 80.0f}, group.heading, 48.0f, true)
        .GetComponent<ui::TextLabel>()
        ->color = kStatsHeadingColour;
    for (size_t i = 0; i < 3; ++i) {
      line(group.first + i, "StatsLine", box, {0.0f, 40.0f - 85.0f * static_cast<float>(i)}, {440.0f, 70.0f},
           kStatsLineFont);
    }
  }

  Object& leaderBoard =
      StatsButton(scene, "LeaderBoardButton", panel, {0.0f, -560.0f}, {600.0f, 120.0f}, "LEADERBOARD");
  leaderBoard.GetComponent<ui::Button>()->onClick.push_back([ref = stats.SelfRef<meta::ShowStats>()] {
    if (auto* shown = ref.Get())
      shown->OnClickLeaderBoard();
  });
  Object& back = StatsButton(scene, "StatsBackButton", panel, {0.0f, -730.0f}, {420.0f, 110.0f}, "BACK");
  back.GetComponent<ui::Button>()->onClick.push_back([ref = screen.SelfRef()] {
    if (Object* shown = ref.Get())
      shown->SetActive(false);
  });
  screen.SetActive(false);
  return [ref = screen.SelfRef()] {
    if (Object* shown = ref.Get())
      shown->SetActive(true);
  };
}

}  // namespace content
