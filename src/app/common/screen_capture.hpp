#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/game_services.hpp"

namespace app {

/// The screens that can be rendered to a file without a display.
enum class Screen {
  kSplash,       // the splash scene as the game starts, its loading bar still empty
  kMenu,         // the main menu over the orbiting table
  kSettings,     // the settings screen, opened by the menu's SETTINGS button
  kFeedback,     // the feedback panel over the menu, shown as it is offered
  kMatch,        // a match from the player's view, after the player's first placement
  kGameOver,     // the game-over panel at the end of a match
  kPause,        // the pause menu over a match, after the pause button was pressed
  kLoading,      // the loading screen on the way back to the menu, pressed in the pause menu
  kLeaderboard,  // the world leaderboard over the menu (this device's records when no server is set)
  kName,       // the name entry, opened by the statistics screen's LEADERBOARD button while no name is stored
  kStats,      // the statistics screen over the menu, opened by the menu's STATISTICS button
  kEquipment,  // the equipment screen over the menu table, opened by the menu's EQUIPMENT button
  kTutorial,   // the tutorial at one of its steps (its first unless told), from the menu's TUTORIAL button
};

/// The equipment screen's categories, in the order its category button goes through them.
enum class EquipmentCategory { kBoards, kStrikers, kPucks };

/// "splash", "menu", "settings", "feedback", "match", "gameover", "pause", "loading", "leaderboard",
/// "name", "stats", "equipment", "tutorial"; nothing for another name.
[[nodiscard]] std::optional<Screen> ParseScreen(std::string_view name);
/// "boards", "strikers", "pucks"; nothing for another name.
[[nodiscard]] std::optional<EquipmentCategory> ParseCategory(std::string_view name);
/// "WxH" with both between 64 and 8192; nothing otherwise.
[[nodiscard]] std::optional<glm::ivec2> ParseSize(std::string_view text);

struct CaptureDef {
  Screen screen = Screen::kMenu;
  std::string path;
  glm::ivec2 size{720, 1280};      // pixels
  std::string mode = "QuickPlay";  // the mode whose menu button is pressed, by its table name
  EquipmentCategory category = EquipmentCategory::kBoards;  // the equipment screen's category shown
  int tutorialStep = 0;  // the tutorial's step shown: 0 to 4, or 6 just after the stroke
};

class GameWindow;

/// Brings a game whose main scene has just been loaded in `window` to a screen: waits for the menu,
/// presses the button of the mode named `mode` (as the mode table names it, e.g. "QuickPlay"), lets
/// the camera glide down and the player's first placement come (for the match), or has the built-in
/// player play the player's side, undrawn, to game over (for the game-over panel), and lets the
/// screen settle. Every frame on the way is run undrawn; the next frame the window draws
/// (FrameToImage) is the screen. False with a message on stderr when it never comes or the menu has
/// no button for that mode.
/// For the equipment screen, its category button is pressed until `category` is shown.
/// For the tutorial, its player follows the hints to step `tutorialStep`.
[[nodiscard]] bool BringToScreen(GameWindow& window, Screen screen, std::string_view mode = "QuickPlay",
                                 EquipmentCategory category = EquipmentCategory::kBoards,
                                 int tutorialStep = 0);

/// Starts the game off-screen, brings it to the screen (pressing what a player would press; the
/// player's side of a board to game over is played by the built-in player, undrawn), lets it settle,
/// and writes that frame, the only one drawn, as a PNG. The path is checked before anything is drawn.
/// Returns 0, or 1 with a message on stderr.
[[nodiscard]] int CaptureScreen(GameServices& services, const CaptureDef& def);

/// Renders the game as it stands (its current scene, after a few frames for the screen to settle)
/// off-screen at `size` and writes it as a PNG. Returns 0, or 1 with a message on stderr.
[[nodiscard]] int CaptureCurrentScreen(GameServices& services, const std::string& path,
                                       glm::ivec2 size = glm::ivec2(720, 1280));

}  // namespace app
