#pragma once

// Definition structs from which the world, its materials, bodies and colliders are made. Every
// field has a default; fill in what differs and pass the struct to the `World::Create...` call.

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/physics/physics_types.hpp"

namespace platform::physics {

/// A box centred on its collider's origin.
struct BoxShape {
  glm::vec3 halfExtents{0.5f};  ///< world units
};

/// A cylinder whose axis is the collider's local y axis, centred on its origin.
struct CylinderShape {
  float radius = 0.5f;      ///< world units
  float halfHeight = 0.5f;  ///< half the length along y, world units
};

struct SphereShape {
  float radius = 0.5f;  ///< world units
};

/// The convex hull of a point cloud (collider-local coordinates). Collisions use the hull grown by
/// a skin of 0.001 units; its bounds are the hull's own plus that skin.
struct ConvexHullShape {
  std::vector<glm::vec3> points;
};

/// A triangle mesh, for static bodies only. Triangles are index triples, counter-clockwise when
/// seen from the side their normal faces. Contacts near the mesh's internal edges are corrected so
/// pieces slide over shared edges without bumping; keep triangles evenly sized for that to hold.
/// A mesh holds pieces up: fast bodies do not sweep against it, so make anything a piece must never
/// pass through sideways (rails, pocket walls) convex.
struct TriangleMeshShape {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

using Shape = std::variant<BoxShape, CylinderShape, SphereShape, ConvexHullShape, TriangleMeshShape>;

/// A surface material, shared by every collider that names it: changing it changes them all.
struct MaterialDef {
  /// Coulomb friction coefficient (sliding and sticking).
  float friction = 0.5f;
  /// Share of the approach speed given back in a bounce, 0 (dead) to 1 (elastic).
  float restitution = 0.0f;
  Combine frictionCombine = Combine::kMultiply;
  Combine restitutionCombine = Combine::kMultiply;
};

struct ColliderDef {
  Shape shape = BoxShape{};
  /// Pose relative to the body. A dynamic body sweeps for tunnelling only when it has a single
  /// solid collider at the identity pose (every game piece does).
  Pose localPose{};
  /// Null: the world's default material.
  MaterialId material{};
  /// A trigger volume reports entries and never pushes anything.
  bool isTrigger = false;
  /// A disabled collider is out of the world: no contacts, no trigger entries, no query hits.
  bool enabled = true;
  std::uint64_t userData = 0;
};

struct BodyDef {
  BodyType type = BodyType::kDynamic;
  Pose pose{};
  /// Mass units (1 = 10 g); dynamic bodies only, must be positive.
  float mass = 1.0f;
  glm::vec3 linearVelocity{0.0f};   ///< units/s
  glm::vec3 angularVelocity{0.0f};  ///< rad/s, world axes
  /// Exponential decay rates in 1/s: with nothing else acting, speed falls by e^(-rate x t).
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  bool gravity = true;
  Constraints constraints = Constraints::kFree;
  /// A disabled body is out of the world with all its colliders.
  bool enabled = true;
  std::uint64_t userData = 0;
};

struct WorldDef {
  /// units/s^2; 98.1 is the earth's gravity at 1 unit = 10 cm.
  glm::vec3 gravity{0.0f, -98.1f, 0.0f};
  /// Solver sub-steps inside each fixed step of 0.02 s. Pieces meet with exact contacts and never
  /// pass through anything, so the rate sets how finely hits are timed: eight (400 Hz, 2.5 ms)
  /// keep every measured bounce and break within a hair of a finer rate at four fifths of its cost.
  int subSteps = 8;
  /// Velocity iterations of the contact solver per sub-step.
  int solverIterations = 10;
  /// A body falls asleep (its velocities then read exactly zero) once its speed has stayed below
  /// `sleepSpeed` (units/s) and its turn rate below `sleepTurnRate` (rad/s) for `sleepTime`
  /// seconds. Sleep time is shared by every world of the process.
  float sleepSpeed = 0.02f;
  float sleepTurnRate = 0.1f;
  float sleepTime = 0.5f;
  /// A dynamic body moving more than this per sub-step (world units) sweeps its shape along its
  /// motion and stops at the first thing in its way, so it never passes through anything.
  float continuousMotionThreshold = 0.005f;
  /// How far a query with `kUnlimited` distance reaches (world units).
  float queryReach = 100.0f;
  /// The material of colliders that name none.
  MaterialDef defaultMaterial{};
};

}  // namespace platform::physics
