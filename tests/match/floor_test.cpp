// Pucks that leave the table: the floor holds them and puts them back once everything has stopped.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <ostream>

#include "match/forced_rest.hpp"
#include "match/match_observer.hpp"
#include "match/table_heights.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "support/quickplay_fixture.hpp"
#include "support/scenario_fixture.hpp"

namespace {

using match_test::QuickPlayGame;
using nlohmann::json;
using platform::physics::Constraints;

TEST(Floor, PucksOffTheTableComeBackInLandingOrder) {
  // Two pucks put beyond the rails fall to the floor, the nearer-to-the-floor one first.
  const json scenario = {{"seed", 7},
                         {"setup",
                          {{"turn", "PlayerTurn"},
                           {"previousTurn", "PlayerTurn"},
                           {"isBreak", false},
                           {"isBreakComplete", true},
                           {"pucks",
                            {{{"name", "WhitePuck3"}, {"x", 5.0}, {"z", 0.0}},
                             {{"name", "BlackPuck5"}, {"x", -5.5}, {"z", 1.0}}}}}},
                         {"until", {{"seconds", 8.0}}}};
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  const auto floor = run.Of("floor");
  ASSERT_EQ(floor.size(), 2u);
  const auto returned = run.Of("returned");
  ASSERT_EQ(returned.size(), 2u);
  EXPECT_EQ(returned[0]["name"], floor[0]["name"]);
  EXPECT_EQ(returned[1]["name"], floor[1]["name"]);
  for (const auto& event : returned) {
    // Back on the table near the centre (the rack holds the centre, so a spot close by).
    EXPECT_LE(std::abs(event["x"].get<double>()), 1.0);
    EXPECT_LE(std::abs(event["z"].get<double>()), 1.0);
    const json puck = run.Puck(event["name"]);
    EXPECT_EQ(puck["active"], true);
  }
  // Each is returned about a second after everything has stopped, one a physics step apart.
  EXPECT_GT(returned[0]["t"].get<double>() - floor[1]["t"].get<double>(), 1.0);
  EXPECT_NEAR(returned[1]["t"].get<double>() - returned[0]["t"].get<double>(), 0.02, 0.021);
}

// ---- Pieces that leave the table, on a table in play ------------------------------------------

/// Hears what the floor reports.
struct FloorHeard : match::MatchObserver {
  void OnFloor(const std::string& name) override { floor.push_back(name); }
  void OnReturned(const std::string& name, float, float) override {
    returned.push_back(name);
    if (onReturned)
      onReturned();
  }
  void OnBodyRecovered(const std::string& name) override { recovered.push_back(name); }
  void OnForcedRest(const std::vector<match::MovingBody>& moving) override { forced.push_back(moving); }
  void OnRest() override { ++rests; }
  std::vector<std::string> floor, returned, recovered;
  std::vector<std::vector<match::MovingBody>> forced;
  int rests = 0;
  std::function<void()> onReturned;
};

class TableInPlay : public QuickPlayGame {
 protected:
  void SetUp() override {
    QuickPlayGame::SetUp();
    engine().ProvideService<match::MatchObserver>(&heard);
    // The striker on its spot, ready for the player's stroke: nothing moves until a test says so.
    ASSERT_TRUE(RunUntil([this] { return Manager()->moveStriker; }, 10.0));
  }
  void TearDown() override { engine().ProvideService<match::MatchObserver>(nullptr); }

