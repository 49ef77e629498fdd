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
             bool castShadows = true, bool receiveShadows = true) {
  auto material = std::make_shared<render::Material>();
  material->shader = render::kLitShader;
  material->texture = std::move(texture);
  material->SetVector(render::kShineProperty, glm::vec4(shine, 0.0f, 0.0f, 0.0f));
  material->SetVector(render::kTilingProperty, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
  auto& renderer = object.AddComponent<render::MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.material = std::move(material);
  renderer.castShadows = castShadows;
  renderer.receiveShadows = receiveShadows;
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
  // It casts, so that no patch of light falls through the hole onto the floor; it receives none,
  // lit as if by the light falling through the hole, so that the net shows in it.
  AddLook(object, PocketNetName(board), PocketNetName(board), kNetShine, true, false);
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

void AddAimLineLook(render::LineRenderer& line) {
  line.width = kAimLineWidth;
  line.material = std::make_shared<render::Material>();
  line.material->shader = render::kAimArrowShader;
  line.material->color = kAimLineColour;
  line.material->SetVector(render::kAimOutlineProperty, glm::vec4(kAimLineRimColour, kAimLineRimPixels));
}

void AddTableLight(platform::Object& board) {
  platform::Object& sun = board.GetScene().CreateObject("TableLight", &board);
  // From above the left and a little from the player's side: travelling down and to the right
  // (+x), a little away from the player (+z). Low enough that each piece's shadow reaches out from
  // under it on its right, where the player sees it; from the side and behind the player, so that
  // the varnished rails do not mirror it into the player's view.
  const glm::vec3 travel = glm::normalize(glm::vec3(0.62f, -1.0f, 0.12f));
  sun.GetTransform().SetLocalRotation(glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), travel));
  auto& light = sun.AddComponent<render::DirectionalLight>();
  light.castShadows = true;
  light.intensity = 1.05f;
  // The table, the pieces carried above it and the floor the board's shadow falls on (world units).
  light.shadowRegionMin = {-6.0f, 0.0f, -6.0f};
  light.shadowRegionMax = {6.0f, 3.4f, 6.0f};
}

}  // namespace content::visuals
