/*
 * Stores a pose relative to the parent and derives the world values from it on each read by
 * recursing up the parent chain. World setters convert their argument into the parent's frame,
 * store the local value and count a change through `Changed`, which is what `ChangeCount` and
 * `WorldChangeCount` rely on. The free functions convert between quaternions and Euler angles in
 * degrees and share one order of axes, so they must be changed together.
 */
#include "platform/core/transform.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.hpp"

namespace platform {

namespace {

// Brings an angle into [0, 360): -90 becomes 270, and 725 becomes 5.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f)
    wrapped += 360.0f;
  // fmod of a value a hair below 0 can give exactly 360 after the addition.
  if (wrapped >= 360.0f)
    wrapped -= 360.0f;
  return wrapped;
}

}  // namespace

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
  const float length = glm::length(axis);
  // An axis of almost no length cannot be normalized; dividing by it would put NaN into the
  // rotation.
  if (length < 1e-12f)
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(glm::radians(degrees), axis / length);
}

glm::quat QuatFromEuler(glm::vec3 degrees) {
  const glm::quat yaw = AngleAxis(degrees.y, {0.0f, 1.0f, 0.0f});
  const glm::quat pitch = AngleAxis(degrees.x, {1.0f, 0.0f, 0.0f});
  const glm::quat roll = AngleAxis(degrees.z, {0.0f, 0.0f, 1.0f});
  // The rightmost factor acts first: roll, then pitch, then yaw.
  return glm::normalize(yaw * pitch * roll);
}

glm::vec3 EulerFromQuat(glm::quat q) {
  // R = Ry(yaw) * Rx(pitch) * Rz(roll). Row 1, column 2 of R is -sin(pitch).
  const glm::mat3 r = glm::mat3_cast(glm::normalize(q));
  // glm matrices are column-major: r[column][row].
  const float sinPitch = glm::clamp(-r[2][1], -1.0f, 1.0f);
  // asin gives only -90 to 90 degrees, so a steeper pitch comes back as another triple for the
  // same rotation: (100, 0, 0) returns as (80, 180, 180).
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  // The limit is about 0.06 degrees from vertical. Closer than that, the matrix entries used for
  // yaw and roll shrink toward 0 and their ratio is mostly rounding error.
  if (std::abs(sinPitch) < 0.9999995f) {
    yaw = std::atan2(r[2][0], r[2][2]);
    roll = std::atan2(r[0][1], r[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
    roll = 0.0f;
    // Angles (90, 50, 20) come back as (90, 30, 0), which is the same rotation.
    yaw = std::atan2(-r[0][2], r[0][0]);
  }
  return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)), WrapDegrees(glm::degrees(roll))};
}

const Transform* Transform::ParentTransform() const {
  const Object* parent = owner_.Parent();
  return parent != nullptr ? &parent->GetTransform() : nullptr;
}

void Transform::SetLocalRotation(glm::quat rotation) {
  localRotation_ = glm::normalize(rotation);
  Changed();
}

glm::vec3 Transform::LocalEulerAngles() const {
  return EulerFromQuat(localRotation_);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  localRotation_ = QuatFromEuler(degrees);
  Changed();
}

// A point is scaled first, then rotated, then moved, and after that goes through the parent's
// matrix on the left.
glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  const Transform* parent = ParentTransform();
  return parent != nullptr ? parent->LocalToWorld() * local : local;
}

glm::vec3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  // The parent's scale and rotation act on the offset: local (1,0,0) under an unrotated parent at
  // (10,0,0) with scale 2 is at (12,0,0).
  return parent != nullptr ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 position) {
  const Transform* parent = ParentTransform();
  // Needs an invertible parent matrix, so no scale above this object may be 0 on an axis.
  localPosition_ = parent != nullptr ? parent->InverseTransformPoint(position) : position;
  Changed();
}

glm::quat Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  // Built from quaternions alone, so scale has no part in it; normalizing at each level keeps
  // rounding from adding up along the chain.
  return parent != nullptr ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(glm::quat rotation) {
  const Transform* parent = ParentTransform();
  rotation = glm::normalize(rotation);
  // Solves parent * local = world for the local part: under a parent with yaw 90, a world yaw of
  // 120 is stored as 30.
  localRotation_ = parent != nullptr ? glm::normalize(glm::inverse(parent->Rotation()) * rotation) : rotation;
  Changed();
}

glm::vec3 Transform::EulerAngles() const {
  return EulerFromQuat(Rotation());
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
  SetRotation(QuatFromEuler(degrees));
}

glm::vec3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent != nullptr ? parent->LossyScale() * localScale_ : localScale_;
}

// The order is free, since neither value depends on the other; it counts as two changes.
void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Transform::Forward() const {
  return glm::normalize(Rotation() * glm::vec3(0.0f, 0.0f, 1.0f));
}
glm::vec3 Transform::Right() const {
  return glm::normalize(Rotation() * glm::vec3(1.0f, 0.0f, 0.0f));
}
glm::vec3 Transform::Up() const {
  return glm::normalize(Rotation() * glm::vec3(0.0f, 1.0f, 0.0f));
}

void Transform::TranslateWorld(glm::vec3 delta) {
  SetPosition(Position() + delta);
}

void Transform::TranslateLocal(glm::vec3 delta) {
  // Only the rotation is applied to `delta`, so the object's scale does not stretch the distance.
  SetPosition(Position() + Rotation() * delta);
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  const glm::quat turn = AngleAxis(degrees, axis);
  // A quarter turn about +y through the origin takes (0,0,1) to (1,0,0); the next line gives the
  // object the same turn.
  SetPosition(point + turn * (Position() - point));
  SetRotation(turn * Rotation());
}

void Transform::RotateWorld(glm::vec3 axis, float degrees) {
  // Multiplying on the left turns about world axes; `RotateLocal` multiplies on the right, which
  // turns about the object's own axes and needs no parent.
  SetRotation(AngleAxis(degrees, axis) * Rotation());
}

void Transform::RotateLocal(glm::vec3 axis, float degrees) {
  localRotation_ = glm::normalize(localRotation_ * AngleAxis(degrees, axis));
  Changed();
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

// Rotation only: neither position nor scale counts, so the length is kept.
glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
  return Rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
  return glm::inverse(Rotation()) * world;
}

}  // namespace platform
