#include "content/board_template.hpp"

#include <string>

#include "content/surface_mesh.hpp"
#include "content/table_layout.hpp"
#include "match/board_features.hpp"
#include "match/floor_script.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {

using platform::Object;
namespace physics = platform::physics;
namespace tags = match::tags;

namespace {

/// Board-local height of a resting piece's centre.
constexpr float kPieceCentreY = match::kRestHeight - match::kBoardHeight;

std::string Name(const char* what, int index) { return std::string(what) + ":" + std::to_string(index); }

Object& Child(Object& parent, const char* name, std::string_view tag, glm::vec3 localPosition) {
  Object& child = parent.GetScene().CreateObject(name, &parent);
  child.SetTag(std::string(tag));
  child.GetTransform().SetLocalPosition(localPosition);
  return child;
}

platform::Collider& AddCollider(Object& object, physics::Shape shape, physics::MaterialId material, bool trigger = false) {
  auto& collider = object.AddComponent<platform::Collider>();
  collider.shape = std::move(shape);
  collider.material = material;
  collider.isTrigger = trigger;
  return collider;
}

void AddLook(Object& object, std::string mesh) {
  object.AddComponent<platform::render::MeshRenderer>().mesh = std::move(mesh);
}

void BuildBoard(Object& root, const BoardSpec& spec, int index, const TableMaterials& materials) {
  const TableLayout layout = TableLayout::For(spec);
  root.SetTag(std::string(tags::kFullBoard));
  auto& features = root.AddComponent<match::BoardFeatures>();
  features.boardDimen = spec.boardDimen;
  features.difficulty = spec.difficulty;
  features.pocketDiameter = spec.pocketDiameter;
  features.scoreBonus = spec.scoreBonus;
  features.sweepOffset = spec.sweepOffset;
  features.sweepAngle = spec.sweepAngle;
  features.forceAccuracy = spec.forceAccuracy;

  Object& surface = Child(root, "PlayingSurface", tags::kPlayingSurface, {0.0f, 0.0f, 0.0f});
  AddCollider(surface, MakeSurfaceMesh(layout), materials.board);
  AddLook(surface, Name("board-surface", index));

  Object& thickness = Child(root, "BoardThickness", tags::kBoardThickness, {0.0f, -0.15f, 0.0f});
  AddLook(thickness, Name("board-body", index));

  const float baselineZ = layout.PlayerBaselineZ();
  Child(root, "PlayerRegion", tags::kPlayerRegion, {0.0f, kPieceCentreY, baselineZ});
  Child(root, "BotRegion", tags::kBotRegion, {0.0f, kPieceCentreY, -baselineZ});

  Object& boundaries = Child(root, "Boundaries", tags::kBoundaries, {0.0f, kPieceCentreY, baselineZ});
  Child(boundaries, "BaselineLeftEnd", tags::kUntagged, {-layout.baselineHalfLength, 0.0f, 0.0f});
  Child(boundaries, "BaselineRightEnd", tags::kUntagged, {layout.baselineHalfLength, 0.0f, 0.0f});

  // Break sensors: a thin upright trigger in each hole. A puck touches one only once its centre is
  // over the hole, that is, once it is really falling in.
  Object& markers = Child(root, "DummyPockets", tags::kDummyPockets, {0.0f, 0.0f, 0.0f});
  for (int pocket = 0; pocket < 4; ++pocket) {
    const glm::vec2 at = layout.PocketCentre(pocket);
    Object& marker = Child(markers, ("PocketMarker" + std::to_string(pocket)).c_str(), tags::kUntagged,
                           {at.x, kPieceCentreY, at.y});
    AddCollider(marker, physics::CylinderShape{.radius = 0.05f, .halfHeight = 0.2f}, materials.rail, true);
    marker.AddComponent<match::PocketScript2>();
  }

  // The camera-control objects: the player's view from behind the baseline, looking at the board.
  Object& cameraControls = Child(root, "CameraControls", tags::kCameraControls, {0.0f, 0.0f, 0.0f});
  const glm::vec3 viewPoint{0.0f, 7.2f, baselineZ - 5.6f};
  const glm::vec3 lookDown{52.0f, 0.0f, 0.0f};
  Object& dummyCamera = Child(cameraControls, "DummyCamera", tags::kUntagged, viewPoint);
  dummyCamera.GetTransform().SetLocalEulerAngles(lookDown);
  Object& zoom = Child(cameraControls, "ZoomController", tags::kUntagged, viewPoint);
  zoom.GetTransform().SetLocalEulerAngles(lookDown);
  Object& follow = Child(cameraControls, "FollowStriker", tags::kUntagged, viewPoint);
  follow.GetTransform().SetLocalEulerAngles(lookDown);
  Child(cameraControls, "VerticalMovement", tags::kUntagged, viewPoint);
  Child(cameraControls, "VerticalMovement2", tags::kUntagged, viewPoint);

  // The pockets as the opponent's search sees them: a trigger in each mouth at the pieces' height.
  for (int pocket = 0; pocket < 4; ++pocket) {
    const glm::vec2 at = layout.PocketCentre(pocket);
    Object& mouth = Child(root, ("Pocket" + std::to_string(pocket)).c_str(), tags::kPocket, {at.x, kPieceCentreY, at.y});
    AddCollider(mouth, physics::CylinderShape{.radius = 0.12f, .halfHeight = 0.04f}, materials.rail, true);
  }

  // Rails: their inner faces bound the playing surface; they reach well below it so nothing leaks.
  const float half = layout.surfaceHalf;
  const float w = layout.railWidth;
  const float railCentreY = (layout.railTop - layout.railDepth) * 0.5f;
  const float railHalfHeight = (layout.railTop + layout.railDepth) * 0.5f;
  const float railHalfLength = half + w;
  const struct {
    const char* name;
    glm::vec3 centre;
    glm::vec3 halfExtents;
  } rails[4] = {
      {"RailNear", {0.0f, railCentreY, -(half + w * 0.5f)}, {railHalfLength, railHalfHeight, w * 0.5f}},
      {"RailFar", {0.0f, railCentreY, half + w * 0.5f}, {railHalfLength, railHalfHeight, w * 0.5f}},
      {"RailLeft", {-(half + w * 0.5f), railCentreY, 0.0f}, {w * 0.5f, railHalfHeight, railHalfLength}},
      {"RailRight", {half + w * 0.5f, railCentreY, 0.0f}, {w * 0.5f, railHalfHeight, railHalfLength}},
  };
  for (const auto& rail : rails) {
    Object& object = Child(root, rail.name, tags::kBoardBorder, rail.centre);
    AddCollider(object, physics::BoxShape{rail.halfExtents}, materials.rail);
    AddLook(object, Name("board-rail", index));
  }

  // The tray under the pockets, and on it the pocket sensors where pocketed bodies land.
  const float trayY = -layout.trayDepth;
  Object& tray = Child(root, "PocketTray", tags::kBoardBottom, {0.0f, trayY - 0.05f, 0.0f});
  AddCollider(tray, physics::BoxShape{{half + w, 0.05f, half + w}}, materials.floor);
  for (int pocket = 0; pocket < 4; ++pocket) {
    const glm::vec2 at = layout.PocketCentre(pocket);
    Object& sensor = Child(root, ("PocketSensor" + std::to_string(pocket)).c_str(), tags::kUntagged,
                           {at.x, trayY + 0.02f, at.y});
    AddCollider(sensor, physics::BoxShape{{0.45f, 0.02f, 0.45f}}, materials.floor);
    sensor.AddComponent<match::PocketScript>();
    AddLook(sensor, Name("pocket-net", index));
  }

  // The floor below the table, wide enough to catch anything that flies off.
  Object& floor = Child(root, "Floor", tags::kUntagged, {0.0f, layout.floorY - 0.5f, 0.0f});
  AddCollider(floor, physics::BoxShape{{40.0f, 0.5f, 40.0f}}, materials.floor);
  floor.AddComponent<match::FloorScript>();
}

}  // namespace

platform::Template MakeBoardTemplate(const BoardSpec& spec, int index, const TableMaterials& materials) {
  platform::Template board;
  board.name = "CarromBoard" + std::to_string(index);
  board.position = {0.0f, match::kBoardHeight, 0.0f};
  board.build = [spec, index, materials](Object& root) { BuildBoard(root, spec, index, materials); };
  return board;
}

}  // namespace content
