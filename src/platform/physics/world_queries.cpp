// The world's immediate queries: ray cast, sphere cast, sweep test of a body and overlap sphere, and
// the plain form of the sphere cast and the sweep test that the checks hold the fast ones to.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/internal/bullet_convert.hpp"
#include "platform/physics/internal/exact_casts.hpp"
#include "platform/physics/internal/plain_queries.hpp"
#include "platform/physics/internal/sphere_overlap.hpp"
#include "platform/physics/internal/sweep.hpp"
#include "platform/physics/internal/world_state.hpp"
#include "platform/physics/world.hpp"

namespace platform::physics {

using internal::ToBt;
using internal::ToGlm;
using internal::WorldState;

namespace {

// A cast's contact counts as sliding (not in the way) when its normal is within about 0.6 degrees
// of square to the motion.
constexpr float kSlidingCosine = 0.01f;

// Which objects a query may meet: shared by every query's callback.
class FilterCheck {
 public:
  // The state and the filter are held by reference, so both must outlive the check; each query
  // here builds it as a local and drops it before returning.
  FilterCheck(const WorldState& state, const QueryFilter& filter, BodyId exclude)
      : state_(state), filter_(filter), exclude_(exclude) {}

  // Trigger objects are left out by their group bit before any shape is tested, unless the filter
  // asks for them.
  [[nodiscard]] int Mask() const {
    return internal::kGroupDynamic | internal::kGroupStatic |
           (filter_.includeTriggers ? internal::kGroupTrigger : 0);
  }

  /// Before the narrow phase: the whole object is out if its body is excluded, or if it stands for
  /// a single collider that is excluded.
  [[nodiscard]] bool MayMeetObject(const btCollisionObject* object) const {
    // Objects that don't carry this state's address as their user pointer are turned away first,
    // so the lookups below are made just for objects tagged by this world.
    if (object->getUserPointer() != &state_) {
      return false;
    }
    const BodyId body = state_.BodyOf(object);
    if (body == exclude_ || Contains(filter_.ignoreBodies, body)) {
      return false;
    }
    // A negative index means the object doesn't stand for one collider. It is let through whole,
    // because its children can be told apart only by the child index that the narrow phase
    // reports; MayMeetCollider then judges each one.
    if (object->getUserIndex2() >= 0) {
      return !Contains(filter_.ignoreColliders, state_.ColliderOf(object, -1));
    }
    return true;
  }

  /// After the narrow phase, for compound children.
  [[nodiscard]] bool MayMeetCollider(ColliderId collider) const {
    const internal::ColliderRecord* record = state_.Collider(collider);
    // An id without a record is refused, which also covers a null id. The trigger flag is tested
    // again for each collider, since the mask speaks only for the group of the whole object.
    if (record == nullptr || (record->isTrigger && !filter_.includeTriggers)) {
      return false;
    }
    return !Contains(filter_.ignoreColliders, collider);
  }

  [[nodiscard]] const QueryFilter& Filter() const { return filter_; }
  [[nodiscard]] const WorldState& State() const { return state_; }

