#pragma once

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

namespace app {

// What the tools that drive the game from outside (screenshots, the touch demo, benchmarks, tests)
// look up in the current scene each time they ask; null when the scene has none.

/// The match controller that runs the current match (active and enabled).
[[nodiscard]] match::GameManager* RunningMatch(platform::Engine& engine);
/// The menu side on the main camera.
[[nodiscard]] match::TurnCamera* MenuSide(platform::Engine& engine);
/// The scene's main camera.
[[nodiscard]] platform::render::Camera* MainCamera(platform::Engine& engine);

}  // namespace app
