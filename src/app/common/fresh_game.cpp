#include "app/common/fresh_game.hpp"

#include "match/pocket_script.hpp"
#include "record/leader_board_script.hpp"

namespace app {

void StartFreshGame() {
  match::PocketScript::ResetCounters();
  match::PocketScript2::isBreakComplete = false;
  record::LeaderBoardScript::myRank = "UNKNOWN";
}

}  // namespace app
