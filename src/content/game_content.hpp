#pragma once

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

  [[nodiscard]] static GameContent Make(const Catalogue& catalogue, platform::PhysicsSystem& physics);
};

/// Build index of the main scene (menu and table).
inline constexpr int kMainSceneIndex = 0;

/// Adds the game's scenes to the engine's build, in order. `content` must outlive the engine's
/// scenes.
void AddScenes(platform::Engine& engine, const GameContent& content);

/// The main scene's steps: the camera with the menu side, the menu, the match screen.
void BuildMainScene(platform::Scene& scene, const GameContent& content);

}  // namespace content
