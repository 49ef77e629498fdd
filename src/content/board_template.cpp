#include "content/board_template.hpp"

#include <spdlog/spdlog.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "audio/sound_clips.hpp"
#include "content/board_geometry.hpp"
#include "content/visuals/board_meshes.hpp"
#include "content/visuals/visual_assets.hpp"
#include "content/visuals/visual_looks.hpp"
#include "match/board_features.hpp"
#include "match/floor_script.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/transform.hpp"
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

platform::Collider& AddCollider(Object& object, physics::Shape shape, physics::MaterialId material,
                                bool trigger = false) {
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

/// The source a rail or the pockets' bottom sounds through when a piece strikes it.
void AddContactSound(Object& object, const char* clip) {
  auto& source = object.AddComponent<platform::audio::AudioSource>();
  source.clip = clip;
  source.mixerGroup = "ClickSound";
  source.spatial = true;
}

// ---- The pockets as the opponent's search sees them ----------------------------------------------
//
// The search decides that a puck goes in when the puck, swept along the line it would be pushed,
// meets a "Pocket" collider before anything else; a rebound when a puck-sized sphere cast along the
// rebound meets one. What goes in on this table was measured (docs/opponent.md, section 6): a puck
// falls when the line it really runs passes within about 0.08 of the hole's centre, so the mouth is
// as narrow as a puck-sized sweep allows and two guards narrow it further. Pieces lie on the
// surface with their centres 0.035 above it (kRestHeight); world units throughout.

/// The "Pocket" object of each pocket stands on the hole's axis this far under the surface and
/// carries the mouth, a thin upright trigger cylinder reaching up through the pieces' height. A puck
/// swept toward the pocket touches it when its line passes within the puck's radius (0.16) and this
/// of the centre before a pocket back stops it; so does the rebound's puck-sized sphere, which dips
/// below the surface: the hole's walls, whose top edges would stop it first, belong to the board's
/// body, which the search hides.
constexpr float kPocketDepth = 0.015f;
constexpr float kMouthRadius = 0.006f;
constexpr float kMouthHalfHeight = 0.09f;  // up to 0.005 above a lying piece's top
/// Two guards per pocket, thin untagged triggers at the pieces' height, kGuardDistance from the
/// centre and kGuardAngle either side of the diagonal into the board: a puck (or the rebound's
/// sphere) whose line passes farther than about 0.06 from the middle of what goes in touches a
/// guard before the mouth, and the search does not take it for a pocketed shot.
constexpr float kGuardDistance = 0.3f;
constexpr float kGuardAngle = 50.0f;  // degrees
constexpr float kGuardRadius = 0.005f;
constexpr float kGuardHalfHeight = 0.04f;
/// The pocket markers: thin upright triggers on the holes' axes at the pieces' height. Thinner than
/// the mouths, so a sweep along the surface meets the mouth first; a puck falling into the hole
/// still passes through its marker (the hole's walls hold its centre within 0.063 of the axis).
constexpr float kMarkerRadius = 0.003f;
constexpr float kMarkerHalfHeight = 0.2f;

/// The pocket markers under "DummyPockets", one per pocket at the hole's centre and the pieces'
/// height, each with a break sensor. The group itself stands on the first marker: the pocket-aimed
/// choice measures distances to every object of the group, its own included.
void AddPocketMarkers(const Placed& root, const BoardGeometry& geometry, const TableMaterials& materials) {
  const glm::vec3 first = geometry.pockets[0].centre;
  const Placed markers =
      Child(root, "DummyPockets", tags::kDummyPockets, {first.x, match::kRestHeight, first.z});
  for (size_t pocket = 0; pocket < geometry.pockets.size(); ++pocket) {
    const glm::vec3 at = geometry.pockets[pocket].centre;
    Object& marker = Child(markers, "PocketMarker" + std::to_string(pocket), tags::kUntagged,
                           {at.x, match::kRestHeight, at.z})
                         .object;
    AddCollider(marker, physics::CylinderShape{.radius = kMarkerRadius, .halfHeight = kMarkerHalfHeight},
                materials.pocket, true);
    marker.AddComponent<match::PocketScript2>();
  }
}

/// The "Pocket" objects, one per pocket: the mouth, and the two guards as untagged children.
void AddPocketMouths(const Placed& root, const BoardGeometry& geometry, const TableMaterials& materials) {
  for (size_t pocket = 0; pocket < geometry.pockets.size(); ++pocket) {
    const glm::vec3 centre = geometry.pockets[pocket].centre;
    const Placed placed = Child(root, "Pocket" + std::to_string(pocket), tags::kPocket,
                                {centre.x, root.at.y - kPocketDepth, centre.z});
    Object& mouth = placed.object;
    AddCollider(mouth, physics::CylinderShape{.radius = kMouthRadius, .halfHeight = kMouthHalfHeight},
                materials.pocket, true);
    const glm::vec3 at{centre.x, match::kRestHeight, centre.z};
    const glm::vec2 intoBoard = -glm::normalize(glm::vec2(centre.x, centre.z));
    for (const float side : {1.0f, -1.0f}) {
      const float turn = glm::radians(side * kGuardAngle);
      const glm::vec2 d(intoBoard.x * std::cos(turn) - intoBoard.y * std::sin(turn),
                        intoBoard.x * std::sin(turn) + intoBoard.y * std::cos(turn));
      const std::string name = "PocketGuard" + std::to_string(pocket) + (side > 0.0f ? "L" : "R");
      Object& guard =
          Child(placed, name, tags::kUntagged, at + kGuardDistance * glm::vec3(d.x, 0.0f, d.y)).object;
      AddCollider(guard, physics::CylinderShape{.radius = kGuardRadius, .halfHeight = kGuardHalfHeight},
                  materials.pocket, true);
    }
  }
}

void BuildBoard(Object& rootObject, const BoardSpec& entry, int index, const BoardGeometry& geometry,
                float surfaceTop, const TableMaterials& materials) {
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

  Object& surface = Child(root, "PlayingSurface", tags::kPlayingSurface, {0.0f, surfaceTop, 0.0f}).object;
  physics::TriangleMeshShape mesh;
  mesh.indices = geometry.surface.indices;
  for (const glm::vec3 vertex : geometry.surface.vertices)
    mesh.vertices.push_back(vertex - glm::vec3(0.0f, surfaceTop, 0.0f));
  AddCollider(surface, std::move(mesh), materials.board);
  visuals::AddSurfaceLook(surface, index);

  // The board's body: its look, and the walls lining the holes through it (below).
  const Placed thickness = Child(root, "BoardThickness", tags::kBoardThickness,
                                 {0.0f, surfaceTop - visuals::kBoardBodyDrop, 0.0f});
  visuals::AddBodyLook(thickness.object, index);

  Child(root, "PlayerRegion", tags::kPlayerRegion, geometry.playerSpot);
  Child(root, "BotRegion", tags::kBotRegion, geometry.opponentSpot);
  const Placed boundaries = Child(root, "Boundaries", tags::kBoundaries, geometry.playerSpot);
  Child(boundaries, "BaselineLeftEnd", tags::kUntagged, geometry.playerBaselineEnds[0]);
  Child(boundaries, "BaselineRightEnd", tags::kUntagged, geometry.playerBaselineEnds[1]);

  AddPocketMarkers(root, geometry, materials);

  // The camera-control objects, in the order the match controller takes them. The resting view
  // looks down 70 degrees at the point of the surface 1 unit past the board's centre, from 10 units
  // away: it stands 9.4 above the surface, over the player's baseline. With the camera's lens
  // (controls/view_framing.hpp: 60 degrees high, at least 58 wide) the whole board and its four
  // pockets are in the picture on a portrait phone and on a landscape window, the baseline in the
  // lower third and, in portrait, left of the force slider. The zoom anchor is 1.5 units ahead
  // along the view, so a pinch can come 5.5 units closer or go 2.5 back. The two tilt references
  // stand level, facing +z (the stroke direction), 7 units short of the board's centre, which is
  // thus the tilt pivot.
  const Placed cameraControls =
      Child(root, "CameraControls", tags::kCameraControls, {0.0f, surfaceTop, 0.0f});
  const glm::vec3 viewAngles{kTableViewPitchDegrees, 0.0f, 0.0f};
  const glm::vec3 viewForward = platform::QuatFromEuler(viewAngles) * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 viewPoint = glm::vec3(0.0f, surfaceTop, 1.0f) - 10.0f * viewForward;
  const glm::vec3 tiltReference{0.0f, viewPoint.y, -7.0f};
  const std::pair<const char*, glm::vec3> controls[] = {{"DummyCamera", viewPoint},
                                                        {"ZoomController", viewPoint + 1.5f * viewForward},
                                                        {"FollowStriker", viewPoint}};
  for (const auto& [name, at] : controls) {
    Child(cameraControls, name, tags::kUntagged, at).object.GetTransform().SetLocalEulerAngles(viewAngles);
  }
  Child(cameraControls, "VerticalMovement", tags::kUntagged, tiltReference);
  Child(cameraControls, "VerticalMovement2", tags::kUntagged, tiltReference);

  AddPocketMouths(root, geometry, materials);

  const char* railNames[] = {"RailNear", "RailFar", "RailLeft", "RailRight"};
  for (size_t i = 0; i < geometry.rails.size(); ++i) {
    Object& rail = AddBox(root, railNames[i], tags::kBoardBorder, geometry.rails[i], materials.rail);
    AddContactSound(rail, audio::kRailClip);
    visuals::AddRailLook(rail, index, static_cast<visuals::RailSide>(i));
  }
  for (size_t pocket = 0; pocket < geometry.pockets.size(); ++pocket) {
    const BoardPocket& p = geometry.pockets[pocket];
    const std::string n = std::to_string(pocket);
    for (size_t b = 0; b < p.backs.size(); ++b) {
      AddBox(root, "PocketBack" + n + "_" + std::to_string(b), tags::kUntagged, p.backs[b], materials.pocket);
    }
    for (size_t w = 0; w < p.walls.size(); ++w) {
      AddBox(thickness, "PocketWall" + n + "_" + std::to_string(w), tags::kUntagged, p.walls[w],
             materials.wall);
    }
    Object& sensor = AddBox(root, "PocketSensor" + n, tags::kUntagged, p.sensor, materials.pocket);
    sensor.AddComponent<match::PocketScript>();
    AddContactSound(sensor, audio::kPocketClip);  // the thud of a puck landing in it
    visuals::AddPocketNetLook(sensor, index);
  }
  Object& tray = AddBox(root, "PocketTray", tags::kBoardBottom, geometry.bottom, materials.pocket);
  AddContactSound(tray, audio::kPocketClip);
  Object& floor = AddBox(root, "Floor", tags::kUntagged, geometry.floor, materials.floor);
  auto& floorScript = floor.AddComponent<match::FloorScript>();
  const BoardBox& rail = geometry.rails[3];  // the +x rail: its inner and outer faces, its top
  floorScript.room = {.floorTop = geometry.floor.centre.y + geometry.floor.halfExtents.y,
                      .roomHalfSize = geometry.floor.halfExtents.x,
                      .surfaceTop = surfaceTop,
                      .surfaceHalfSize = rail.centre.x - rail.halfExtents.x,
                      .frameTop = rail.centre.y + rail.halfExtents.y,
                      .frameHalfSize = rail.centre.x + rail.halfExtents.x};
  visuals::AddFloorLook(floor);
  // The room's walls, unseen: whatever leaves the table stays in the room.
  for (size_t i = 0; i < geometry.roomWalls.size(); ++i) {
    AddBox(root, "RoomWall" + std::to_string(i), tags::kUntagged, geometry.roomWalls[i], materials.floor);
  }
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
  platform::Template board;
  board.name = "CarromBoard" + std::to_string(index);
  board.position = {0.0f, dimensions.surfaceTop, 0.0f};
  // The geometry is worked out when the board is first built (most runs build one or two of the
  // catalogue's boards), then kept for its later builds.
  auto geometry = std::make_shared<std::optional<BoardGeometry>>();
  board.build = [entry, index, dimensions, geometry, materials](Object& root) {
    if (!geometry->has_value()) {
      BoardGeometryResult made = BuildBoardGeometry(dimensions);
      // The catalogue's loader has checked every value the geometry takes from it.
      assert(made.Ok() && "MakeBoardTemplate: a catalogue board's dimensions do not make a table");
      if (!made.Ok())
        spdlog::error("board {} \"{}\": {}", index, entry.name, made.error);
      *geometry = std::move(made.geometry);
    }
    BuildBoard(root, entry, index, **geometry, dimensions.surfaceTop, materials);
  };
  return board;
}

/// The player's striker spot on any board (all boards share the baseline's place).
glm::vec3 PlayerSpot() {
  static const glm::vec3 spot = [] {
    BoardDimensions dimensions;
    dimensions.surfaceTop = match::kBoardHeight;
    return BuildBoardGeometry(dimensions).geometry.playerSpot;
  }();
  return spot;
}

}  // namespace content
