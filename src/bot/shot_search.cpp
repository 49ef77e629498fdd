#include "bot/shot_search.hpp"

#include <spdlog/spdlog.h>

#include <cmath>

#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

namespace tags = match::tags;
using platform::Collider;
using platform::Object;
using platform::RigidBody;
using platform::physics::Constraints;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
/// A contact nearer than this (world units) turns the fan one degree further.
constexpr float kNearContact = 0.2f;
/// How far a puck is followed toward a pocket or another puck (world units).
constexpr float kChainReach = 100.0f;
/// How far a rebound is followed from the rail (world units).
constexpr float kReboundReach = 30.0f;
/// A rebound off a rail closer than this to the puck (world units) is not tried.
constexpr float kNearestRail = 0.2f;
/// The rebound's run along the rail is lengthened by this share: a puck leaves a rail at a
/// flatter angle than it met it.
constexpr float kAlongRailStretch = 1.7f;

/// A wait that closes the search's current slice and opens a new one when it resumes.
template <class Wait>
struct SliceWait {
  Wait wait;
  SearchStats& stats;
  bool await_ready() const noexcept { return false; }
  void await_suspend(platform::Routine::Handle routine) {
    stats.Wait();
    wait.await_suspend(routine);
  }
  void await_resume() { stats.BeginSlice(); }
};

const std::string& TagOf(const Collider& collider) {
  return collider.GetObject().Tag();
}

}  // namespace

ShotSearch::ShotSearch(platform::PhysicsSystem& physics, SearchTable table, SearchSettings settings,
                       ShotLists lists, SearchStats& stats)
    : physics_(physics), table_(std::move(table)), settings_(settings), lists_(lists), stats_(stats) {
  assert(lists_.primarySweeps != nullptr && lists_.sweepData2s != nullptr && lists_.ownTags != nullptr &&
         "ShotSearch: the primary and chain lists and the own tags are required");
  assert(settings_.fanStep > 0.0f && settings_.baselineStep > 0.0f &&
         "ShotSearch: the steps must be positive");
}

float ShotSearch::DirectionAngle(glm::vec3 from, glm::vec3 to) {
  return std::atan2(to.z - from.z, to.x - from.x) * kRadiansToDegrees;
}

bool ShotSearch::IsOwn(const std::string& tag) const {
  for (const std::string& own : *lists_.ownTags) {
    if (own == tag)
      return true;
  }
  return false;
}

std::vector<RigidBody*> ShotSearch::ActivePucks() const {
  Object* pucks = table_.allPucks.Get();
  return pucks != nullptr ? pucks->GetComponentsInChildren<RigidBody>() : std::vector<RigidBody*>{};
}

bool ShotSearch::SpotHasPuck(glm::vec3 centre) {
  ++stats_.overlapTests;
  const int found = physics_.OverlapSphere(centre, table_.strikerRadius, colliders_);
  for (int i = 0; i < found; ++i) {
    const Collider* collider = colliders_[static_cast<size_t>(i)].Get();
    if (collider != nullptr && tags::IsPuck(TagOf(*collider)))
      return true;
  }
  return false;
}

void ShotSearch::EnterSearchState() {
  if (Object* markers = table_.dummyPockets.Get())
    markers->SetActive(true);
  Object* dummy = table_.dummyStriker.Get();
  if (dummy != nullptr) {
    dummy->SetActive(true);
    if (auto* body = dummy->GetComponent<RigidBody>())
      body->SetConstraints(Constraints::kFrozen);
  }
  for (RigidBody* puck : ActivePucks())
    puck->SetConstraints(Constraints::kFrozen);
  if (Object* surface = table_.mainBoard.Get()) {
    if (auto* collider = surface->GetComponent<Collider>())
      collider->SetEnabled(false);
  }
  if (Object* body = table_.boardBottom.Get())
    body->SetActive(false);
  if (dummy != nullptr) {
    if (Object* spot = table_.botRegion.Get()) {
      const glm::vec3 at = spot->GetTransform().Position();
      dummy->GetTransform().SetPosition({at.x, match::kRestHeight, at.z});
    }
  }
}

