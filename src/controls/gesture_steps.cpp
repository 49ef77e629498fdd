#include "controls/gesture_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"

namespace controls {

using platform::Object;
using platform::input::TouchPhase;

namespace {

/// Pinch zoom: largest step per frame (world units).
constexpr float kMaxZoomStep = 0.2f;
/// How much further the striker is pushed past each puck in its way (world units).
constexpr float kPuckStep = 0.01f;
/// The overlap queries' buffer when the caller sets a limit (the match's is 9).
constexpr size_t kLimitedBuffer = 16;

float SignOf(float value) {
  return value < 0.0f ? -1.0f : 1.0f;
}

void MoveAlongView(Object* object, float distance) {
  if (object != nullptr)
    object->GetTransform().TranslateWorld(object->GetTransform().Forward() * distance);
}

}  // namespace

float ClampPixels(float value, float limit) {
  return std::abs(value) > limit ? std::copysign(limit, value) : value;
}

void RotateAbout(const platform::Ref<Object>& ref, glm::vec3 pivot, glm::vec3 axis, float degrees) {
  if (Object* object = ref.Get())
    object->GetTransform().RotateAround(pivot, axis, degrees);
}

void MoveBy(const platform::Ref<Object>& ref, glm::vec3 delta) {
  if (Object* object = ref.Get())
    object->GetTransform().TranslateWorld(delta);
}

float BaselineStep(platform::PhysicsSystem& physics, glm::vec3 at, float f, float radius, float low,
                   float high, std::optional<size_t> maxFound) {
  const auto outside = [low, high](float x) { return x < low || x > high; };
  if (at.x + f < low) {
    f = low - at.x;
  } else if (at.x + f > high) {
    f = high - at.x;
  }
  if (f != 0.0f) {
    // Past every puck in the way, a hundredth at a time per puck found. Once past the end the
    // striker stays put this frame whatever more pucks there are, so the search stops there.
    std::array<platform::Ref<platform::Collider>, kLimitedBuffer> buffer;
    std::vector<platform::Ref<platform::Collider>> all;
    for (;;) {
      const glm::vec3 centre{at.x + f, match::kRestHeight, at.z};
      std::span<platform::Ref<platform::Collider>> found;
      if (maxFound) {
        const size_t size = std::min(*maxFound, buffer.size());
        found = std::span(buffer.data(), static_cast<size_t>(physics.OverlapSphere(
                                             centre, radius, std::span(buffer.data(), size))));
      } else {
        all = physics.OverlapSphereAll(centre, radius);
        found = std::span(all);
      }
      bool anyPuck = false;
      for (const platform::Ref<platform::Collider>& ref : found) {
        platform::Collider* collider = ref.Get();
        if (collider != nullptr && match::tags::IsPuck(collider->GetObject().Tag())) {
          f += kPuckStep * SignOf(f);
          anyPuck = true;
        }
      }
      if (!anyPuck || outside(at.x + f))
        break;
    }
  }
  return outside(at.x + f) ? 0.0f : f;
}

void PinchStep(float& zoomDist, const platform::input::Touch& first, const platform::input::Touch& second,
               float scale, float frameSeconds, const PinchRig& rig) {
  // The fingers' distance in layout pixels.
  const float d = glm::distance(first.position, second.position) / scale;
  if (first.phase == TouchPhase::Began || second.phase == TouchPhase::Began) {
    zoomDist = d;
    return;
  }
  if (first.phase != TouchPhase::Moved && second.phase != TouchPhase::Moved)
    return;
  const float diff = d - zoomDist;
  // Spreading speed in thousands of pixels per second, capped; a frame of no length counts as fast.
  float t = diff != 0.0f ? kMaxZoomStep : 0.0f;
  if (frameSeconds > 0.0f)
    t = std::min(std::abs(diff / frameSeconds) / 1000.0f, kMaxZoomStep);
  Object* dummy = rig.dummyCamera;
  Object* anchor = rig.zoomController;
  if (t < 0.0001f || dummy == nullptr || anchor == nullptr) {
    zoomDist = d;
    return;
  }
  if (glm::distance(dummy->GetTransform().Position(), anchor->GetTransform().Position()) > rig.giveUp) {
    zoomDist = d;
    return;
  }
  const float step = t * SignOf(diff);  // spreading the fingers zooms in
  const glm::vec3 q = dummy->GetTransform().Position() + dummy->GetTransform().Forward() * step;
  if (glm::distance(q, anchor->GetTransform().Position()) > rig.reach)
    return;
  MoveAlongView(rig.camera, step);
  MoveAlongView(dummy, step);
  MoveAlongView(rig.followStriker, step);
  zoomDist = d;
}

}  // namespace controls
