#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "match/game_manager.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/object.hpp"

namespace content {

/// What the match screen's HUD tells of the two sides in a mode.
enum class HudSides {
  /// Each side plays a colour: the HUD shows both colours with the pucks each has left, and the red.
  kColours,
  /// Either side may pocket any puck: the HUD shows the pucks left on the board, for both.
  kAnyPuck,
  /// The player alone, no opponent: the HUD shows the pucks left on the board.
  kAlone,
};

/// One mode of the game as everything that starts it knows it: the simulator by its name, the menu
/// side by its flag and flag setter, the striker template by its controller.
struct ModeEntry {
  /// The mode's name as a scenario's "mode" names it, e.g. "QuickPlay".
  std::string name;
  /// The menu side's flag that picks the mode; the glide to the table reads it when it arrives.
  bool match::TurnCamera::*flag = nullptr;
  /// The flag setter the mode's menu button calls before starting the glide.
  void (match::TurnCamera::*pick)() = nullptr;
  /// The text of the mode's button on the main menu, e.g. "QUICK PLAY"; a mode with none has no
  /// button there (it is started some other way, as a test's mode is).
  std::string buttonText;
  /// Adds the mode's controller, disabled, to a striker's root.
  void (*addController)(platform::Object& striker) = nullptr;
  /// The mode's controller on a striker's root (exactly that type, not a mode derived from it), or null.
  match::GameManager* (*findController)(platform::Object& striker) = nullptr;
  /// What the match screen's HUD shows of the sides in this mode.
  HudSides hud = HudSides::kColours;
};

/// The entry of the mode whose controller is `Controller`, picked by `flag` through `pick`, with a
/// menu button reading `buttonText` when that is not empty.
template <class Controller>
[[nodiscard]] ModeEntry MakeModeEntry(std::string name, bool match::TurnCamera::*flag,
                                      void (match::TurnCamera::*pick)(), std::string buttonText = {},
                                      HudSides hud = HudSides::kColours) {
  static_assert(std::is_base_of_v<match::GameManager, Controller>, "a mode's controller is a GameManager");
  return {
      .name = std::move(name),
      .flag = flag,
      .pick = pick,
      .buttonText = std::move(buttonText),
      .addController =
          [](platform::Object& striker) { striker.AddComponent<Controller>().SetEnabled(false); },
      .findController = [](platform::Object& striker) -> match::GameManager* {
        for (match::GameManager* controller : striker.GetComponents<match::GameManager>()) {
          if (typeid(*controller) == typeid(Controller))
            return controller;
        }
        return nullptr;
      },
      .hud = hud,
  };
}

/// Every mode of the game, in the menu's order of priority (the first whose flag is set is the one
/// started), the game's own first, then those registered. Entries stay where they are when one is
/// registered.
[[nodiscard]] const std::deque<ModeEntry>& ModeTable();

/// The mode named `name`, or null when no mode has that name.
[[nodiscard]] const ModeEntry* FindMode(std::string_view name);

/// The names of every mode, in the table's order.
[[nodiscard]] std::vector<std::string> ModeNames();

/// Adds a mode after those of the table (for a mode built outside the game, such as a test's).
/// Register before the game builds its main scene: the striker template and the menu side read the
/// table when they are built. An entry with no name, flag, flag setter or controller, a name the
/// table already has, or a flag another mode uses is refused: the result says why (and the reason is
/// logged); it is empty when the mode was added.
[[nodiscard]] std::string RegisterMode(ModeEntry entry);

/// What the menu side needs to start each mode when its glide arrives, in the table's order, and
/// the tutorial after them.
[[nodiscard]] std::vector<match::ModeLaunch> ModeLaunches();

/// The entry of the mode whose controller is `controller` on `striker`, or null.
[[nodiscard]] const ModeEntry* ModeOfController(platform::Object& striker,
                                                const match::GameManager& controller);

/// Adds every mode's controller, disabled, to a striker's root, in the table's order.
void AddModeControllers(platform::Object& striker);

}  // namespace content