void ShotSearch::LeaveSearchState() {
  if (Object* surface = table_.mainBoard.Get()) {
    if (auto* collider = surface->GetComponent<Collider>())
      collider->SetEnabled(true);
  }
  if (Object* body = table_.boardBottom.Get())
    body->SetActive(true);
  const bool upright = settings_.restoreUpright && !match::PocketScript2::isBreakComplete;
  for (RigidBody* puck : ActivePucks()) {
    puck->SetConstraints(Constraints::kFree);
    if (upright)
      puck->SetConstraints(Constraints::kUpright);
  }
}

platform::Routine ShotSearch::Run() {
  stats_.Begin();
  const auto wait = [this]<class Wait>(Wait w) { return SliceWait<Wait>{w, stats_}; };
  EnterSearchState();
  Object* low = table_.boundaries[0].Get();
  Object* high = table_.boundaries[1].Get();
  const float startX = low != nullptr ? low->GetTransform().Position().x : 0.0f;
  const float endX = high != nullptr ? high->GetTransform().Position().x : -1.0f;
  if (table_.dummyStriker.Get() == nullptr || low == nullptr || high == nullptr) {
    spdlog::error(
        "shot search: the dummy striker or a baseline end is missing; the table templates are broken");
  }
  co_await wait(platform::EndOfFrame());

  // The baseline scan: every free spot from one end to the other.
  std::vector<platform::Ref<RigidBody>> pucks;
  for (float i = startX; !(i > endX); i += settings_.baselineStep) {
    Object* dummy = table_.dummyStriker.Get();
    RigidBody* dummyBody = dummy != nullptr ? dummy->GetComponent<RigidBody>() : nullptr;
    if (dummyBody == nullptr)
      break;
    ++stats_.positions;
    const glm::vec3 d = dummy->GetTransform().Position();
    if (SpotHasPuck({i, d.y, d.z}))
      continue;
    ++stats_.freePositions;
    dummy->GetTransform().SetPosition({i, d.y, d.z});
    co_await wait(platform::Seconds(0.02f));

    pucks.clear();
    for (RigidBody* puck : ActivePucks())
      pucks.push_back(puck->SelfRef<RigidBody>());
    for (size_t n = 0; n < pucks.size(); ++n) {
      if (settings_.pucks.Due(static_cast<int>(n) + 1))
        co_await wait(platform::EndOfFrame());
      dummyBody = table_.dummyStriker.Get() != nullptr ? table_.dummyStriker.Get()->GetComponent<RigidBody>()
                                                       : nullptr;
      RigidBody* target = pucks[n].Get();
      if (dummyBody == nullptr || target == nullptr)
        continue;
      const bool own = IsOwn(target->GetObject().Tag());
      const float theta0 =
          DirectionAngle(dummyBody->GetTransform().Position(), target->GetTransform().Position());
      Fan(*dummyBody, *target, own, theta0, settings_.fanStep);
      Fan(*dummyBody, *target, own, theta0 - 1.0f, -settings_.fanStep);
      stats_.Fanned();
    }
  }

  if (Object* dummy = table_.dummyStriker.Get())
    dummy->SetActive(false);
  co_await wait(platform::EndOfFrame());

  // The chain test: follow the puck of every direction found.
  for (size_t n = 0; n < lists_.primarySweeps->size(); ++n) {
    if (settings_.chains.Due(static_cast<int>(n) + 1))
      co_await wait(platform::EndOfFrame());
    const PrimarySweep ps = (*lists_.primarySweeps)[n];
    Chain(ps);
    stats_.Chained();
  }

  LeaveSearchState();
  stats_.End();
}

int ShotSearch::Fan(RigidBody& dummy, RigidBody& target, bool own, float start, float step) {
  const float sense = step > 0.0f ? 1.0f : -1.0f;
  const glm::vec3 strikerPos = dummy.GetTransform().Position();
  int tests = 0;
  int blocked = 0;
  bool onTarget = false;
  // Every direction is swept from the same spot through a table that holds still meanwhile.
  if (!dummySweeps_ || dummySweeps_->Body() != &dummy)
    dummySweeps_.emplace(physics_.SweepsOf(dummy));
  platform::BodySweeps& sweeps = *dummySweeps_;
  // A direction that meets nothing neither counts nor ends the fan; on a table closed by rails that
  // cannot go on for long, but a fan never turns more than once round.
  for (float theta = start; std::abs(theta - start) < 360.0f; theta += step) {
    const float radians = theta * kDegreesToRadians;
    const glm::vec3 dir(std::cos(radians), 0.0f, std::sin(radians));
    ++tests;
    ++stats_.sweepTests;
    const std::optional<platform::PhysicsHit> hit = sweeps.Sweep(dir);
    if (!hit)
      continue;
    if (hit->distance < kNearContact && settings_.nearContactExtraDegree)
      theta += sense;
    if (hit->body.Get() == &target) {
      if (own && lists_.sweepData3s != nullptr) {
        lists_.sweepData3s->emplace_back(strikerPos, dir, *hit, target.GetObject().SelfRef(), 0.0f,
                                         glm::vec3(0.0f));
      }
      lists_.primarySweeps->emplace_back(strikerPos, dir, *hit);
      onTarget = true;
      continue;
    }
    const Collider* met = hit->collider.Get();
    if ((met != nullptr && met->GetObject().HasTag(tags::kBoardBorder)) || onTarget)
      break;
    ++blocked;
    onTarget = false;
    if (blocked >= settings_.blockedLimit)
      break;
  }
  return tests;
}

