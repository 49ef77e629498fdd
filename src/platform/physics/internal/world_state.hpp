#pragma once

// The world's insides: Bullet's objects and our records of bodies, colliders and materials.
//
// How records map onto Bullet:
// - A dynamic body is one btRigidBody. Its enabled solid colliders make its shape: the collider's
//   own shape when there is exactly one at the identity pose (the case of every game piece, and the
//   only one that sweeps for tunnelling), else a compound. Its trigger colliders are separate
//   objects that follow the body.
// - Every collider of a static body, and every trigger collider, is its own btCollisionObject.
// - Every Bullet object carries the world in its user pointer, its body's slot in user index 1 and,
//   when it stands for a single collider, that collider's slot in user index 2 (else -1: compound
//   children are found by child index).

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/internal/contact_tracker.hpp"
#include "platform/physics/internal/continuous_world.hpp"
#include "platform/physics/internal/level_mesh_algorithm.hpp"
#include "platform/physics/internal/open_edges.hpp"
#include "platform/physics/internal/slot_pool.hpp"
#include "platform/physics/internal/sweep.hpp"
#include "platform/physics/internal/upright_piece_algorithm.hpp"
#include "platform/physics/physics_defs.hpp"
#include "platform/physics/physics_types.hpp"

namespace platform::physics::internal {

// Broadphase groups: dynamic bodies meet everything; static colliders and triggers meet only
// dynamic bodies.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupTrigger = 4;
inline constexpr int kGroupAll = kGroupDynamic | kGroupStatic | kGroupTrigger;

struct MaterialRecord {
  MaterialDef def;
};

/// A friction that replaces the combined one wherever colliders of these two materials meet.
struct PairFriction {
  MaterialId first;  // the lower handle of the two
  MaterialId second;
  float friction = 0.0f;
};

/// Mesh data that Bullet references without copying, kept alive beside the shape.
struct MeshData {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  /// Reached from the shape's user pointer by the contact algorithm.
  std::unique_ptr<OpenEdges> openEdges;
};

struct ColliderRecord {
  BodyId body;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  /// Hull points, for exact bounds.
  std::vector<glm::vec3> hullPoints;
  btTransform local = btTransform::getIdentity();
  bool localIsIdentity = true;
  MaterialId material;
  bool isTrigger = false;
  bool enabled = true;
  std::uint64_t userData = 0;
  /// Own Bullet object: colliders of static bodies and triggers.
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
};

/// Where a body has stayed since it last moved clearly (see WorldState::SettleRockingBodies).
struct RestWatch {
  bool watching = false;
  btVector3 anchor{0, 0, 0};
  btMatrix3x3 anchorBasis = btMatrix3x3::getIdentity();
  /// Seconds awake within reach of the anchor.
  btScalar stillTime = 0;
  /// The wider watch on the centre alone, whatever the body's turn (see SettleRockingBodies).
  bool centreWatching = false;
  btVector3 centreAnchor{0, 0, 0};
  btScalar centreTime = 0;
};

struct BodyRecord {
  BodyType type = BodyType::kDynamic;
  /// The pose of a static body (a dynamic body's lives in its btRigidBody).
  btTransform staticPose = btTransform::getIdentity();
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  bool rigidInWorld = false;
  std::vector<ColliderId> colliders;
  /// Trigger colliders of a dynamic body: objects of their own that follow it.
  int ownObjects = 0;
  /// Colliders making the compound, by child index.
  std::vector<ColliderId> compoundChildren;
  float mass = 1.0f;
  Constraints constraints = Constraints::kFree;
  bool gravity = true;
  bool enabled = true;
  float linearRate = 0.0f;
  float angularRate = 0.0f;
  glm::vec3 pendingForce{0.0f};
  std::uint64_t userData = 0;
  /// Forgotten whenever the game moves, pushes or changes the body, so that only the simulation's
  /// own motion counts as rocking in place.
  RestWatch rest;
};

struct WorldState {
  explicit WorldState(const WorldDef& worldDef);
  ~WorldState();
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;

  // Bullet's machinery, in construction order (destroyed in reverse).
  WorldDef def;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  /// Answers of still pairs kept from one sub-step to the next (upright_piece_algorithm.hpp).
  StillContacts stillContacts;
  /// Exact contacts for upright pieces (cylinder with cylinder, box or mesh triangle).
  std::vector<std::unique_ptr<UprightPieceAlgorithm::CreateFunc>> uprightPieces;
  /// Pieces standing on a level mesh clear of its open edges, without its per-triangle walk.
  std::vector<std::unique_ptr<LevelMeshAlgorithm::CreateFunc>> levelMeshes;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<ContinuousWorld> world;

  SlotPool<MaterialRecord, MaterialId> materials;
  SlotPool<BodyRecord, BodyId> bodies;
  SlotPool<ColliderRecord, ColliderId> colliders;
  MaterialId defaultMaterial;
  std::vector<PairFriction> pairFrictions;

