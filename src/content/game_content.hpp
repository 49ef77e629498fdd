#pragma once

#include <string>
#include <vector>

#include "content/catalogue.hpp"
#include "content/table_materials.hpp"
#include "platform/core/scene.hpp"

namespace platform {
class Engine;
class PhysicsSystem;
}  // namespace platform

namespace content {

/// Everything the game builds its scenes from: the catalogue, the shared materials and the
/// templates of every board, striker and puck set, in catalogue order.
struct GameContent {
  Catalogue catalogue;
  TableMaterials materials;
  std::vector<platform::Template> boards;
  std::vector<platform::Template> strikers;
  std::vector<platform::Template> puckSets;
  /// The privacy-policy page the settings screen opens ("privacyPolicy" in assets/links.json; empty,
  /// with a logged reason, when that cannot be read).
  std::string privacyPolicyAddress;

  [[nodiscard]] static GameContent Make(const Catalogue& catalogue, platform::PhysicsSystem& physics);
};

/// Build index of the splash scene, the first of the build.
inline constexpr int kSplashSceneIndex = 0;
/// Build index of the main scene (menu and table), right after the splash.
inline constexpr int kMainSceneIndex = 1;

/// Adds the game's scenes to the engine's build, in order. `content` must outlive the engine's
/// scenes.
void AddScenes(platform::Engine& engine, const GameContent& content);

/// The main scene's steps, all at once: the camera, the menu and its screens; the match screen; the
/// menu side.
void BuildMainScene(platform::Scene& scene, const GameContent& content);

}  // namespace content
