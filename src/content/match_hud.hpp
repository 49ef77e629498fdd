#pragma once

#include <string>

#include "content/mode_table.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"

namespace match {
class GameManager;
}

namespace content {

/// What the HUD shows for a match as it stands: read from the controller, never written to it.
struct HudReading {
  /// The player plays white (else black); only with HudSides::kColours.
  bool playerWhite = true;
  /// "9 LEFT": the pucks of the player's and of the opponent's colour still on the board.
  std::string playerLeft;
  std::string botLeft;
  /// "19 PUCKS LEFT": every puck on the board, for the modes without colours.
  std::string pucksLeft;
  /// "YOUR TURN" or "OPPONENT'S TURN"; empty without an opponent.
  std::string turn;
  /// The red's state: "RED ON THE BOARD", "RED WAITS FOR COVER", "RED COVERED: YOU", "RED COVERED:
  /// OPPONENT" or "RED OFF THE BOARD"; empty in the modes where the red needs no cover.
  std::string red;
  /// The opponent's shot search runs.
  bool thinking = false;
};

/// The HUD's reading of `manager`'s match, shown as `sides` says.
[[nodiscard]] HudReading ReadHud(const match::GameManager& manager, HudSides sides);

/// The match screen's HUD: each side's colour and pucks left, whose turn it is, the red, and
/// "OPPONENT IS THINKING" while the opponent searches. Every frame it reads the running controller
/// and writes only its own widgets and the layout of the match screen's top panels: the info and
/// board banners at the top edge (hidden while the pause menu is up), the scoreboard and the clock
/// under them, and its own panel, placed for a portrait or a landscape screen.
class MatchHud : public platform::Component {
 public:
  platform::Ref<platform::Object> panel;  // the HUD's own panel, "MatchHud"
  platform::Ref<platform::Object> playerRow;
  platform::Ref<platform::Object> botRow;
  platform::Ref<platform::ui::Image> playerSwatch;
  platform::Ref<platform::ui::Image> botSwatch;
  platform::Ref<platform::ui::TextLabel> playerLeft;
  platform::Ref<platform::ui::TextLabel> botLeft;
  platform::Ref<platform::ui::TextLabel> pucksLeft;
  platform::Ref<platform::ui::TextLabel> turn;
  platform::Ref<platform::ui::TextLabel> red;
  platform::Ref<platform::ui::TextLabel> thinking;
  /// The banners' holder, whose opacity group hides them while the game is paused.
  platform::Ref<platform::Object> banners;
  platform::Ref<platform::Object> infoBanner;
  platform::Ref<platform::Object> boardBanner;
  /// The panels the HUD places under the banners: the scoreboard and the clock.
  platform::Ref<platform::Object> scoreboard;
  platform::Ref<platform::Object> clock;
  /// Up while paused, and the game-over panel, which the HUD gives way to.
  platform::Ref<platform::Object> pauseMenu;
  platform::Ref<platform::Object> gameOverPanel;
  /// Free Style's opening panel, which the HUD gives way to while it is up (in a landscape window
  /// the two would overlap).
  platform::Ref<platform::Object> openingPanel;

 protected:
  void Update() override;

 private:
  /// The controller that runs the match, or null.
  [[nodiscard]] match::GameManager* RunningController();
  /// Places the HUD's own panel, for `rows` rows.
  void Arrange(bool landscape, int rows);
  /// Places the top of the screen: the banners, and the scoreboard and the clock under them.
  void ArrangeTop(bool landscape);
  void Show(const match::GameManager& manager, HudSides sides);

  platform::Ref<platform::Object> striker_;  // the striker's root, which carries the controllers
};

/// Builds the HUD's panel, hidden, under the match screen's canvas `game`, and the MatchHud on it
/// that drives it. The caller fills the banners' and panels' references.
MatchHud& BuildMatchHud(platform::Scene& scene, platform::Object& game);

}  // namespace content
