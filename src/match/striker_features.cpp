#include "match/striker_features.hpp"

#include "match/tags.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/collider.hpp"

namespace match {

platform::Collider* FindStrikerCollider(const platform::Object& striker) {
  for (platform::Collider* collider : striker.GetComponentsInChildren<platform::Collider>(true)) {
    if (collider->GetObject().HasTag(tags::kStriker))
      return collider;
  }
  return striker.GetComponentInChildren<platform::Collider>(true);
}

float StrikerRadiusOf(const platform::Object& striker) {
  const platform::Collider* collider = FindStrikerCollider(striker);
  return collider != nullptr ? collider->Bounds().Size().x * 0.5f : 0.0f;
}

}  // namespace match
