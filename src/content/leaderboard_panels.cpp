/*
 * Builds the world leaderboard's two panels, the board and the name entry, as hidden children of
 * one canvas. The small helpers make boxes with text, rows and plates, and the builder then adds
 * the scripts, gives them Refs to the widgets they work on, and attaches the click handlers.
 * Showing a panel is left to whoever holds the returned Refs. The handlers keep Refs too and look
 * their target up at the click, so a press after the target is gone does nothing.
 */
#include "content/leaderboard_panels.hpp"

#include <string>

#include "content/ui_boxes.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"
#include "record/leader_board_script.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

constexpr glm::vec4 kPanelColour{0.16f, 0.11f, 0.07f, 1.0f};
constexpr glm::vec4 kRowColour{0.3f, 0.2f, 0.11f, 1.0f};
constexpr glm::vec4 kOwnRowColour{0.55f, 0.32f, 0.12f, 1.0f};
constexpr glm::vec4 kButtonColour{0.55f, 0.32f, 0.12f, 1.0f};
constexpr float kRowPitch = 66.0f;  // reference pixels between the rows' centres

// The position is measured from the parent's centre. The label is returned so that a caller can
// set what the parameters leave out, as both titles do with bold.
ui::TextLabel& Text(platform::Scene& scene, Object& parent, const char* name, glm::vec2 position,
                    glm::vec2 size, std::string text, float fontSize, ui::TextAlign align) {
  Object& object = AnchoredBox(scene, name, &parent, {0.5f, 0.5f}, position, size);
  auto& label = object.AddComponent<ui::TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.align = align;
  return label;
}

// A row: an image with its rank, name and score labels, in that order.
Object& Row(platform::Scene& scene, Object& parent, const char* name, float y, const std::string& rank,
            glm::vec4 colour) {
  Object& row = AnchoredBox(scene, name, &parent, {0.5f, 0.5f}, {0.0f, y}, {900.0f, 58.0f});
  row.AddComponent<ui::Image>().color = colour;
  // The three boxes must stay apart within the row's 900 pixels, from -450 to 450: the rank spans
  // -435 to -325, the name -300 to 260 and the score 265 to 435. Widening one means moving its
  // neighbour.
  Text(scene, row, "RowRank", {-380.0f, 0.0f}, {110.0f, 58.0f}, rank, 40.0f, ui::TextAlign::Centre);
  Text(scene, row, "RowName", {-20.0f, 0.0f}, {560.0f, 58.0f}, "-", 40.0f, ui::TextAlign::Left);
  Text(scene, row, "RowScore", {350.0f, 0.0f}, {170.0f, 58.0f}, "0", 40.0f, ui::TextAlign::Right);
  return row;
}

// Makes only the look, a plate with a caption. The object takes clicks once the caller adds a
// ui::Button with its handler.
Object& Button(platform::Scene& scene, const char* name, Object& parent, glm::vec2 anchor, glm::vec2 size,
               const char* text, glm::vec2 position = {0.0f, 0.0f}) {
  Object& object = AnchoredBox(scene, name, &parent, anchor, position, size);
  object.AddComponent<ui::Image>().color = kButtonColour;
  object.AddComponent<ui::TextLabel>().text = text;
  object.GetComponent<ui::TextLabel>()->fontSize = 52.0f;
  return object;
}

}  // namespace

