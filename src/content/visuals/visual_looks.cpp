#include "content/visuals/visual_looks.hpp"

#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/core/scene.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content::visuals {

namespace render = platform::render;

namespace {

/// Each renderer gets its own material: the game may tint one piece without touching the others.
void AddLook(platform::Object& object, std::string mesh, std::string texture, float shine,
             bool castShadows = true) {
  auto material = std::make_shared<render::Material>();
  material->shader = render::kLitShader;
  material->texture = std::move(texture);
  material->SetVector(render::kShineProperty, glm::vec4(shine, 0.0f, 0.0f, 0.0f));
  material->SetVector(render::kTilingProperty, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
  auto& renderer = object.AddComponent<render::MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.material = std::move(material);
  renderer.castShadows = castShadows;
}

}  // namespace

void AddSurfaceLook(platform::Object& object, int board) {
  AddLook(object, BoardSurfaceName(board), BoardSurfaceName(board), kSurfaceShine);
}

void AddBodyLook(platform::Object& object, int board) {
  AddLook(object, BoardBodyName(board), BoardFrameName(board), kBodyShine);
}

void AddRailLook(platform::Object& object, int board, RailSide side) {
  AddLook(object, BoardRailName(board, side), BoardFrameName(board), kFrameShine);
}

void AddPocketNetLook(platform::Object& object, int board) {
  // Inside the board's shadow anyway; casting would only darken the pocketed pieces twice.
  AddLook(object, PocketNetName(board), PocketNetName(board), kNetShine, false);
}

void AddFloorLook(platform::Object& object) {
  AddLook(object, kRoomFloorName, kRoomFloorName, kFloorShine, false);
}

void AddStrikerLook(platform::Object& object, const StrikerSpec& striker, int index) {
  AddLook(object, StrikerName(index), StrikerFaceName(index), striker.look.shine);
}

void AddPuckLook(platform::Object& object, const PuckSetSpec& set, int index, PuckColour colour) {
  AddLook(object, PuckName(colour, index), PuckFaceName(colour, index), set.look.shine);
}

void AddTableLight(platform::Object& board) {
  platform::Object& sun = board.GetScene().CreateObject("TableLight", &board);
  // Travelling down and away from the player (+z), a little to the right (+x).
  const glm::vec3 travel = glm::normalize(glm::vec3(0.3f, -1.0f, 0.45f));
  sun.GetTransform().SetLocalRotation(glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), travel));
  auto& light = sun.AddComponent<render::DirectionalLight>();
  light.castShadows = true;
  light.intensity = 1.05f;
  // The table, the pieces carried above it and the floor the board's shadow falls on (world units).
  light.shadowRegionMin = {-6.0f, 0.0f, -6.0f};
  light.shadowRegionMax = {6.0f, 3.4f, 6.0f};
}

}  // namespace content::visuals
