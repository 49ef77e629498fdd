#include "content/tournament_panels.hpp"

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "content/ui_boxes.hpp"
#include "match/striker_refs.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

// Sizes in the match screen's reference pixels (portrait 1080 x 1920).
constexpr glm::vec4 kTournamentPanelColour{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kTournamentCaptionColour{0.85f, 0.8f, 0.7f, 1.0f};
constexpr glm::vec2 kTournamentCentred{0.5f, 0.5f};

/// A widget at `anchor` of its parent, on its own point at the pivot's fractions: the anchor by
/// default (as the match screen's widgets are placed, so that one at an edge stays inside it), the
/// centre for the parts of a panel.
Object& TournamentWidget(platform::Scene& scene, const char* name, Object* parent, glm::vec2 anchor,
                         glm::vec2 size, std::optional<glm::vec2> pivot = std::nullopt) {
  Object& object = scene.CreateObject(name, parent);
  auto& rect = object.AddComponent<ui::UiRect>();
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.pivot = pivot.value_or(anchor);
  rect.size = size;
  return object;
}

/// One side's half of the scoreboard: its caption, and its points label with the swatch of its
/// colour (the swatch is the label's child, where the controller looks for it).
ui::TextLabel& TournamentSideScore(platform::Scene& scene, Object& panel, const char* name,
                                   const char* caption, float anchorX) {
  Object& captionObject = TournamentWidget(scene, (std::string(name) + "Caption").c_str(), &panel,
                                           {anchorX, 0.78f}, {300.0f, 56.0f}, kTournamentCentred);
  AddLabel(captionObject, caption, 38.0f).color = kTournamentCaptionColour;
  Object& pointsObject =
      TournamentWidget(scene, name, &panel, {anchorX, 0.32f}, {300.0f, 96.0f}, kTournamentCentred);
  ui::TextLabel& points = AddLabel(pointsObject, "0", 76.0f);
  // Left of the number, clear of it and of the other half, inside the label's rect.
  Object& swatch =
      TournamentWidget(scene, "Swatch", &pointsObject, {0.14f, 0.5f}, {64.0f, 64.0f}, kTournamentCentred);
  auto& disc = swatch.AddComponent<ui::Image>();
  disc.round = true;
  return points;
}

}  // namespace

void BuildTournamentPanels(platform::Scene& scene, Object& matchScreen, Object& banners,
                           match::StrikerRefs& refs) {
  // The scoreboard across the top, between the colour image and the pause button, under the
  // banners (the HUD places it for the screen's shape).
  Object& scoreboard =
      TournamentWidget(scene, "TournamentScore", &matchScreen, {0.5f, 1.0f}, {620.0f, 170.0f});
  scoreboard.GetComponent<ui::UiRect>()->position = {0.0f, -136.0f};
  scoreboard.AddComponent<ui::Image>().color = kTournamentPanelColour;
  refs.playerPointsText =
      TournamentSideScore(scene, scoreboard, "PlayerPoints", "YOU", 0.25f).SelfRef<ui::TextLabel>();
  refs.botPointsText =
      TournamentSideScore(scene, scoreboard, "BotPoints", "OPPONENT", 0.75f).SelfRef<ui::TextLabel>();
  refs.gameInfoImage = scoreboard.SelfRef();
  scoreboard.SetActive(false);

  // The board banner at the top edge beside or under the info banner (the HUD places both), so that
  // the toss's message and "BOARD 1" both read and the far baseline stays in view.
  Object& banner = TournamentWidget(scene, "BoardNo", &banners, {0.5f, 1.0f}, {640.0f, 58.0f});
  banner.GetComponent<ui::UiRect>()->position = {0.0f, -70.0f};
  banner.AddComponent<ui::Image>().color = kTournamentPanelColour;
  Object& bannerText = TournamentWidget(scene, "BoardNoText", &banner, {0.5f, 0.5f}, {0.0f, 0.0f});
  bannerText.GetComponent<ui::UiRect>()->anchorMin = {0.0f, 0.0f};
  bannerText.GetComponent<ui::UiRect>()->anchorMax = {1.0f, 1.0f};
  AddLabel(bannerText, "", 40.0f).bold = true;
  refs.boardNoText = banner.SelfRef();
  banner.SetActive(false);
}

}  // namespace content