LeaderBoardPanels BuildLeaderBoardPanels(platform::Scene& scene) {
  Object& canvas = scene.CreateObject("LeaderBoardCanvas");
  auto& layer = canvas.AddComponent<ui::Canvas>();
  layer.sortOrder = 5;
  layer.matchWidthOrHeight = 1.0f;  // the tall board fits a landscape screen's height too

  // The board.
  Object& board =
      AnchoredBox(scene, "LeaderBoardPanel", &canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 1840.0f});
  board.AddComponent<ui::Image>().color = kPanelColour;
  board.GetComponent<ui::Image>()->raycastTarget = true;  // the menu's buttons under it take no touch
  board.SetActive(false);
  Text(scene, board, "LeaderBoardTitle", {0.0f, 830.0f}, {900.0f, 100.0f}, "WORLD LEADERBOARD", 64.0f,
       ui::TextAlign::Centre)
      .bold = true;
  Object& rows = AnchoredBox(scene, "LeaderBoardRows", &board, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 1400.0f});
  const float top = 740.0f;
  // The rows share one name, so a lookup by name cannot tell them apart; they are created from
  // rank 1 downwards. Rank 1 stands at y = 740 and rank 20 at 740 - 66 * 19 = -514.
  for (int i = 0; i < record::kTopListSize; ++i)
    Row(scene, rows, "LeaderBoardRow", top - kRowPitch * static_cast<float>(i), std::to_string(i + 1),
        kRowColour);
  // A child of the board, not of the rows' box, so it is not among the list's rows. Both parents
  // have the same centre, so the same y scale holds: 740 - 1320 - 30 = -610, which leaves a wider
  // gap under rank 20 than between two rows.
  Object& own = Row(scene, board, "MyScore", top - kRowPitch * 20.0f - 30.0f, "", kOwnRowColour);
  own.SetActive(false);
  Object& loading =
      AnchoredBox(scene, "LeaderBoardLoading", &board, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 120.0f});
  loading.AddComponent<ui::Image>().color = kPanelColour;
  loading.AddComponent<ui::TextLabel>().text = "Loading...";
  loading.GetComponent<ui::TextLabel>()->fontSize = 56.0f;
  // The board is already inactive here, so the script has its three Refs before the board is first
  // shown.
  auto& script = board.AddComponent<record::LeaderBoardScript>();
  script.panel = rows.SelfRef();
  script.myScore = own.SelfRef();
  script.loadingTxt = loading.SelfRef();
  Object& close = Button(scene, "LeaderBoardClose", board, {0.5f, 0.02f}, {420.0f, 110.0f}, "CLOSE");
  close.AddComponent<ui::Button>().onClick.push_back([ref = board.SelfRef()] {
    if (Object* panel = ref.Get())
      panel->SetActive(false);
  });

  // The name entry.
  Object& namePanel = AnchoredBox(scene, "NamePanel", &canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 700.0f});
  namePanel.AddComponent<ui::Image>().color = kPanelColour;
  namePanel.GetComponent<ui::Image>()->raycastTarget = true;
  namePanel.SetActive(false);
  Text(scene, namePanel, "NameTitle", {0.0f, 250.0f}, {900.0f, 100.0f}, "CHOOSE YOUR NAME", 60.0f,
       ui::TextAlign::Centre)
      .bold = true;
  Text(scene, namePanel, "NameHint", {0.0f, 160.0f}, {900.0f, 70.0f},
       "2 to 24 characters, shown to every player", 36.0f, ui::TextAlign::Centre);
  Object& field = AnchoredBox(scene, "NameField", &namePanel, {0.5f, 0.5f}, {0.0f, 20.0f}, {820.0f, 120.0f});
  field.AddComponent<ui::Image>().color = {0.95f, 0.92f, 0.85f, 1.0f};
  auto& input = field.AddComponent<ui::TextInput>();
  input.placeholder = "Your name";
  // The limit comes from SetName, but the hint above spells its numbers out as text, so a changed
  // constant needs that string changed as well.
  input.characterLimit = record::SetName::kMaxNameCharacters;
  auto& setName = namePanel.AddComponent<record::SetName>();
  setName.inputField = field.SelfRef();
  setName.leaderBoardPanel = board.SelfRef();
  Object& ok = Button(scene, "NameOk", namePanel, {0.5f, 0.12f}, {300.0f, 110.0f}, "OK", {180.0f, 0.0f});
  // Holds the script, not the panel: OK only calls SetPlayerName and does not hide the panel here,
  // while CANCEL hides it directly.
  ok.AddComponent<ui::Button>().onClick.push_back([ref = setName.SelfRef<record::SetName>()] {
    if (auto* entry = ref.Get())
      entry->SetPlayerName();
  });
  Object& cancel =
      Button(scene, "NameCancel", namePanel, {0.5f, 0.12f}, {300.0f, 110.0f}, "CANCEL", {-180.0f, 0.0f});
  cancel.AddComponent<ui::Button>().onClick.push_back([ref = namePanel.SelfRef()] {
    if (Object* panel = ref.Get())
      panel->SetActive(false);
  });

  return {namePanel.SelfRef(), board.SelfRef()};
}

}  // namespace content