 private:
  // A linear search, run for each object and again for each contact, so long ignore lists slow
  // every query that uses them.
  template <typename Id>
  static bool Contains(std::span<const Id> ids, Id id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  const WorldState& state_;
  const QueryFilter& filter_;
  BodyId exclude_;
};

// Compound children are reported with shape part -1 and the child's index; mesh triangles with
// their part and triangle, which do not name a collider.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  // Part -1 with index 2 gives child 2; part 0 with triangle 57 gives -1, as does a shape reported
  // without any info. ColliderOf is then asked about the object as a whole.
  return info != nullptr && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

RayHit MakeHit(const WorldState& state, ColliderId collider, const btVector3& point, btVector3 normal,
               const glm::vec3& direction, float distance) {
  // Bullet's normals face the caster for convex shapes; a mesh triangle's faces its winding side.
  if (normal.dot(ToBt(direction)) > 0) {
    // The reported normal must point against the motion. A ray going (0, 0, -1) that gets the
    // normal (0, 0, -1) has a dot product of 1, so the caller sees (0, 0, 1).
    normal = -normal;
  }
  const ContactSide side = state.SideOf(collider);
  RayHit hit;
  hit.point = ToGlm(point);
  // Normalizing a zero normal would divide by zero, so a hit without a usable normal reports a
  // zero vector instead.
  hit.normal = normal.length2() > 0 ? ToGlm(normal.normalized()) : glm::vec3(0.0f);
  hit.distance = distance;
  hit.collider = side.collider;
  hit.body = side.body;
  hit.colliderUserData = side.colliderUserData;
  hit.bodyUserData = side.bodyUserData;
  return hit;
}

class RayCallback : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const FilterCheck& check, const btVector3& from, const btVector3& to)
      : check_(check), from_(from), motion_(to - from) {
    // Bullet tests filters both ways: the object's group against this mask, and this group against
    // the object's own mask. The query's choice is therefore made in the mask.
    m_collisionFilterGroup = internal::kGroupAll;
    m_collisionFilterMask = check.Mask();
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The bit test comes first because it is cheaper than the lookups and list searches in
    // MayMeetObject. Refusing here spares the object its narrow phase.
    return RayResultCallback::needsCollision(proxy) &&
           check_.MayMeetObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  // Bullet shortens the ray to the fraction returned here. A refused hit returns the old closest
  // fraction, so it neither shortens the ray nor hides what lies behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const ColliderId collider =
        check_.State().ColliderOf(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
    if (!check_.MayMeetCollider(collider)) {
      return m_closestHitFraction;
    }
    btScalar fraction = result.m_hitFraction;
    // A local normal is turned by the object's rotation alone; it is a direction, so the position
    // must not be added.
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_collisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    internal::ExactHit exact;
    // The exact answer overrules Bullet's: a miss discards the hit Bullet found, and a hit
    // replaces both fraction and normal. Where the exact test doesn't cover the shape, Bullet's
    // values stand.
    switch (internal::ExactRayCast(from_, motion_, *result.m_collisionObject, exact)) {
      case internal::Exactness::kMiss:
        return m_closestHitFraction;
      case internal::Exactness::kHit:
        fraction = exact.fraction;
        normal = exact.normal;
        break;
      case internal::Exactness::kNotCovered:
        break;
    }
    // The exact fraction can be larger than the one Bullet offered, so it is compared again. With
    // the closest at 0.40, a Bullet hit at 0.39 that works out exactly to 0.41 must be dropped. An
    // equal fraction passes and replaces the earlier hit.
    if (fraction > m_closestHitFraction) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = fraction;
    // hasHit() in the base class looks at this pointer, so without this line RayCast would report
    // nothing.
    m_collisionObject = result.m_collisionObject;
    collider_ = collider;
    normal_ = normal;
    return fraction;
  }

  ColliderId collider_;
  btVector3 normal_{0, 0, 0};

 private:
  const FilterCheck& check_;
  btVector3 from_;
  btVector3 motion_;
};

// What a sphere cast or a sweep test keeps: the nearest accepted contact that opposes the motion.
class CastSink : public internal::SweepSink {
 public:
  // The length is worked out once because the sliding test needs it for each contact: the motion
  // isn't a unit vector, so the cosine limit has to be scaled by it.
  CastSink(const FilterCheck& check, const btVector3& motion)
      : check_(check), motion_(motion), motionLength_(motion.length()) {}

  [[nodiscard]] bool Consider(const btCollisionObject& object) const override {
    return check_.MayMeetObject(&object);
  }

  // For a motion of length 10 the limit is -0.1. A unit normal with a dot product of -0.05 is
  // refused as sliding, while a head-on contact gives -10 and goes on to the collider check.
  // Contacts facing along the motion have a positive product and are refused too. Without
  // ignoreSlidingContacts only the collider check applies.
  [[nodiscard]] bool Accepts(const internal::SweepHit& hit) const override {
    // A contact that does not oppose the motion is one the shape slides along.
    if (check_.Filter().ignoreSlidingContacts && hit.normal.dot(motion_) > -kSlidingCosine * motionLength_) {
      return false;
    }
    return check_.MayMeetCollider(check_.State().ColliderOf(hit.object, hit.childIndex));
  }