  ContactTracker tracker;
  std::uint64_t stepCount = 0;
  /// Counts the changes of which records exist and which of their objects are in Bullet's world
  /// (what RestObject answers from).
  std::uint64_t membership = 0;
  /// Counts the changes of bodies and colliders and the steps: while it stays the same, every
  /// query sees the same world.
  std::uint64_t changes = 0;
  /// The broad phase's leaves, for the sweeps of a world that holds still: taken at the second
  /// sweep made without a change in between, and used until the next change
  /// (world_queries.cpp).
  mutable SweepScene sweepScene;
  mutable std::uint64_t sweepSceneChanges = ~std::uint64_t{0};
  mutable std::uint64_t lastSweepChanges = ~std::uint64_t{0};
  /// Sweeps answered from the scene, and whether to use it at all (PlainQueries, for the tests).
  mutable std::uint64_t sceneAnswers = 0;
  bool useSweepScene = true;

  // ---- Lookups (null for stale handles) --------------------------------------------------------
  [[nodiscard]] BodyRecord* Body(BodyId id) const { return bodies.Get(id); }
  [[nodiscard]] ColliderRecord* Collider(ColliderId id) const { return colliders.Get(id); }
  [[nodiscard]] const MaterialDef& MaterialOf(ColliderId id) const;
  /// The live material a collider uses: its own, or the default when it names none or a destroyed one.
  [[nodiscard]] MaterialId MaterialIdOf(ColliderId id) const;
  /// The friction where the two colliders meet: the pair's own if one is set, else the two
  /// materials' values combined.
  [[nodiscard]] float FrictionBetween(ColliderId a, ColliderId b) const;
  /// The pair's own friction, in either order; null when it has none.
  [[nodiscard]] const PairFriction* FindPairFriction(MaterialId a, MaterialId b) const;
  [[nodiscard]] PairFriction* FindPairFriction(MaterialId a, MaterialId b) {
    return const_cast<PairFriction*>(std::as_const(*this).FindPairFriction(a, b));
  }

  /// The collider a contact or hit on `object` belongs to; `childIndex` is the compound child index
  /// Bullet reports (ignored for objects that stand for one collider).
  [[nodiscard]] ColliderId ColliderOf(const btCollisionObject* object, int childIndex) const;
  [[nodiscard]] BodyId BodyOf(const btCollisionObject* object) const;
  [[nodiscard]] ContactSide SideOf(ColliderId collider) const;
  /// The Bullet object whose activation says whether the collider rests (static, or asleep), or
  /// null when the collider is not in the world (so never rests). The same object until
  /// `membership` changes.
  [[nodiscard]] const btCollisionObject* RestObject(ColliderId collider) const;
  /// True for a live collider that is in the world (it and its body enabled).
  [[nodiscard]] bool IsInWorld(ColliderId collider) const;

  // ---- Placing records in Bullet ---------------------------------------------------------------
  /// World transform of a collider from its body's current pose.
  [[nodiscard]] btTransform ColliderTransform(const BodyRecord& body, const ColliderRecord& collider) const;
  [[nodiscard]] btTransform BodyTransform(const BodyRecord& body) const;
  /// Puts every Bullet object of the body into the world, or takes them out, as the enabled flags
  /// of the body and its colliders say.
  void SyncMembership(BodyId id);
  /// Rebuilds a dynamic body's shape from its enabled solid colliders (out of the world meanwhile).
  void RebuildDynamicShape(BodyId id);
  /// Moves the body's own collider objects to follow its pose.
  void SyncColliderObjects(const BodyRecord& body);
  /// Applies mass, inertia, constraints, gravity and damping to the rigid body.
  void ApplyDynamics(BodyRecord& body);
  void TagObject(btCollisionObject& object, BodyId body, int colliderIndex);

  // ---- Stepping --------------------------------------------------------------------------------
  /// Visits the record of every body Bullet may move: its dynamic bodies in the world, in the
  /// order they were added. The sub-step's own passes use it rather than every record, most of
  /// which are the table's static colliders.
  template <class Visit>
  void ForEachMovingBody(Visit&& visit) {
    const btAlignedObjectArray<btRigidBody*>& moving = world->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
      if (BodyRecord* body = bodies.AtIndex(static_cast<std::uint32_t>(moving[i]->getUserIndex()))) {
        visit(*body);
      }
    }
  }
  void SubStep(btScalar dt);
  /// Runs after each of Bullet's internal sub-steps (its tick callback): board friction, contacts.
  void AfterSubStep(btScalar dt);
  /// The friction of pieces standing on a level mesh (see upright_piece_algorithm.hpp).
  void ApplySupportFriction();
  /// Puts to sleep every body that has stayed within a hair of one pose for a while: one wedged on
  /// a pocket's lip against a rail rocks there for ever under the solver's contact corrections,
  /// with speeds (up to 0.15 units/s) that never fall below the sleeping thresholds.
  void SettleRockingBodies(btScalar dt);
};

}  // namespace platform::physics::internal
