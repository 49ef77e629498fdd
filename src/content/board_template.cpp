#include "content/board_template.hpp"

#include <string>

#include <spdlog/spdlog.h>

#include "content/board_geometry.hpp"
#include "content/visuals/board_meshes.hpp"
#include "content/visuals/visual_assets.hpp"
#include "content/visuals/visual_looks.hpp"
#include "match/board_features.hpp"
#include "match/floor_script.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"

namespace content {

using platform::Object;
namespace physics = platform::physics;
namespace tags = match::tags;

namespace {

/// Positions are given in the table's frame (the world, with the board at rest). The root stands at
/// (0, surface top, 0) without a turn, and so do the groups under it, so a child's local position
/// is its table position less its parent's.
struct Placed {
  Object& object;
  glm::vec3 at;  // table position
};

Placed Child(const Placed& parent, const std::string& name, std::string_view tag, glm::vec3 at) {
  Object& child = parent.object.GetScene().CreateObject(name, &parent.object);
  child.SetTag(std::string(tag));
  child.GetTransform().SetLocalPosition(at - parent.at);
  return {child, at};
}

platform::Collider& AddCollider(Object& object, physics::Shape shape, physics::MaterialId material, bool trigger = false) {
  auto& collider = object.AddComponent<platform::Collider>();
  collider.shape = std::move(shape);
  collider.material = material;
  collider.isTrigger = trigger;
  return collider;
}

/// A box of the geometry as an object of its own under the board, turned by its yaw.
Object& AddBox(const Placed& board, const std::string& name, std::string_view tag, const BoardBox& box,
               physics::MaterialId material) {
  Object& object = Child(board, name, tag, box.centre).object;
  object.GetTransform().SetLocalEulerAngles({0.0f, glm::degrees(box.yaw), 0.0f});
  AddCollider(object, physics::BoxShape{box.halfExtents}, material);
  return object;
}

void BuildBoard(Object& rootObject, const BoardSpec& entry, int index, const BoardGeometry& geometry, float surfaceTop,
                const TableMaterials& materials) {
  const Placed root{rootObject, {0.0f, surfaceTop, 0.0f}};
  Object& board = rootObject;
  board.SetTag(std::string(tags::kFullBoard));
  auto& features = board.AddComponent<match::BoardFeatures>();
  features.boardDimen = entry.boardDimen;
  features.difficulty = entry.difficulty;
  features.pocketDiameter = entry.pocketDiameter;
  features.scoreBonus = entry.scoreBonus;
  features.sweepOffset = entry.sweepOffset;
  features.sweepAngle = entry.sweepAngle;
  features.forceAccuracy = entry.forceAccuracy;
  const float rest = match::kRestHeight;

  Object& surface = Child(root, "PlayingSurface", tags::kPlayingSurface, {0.0f, surfaceTop, 0.0f}).object;
  physics::TriangleMeshShape mesh;
  mesh.indices = geometry.surface.indices;
  for (const glm::vec3 vertex : geometry.surface.vertices) mesh.vertices.push_back(vertex - glm::vec3(0.0f, surfaceTop, 0.0f));
  AddCollider(surface, std::move(mesh), materials.board);
  visuals::AddSurfaceLook(surface, index);

  Object& thickness =
      Child(root, "BoardThickness", tags::kBoardThickness, {0.0f, surfaceTop - visuals::kBoardBodyDrop, 0.0f}).object;
  visuals::AddBodyLook(thickness, index);

  Child(root, "PlayerRegion", tags::kPlayerRegion, geometry.playerSpot);
  Child(root, "BotRegion", tags::kBotRegion, geometry.opponentSpot);
  const Placed boundaries = Child(root, "Boundaries", tags::kBoundaries, geometry.playerSpot);
  Child(boundaries, "BaselineLeftEnd", tags::kUntagged, geometry.playerBaselineEnds[0]);
  Child(boundaries, "BaselineRightEnd", tags::kUntagged, geometry.playerBaselineEnds[1]);

  // Break sensors: a thin upright trigger in each hole. A puck touches one only once its centre is
  // over the hole, that is, once it is really falling in.
  const Placed markers = Child(root, "DummyPockets", tags::kDummyPockets, {0.0f, surfaceTop, 0.0f});
  for (size_t pocket = 0; pocket < geometry.pockets.size(); ++pocket) {
    const glm::vec3 at = geometry.pockets[pocket].centre;
    Object& marker = Child(markers, "PocketMarker" + std::to_string(pocket), tags::kUntagged, {at.x, rest, at.z}).object;
    AddCollider(marker, physics::CylinderShape{.radius = 0.05f, .halfHeight = 0.2f}, materials.pocket, true);
    marker.AddComponent<match::PocketScript2>();
  }

  // The camera-control objects: the player's view from behind the baseline, looking at the board.
  const Placed cameraControls = Child(root, "CameraControls", tags::kCameraControls, {0.0f, surfaceTop, 0.0f});
  const glm::vec3 viewPoint{0.0f, surfaceTop + 7.2f, geometry.playerSpot.z - 5.6f};
  for (const char* name : {"DummyCamera", "ZoomController", "FollowStriker"}) {
    Object& control = Child(cameraControls, name, tags::kUntagged, viewPoint).object;
    control.GetTransform().SetLocalEulerAngles({52.0f, 0.0f, 0.0f});
  }
  Child(cameraControls, "VerticalMovement", tags::kUntagged, viewPoint);
  Child(cameraControls, "VerticalMovement2", tags::kUntagged, viewPoint);

  // The pockets as the opponent's search sees them: a trigger in each mouth at the pieces' height.
  for (size_t pocket = 0; pocket < geometry.pockets.size(); ++pocket) {
    const glm::vec3 at = geometry.pockets[pocket].centre;
    Object& mouth = Child(root, "Pocket" + std::to_string(pocket), tags::kPocket, {at.x, rest, at.z}).object;
    AddCollider(mouth, physics::CylinderShape{.radius = 0.12f, .halfHeight = 0.04f}, materials.pocket, true);
  }

  const char* railNames[] = {"RailNear", "RailFar", "RailLeft", "RailRight"};
  for (size_t i = 0; i < geometry.rails.size(); ++i) {
    Object& rail = AddBox(root, railNames[i], tags::kBoardBorder, geometry.rails[i], materials.rail);
    visuals::AddRailLook(rail, index, static_cast<visuals::RailSide>(i));
  }
  for (size_t pocket = 0; pocket < geometry.pockets.size(); ++pocket) {
    const BoardPocket& p = geometry.pockets[pocket];
    const std::string n = std::to_string(pocket);
    for (size_t b = 0; b < p.backs.size(); ++b) {
      AddBox(root, "PocketBack" + n + "_" + std::to_string(b), tags::kUntagged, p.backs[b], materials.pocket);
    }
    for (size_t w = 0; w < p.walls.size(); ++w) {
      AddBox(root, "PocketWall" + n + "_" + std::to_string(w), tags::kUntagged, p.walls[w], materials.rail);
    }
    Object& sensor = AddBox(root, "PocketSensor" + n, tags::kUntagged, p.sensor, materials.pocket);
    sensor.AddComponent<match::PocketScript>();
    visuals::AddPocketNetLook(sensor, index);
  }
  AddBox(root, "PocketTray", tags::kBoardBottom, geometry.bottom, materials.pocket);
  Object& floor = AddBox(root, "Floor", tags::kUntagged, geometry.floor, materials.floor);
  floor.AddComponent<match::FloorScript>();
  visuals::AddFloorLook(floor);
  visuals::AddTableLight(board);
  PaintBoardPicturesFor(board, entry, index);
}

}  // namespace

BoardDimensions BoardDimensionsOf(const BoardSpec& entry) {
  BoardDimensions dimensions;
  dimensions.surfaceSize = kPlayingSurfaceSize;
  dimensions.surfaceTop = match::kBoardHeight;
  dimensions.pocketDiameter = entry.PocketDiameterWorld();
  dimensions.railWidth = entry.look.frameWidth / kCentimetresPerWorldUnit;
  return dimensions;
}

platform::Template MakeBoardTemplate(const BoardSpec& entry, int index, const TableMaterials& materials) {
  const BoardDimensions dimensions = BoardDimensionsOf(entry);
  BoardGeometryResult made = BuildBoardGeometry(dimensions);
  // The catalogue's loader has checked every value the geometry takes from it.
  assert(made.Ok() && "MakeBoardTemplate: a catalogue board's dimensions do not make a table");
  if (!made.Ok()) spdlog::error("board {} \"{}\": {}", index, entry.name, made.error);
  platform::Template board;
  board.name = "CarromBoard" + std::to_string(index);
  board.position = {0.0f, dimensions.surfaceTop, 0.0f};
  board.build = [entry, index, geometry = std::move(made.geometry), top = dimensions.surfaceTop, materials](Object& root) {
    BuildBoard(root, entry, index, geometry, top, materials);
  };
  return board;
}

/// The player's striker spot on any board (all boards share the baseline's place).
glm::vec3 PlayerSpot() {
  BoardDimensions dimensions;
  dimensions.surfaceTop = match::kBoardHeight;
  return BuildBoardGeometry(dimensions).geometry.playerSpot;
}

}  // namespace content