  platform::RigidBody& Striker() { return *Manager()->StrikerBody(); }
  platform::RigidBody& Puck(const std::string& name) {
    for (platform::RigidBody* puck : Manager()->PuckBodies(true)) {
      if (puck->GetObject().Name() == name)
        return *puck;
    }
    ADD_FAILURE() << "no puck " << name;
    return *Manager()->PuckBodies(true).front();
  }
  static void Throw(platform::RigidBody& body, glm::vec3 from, glm::vec3 velocity) {
    body.SetConstraints(Constraints::kFree);
    body.GetTransform().SetPosition(from);
    body.SetVelocity(velocity);
  }
  /// A puck back on the table: active, lying flat at the resting height near the centre.
  static void ExpectBackOnTheTable(platform::RigidBody& puck) {
    const glm::vec3 at = puck.GetTransform().Position();
    EXPECT_TRUE(puck.GetObject().ActiveSelf());
    EXPECT_NEAR(at.y, match::kRestHeight, 0.005f);
    EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 1.5f);
    EXPECT_GT((puck.GetTransform().Rotation() * glm::vec3(0, 1, 0)).y, 0.999f);
  }

  FloorHeard heard;
};

struct LeavingCase {
  const char* name;
  bool striker;
  glm::vec3 from;
  glm::vec3 velocity;
};

std::ostream& operator<<(std::ostream& out, const LeavingCase& c) {
  return out << c.name;
}

class PieceLeavingTheTable : public TableInPlay, public ::testing::WithParamInterface<LeavingCase> {};

// Thrown off the table or across the room, a piece stays in the room: the striker where it landed
// (until the next placement lifts it), a puck held on the floor and then put back on the table.
TEST_P(PieceLeavingTheTable, StaysInTheRoom) {
  const LeavingCase c = GetParam();
  platform::RigidBody& body = c.striker ? Striker() : Puck("WhitePuck3");
  Throw(body, c.from, c.velocity);
  ASSERT_FALSE(RunUntil([&] { return body.GetTransform().Position().y < -50.0f; }, 6.0))
      << "fell through the room's floor";
  if (c.striker) {
    const glm::vec3 at = body.GetTransform().Position();
    EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 25.0f);
    EXPECT_NEAR(at.y, match::kRestHeight - match::kBoardHeight, 0.2f);
    EXPECT_LT(glm::length(body.Velocity()), 1e-5f);
    EXPECT_TRUE(heard.recovered.empty());
  } else {
    EXPECT_EQ(heard.floor, std::vector<std::string>{"WhitePuck3"});
    EXPECT_EQ(heard.returned, std::vector<std::string>{"WhitePuck3"});
    ExpectBackOnTheTable(body);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Room, PieceLeavingTheTable,
    ::testing::Values(
        // Over the +x rail at the hardest stroke's speed: it would slide across the floor and off it.
        LeavingCase{"StrikerOverTheRail", true, {4.6f, 3.2f, 0.5f}, {60.0f, 2.0f, 0.0f}},
        // Flying at the room's edge a unit above the floor.
        LeavingCase{"StrikerAtTheRoomsEdge", true, {-21.0f, 1.0f, 3.0f}, {-40.0f, 0.0f, 0.0f}},
        LeavingCase{"PuckAtTheRoomsEdge", false, {2.0f, 1.0f, 21.0f}, {0.0f, 0.0f, 40.0f}}),
    [](const ::testing::TestParamInfo<LeavingCase>& param) { return std::string(param.param.name); });

// A body found below the floor or beyond the walls is a fault: it is put back on the floor and
// reported; a puck then goes back to the table.
TEST_F(TableInPlay, ABodyThatLeftTheRoomIsPutBackOnTheFloor) {
  platform::RigidBody& striker = Striker();
  platform::RigidBody& puck = Puck("BlackPuck2");
  Throw(striker, {3.0f, -4.0f, 1.0f}, {0.0f, -5.0f, 0.0f});
  Throw(puck, {40.0f, 1.0f, -2.0f}, {10.0f, 0.0f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return heard.recovered.size() == 2u; }, 0.1));
  EXPECT_THAT(heard.recovered, ::testing::UnorderedElementsAre("Striker", "BlackPuck2"));
  const glm::vec3 at = striker.GetTransform().Position();
  EXPECT_NEAR(at.x, 3.0f, 1e-4f);
  EXPECT_NEAR(at.z, 1.0f, 1e-4f);
  EXPECT_NEAR(at.y, match::kRestHeight - match::kBoardHeight, 0.01f);
  EXPECT_EQ(striker.Constraints(), Constraints::kFrozen);
  ASSERT_TRUE(RunUntil([&] { return !heard.returned.empty(); }, 5.0));
  EXPECT_EQ(heard.returned, std::vector<std::string>{"BlackPuck2"});
  ExpectBackOnTheTable(puck);
  EXPECT_EQ(heard.recovered.size(), 2u);
}

