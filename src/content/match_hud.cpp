#include "content/match_hud.hpp"

#include <string>
#include <utility>
#include <vector>

#include "match/game_manager.hpp"
#include "match/pocket_script.hpp"
#include "match/puck_features.hpp"
#include "match/pucks_on_board.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/opacity_group.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

// Reference pixels of the match screen (portrait 1080 x 1920).
constexpr float kHudRowHeight = 48.0f;
constexpr float kHudPadding = 12.0f;
/// The texts' size: on a phone the largest a row takes (13 pixels at 360 x 640), in a landscape
/// window one that keeps the longest row inside the narrower column left of the table.
constexpr float kHudPortraitFontSize = 40.0f;
constexpr float kHudLandscapeFontSize = 32.0f;
constexpr glm::vec4 kHudSwatchRingColour{0.85f, 0.8f, 0.7f, 0.9f};
constexpr float kHudSwatchSize = 38.0f;
constexpr glm::vec4 kHudPanelColour{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kHudCaptionColour{0.85f, 0.8f, 0.7f, 1.0f};
/// The warm yellow of the loading bar and the points, for the opponent's thinking.
constexpr glm::vec4 kHudThinkingColour{0.95f, 0.7f, 0.3f, 1.0f};

void PlaceAt(Object* object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  if (object == nullptr)
    return;
  auto* rect = object->GetComponent<ui::UiRect>();
  if (rect == nullptr)
    return;
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->pivot = pivot;
  rect->position = position;
  rect->size = size;
}

/// A row of the HUD's panel: the panel's width less its padding, placed from the top by Arrange.
Object& HudRow(platform::Scene& scene, const char* name, Object& parent) {
  Object& row = scene.CreateObject(name, &parent);
  auto& rect = row.AddComponent<ui::UiRect>();
  rect.anchorMin = {0.0f, 1.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {0.5f, 1.0f};
  rect.size = {-2.0f * kHudPadding, kHudRowHeight};
  return row;
}

/// A label filling `row`, less `leftInset` on its left.
ui::TextLabel& HudLabel(platform::Scene& scene, const char* name, Object& row, ui::TextAlign align,
                        float leftInset = 0.0f) {
  Object& object = scene.CreateObject(name, &row);
  auto& rect = object.AddComponent<ui::UiRect>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {1.0f, 0.5f};
  rect.size = {-leftInset, 0.0f};
  auto& label = object.AddComponent<ui::TextLabel>();
  label.fontSize = kHudPortraitFontSize;
  label.align = align;
  return label;
}

/// One side's row: the disc of its colour, its caption ("YOU", "OPPONENT") and its pucks left.
Object& HudSideRow(platform::Scene& scene, const char* name, Object& panel, const char* caption,
                   platform::Ref<ui::Image>& swatch, platform::Ref<ui::TextLabel>& left) {
  Object& row = HudRow(scene, name, panel);
  const std::string prefix(name);
  // A light ring about the disc, so that a black disc reads on the dark panel.
  Object& ring = scene.CreateObject((prefix + "Ring").c_str(), &row);
  auto& ringRect = ring.AddComponent<ui::UiRect>();
  ringRect.anchorMin = {0.0f, 0.5f};
  ringRect.anchorMax = {0.0f, 0.5f};
  ringRect.pivot = {0.0f, 0.5f};
  ringRect.size = {kHudSwatchSize, kHudSwatchSize};
  auto& ringImage = ring.AddComponent<ui::Image>();
  ringImage.round = true;
  ringImage.color = kHudSwatchRingColour;
  Object& disc = scene.CreateObject((prefix + "Swatch").c_str(), &ring);
  auto& discRect = disc.AddComponent<ui::UiRect>();
  discRect.anchorMin = {0.5f, 0.5f};
  discRect.anchorMax = {0.5f, 0.5f};
  discRect.pivot = {0.5f, 0.5f};
  discRect.size = {kHudSwatchSize - 8.0f, kHudSwatchSize - 8.0f};
  auto& image = disc.AddComponent<ui::Image>();
  image.round = true;
  swatch = image.SelfRef<ui::Image>();
  HudLabel(scene, (prefix + "Caption").c_str(), row, ui::TextAlign::Left, kHudSwatchSize + 14.0f).text =
      caption;
  left = HudLabel(scene, (prefix + "Left").c_str(), row, ui::TextAlign::Right).SelfRef<ui::TextLabel>();
  return row;
}

std::string Count(int n, const char* what) {
  return std::to_string(n) + " " + what;
}

void SetShown(Object* object, bool shown) {
  if (object != nullptr && object->ActiveSelf() != shown)
    object->SetActive(shown);
}

}  // namespace

HudReading ReadHud(const match::GameManager& manager, HudSides sides) {
  HudReading reading;
  const match::PucksOnBoard onBoard = match::CountPucksOnBoard(manager);
  reading.pucksLeft = Count(onBoard.white + onBoard.black + onBoard.red, "PUCKS LEFT");
  reading.thinking = manager.turn == match::kBotTurn && manager.searchStats.running;
  if (sides != HudSides::kAlone) {
    if (manager.turn == match::kPlayerTurn)
      reading.turn = "YOUR TURN";
    else if (manager.turn == match::kBotTurn)
      reading.turn = "OPPONENT'S TURN";
  }
  if (sides != HudSides::kColours)
    return reading;
  reading.playerWhite = manager.HasTag(manager.playerPucksTag, match::tags::kWhitePuck);
  reading.playerLeft = Count(reading.playerWhite ? onBoard.white : onBoard.black, "LEFT");
  reading.botLeft = Count(reading.playerWhite ? onBoard.black : onBoard.white, "LEFT");
  if (onBoard.red > 0)
    reading.red = "RED ON THE BOARD";
  else if (match::PocketScript::RedCoverNeeded || match::PocketScript::redPuckCount == 1)
    reading.red = "RED WAITS FOR COVER";
  else if (manager.redCoveredBy == match::kPlayerSide)
    reading.red = "RED COVERED: YOU";
  else if (manager.redCoveredBy == match::kBotSide)
    reading.red = "RED COVERED: OPPONENT";
  else
    reading.red = "RED OFF THE BOARD";
  return reading;
}

match::GameManager* MatchHud::RunningController() {
  Object* striker = striker_.Get();
  if (striker == nullptr) {
    Object* tagged = GetScene().FindWithTag(match::tags::kStriker);
    auto* body = tagged != nullptr ? tagged->GetComponentInParent<platform::RigidBody>() : nullptr;
    if (body == nullptr)
      return nullptr;
    striker = &body->GetObject();
    striker_ = striker->SelfRef();
  }
  for (auto* controller : striker->GetComponents<match::GameManager>()) {
    if (controller->IsRunning())
      return controller;
  }
  return nullptr;
}

void MatchHud::Update() {
  // Paused: the banners stand still, so they are not drawn over the pause menu.
  const Object* paused = pauseMenu.Get();
  const bool isPaused = (paused != nullptr && paused->ActiveSelf()) || GetEngine().TimeScale() == 0.0f;
  if (Object* holder = banners.Get()) {
    if (auto* group = holder->GetComponent<ui::OpacityGroup>())
      group->alpha = isPaused ? 0.0f : 1.0f;
  }
  // The top of the screen is placed for its shape also while the HUD's own panel gives way (to an
  // opening panel or the game-over panel), so that the scoreboard and the banners stand where they
  // do for the rest of the match.
  const auto* input = GetEngine().FindService<platform::input::Input>();
  const glm::vec2 screen = input != nullptr ? input->ScreenSize() : glm::vec2(0.0f);
  ArrangeTop(screen.x > screen.y);
  Object* hud = panel.Get();
  if (hud == nullptr)
    return;
  match::GameManager* manager = RunningController();
  const auto up = [](const platform::Ref<Object>& other) {
    const Object* object = other.Get();
    return object != nullptr && object->ActiveSelf();
  };
  const bool shown = manager != nullptr && !up(gameOverPanel) && !up(openingPanel);
  SetShown(hud, shown);
  if (!shown)
    return;
  Object* striker = striker_.Get();
  const ModeEntry* mode = striker != nullptr ? ModeOfController(*striker, *manager) : nullptr;
  Show(*manager, mode != nullptr ? mode->hud : HudSides::kColours);
}

void MatchHud::Show(const match::GameManager& manager, HudSides sides) {
  const HudReading reading = ReadHud(manager, sides);
  const bool colours = sides == HudSides::kColours;
  // The rows in their order from the top; a row that this mode does not show takes no place.
  // The thinking row keeps its place while the opponent is not searching, so nothing jumps.
  struct Row {
    Object* object;
    bool inMode;
    bool shown;
  };
  const auto objectOf = [](const platform::Ref<ui::TextLabel>& label) -> Object* {
    ui::TextLabel* text = label.Get();
    return text != nullptr ? text->GetObject().Parent() : nullptr;
  };
  const std::vector<Row> rows{
      {playerRow.Get(), colours, colours},
      {botRow.Get(), colours, colours},
      {objectOf(pucksLeft), !colours, !colours},
      {objectOf(turn), sides != HudSides::kAlone, sides != HudSides::kAlone},
      {objectOf(red), colours, colours},
      {objectOf(thinking), sides != HudSides::kAlone, reading.thinking},
  };
  int slot = 0;
  for (const Row& row : rows) {
    SetShown(row.object, row.shown);
    if (!row.inMode)
      continue;
    if (row.object != nullptr) {
      if (auto* rect = row.object->GetComponent<ui::UiRect>())
        rect->position = {0.0f, -(kHudPadding + kHudRowHeight * static_cast<float>(slot))};
    }
    ++slot;
  }
  const auto write = [](const platform::Ref<ui::TextLabel>& label, const std::string& text) {
    if (ui::TextLabel* target = label.Get())
      target->text = text;
  };
  write(playerLeft, reading.playerLeft);
  write(botLeft, reading.botLeft);
  write(pucksLeft, reading.pucksLeft);
  write(turn, reading.turn);
  write(red, reading.red);
  write(thinking, reading.thinking ? "OPPONENT IS THINKING" : "");
  if (colours) {
    const Object* pucks = manager.allPucks.Get();
    const auto* features = pucks != nullptr ? pucks->GetComponent<match::PuckFeatures>() : nullptr;
    if (features != nullptr) {
      if (ui::Image* disc = playerSwatch.Get())
        disc->sprite = reading.playerWhite ? features->whitePuck : features->blackPuck;
      if (ui::Image* disc = botSwatch.Get())
        disc->sprite = reading.playerWhite ? features->blackPuck : features->whitePuck;
    }
  }
  const auto* input = GetEngine().FindService<platform::input::Input>();
  const glm::vec2 screen = input != nullptr ? input->ScreenSize() : glm::vec2(0.0f);
  Arrange(screen.x > screen.y, slot);
}

void MatchHud::Arrange(bool landscape, int rows) {
  const float height = 2.0f * kHudPadding + kHudRowHeight * static_cast<float>(rows);
  // Portrait: over the floor beyond the table's far rail, under the scoreboard and left of the
  // force slider's knob (the resting view keeps the player's baseline low, where the floor below
  // the table is a narrow strip). Landscape: the column left of the table, under the colour picture.
  Object* hud = panel.Get();
  if (landscape) {
    PlaceAt(hud, {0.02f, 0.78f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {470.0f, height});
  } else {
    PlaceAt(hud, {0.03f, 0.66f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {660.0f, height});
  }
  if (hud != nullptr) {
    for (ui::TextLabel* label : hud->GetComponentsInChildren<ui::TextLabel>(true))
      label->fontSize = landscape ? kHudLandscapeFontSize : kHudPortraitFontSize;
  }
}

void MatchHud::ArrangeTop(bool landscape) {
  // The banners at the top edge, clear of the colour picture and the pause button: side by side
  // in a landscape window, one above the other on a phone. Under them the scoreboard and the clock,
  // clear of the far baseline.
  const glm::vec2 top{0.5f, 1.0f};
  if (landscape) {
    PlaceAt(infoBanner.Get(), top, top, {-335.0f, -4.0f}, {640.0f, 50.0f});
    PlaceAt(boardBanner.Get(), top, top, {335.0f, -4.0f}, {640.0f, 50.0f});
    PlaceAt(scoreboard.Get(), top, top, {0.0f, -60.0f}, {620.0f, 170.0f});
    PlaceAt(clock.Get(), top, top, {0.0f, -60.0f}, {360.0f, 130.0f});
  } else {
    PlaceAt(infoBanner.Get(), top, top, {0.0f, -6.0f}, {640.0f, 58.0f});
    PlaceAt(boardBanner.Get(), top, top, {0.0f, -70.0f}, {640.0f, 58.0f});
    PlaceAt(scoreboard.Get(), top, top, {0.0f, -136.0f}, {620.0f, 170.0f});
    PlaceAt(clock.Get(), top, top, {0.0f, -136.0f}, {360.0f, 130.0f});
  }
}

MatchHud& BuildMatchHud(platform::Scene& scene, Object& game) {
  Object& hud = scene.CreateObject("MatchHud", &game);
  hud.AddComponent<ui::UiRect>();
  hud.AddComponent<ui::Image>().color = kHudPanelColour;
  auto& script = game.AddComponent<MatchHud>();
  script.panel = hud.SelfRef();
  script.playerRow =
      HudSideRow(scene, "HudPlayer", hud, "YOU", script.playerSwatch, script.playerLeft).SelfRef();
  script.botRow = HudSideRow(scene, "HudBot", hud, "OPPONENT", script.botSwatch, script.botLeft).SelfRef();
  for (auto [name, label] : {std::pair{"HudPucksLeft", &script.pucksLeft}, std::pair{"HudTurn", &script.turn},
                             std::pair{"HudRed", &script.red}, std::pair{"HudThinking", &script.thinking}}) {
    Object& row = HudRow(scene, name, hud);
    ui::TextLabel& text = HudLabel(scene, (std::string(name) + "Text").c_str(), row, ui::TextAlign::Left);
    *label = text.SelfRef<ui::TextLabel>();
  }
  for (ui::TextLabel* caption : hud.GetComponentsInChildren<ui::TextLabel>(true)) {
    if (caption->align == ui::TextAlign::Left && !caption->text.empty())
      caption->color = kHudCaptionColour;
  }
  if (ui::TextLabel* label = script.thinking.Get()) {
    label->color = kHudThinkingColour;
    label->bold = true;
  }
  hud.SetActive(false);
  return script;
}

}  // namespace content