  // Callers tell a hit from a miss by whether collider_ is still null. The fraction isn't stored
  // here; they read it from closest in the base class.
  void Take(const internal::SweepHit& hit) override {
    collider_ = check_.State().ColliderOf(hit.object, hit.childIndex);
    point_ = hit.point;
    normal_ = hit.normal;
  }

  ColliderId collider_;
  btVector3 point_{0, 0, 0};
  btVector3 normal_{0, 0, 0};

 private:
  const FilterCheck& check_;
  btVector3 motion_;
  btScalar motionLength_;
};

// Unit direction and reach of a cast, or nothing for a zero direction or reach.
struct Cast {
  glm::vec3 direction{0.0f};
  float reach = 0.0f;
};

std::optional<Cast> MakeCast(const WorldState& state, glm::vec3 direction, float maxDistance) {
  const float length = glm::length(direction);
  // The comparisons are written negated so that NaN fails them as well as zero and negative
  // values. An infinite direction is refused because dividing by its length gives no unit vector.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) {
    return std::nullopt;
  }
  // Direction (0, 0, -2) with maxDistance 5 and a queryReach of 1000 gives (0, 0, -1) and reach 5.
  // An infinite maxDistance comes out as queryReach.
  return Cast{direction / length, std::min(maxDistance, state.def.queryReach)};
}

}  // namespace

std::optional<RayHit> World::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     const QueryFilter& filter) const {
  const std::optional<Cast> cast = MakeCast(*state_, direction, maxDistance);
  if (!cast) {
    return std::nullopt;
  }
  const FilterCheck check(*state_, filter, BodyId{});
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + cast->direction * cast->reach);
  RayCallback callback(check, from, to);
  state_->world->rayTest(from, to, callback);
  if (!callback.hasHit() || callback.collider_.IsNull()) {
    return std::nullopt;
  }
  // Fractions run along from-to, whose length is the reach, so fraction 0.25 of a reach of 20 is a
  // distance of 5.
  const float distance = callback.m_closestHitFraction * cast->reach;
  return MakeHit(*state_, callback.collider_, from.lerp(to, callback.m_closestHitFraction), callback.normal_,
                 cast->direction, distance);
}

