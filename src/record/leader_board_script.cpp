#include "record/leader_board_script.hpp"

#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/leader_board.hpp"
#include "record/pref_keys.hpp"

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
  auto* backend = engine.FindService<LeaderBoardBackend>();
  auto* prefs = engine.FindService<platform::Prefs>();
  if (backend == nullptr || prefs == nullptr)
    return;
  backend->SubmitScore(GetPref(*prefs, kPlayerName, kAnonymous), GetPref(*prefs, kTarravelScore));
}

}  // namespace record
