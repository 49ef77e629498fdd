#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class Object;

/// Where an object sits: position, rotation and scale relative to its parent (world units,
/// unit quaternions). World values are computed from the parent chain on every read, so they are
/// never stale.
///
/// Axes: +y is up; an object's forward is its local +z, its right is local +x. A positive turn
/// about the upward axis turns +z toward +x; a positive turn about the right axis tilts forward
/// downward. Euler angles are degrees, applied roll (z) first, then pitch (x), then yaw (y).
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Local values, relative to the parent (the world for a root).
  [[nodiscard]] glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    Changed();
  }
  [[nodiscard]] glm::quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat rotation);
  [[nodiscard]] glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    Changed();
  }
  /// Local rotation as Euler angles in degrees, each in [0, 360).
  [[nodiscard]] glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);

  // World values.
  [[nodiscard]] glm::vec3 Position() const;
  void SetPosition(glm::vec3 position);
  [[nodiscard]] glm::quat Rotation() const;
  void SetRotation(glm::quat rotation);
  /// World rotation as Euler angles in degrees, each in [0, 360).
  [[nodiscard]] glm::vec3 EulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);
  /// The product of the scales up the parent chain (exact only without rotated, non-uniform parents).
  [[nodiscard]] glm::vec3 LossyScale() const;
  /// Sets world position and rotation at once.
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

  // Directions in world space (unit length).
  [[nodiscard]] glm::vec3 Forward() const;
  [[nodiscard]] glm::vec3 Right() const;
  [[nodiscard]] glm::vec3 Up() const;

  /// Moves by `delta` given in world space.
  void TranslateWorld(glm::vec3 delta);
  /// Moves by `delta` given in this object's own axes.
  void TranslateLocal(glm::vec3 delta);
  /// Turns about a world-space axis through a world-space point, by `degrees`: both the position and
  /// the rotation change, as if the object were fixed to a wheel on that axis.
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  /// Turns about a world-space axis through the object's own position.
  void RotateWorld(glm::vec3 axis, float degrees);
  /// Turns about an axis given in the object's own frame.
  void RotateLocal(glm::vec3 axis, float degrees);

  /// Local-to-world matrix (translation, rotation, scale up the chain).
  [[nodiscard]] glm::mat4 LocalToWorld() const;
  [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformDirection(glm::vec3 world) const;

  /// Goes up by one at every change of any transform (and every reparenting), so that a system
  /// that mirrors poses (physics) can tell cheaply whether anything may have moved.
  [[nodiscard]] static uint64_t ChangeCount() { return changeCount_; }
  /// The change count of the last change of this transform or of one above it: its world values
  /// are the same as at any later count. (A walk up the parents, no matrix.)
  [[nodiscard]] uint64_t WorldChangeCount() const {
    uint64_t last = version_;
    for (const Transform* parent = ParentTransform(); parent != nullptr; parent = parent->ParentTransform())
      last = last > parent->version_ ? last : parent->version_;
    return last;
  }
  /// Counts a change made outside (the object was moved under another parent).
  void NoteChange() { Changed(); }

 private:
  [[nodiscard]] const Transform* ParentTransform() const;
  void Changed() { version_ = ++changeCount_; }

  static inline uint64_t changeCount_ = 0;
  uint64_t version_ = 0;  // the change count of this transform's own last change

  Object& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

/// Euler angles (degrees; z, then x, then y) to a rotation.
[[nodiscard]] glm::quat QuatFromEuler(glm::vec3 degrees);
/// A rotation to Euler angles (degrees, each in [0, 360)), the inverse of QuatFromEuler.
[[nodiscard]] glm::vec3 EulerFromQuat(glm::quat rotation);
/// A turn of `degrees` about `axis` (need not be unit length; a zero axis gives no turn).
[[nodiscard]] glm::quat AngleAxis(float degrees, glm::vec3 axis);

}  // namespace platform
