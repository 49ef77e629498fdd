#pragma once

// The menu's screens around the table: the splash scene, the main menu's title and buttons with
// their layout, the settings screen and the feedback panel. docs/menu.md describes them.

#include <string>
#include <utility>
#include <vector>

#include "content/mode_table.hpp"
#include "platform/core/object.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/ui/button.hpp"

namespace content {

/// The names the equipment and statistics screens' root objects have in the main scene. The menu's
/// EQUIPMENT and STATISTICS buttons open them (OpenMenuScreen) when they are there.
inline constexpr const char* kEquipmentScreenName = "EquipmentScreen";
inline constexpr const char* kStatsScreenName = "StatsScreen";

/// Activates the screen object called `name` in the scene; when the scene has none, logs so (once
/// per name for the program's run) and does nothing. False when it was not there.
bool OpenMenuScreen(platform::Scene& scene, const std::string& name);

/// The points each menu control adds to "PlayerEngagement" (docs/menu.md).
inline constexpr int kModeButtonPoints = 2;
inline constexpr int kMenuScreenButtonPoints = 1;  // equipment, statistics, settings, leaderboard
inline constexpr int kFeedBackAnswerPoints = 10;

/// The main menu's own widgets under `menu` (its canvas).
struct MainMenu {
  platform::Ref<platform::Object> title;
  /// Each mode of the table that has a button text, in the table's order, with its button.
  std::vector<std::pair<const ModeEntry*, platform::Ref<platform::ui::Button>>> modeButtons;
  /// Every button of the menu, top to bottom: the modes, EQUIPMENT, STATISTICS, SETTINGS, QUIT.
  std::vector<platform::Ref<platform::Object>> buttons;
  platform::Ref<platform::Object> settingsButton;
  platform::Ref<platform::Object> quitButton;
};

/// The title and buttons of the main menu under `menu`, which carries the menu's components
/// (MenuScript with its click, BannerAdScript). The buttons are laid out in one column on a portrait
/// screen and in two (the modes, the rest) on a landscape one. The mode buttons are left for the
/// menu side to wire; the others are wired here.
MainMenu BuildMainMenu(platform::Scene& scene, platform::Object& menu);

/// The settings screen ("SettingsScreen", hidden) on a canvas of its own, opened by `openButton`
/// (which hides nothing: the screen covers the menu and takes every touch). `board` is the board
/// surface's material; the privacy-policy button opens `privacyPolicyAddress`.
void BuildSettingsScreen(platform::Scene& scene, platform::Object& openButton,
                         platform::physics::MaterialId board, const std::string& privacyPolicyAddress);

/// The feedback panel ("FeedBackPanel", hidden) on a canvas of its own, wired to the menu's
/// BannerAdScript, which hides `menu`'s title and buttons while it is open.
void BuildFeedBackPanel(platform::Scene& scene, platform::Object& menu, const MainMenu& parts);

/// The splash scene: the title, the loading bar and SplashScript.
void BuildSplashScene(platform::Scene& scene);

}  // namespace content