namespace {

// How a cast's shape goes through the world: `internal::SweepConvex` or its plain form.
using SweepFunction = void (*)(const btCollisionWorld&, const btConvexShape&, const btTransform&,
                               const btVector3&, int, int, bool, internal::SweepSink&);

// The broad phase's leaves for a sweep through the world as it stands, once they pay: from the
// second sweep made without a change in between (the computer opponent's search makes thousands
// through a table that holds still; a single sweep after each step walks the tree as before).
const internal::SweepScene* SceneFor(const WorldState& state) {
  // The state is const, yet the scene and its two change marks are written here, so const queries
  // share and alter them. With the change counter at 7, the first sweep only notes 7 and gets
  // null, the second takes the scene and marks it 7, and later ones get it at once until the
  // counter moves.
  if (!state.useSweepScene) {
    return nullptr;
  }
  if (state.sweepSceneChanges == state.changes) {
    return &state.sweepScene;
  }
  if (state.lastSweepChanges != state.changes) {
    state.lastSweepChanges = state.changes;
    return nullptr;
  }
  // The scene is taken before its mark is set; the mark claims that the leaves match the world at
  // that count.
  internal::TakeSweepScene(*state.world, state.sweepScene);
  state.sweepSceneChanges = state.changes;
  return &state.sweepScene;
}

// A sweep of `shape` into `sink`: worked out from the scene where it can be (`SweepLevelDisc`
// answers as `sweep` would), by `sweep` otherwise.
void SweepInto(const WorldState& state, const internal::SweepScene* scene, SweepFunction sweep,
               const btConvexShape& shape, const btTransform& from, const btVector3& motion, int mask,
               bool skipLevelMeshes, CastSink& sink) {
  // A false return means the scene couldn't answer, and the given sweep then does the work with
  // the same sink, so callers read the result in one way for both paths.
  if (scene != nullptr && internal::SweepLevelDisc(*scene, shape, from, motion, internal::kGroupAll, mask,
                                                   skipLevelMeshes, sink)) {
    ++state.sceneAnswers;
    return;
  }
  sweep(*state.world, shape, from, motion, internal::kGroupAll, mask, skipLevelMeshes, sink);
}

std::optional<RayHit> CastSphere(const WorldState& state, glm::vec3 origin, float radius, glm::vec3 direction,
                                 float maxDistance, const QueryFilter& filter, SweepFunction sweep,
                                 const internal::SweepScene* scene) {
  const std::optional<Cast> cast = MakeCast(state, direction, maxDistance);
  if (!cast) {
    return std::nullopt;
  }
  // This comes after the direction check, so a cast with no direction or reach returns quietly
  // whatever its radius. A zero, negative or NaN radius asserts in debug builds and finds nothing
  // in others.
  if (!(radius > 0.0f)) {
    assert(false && "physics: a sphere cast needs a positive radius");
    return std::nullopt;
  }
  const FilterCheck check(state, filter, BodyId{});
  const btVector3 motion = ToBt(cast->direction * cast->reach);
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  CastSink sink(check, motion);
  // The filter's ignoreSlidingContacts also serves as skipLevelMeshes, so one setting controls
  // both the sink's sliding test and what the sweep may skip.
  SweepInto(state, scene, sweep, sphere, from, motion, check.Mask(), filter.ignoreSlidingContacts, sink);
  if (sink.collider_.IsNull()) {
    return std::nullopt;
  }
  return MakeHit(state, sink.collider_, sink.point_, sink.normal_, cast->direction,
                 sink.closest * cast->reach);
}

// A stale handle asserts, whereas a disabled body is an ordinary case that finds nothing. The
// body's own filter settings and the reach apply alike to all its swept colliders.
std::optional<RayHit> SweepBody(const WorldState& state, BodyId body, glm::vec3 direction, float maxDistance,
                                const QueryFilter& filter, SweepFunction sweep,
                                const internal::SweepScene* scene) {
  const internal::BodyRecord* record = state.Body(body);
  assert(record != nullptr && "physics: stale or null body handle");
  if (record == nullptr || !record->enabled) {
    return std::nullopt;
  }
  const std::optional<Cast> cast = MakeCast(state, direction, maxDistance);
  if (!cast) {
    return std::nullopt;
  }
  // The body itself is excluded; otherwise its colliders would meet themselves or each other right
  // at the start.
  const FilterCheck check(state, filter, body);
  const btVector3 motion = ToBt(cast->direction * cast->reach);
  std::optional<RayHit> best;
  for (ColliderId colliderId : record->colliders) {
    const internal::ColliderRecord* collider = state.Collider(colliderId);
    // Triggers don't block, and the sweep takes convex shapes only, which is also what makes the
    // cast below valid. BodySweeps::Prepare uses the same test to pick its collider, so the two
    // must change together.
    if (collider == nullptr || !collider->enabled || collider->isTrigger || !collider->shape->isConvex()) {
      continue;
    }
    const btTransform from = state.ColliderTransform(*record, *collider);
    // Each collider gets a fresh sink, so its sweep runs over the whole reach and an earlier
    // collider's hit can't leak into it.
    CastSink sink(check, motion);
    SweepInto(state, scene, sweep, static_cast<const btConvexShape&>(*collider->shape), from, motion,
              check.Mask(), filter.ignoreSlidingContacts, sink);
    if (sink.collider_.IsNull()) {
      continue;
    }
    const float distance = sink.closest * cast->reach;
    // The comparison is strict, so a tie keeps the collider that comes first in the record:
    // distances 3, 2, 2 report the second.
    if (!best || distance < best->distance) {
      best = MakeHit(state, sink.collider_, sink.point_, sink.normal_, cast->direction, distance);
    }
  }
  return best;
}

}  // namespace

std::optional<RayHit> World::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                        float maxDistance, const QueryFilter& filter) const {
  // SceneFor runs before the arguments are checked, so even a cast that returns nothing for a zero
  // direction counts as a sweep since the last change.
  return CastSphere(*state_, origin, radius, direction, maxDistance, filter, &internal::SweepConvex,
                    SceneFor(*state_));
}

