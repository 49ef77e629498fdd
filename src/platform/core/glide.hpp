#pragma once

// The game's glides: each frame (or each wait) an object closes a fixed share of the way that is
// left to its target, so it slows down as it comes near, and it is put exactly on the target once
// the next step would land close enough. The camera's moves, the striker's carrying and the
// opponent's approach are all glides of this kind; they differ only in the share per step and in
// whether a step that lands exactly at the snap distance counts as arrived.

#include <glm/glm.hpp>

#include "platform/core/transform.hpp"

namespace platform {

/// When a glide's step counts as arrived.
enum class GlideSnap {
  kCloserThan,  ///< the step lands strictly closer than the snap distance
  kWithin,      ///< the step lands at the snap distance or closer
};

/// Moves `transform` by `fraction` (0 to 1) of the way from where it is to `target`. When that
/// step would land within `snapDistance` of the target (see GlideSnap), the transform is put exactly
/// on the target instead and the result is true: the glide has arrived.
inline bool GlideStep(Transform& transform, glm::vec3 target, float fraction, float snapDistance = 0.01f,
                      GlideSnap snap = GlideSnap::kCloserThan) {
  const glm::vec3 from = transform.Position();
  const glm::vec3 next = from + (target - from) * fraction;
  const float left = glm::distance(next, target);
  if (snap == GlideSnap::kWithin ? left <= snapDistance : left < snapDistance) {
    transform.SetPosition(target);
    return true;
  }
  transform.SetPosition(next);
  return false;
}

}  // namespace platform
