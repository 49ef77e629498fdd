// Counting the pucks on the board by colour: the rules, Quick Play's score and the simulator's
// tools all count through it.

#include "match/pucks_on_board.hpp"

#include <gtest/gtest.h>

#include "match/game_manager.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using match_test::QuickPlayGame;

struct CountCase {
  const char* name;
  std::vector<const char*> pocketed;  // taken off the board (deactivated)
  int white;
  int black;
  int red;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.name;
}

class PucksOnBoardTest : public QuickPlayGame, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PucksOnBoardTest, CountsOnlyTheActivePucksOfEachColour) {
  const CountCase& c = GetParam();
  match::GameManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  manager->StopAllRoutines();
  for (const char* name : c.pocketed) {
    platform::Object* puck = manager->allPucks.Get()->FindDescendant(name);
    ASSERT_NE(puck, nullptr) << name;
    puck->SetActive(false);
  }
  const match::PucksOnBoard count = match::CountPucksOnBoard(*manager);
  EXPECT_EQ(count.white, c.white);
  EXPECT_EQ(count.black, c.black);
  EXPECT_EQ(count.red, c.red);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PucksOnBoardTest,
    ::testing::Values(CountCase{"FullRack", {}, 9, 9, 1}, CountCase{"RedPocketed", {"RedPuck"}, 9, 9, 0},
                      CountCase{"SomeOfEach", {"WhitePuck1", "WhitePuck2", "BlackPuck3"}, 7, 8, 1},
                      CountCase{"LastWhiteAndTheRedLeft",
                                {"WhitePuck1", "WhitePuck2", "WhitePuck3", "WhitePuck4", "WhitePuck5",
                                 "WhitePuck6", "WhitePuck7", "WhitePuck8", "BlackPuck1"},
                                1,
                                8,
                                1}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
