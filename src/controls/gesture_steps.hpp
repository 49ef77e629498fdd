#pragma once

// The arithmetic the table's gestures share, whichever component reads the fingers (the match's
// touch controller and the tutorial): cutting a finger's movement, the striker's step along its
// baseline past the pucks in its way, and the pinch's zoom of the camera rig.

#include <cstddef>
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/object.hpp"

namespace platform {
class PhysicsSystem;
namespace input {
struct Touch;
}
}  // namespace platform

namespace controls {

/// `value` cut to ±`limit`.
[[nodiscard]] float ClampPixels(float value, float limit);

/// Turns the object about `pivot` and `axis` by `degrees`, when it is there.
void RotateAbout(const platform::Ref<platform::Object>& ref, glm::vec3 pivot, glm::vec3 axis, float degrees);
/// Moves the object by `delta` in world space, when it is there.
void MoveBy(const platform::Ref<platform::Object>& ref, glm::vec3 delta);

/// How far (world units along +x) a striker of `radius` at `at` moves along its baseline, between
/// the ends `low` and `high` (x), for a finger's step of `f`: cut at the ends, then pushed on past
/// every puck it would land on, a hundredth at a time per puck the overlap query finds (at most
/// `maxFound` colliders a query, or all of them without a limit). A step that would end past an end
/// is 0: the striker stays put.
[[nodiscard]] float BaselineStep(platform::PhysicsSystem& physics, glm::vec3 at, float f, float radius,
                                 float low, float high, std::optional<size_t> maxFound);

/// The camera rig a pinch moves: the camera, its resting pose, the zoom anchor and the camera's
/// follower, and how far the resting pose may be from the anchor.
struct PinchRig {
  platform::Object* camera = nullptr;
  platform::Object* dummyCamera = nullptr;
  platform::Object* zoomController = nullptr;
  platform::Object* followStriker = nullptr;
  /// No zoom step that would take the resting pose farther than this from the anchor.
  float reach = 4.0f;
  /// No zoom at all while the resting pose is farther than this from the anchor.
  float giveUp = 5.0f;
};

/// One frame of two fingers: a finger landing takes their distance (layout pixels: screen pixels
/// over `scale`) as the start; moving fingers zoom the rig along its view, spreading them zooms in,
/// at most 0.2 a frame and by the spreading's speed. `zoomDist` is the fingers' last distance.
void PinchStep(float& zoomDist, const platform::input::Touch& first, const platform::input::Touch& second,
               float scale, float frameSeconds, const PinchRig& rig);

}  // namespace controls