std::optional<RayHit> World::SweepTest(BodyId body, glm::vec3 direction, float maxDistance,
                                       const QueryFilter& filter) const {
  return SweepBody(*state_, body, direction, maxDistance, filter, &internal::SweepConvex, SceneFor(*state_));
}

std::optional<RayHit> internal::PlainQueries::SphereCast(const World& world, glm::vec3 origin, float radius,
                                                         glm::vec3 direction, float maxDistance,
                                                         const QueryFilter& filter) {
  // A null scene makes SweepInto go straight to the plain sweep. SceneFor isn't called, so these
  // checks don't disturb the marks that the fast path depends on.
  return CastSphere(*world.state_, origin, radius, direction, maxDistance, filter,
                    &internal::SweepConvexPlain, nullptr);
}

std::optional<RayHit> internal::PlainQueries::SweepTest(const World& world, BodyId body, glm::vec3 direction,
                                                        float maxDistance, const QueryFilter& filter) {
  return SweepBody(*world.state_, body, direction, maxDistance, filter, &internal::SweepConvexPlain, nullptr);
}

namespace {

// The colliders a sphere touches: broad phase by bounds, then the exact test of each candidate's
// shape (each compound child on its own), with Bullet's contact test for shapes without one.
class SphereOverlap : public btBroadphaseAabbCallback {
 public:
  // With `all` null the results go to the span and stop at its size; otherwise they go to the
  // vector and the span is unused. Both belong to the caller.
  SphereOverlap(const FilterCheck& check, std::span<ColliderId> out, std::vector<ColliderId>* all)
      : check_(check), out_(out), all_(all) {}

  // Returning true keeps the broad phase going. Objects are only gathered here and are tested in
  // Run after the walk ends.
  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & check_.Mask()) == 0) {
      return true;
    }
    candidates_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

  // Meant for one call per object, since the candidates are never cleared. The box around the
  // sphere has corners outside it, so a candidate may still not touch.
  void Run(const WorldState& state, const btVector3& centre, btScalar radius) {
    const btVector3 reach(radius, radius, radius);
    state.world->getBroadphase()->aabbTest(centre - reach, centre + reach, *this);
    btSphereShape sphere(radius);
    // The probe is a local that is never added to the world; it exists only so that Bullet's
    // contact test has an object to work with.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    for (const btCollisionObject* object : candidates_) {
      if (Full() || !check_.MayMeetObject(object)) {
        continue;
      }
      const btCollisionShape& shape = *object->getCollisionShape();
      if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        // A child's place in the world is the object's transform times the child's own, in that
        // order.
        for (int child = 0; child < compound.getNumChildShapes(); ++child) {
          const internal::Touch touch = internal::SphereTouches(
              *compound.getChildShape(child), object->getWorldTransform() * compound.getChildTransform(child),
              centre, radius);
          if (touch == internal::Touch::kYes) {
            Add(check_.State().ColliderOf(object, child));
          } else if (touch == internal::Touch::kUnknown) {
            // Bullet is asked about the whole compound, not this one child, so children already
            // found may be reported again; Add drops the repeats.
            AskBullet(state, probe, *object);
          }
        }
        continue;
      }
      const internal::Touch touch =
          internal::SphereTouches(shape, object->getWorldTransform(), centre, radius);
      if (touch == internal::Touch::kYes) {
        Add(check_.State().ColliderOf(object, -1));
      } else if (touch == internal::Touch::kUnknown) {
        AskBullet(state, probe, *object);
      }
    }
  }

  [[nodiscard]] std::size_t Count() const { return all_ != nullptr ? all_->size() : count_; }

  // Every find passes through here, from the exact test and from Bullet alike, so the collider
  // filter, the size limit and the removal of duplicates hold for both.
  void Add(ColliderId collider) {
    if (Full() || !check_.MayMeetCollider(collider)) {
      return;
    }
    if (all_ != nullptr) {
      if (std::find(all_->begin(), all_->end(), collider) == all_->end()) {
        all_->push_back(collider);
      }
      return;
    }
    // Only the part already written is searched; the rest of the span still holds whatever the
    // caller left in it.
    const auto written = out_.first(count_);
    if (std::find(written.begin(), written.end(), collider) == written.end()) {
      out_[count_++] = collider;
    }
  }

 private:
  [[nodiscard]] bool Full() const { return all_ == nullptr && count_ >= out_.size(); }

  // Bullet's contact points between the probe sphere and one object.
  class Points : public btCollisionWorld::ContactResultCallback {
   public:
    Points(SphereOverlap& owner, const btCollisionObject& probe) : owner_(owner), probe_(probe) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
      // Bullet can also report points with a small gap between the shapes. A positive distance is
      // such a gap, so only touching or overlapping points count.
      if (point.getDistance() <= 0) {
        // Bullet may hand the pair over in either order, so the object and index are taken from
        // whichever side isn't the probe.
        const bool probeIs0 = wrap0->getCollisionObject() == &probe_;
        owner_.Add(owner_.check_.State().ColliderOf(
            probeIs0 ? wrap1->getCollisionObject() : wrap0->getCollisionObject(),
            probeIs0 ? index1 : index0));
      }
      return 0;
    }

   private:
    SphereOverlap& owner_;
    const btCollisionObject& probe_;
  };

  void AskBullet(const WorldState& state, btCollisionObject& probe, const btCollisionObject& object) {
    Points points(*this, probe);
    // contactPairTest takes non-const pointers, hence the cast.
    state.world->contactPairTest(&probe, const_cast<btCollisionObject*>(&object), points);
  }

  const FilterCheck& check_;
  std::span<ColliderId> out_;
  std::vector<ColliderId>* all_;
  std::size_t count_ = 0;
  std::vector<const btCollisionObject*> candidates_;
};

}  // namespace

