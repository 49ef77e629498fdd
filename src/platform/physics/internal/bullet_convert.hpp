#pragma once

// Conversions between the module's GLM values and Bullet's.

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_types.hpp"

namespace platform::physics::internal {

inline btVector3 ToBt(glm::vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}

inline btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline btTransform ToBt(const Pose& pose) {
  return btTransform(ToBt(glm::normalize(pose.rotation)), ToBt(pose.position));
}
inline Pose ToPose(const btTransform& transform) {
  return Pose{ToGlm(transform.getOrigin()), ToGlm(transform.getRotation())};
}

}  // namespace platform::physics::internal
