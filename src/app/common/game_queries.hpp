#pragma once

#include <string_view>

namespace platform {
class Engine;
namespace render {
class Camera;
}
}  // namespace platform

namespace match {
class GameManager;
class TurnCamera;
}  // namespace match

namespace controls {
class TutorialScript2;
}

namespace app {

// What the tools that drive the game from outside (screenshots, the touch demo, benchmarks, tests)
// look up in the current scene each time they ask; null when the scene has none.

/// The match controller that runs the current match (active and enabled).
[[nodiscard]] match::GameManager* RunningMatch(platform::Engine& engine);
/// The match controller enabled on the playing striker, whichever mode it is: from the moment the
/// menu side enables it, its activation included; null before a mode starts.
[[nodiscard]] match::GameManager* EnabledMatch(platform::Engine& engine);
/// Picks the mode named `name` on the menu as its button does: its flag setter, then the glide to
/// the table. False, with a message, when the scene has no menu side or no mode has that name.
[[nodiscard]] bool LaunchMode(platform::Engine& engine, std::string_view name);
/// The tutorial while it runs (active and enabled).
[[nodiscard]] controls::TutorialScript2* RunningTutorial(platform::Engine& engine);
/// The menu side on the main camera.
[[nodiscard]] match::TurnCamera* MenuSide(platform::Engine& engine);
/// The scene's main camera.
[[nodiscard]] platform::render::Camera* MainCamera(platform::Engine& engine);

}  // namespace app