int World::OverlapSphere(glm::vec3 centre, float radius, std::span<ColliderId> out,
                         const QueryFilter& filter) const {
  if (!(radius > 0.0f) || out.empty()) {
    return 0;
  }
  const FilterCheck check(*state_, filter, BodyId{});
  SphereOverlap overlap(check, out, nullptr);
  overlap.Run(*state_, ToBt(centre), radius);
  // The count never exceeds the span's size, so a full span may mean that further colliders were
  // left out.
  return static_cast<int>(overlap.Count());
}

std::vector<ColliderId> World::OverlapSphereAll(glm::vec3 centre, float radius,
                                                const QueryFilter& filter) const {
  std::vector<ColliderId> all;
  if (!(radius > 0.0f)) {
    return all;
  }
  const FilterCheck check(*state_, filter, BodyId{});
  // The empty span doesn't limit anything, because Full() is false whenever a vector is given.
  SphereOverlap overlap(check, {}, &all);
  overlap.Run(*state_, ToBt(centre), radius);
  return all;
}

std::uint64_t internal::PlainQueries::LeafAnswers(const World& world) {
  return world.state_->sceneAnswers;
}

// This doesn't move the change counter, which is why BodySweeps::Sweep tests the flag itself
// besides its own preparation.
void internal::PlainQueries::UseLeaves(World& world, bool use) {
  world.state_->useSweepScene = use;
}

std::uint64_t internal::PlainQueries::StillContactsKept(const World& world) {
  return world.state_->stillContacts.kept;
}

void internal::PlainQueries::KeepStillContacts(World& world, bool keep) {
  world.state_->stillContacts.reuse = keep;
}

// ---- Sweeps of one body from one place ---------------------------------------------------------

BodySweeps::BodySweeps(const World& world, BodyId body, const QueryFilter& filter)
    : world_(&world),
      body_(body),
      includeTriggers_(filter.includeTriggers),
      ignoreSlidingContacts_(filter.ignoreSlidingContacts),
      ignoreColliders_(filter.ignoreColliders.begin(), filter.ignoreColliders.end()),
      ignoreBodies_(filter.ignoreBodies.begin(), filter.ignoreBodies.end()),
      prepared_(std::make_unique<internal::DiscSweeps>()) {
  // Runs last, since it reads the filter copies made above. The lists are copied because the
  // filter only holds spans, whose storage may be gone by the time of a later sweep; the world is
  // kept by pointer and must outlive this object.
  Prepare();
}