struct FrameCase {
  const char* name;
  glm::vec3 from;
  glm::vec3 velocity;
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
  return out << c.name;
}

class PuckOnTheFrame : public TableInPlay, public ::testing::WithParamInterface<FrameCase> {};

// Nothing plays from the frame: a puck that stays on it goes back to the table as a puck on the
// floor does.
TEST_P(PuckOnTheFrame, GoesBackToTheTable) {
  const FrameCase c = GetParam();
  platform::RigidBody& puck = Puck("WhitePuck4");
  Throw(puck, c.from, c.velocity);
  ASSERT_TRUE(RunUntil([&] { return !heard.returned.empty(); }, 4.0)) << "still on the frame";
  EXPECT_EQ(heard.floor, std::vector<std::string>{"WhitePuck4"});
  EXPECT_EQ(heard.returned, std::vector<std::string>{"WhitePuck4"});
  ExpectBackOnTheTable(puck);
}

INSTANTIATE_TEST_SUITE_P(Frame, PuckOnTheFrame,
                         ::testing::Values(
                             // Lying on the +x rail's top, as a hard stroke left one.
                             FrameCase{"LyingOnTheRail", {4.0f, 2.947f, -1.2f}, {0.0f, 0.0f, 0.0f}},
                             // Sliding slowly along the -z rail's top.
                             FrameCase{"SlidingAlongTheRail", {-1.0f, 2.947f, -4.0f}, {0.8f, 0.0f, 0.0f}}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                           return std::string(param.param.name);
                         });

// A puck inside the table under the playing surface that was never pocketed (it touched no sensor
// plate) is lost there: it is reported as a fault and goes back to the table.
TEST_F(TableInPlay, APuckLostUnderTheSurfaceGoesBack) {
  platform::RigidBody& puck = Puck("WhitePuck7");
  Throw(puck, {1.5f, 2.3f, 1.0f}, {0.0f, 0.0f, 0.0f});  // on the pocket tray, under the board
  ASSERT_TRUE(RunUntil([&] { return !heard.returned.empty(); }, 4.0)) << "still under the surface";
  EXPECT_EQ(heard.recovered, std::vector<std::string>{"WhitePuck7"});
  EXPECT_EQ(heard.returned, std::vector<std::string>{"WhitePuck7"});
  ExpectBackOnTheTable(puck);
}

// The rules' wait for rest sets the pucks' constraints for the next stroke; a puck the floor holds
// must stay held, or it lands on the floor again during the floor's pass and comes back twice.
// A puck that landed on its edge comes back lying flat, not standing through the surface.
TEST_F(TableInPlay, APuckOnTheFloorStaysHeldThroughTheRestAndComesBackOnceAndFlat) {
  modes::PracticeManager& manager = *Manager();
  manager.StartRoutine(manager.WaitForAllCoinsToStop());
  // The puck lands on its edge a little later, so the rules' rest comes while it lies on the floor.
  RunUntil([] { return false; }, 0.6);
  platform::RigidBody& puck = Puck("RedPuck");
  puck.SetConstraints(Constraints::kFree);
  puck.GetTransform().SetPosition({6.0f, 0.161f, 0.0f});
  puck.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  ASSERT_TRUE(RunUntil([&] { return heard.rests > 0; }, 5.0));
  engine().RunFrame(1.0f / 60.0f);  // the rules have set the pucks' constraints
  ASSERT_LT(puck.GetTransform().Position().y, 1.0f) << "the rest came after the puck's return";
  EXPECT_EQ(puck.Constraints(), Constraints::kFrozen);
  ASSERT_TRUE(RunUntil([&] { return !heard.returned.empty(); }, 3.0));
  RunUntil([] { return false; }, 2.0);
  EXPECT_EQ(heard.floor, std::vector<std::string>{"RedPuck"});
  EXPECT_EQ(heard.returned, std::vector<std::string>{"RedPuck"});
  ExpectBackOnTheTable(puck);
}

