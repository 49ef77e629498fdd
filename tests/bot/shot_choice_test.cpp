// The opponent's choice of a shot: GetBestShot's three stages with their angle limits and the red
// and last-puck rules, the pocket-aimed choice, and the last resort.

#include <gtest/gtest.h>

#include <cmath>

#include "bot/force_model.hpp"
#include "bot_table.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"
#include "record/pref_keys.hpp"

namespace bot_test {
namespace {

using bot::SweepData2;
using enum bot::ShotKind;
using bot::SweepData3;

// ---- GetBestShot ------------------------------------------------------------------------------

/// A record in the table of cases: its kind, its cut angle, the puck the striker meets and, for a
/// combination, the puck that goes in.
struct Rec {
  bot::ShotKind kind;
  float cut;
  const char* first;
  const char* second = nullptr;
};

struct BestCase {
  const char* name;
  std::vector<const char*> onBoard;  // the pucks on the board
  std::vector<Rec> records;
  int expected;  // index into records, -1: nothing
};

void PrintTo(const BestCase& c, std::ostream* os) {
  *os << c.name;
}

class GetBestShot : public BotTable, public ::testing::WithParamInterface<BestCase> {
 protected:
  bot::RayHit HitOn(const char* name) {
    bot::RayHit hit;
    RigidBody& puck = Puck(name);
    hit.body = puck.SelfRef<RigidBody>();
    hit.collider =
        puck.GetObject().GetComponentInChildren<platform::Collider>(true)->SelfRef<platform::Collider>();
    hit.distance = 1.0f;
    return hit;
  }
  SweepData2 Make(const Rec& r) {
    const glm::vec3 to(0.0f, 0.0f, -1.0f);
    bot::RayHit first = HitOn(r.first);
    // The push on the first puck turns `cut` degrees away from the stroke.
    const float push = glm::radians(-90.0f + r.cut);
    first.normal = -glm::vec3(std::cos(push), 0.0f, std::sin(push));
    const bot::RayHit second = r.second != nullptr ? HitOn(r.second) : bot::RayHit{};
    return SweepData2({0.0f, match::kRestHeight, BaselineZ()}, to, first, second, {}, {}, r.kind);
  }
};

TEST_P(GetBestShot, PicksByStageAngleAndTheRedRules) {
  const BestCase& c = GetParam();
  for (const char* name : c.onBoard)
    Put(name, 0.0f, 0.0f);
  for (const Rec& r : c.records)
    manager->sweepData2s.push_back(Make(r));
  const std::optional<SweepData2> best = manager->GetBestShot();
  if (c.expected < 0) {
    EXPECT_FALSE(best.has_value()) << "picked the record with cut "
                                   << bot::CutAngle(best->to, best->hit.normal);
    return;
  }
  ASSERT_TRUE(best.has_value());
  const SweepData2& want = manager->sweepData2s[static_cast<size_t>(c.expected)];
  EXPECT_EQ(best->hitCount, want.hitCount);
  EXPECT_EQ(best->hit.normal, want.hit.normal);
  EXPECT_EQ(best->hit.collider.Get(), want.hit.collider.Get());
  EXPECT_EQ(best->hit2.collider.Get(), want.hit2.collider.Get());
}

// The opponent plays white. Two whites, the red and a black are on the board unless a case says.
const std::vector<const char*> kUsual{"WhitePuck1", "WhitePuck2", "RedPuck", "BlackPuck1"};
const std::vector<const char*> kLastWhite{"WhitePuck1", "RedPuck", "BlackPuck1"};

INSTANTIATE_TEST_SUITE_P(
    Cases, GetBestShot,
    ::testing::Values(
        BestCase{"EqualCutsTheFirstWins",
                 kUsual,
                 {{kDirect, 12.0f, "WhitePuck1"}, {kDirect, 12.0f, "WhitePuck2"}},
                 0},
        BestCase{"DirectBelow70Qualifies", kUsual, {{kDirect, 69.9f, "WhitePuck1"}}, 0},
        BestCase{"DirectAt70DoesNot", kUsual, {{kDirect, 70.0f, "WhitePuck1"}}, -1},
        BestCase{"ReboundBelow80Qualifies", kUsual, {{kRebound, 79.9f, "WhitePuck1"}}, 0},
        BestCase{"ReboundAt80DoesNot", kUsual, {{kRebound, 80.0f, "WhitePuck1"}}, -1},
        BestCase{"ARedBelow45BeatsAFullerShot",
                 kUsual,
                 {{kDirect, 10.0f, "WhitePuck1"}, {kDirect, 44.0f, "RedPuck"}},
                 1},
        BestCase{"ARedAt45DoesNot", kUsual, {{kDirect, 10.0f, "WhitePuck1"}, {kDirect, 45.0f, "RedPuck"}}, 0},
        // A later red replaces the red candidate only when its cut is below the candidate's folded
        // red angle.
        BestCase{"TheRedCandidateKeepsTheFirstUnlessFuller",
                 kUsual,
                 {{kDirect, 10.0f, "WhitePuck1"}, {kDirect, 40.0f, "RedPuck"}, {kDirect, 44.0f, "RedPuck"}},
                 1},
        BestCase{"TheRedCandidateTakesAFullerLaterRed",
                 kUsual,
                 {{kDirect, 10.0f, "WhitePuck1"}, {kDirect, 50.0f, "RedPuck"}, {kDirect, 44.0f, "RedPuck"}},
                 2},
        BestCase{"DirectShotsComeBeforeCombinations",
                 kUsual,
                 {{kCombination, 5.0f, "BlackPuck1", "WhitePuck1"}, {kDirect, 30.0f, "WhitePuck2"}},
                 1},
        BestCase{"WithoutADirectShotACombination",
                 kUsual,
                 {{kDirect, 75.0f, "WhitePuck1"},
                  {kCombination, 20.0f, "BlackPuck1", "WhitePuck2"},
                  {kRebound, 5.0f, "WhitePuck1"}},
                 1},
        BestCase{"ACombinationsRedCountsOnlyWhenItIsTheBest",
                 kUsual,
                 {{kCombination, 20.0f, "BlackPuck1", "WhitePuck2"},
                  {kCombination, 30.0f, "BlackPuck1", "RedPuck"}},
                 0},
        BestCase{"ABestCombinationIntoTheRedIsTheRedCandidate",
                 kUsual,
                 {{kCombination, 30.0f, "BlackPuck1", "RedPuck"},
                  {kCombination, 20.0f, "BlackPuck1", "WhitePuck2"}},
                 0},
        // The last own puck may not go while the red is on the board.
        BestCase{"LastPuckRuleTakesTheRedWhateverItsAngle",
                 kLastWhite,
                 {{kDirect, 10.0f, "WhitePuck1"}, {kDirect, 60.0f, "RedPuck"}},
                 1},
        BestCase{"LastPuckRuleLooksAtReboundsOfTheRed",
                 kLastWhite,
                 {{kDirect, 10.0f, "WhitePuck1"}, {kRebound, 30.0f, "RedPuck"}},
                 1},
        BestCase{"LastPuckRuleLeavesNothingWithoutTheRed",
                 kLastWhite,
                 {{kDirect, 10.0f, "WhitePuck1"},
                  {kCombination, 20.0f, "BlackPuck1", "WhitePuck1"},
                  {kRebound, 5.0f, "WhitePuck1"}},
                 -1},
        BestCase{"WithoutTheRedTheLastPuckMayGo",
                 {"WhitePuck1", "BlackPuck1"},
                 {{kDirect, 10.0f, "WhitePuck1"}},
                 0}),
    [](const auto& param) { return std::string(param.param.name); });

/// With a list that holds both colours (any puck for either side) no puck is kept back for the red:
/// the fullest shot goes, even at the last white or black left beside the red.
class BothColours : public GetBestShot {};

TEST_F(BothColours, AListOfBothColoursKeepsNoLastPuckBack) {
  manager->botPucksTag = {"BlackPuck", "RedPuck", "WhitePuck"};
  for (const char* name : {"WhitePuck1", "RedPuck"})
    Put(name, 0.0f, 0.0f);
  manager->sweepData2s.push_back(Make({kDirect, 10.0f, "WhitePuck1"}));
  manager->sweepData2s.push_back(Make({kDirect, 60.0f, "RedPuck"}));
  const std::optional<SweepData2> best = manager->GetBestShot();
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->hit.collider.Get(), manager->sweepData2s[0].hit.collider.Get());
}

// ---- The pocket-aimed choice ------------------------------------------------------------------

/// A normal whose 2-D angle with `u` is exactly `degrees` as the game computes it: turned from u
/// by that angle, then nudged a float step at a time toward the exact value.
glm::vec3 NormalAt(glm::vec2 u, float degrees) {
  const double turn = glm::radians(static_cast<double>(degrees));
  const glm::dvec2 unit = glm::normalize(glm::dvec2(u));
  glm::vec2 v(static_cast<float>(unit.x * std::cos(turn) - unit.y * std::sin(turn)),
              static_cast<float>(unit.x * std::sin(turn) + unit.y * std::cos(turn)));
  const auto error = [&](glm::vec2 w) { return std::abs(bot::Angle2D(u, w) - degrees); };
  for (int i = 0; i < 1000 && error(v) > 0.0f; ++i) {
    const glm::vec2 up(v.x, std::nextafter(v.y, 10.0f));
    const glm::vec2 down(v.x, std::nextafter(v.y, -10.0f));
    const glm::vec2 next = error(up) < error(down) ? up : down;
    if (error(next) >= error(v))
      break;
    v = next;
  }
  EXPECT_EQ(bot::Angle2D(u, v), degrees);
  return {v.x, 0.0f, v.y};
}

TEST_F(BotTable, ThePocketAimedChoiceKeepsApproachesUpTo65Degrees) {
  RigidBody& puck = Put("WhitePuck1", 0.5f, -0.5f);
  const glm::vec3 p = puck.GetTransform().Position();
  const glm::vec3 from(-1.0f, match::kRestHeight, BaselineZ());
  const glm::vec2 back(from.x - p.x, from.z - p.z);
  for (const float approach : {65.0f, 65.01f, 30.0f}) {
    bot::RayHit hit;
    hit.normal = NormalAt(back, approach);
    hit.distance = 1.0f;
    manager->sweepData3s.emplace_back(from, glm::vec3(0, 0, -1), hit, puck.GetObject().SelfRef(), 0.0f,
                                      glm::vec3(0.0f));
  }
  (void)opponent->ChoosePocketAimedShot(*manager);
  ASSERT_EQ(manager->sweepData3s.size(), 2u);
  EXPECT_FLOAT_EQ(
      bot::Angle2D(back, {manager->sweepData3s[0].hit.normal.x, manager->sweepData3s[0].hit.normal.z}),
      65.0f);
  EXPECT_FLOAT_EQ(
      bot::Angle2D(back, {manager->sweepData3s[1].hit.normal.x, manager->sweepData3s[1].hit.normal.z}),
      30.0f);
}

struct RedOnlyCase {
  const char* name;
  bool redBlocked;
};

void PrintTo(const RedOnlyCase& c, std::ostream* os) {
  *os << c.name;
}

class RedOnly : public BotTable, public ::testing::WithParamInterface<RedOnlyCase> {};

TEST_P(RedOnly, WithTheLastOwnPuckOnlyTheRedIsAimedClearOrBlocked) {
  Board().sweepOffset = 0.5f;
  RigidBody& red = Put("RedPuck", 1.5f, -1.5f);
  Put("WhitePuck1", -1.5f, -1.5f);  // the last white, with a clear way to pocket 0
  const glm::vec3 marker = PocketAt(1);
  if (GetParam().redBlocked) {
    const glm::vec3 half = (red.GetTransform().Position() + marker) * 0.5f;
    Put("BlackPuck1", half.x, half.z);
  }
  ASSERT_TRUE(manager->MustPocketRed());
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  ASSERT_FALSE(manager->sweepData3s.empty());
  const std::optional<SweepData3> shot = opponent->ChoosePocketAimedShot(*manager);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->puck.Get(), &red.GetObject());
  const glm::vec3 r = red.GetTransform().Position();
  EXPECT_NEAR(shot->pocketDist, glm::distance(r, marker), 1e-4f);
  const glm::vec3 dir = shot->hit.point - marker;
  EXPECT_NEAR(glm::distance(shot->pocketDir, dir), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Ways, RedOnly,
                         ::testing::Values(RedOnlyCase{"Clear", false}, RedOnlyCase{"Blocked", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BotTable, AnOwnPuckWithAClearWayIsAimedAtItsNearestMarker) {
  Board().sweepOffset = 0.5f;
  // Nearer to pocket 0 than to the marker group's own place, the board's centre.
  RigidBody& white = Put("WhitePuck1", -2.6f, -2.2f);
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  const std::optional<SweepData3> shot = opponent->ChoosePocketAimedShot(*manager);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->puck.Get(), &white.GetObject());
  EXPECT_NEAR(shot->pocketDist, glm::distance(white.GetTransform().Position(), PocketAt(0)), 1e-4f);
  // Of the puck's contacts, the one that pushes it most nearly at the marker.
  const glm::vec3 toMarker = PocketAt(0) - white.GetTransform().Position();
  const float chosen = bot::Angle2D({-shot->hit.normal.x, -shot->hit.normal.z}, {toMarker.x, toMarker.z});
  for (const SweepData3& record : manager->sweepData3s) {
    EXPECT_GE(bot::Angle2D({-record.hit.normal.x, -record.hit.normal.z}, {toMarker.x, toMarker.z}) + 1e-3f,
              chosen);
  }
}

// ---- The last resort ----------------------------------------------------------------------------

struct LastCase {
  const char* name;
  std::vector<const char*> onBoard;
  const char* aimedAt;  // nullptr: nothing of the opponent's, (1, 1, 1)
};

void PrintTo(const LastCase& c, std::ostream* os) {
  *os << c.name;
}

class LastResort : public BotTable, public ::testing::WithParamInterface<LastCase> {};

TEST_P(LastResort, AimsFromTheSpotAtTheFirstOwnPuckOrUpAndAway) {
  const LastCase& c = GetParam();
  float x = -2.0f;
  for (const char* name : c.onBoard) {
    Put(name, x, -1.0f);
    x += 1.0f;
  }
  const SweepData3 shot = opponent->LastResortShot(*manager);
  const glm::vec3 spot(BotSpot().x, match::kRestHeight, BotSpot().z);
  EXPECT_EQ(shot.strikerPos, spot);
  EXPECT_EQ(shot.puck.Get(), manager->dummyStriker.Get());
  EXPECT_EQ(shot.pocketDist, 0.0f);
  EXPECT_EQ(shot.hit.collider.Get(), nullptr);
  const glm::vec3 expected =
      c.aimedAt != nullptr ? Puck(c.aimedAt).GetTransform().Position() - spot : glm::vec3(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(shot.to, expected);

  // Its push: along the normalised direction, the strength S × (B + P(D)) with B drawn from
  // [1000, 2000) and D the striker's distance to the dummy striker, a hundredth of it as momentum.
  const glm::vec3 force = opponent->ShotForce(*manager, shot);
  const float magnitude = glm::length(force);
  EXPECT_NEAR(glm::length(force / magnitude - glm::normalize(expected)), 0.0f, 1e-5f);
  const float d = glm::distance(manager->StrikerBody()->GetTransform().Position(),
                                manager->dummyStriker.Get()->GetTransform().Position());
  const float b = magnitude / bot::PocketAimedPushScale(platform::Time::kFixedStep) - bot::CurveP(d);
  EXPECT_GE(b, 999.9f);
  EXPECT_LT(b, 2000.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastResort,
    ::testing::Values(
        LastCase{"TheRedFirstInTheSetsOrder", {"WhitePuck1", "RedPuck", "WhitePuck2"}, "RedPuck"},
        LastCase{"TheFirstOwnPuck", {"BlackPuck1", "WhitePuck2", "WhitePuck1"}, "WhitePuck1"},
        LastCase{"NothingOfItsOwn", {"BlackPuck1", "BlackPuck2"}, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bot_test