void BodySweeps::Prepare() {
  const WorldState& state = *world_->state_;
  // Noted before anything can fail, so a body that can't be prepared isn't tried again on each
  // sweep, only after the next change. Until then ready_ stays false and Sweep goes through
  // SweepTest.
  preparedAt_ = state.changes;
  ready_ = false;
  const internal::BodyRecord* record = state.Body(body_);
  if (!state.useSweepScene || record == nullptr || !record->enabled) {
    return;
  }
  // The one collider SweepTest would sweep.
  const internal::ColliderRecord* swept = nullptr;
  for (ColliderId colliderId : record->colliders) {
    const internal::ColliderRecord* collider = state.Collider(colliderId);
    if (collider == nullptr || !collider->enabled || collider->isTrigger || !collider->shape->isConvex()) {
      continue;
    }
    if (swept != nullptr) {
      return;  // several: SweepTest takes the nearest of their sweeps
    }
    swept = collider;
  }
  if (swept == nullptr) {
    return;
  }
  // Unlike SceneFor, this doesn't wait for a second sweep. The scene is shared through the state,
  // so SweepTest and SphereCast can use it too.
  if (state.sweepSceneChanges != state.changes) {
    internal::TakeSweepScene(*state.world, state.sweepScene);
    state.sweepSceneChanges = state.changes;
  }
  const QueryFilter own = Filter();
  const FilterCheck check(state, own, body_);
  // The sink only answers which objects and contacts are allowed. It is const and can't take a
  // hit, and the real motion isn't known until Sweep.
  const CastSink consider(check, btVector3(0, 0, 0));
  ready_ = internal::PrepareDiscSweeps(state.sweepScene, static_cast<const btConvexShape&>(*swept->shape),
                                       state.ColliderTransform(*record, *swept), internal::kGroupAll,
                                       check.Mask(), own.ignoreSlidingContacts, consider, *prepared_);
}

// Destroying the owned DiscSweeps needs its complete type, which is available in this source file.
BodySweeps::~BodySweeps() = default;
BodySweeps::BodySweeps(BodySweeps&&) noexcept = default;

// The spans in the returned filter point into this object's own lists, so the filter must not
// outlive it.
QueryFilter BodySweeps::Filter() const {
  QueryFilter filter;
  filter.includeTriggers = includeTriggers_;
  filter.ignoreSlidingContacts = ignoreSlidingContacts_;
  filter.ignoreColliders = ignoreColliders_;
  filter.ignoreBodies = ignoreBodies_;
  return filter;
}

// As SweepBody with its one collider, from the work done once.
std::optional<RayHit> BodySweeps::Sweep(glm::vec3 direction, float maxDistance) {
  const WorldState& state = *world_->state_;
  if (state.changes != preparedAt_) {
    Prepare();
  }
  const QueryFilter filter = Filter();
  // The fallback gives the filter and body to SweepTest, which also handles a body that is
  // disabled or has several convex colliders.
  if (!ready_ || !state.useSweepScene) {
    return world_->SweepTest(body_, direction, maxDistance, filter);
  }
  const std::optional<Cast> cast = MakeCast(state, direction, maxDistance);
  if (!cast) {
    return std::nullopt;
  }
  const FilterCheck check(state, filter, body_);
  const btVector3 motion = ToBt(cast->direction * cast->reach);
  CastSink sink(check, motion);
  // If the prepared work can't answer for this motion, the ordinary sweep runs with the same
  // shape, start and sink, so the result below is read alike in both cases.
  if (internal::SweepPreparedDisc(*prepared_, motion, sink)) {
    ++preparedAnswers_;
    ++state.sceneAnswers;
  } else {
    internal::SweepConvex(*state.world, *prepared_->shape, prepared_->from, motion, internal::kGroupAll,
                          check.Mask(), filter.ignoreSlidingContacts, sink);
  }
  if (sink.collider_.IsNull()) {
    return std::nullopt;
  }
  return MakeHit(state, sink.collider_, sink.point_, sink.normal_, cast->direction,
                 sink.closest * cast->reach);
}

}  // namespace platform::physics