// Pucks on the floor come back one a physics step apart. A puck freed while the pass runs (as the
// rules' rest once freed every puck) that bounces on the floor again before its turn is already on
// its way back and must not be listed again: it came back twice, the second time into the board.
TEST_F(TableInPlay, PucksOnTheFloorComeBackOnceEach) {
  const std::vector<std::string> names = {"WhitePuck1", "WhitePuck2", "WhitePuck5",
                                          "BlackPuck2", "BlackPuck5", "BlackPuck1"};
  for (size_t i = 0; i < names.size(); ++i) {
    Throw(Puck(names[i]), {6.0f + static_cast<float>(i), 0.04f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(RunUntil([&] { return heard.floor.size() == i + 1; }, 1.0));
  }
  // As the first goes back, the last is freed and dropped from a little above the floor: it lands
  // again four steps later, before its own turn.
  platform::RigidBody& last = Puck(names.back());
  heard.onReturned = [&] {
    if (heard.returned.size() != 1u)
      return;
    last.SetConstraints(Constraints::kFree);
    last.GetTransform().SetPosition(last.GetTransform().Position() + glm::vec3(0.0f, 0.2f, 0.0f));
  };
  ASSERT_TRUE(RunUntil([&] { return heard.returned.size() >= names.size(); }, 5.0));
  RunUntil([] { return false; }, 3.0);
  EXPECT_EQ(heard.floor, names);
  EXPECT_EQ(heard.returned, names);
  for (const std::string& name : names)
    ExpectBackOnTheTable(Puck(name));
}

/// A fault that keeps a piece moving for ever.
class Shaker : public platform::Component {
 protected:
  void FixedUpdate() override {
    if (auto* body = GetObject().GetComponent<platform::RigidBody>())
      body->SetVelocity({flip_ ? 2.0f : -2.0f, 0, 0});
    flip_ = !flip_;
  }

 private:
  bool flip_ = false;
};

// When the table has not come to rest 30 s after a stroke, every body is stopped where it is, the
// log and the observer say which were moving, and the rules run.
TEST_F(TableInPlay, ATableThatNeverComesToRestIsStoppedAfterThirtySeconds) {
  platform::RigidBody& puck = Puck("BlackPuck5");
  puck.GetObject().AddComponent<Shaker>();
  modes::PracticeManager& manager = *Manager();
  const double struck = engine().GetTime().gameTime;
  manager.StartRoutine(manager.WaitForAllCoinsToStop());
  ASSERT_TRUE(RunUntil([&] { return heard.rests > 0; }, 40.0)) << "never came to rest";
  const double stopped = engine().GetTime().gameTime - struck;
  EXPECT_GE(stopped, match::kForcedRestSeconds);
  EXPECT_LT(stopped, match::kForcedRestSeconds + 1.5);
  ASSERT_EQ(heard.forced.size(), 1u);
  ASSERT_EQ(heard.forced[0].size(), 1u);
  EXPECT_EQ(heard.forced[0][0].name, "BlackPuck5");
  EXPECT_GT(heard.forced[0][0].speed, 0.1f);
  EXPECT_EQ(heard.rests, 1);
  // The rules ran: the player pocketed nothing, so the turn passed.
  EXPECT_EQ(manager.turn, match::kBotTurn);
}

}  // namespace