platform::BodySweeps& ShotSearch::PuckSweeps(RigidBody& puck) {
  for (platform::BodySweeps& sweeps : puckSweeps_) {
    if (sweeps.Body() == &puck)
      return sweeps;
  }
  // A puck is followed toward the pockets, so their trigger volumes count.
  return puckSweeps_.emplace_back(physics_.SweepsOf(puck, platform::PhysicsQuery{.includeTriggers = true}));
}

void ShotSearch::Chain(const PrimarySweep& ps) {
  RigidBody* first = ps.hit.body.Get();
  const Collider* firstCollider = ps.hit.collider.Get();
  if (first == nullptr || firstCollider == nullptr)
    return;
  const bool firstOwn = IsOwn(TagOf(*firstCollider));

  ++stats_.sweepTests;
  const std::optional<platform::PhysicsHit> h2 = PuckSweeps(*first).Sweep(-ps.hit.normal, kChainReach);
  if (!h2)
    return;
  const Collider* second = h2->collider.Get();
  if (second == nullptr)
    return;
  const std::string& secondTag = TagOf(*second);

  if (secondTag == tags::kPocket) {
    if (firstOwn)
      lists_.sweepData2s->emplace_back(ps.strikerPos, ps.to, ps.hit, *h2, RayHit{}, RayHit{},
                                       ShotKind::kDirect);
    return;
  }
  if (IsOwn(secondTag)) {
    RigidBody* secondBody = h2->body.Get();
    if (secondBody == nullptr)
      return;
    ++stats_.sweepTests;
    const std::optional<platform::PhysicsHit> h3 = PuckSweeps(*secondBody).Sweep(-h2->normal, kChainReach);
    const Collider* third = h3 ? h3->collider.Get() : nullptr;
    if (third != nullptr && TagOf(*third) == tags::kPocket) {
      lists_.sweepData2s->emplace_back(ps.strikerPos, ps.to, ps.hit, *h2, *h3, RayHit{},
                                       ShotKind::kCombination);
    }
    return;
  }
  if (secondTag == tags::kBoardBorder && h2->distance > kNearestRail && firstOwn) {
    const glm::vec3 v = h2->point - ps.hit.point;
    const glm::vec3 n2 = h2->normal;
    glm::vec3 r = v - 2.0f * glm::dot(n2, v) * n2;
    // A rail whose normal has no x part runs along x: the run along it is what gets stretched.
    const float alongX = (h2->point.x + n2.x) - h2->point.x;
    const float alongZ = (h2->point.z + n2.z) - h2->point.z;
    if (static_cast<double>(std::abs(alongX)) < 0.00001) {
      r.x *= kAlongRailStretch;
    } else if (static_cast<double>(std::abs(alongZ)) < 0.00001) {
      r.z *= kAlongRailStretch;
    }
    const float radius = firstCollider->Bounds().Size().x * 0.5f;
    ++stats_.sweepTests;
    const std::optional<platform::PhysicsHit> h3 =
        physics_.SphereCast(h2->point + n2 * radius, radius, r, kReboundReach);
    const Collider* third = h3 ? h3->collider.Get() : nullptr;
    if (third != nullptr && TagOf(*third) == tags::kPocket) {
      lists_.sweepData2s->emplace_back(ps.strikerPos, ps.to, ps.hit, *h2, *h3, RayHit{}, ShotKind::kRebound);
    }
  }
}

}  // namespace bot
