#pragma once

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace platform {
class Collider;
class RigidBody;
}  // namespace platform

namespace match {

/// Where the table and the room around it are (world units), set by the board's builder. The
/// defaults are the standard table's.
struct TableRoom {
  /// Top of the floor and half its side; the room's walls stand along its edges.
  float floorTop = 0.0f;
  float roomHalfSize = 25.0f;
  /// Top of the playing surface and half its side (the rails' inner faces).
  float surfaceTop = 2.661f;
  float surfaceHalfSize = 3.7f;
  /// The frame around the surface: its top and the half side of its outer edge.
  float frameTop = 2.911f;
  float frameHalfSize = 4.3f;
};

/// The floor below the table: it catches the pieces that leave the table and holds them still, and
/// puts the pucks back near the centre once everything has stopped. A striker that leaves the table
/// stays where it landed until the next placement lifts it.
///
/// It also makes sure no piece is lost: a puck that comes to rest on the frame, or is stuck under
/// the playing surface without having been pocketed, is held and returned as a puck on the floor
/// is; a body found beyond the room's walls or below its floor is put back on the floor, and that
/// is logged as a fault.
class FloorScript : public platform::Component {
 public:
  /// Pucks that landed and wait to be returned, each once, in landing order.
  std::vector<platform::Ref<platform::Collider>> outOfBoardPucks;
  platform::Ref<platform::Object> allPucks;
  platform::Ref<platform::Object> striker;
  bool isWaiting = false;
  TableRoom room;

  /// The return pass (started by name when a puck lands). Despite the shared name it is not the
  /// controller's wait after a stroke: it waits for the table to rest, then returns the held pucks.
  platform::Routine WaitForAllCoinsToStop();
  /// Puts one held puck back on the table, laid flat at a free spot near the centre (the same return
  /// as the controller's ResetPuck, searching the whole table for the spot).
  void resetPuck(platform::Collider& other);

  /// A piece that stays this long (game seconds) on the frame is taken off it.
  static constexpr float kFrameSeconds = 0.5f;
  /// An active puck under the playing surface this long has been lost inside the table (a pocketed
  /// one touches the sensor plate in a tenth of a second and is taken off the board).
  static constexpr float kUnderSurfaceSeconds = 1.0f;

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnContact(const platform::Contact& contact) override;

 private:
  /// The puck set and striker may be replaced (the equipment screen): look them up again when gone.
  void FindTable();
  /// Holds a puck off the table: frozen where it is and listed for the next return pass.
  void HoldOffTable(platform::RigidBody& puck);
  /// A puck waiting in the list or being returned by the running pass.
  [[nodiscard]] bool IsHeld(const platform::Ref<platform::Collider>& puck) const;
  /// Looks after one piece of the table (see the class comment).
  void Watch(platform::RigidBody& body, bool isStriker);
  /// Puts a body that has left the room back on the floor, and reports it.
  void Recover(platform::RigidBody& body, bool isStriker);

  /// The pucks of the running return pass.
  std::vector<platform::Ref<platform::Collider>> returning_;
  /// How long each piece has been on the frame or under the surface, continuously (game seconds).
  struct Stay {
    platform::Ref<platform::Object> piece;
    float onFrame = 0.0f;
    float underSurface = 0.0f;
  };
  std::vector<Stay> stays_;
};

}  // namespace match
