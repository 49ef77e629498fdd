#include "record/leader_board_script.hpp"

#include "platform/core/engine.hpp"

namespace record {

void LeaderBoardScript::SubmitString(platform::Engine& engine, const std::string& text) {
  if (auto* backend = engine.FindService<LeaderBoardBackend>())
    backend->AppendUsage(text);
}

void LeaderBoardScript::GetCurrentWorldRanking(platform::Engine& engine) {
  if (auto* backend = engine.FindService<LeaderBoardBackend>())
    backend->RequestRank();
}

void LeaderBoardScript::SubmitLatestScore(platform::Engine& engine) {
  if (auto* backend = engine.FindService<LeaderBoardBackend>())
    backend->SubmitScore();
}

void LeaderBoardScript::SendFeedBack(platform::Engine& engine, const std::string& answer) {
  if (auto* backend = engine.FindService<LeaderBoardBackend>())
    backend->SendFeedBack(answer);
}

}  // namespace record
