#pragma once

// The computer opponent's shot records, which the match controller keeps in its lists; they keep
// the opponent's namespace, bot, though the controller below the opponent holds them.

#include <cstdint>

#include "platform/core/object.hpp"
#include "platform/physics_scene/physics_system.hpp"

namespace bot {

/// A ray hit kept by value: the physics layer's hit (point, normal, distance, collider and body as
/// weak handles). An empty hit has every part zero and no collider.
using RayHit = platform::PhysicsHit;

/// One direction from one striker position in which the striker, swept along it, first meets a puck.
struct PrimarySweep {
  RayHit hit;                  // the dummy striker's sweep test
  glm::vec3 strikerPos{0.0f};  // on the opponent's baseline, at the resting height
  glm::vec3 to{0.0f};          // the horizontal unit stroke direction

  PrimarySweep() = default;
  PrimarySweep(glm::vec3 strikerPosition, glm::vec3 direction, RayHit striker)
      : hit(striker), strikerPos(strikerPosition), to(direction) {}
};

/// The kind of chain a SweepData2 records. The values are the record's stored hitCount, and are
/// what logs and tools print for it.
enum class ShotKind : std::int32_t {
  kDirect = 1,       // striker, own puck, pocket
  kCombination = 2,  // striker, any puck, own puck, pocket
  kRebound = 4,      // striker, own puck, rail, pocket
};

/// The stored value of a kind, as printed in logs.
[[nodiscard]] constexpr int ToInt(ShotKind kind) {
  return static_cast<int>(kind);
}

/// A shot whose chain of contacts ends in a pocket; hitCount tells which kind of chain.
struct SweepData2 {
  RayHit hit;
  RayHit hit2;
  RayHit hit3;
  RayHit hit4;  // always empty
  glm::vec3 strikerPos{0.0f};
  glm::vec3 to{0.0f};
  ShotKind hitCount{};  // 0, no kind, in a default-made record

  SweepData2() = default;
  SweepData2(glm::vec3 strikerPosition, glm::vec3 direction, RayHit first, RayHit second, RayHit third,
             RayHit fourth, ShotKind count)
      : hit(first),
        hit2(second),
        hit3(third),
        hit4(fourth),
        strikerPos(strikerPosition),
        to(direction),
        hitCount(count) {}
};

/// A shot meant to send one own puck toward a pocket, used when no SweepData2 is chosen.
struct SweepData3 {
  RayHit hit;
  glm::vec3 strikerPos{0.0f};
  glm::vec3 to{0.0f};
  glm::vec3 pocketDir{0.0f};  // contact point minus the chosen pocket marker's position
  platform::Ref<platform::Object> puck;
  float pocketDist = 0.0f;  // puck to the chosen pocket marker; 0 until chosen

  SweepData3() = default;
  SweepData3(glm::vec3 strikerPosition, glm::vec3 direction, RayHit striker,
             platform::Ref<platform::Object> target, float dist, glm::vec3 dir)
      : hit(striker),
        strikerPos(strikerPosition),
        to(direction),
        pocketDir(dir),
        puck(target),
        pocketDist(dist) {}
};

}  // namespace bot
