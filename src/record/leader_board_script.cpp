#include "record/leader_board_script.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"
#include "record/pref_keys.hpp"
#include "record/user.hpp"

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

namespace {

std::vector<platform::ui::TextLabel*> LabelsUnder(platform::Object& object) {
  return object.GetComponentsInChildren<platform::ui::TextLabel>(true);
}

}  // namespace

void LeaderBoardScript::Start() {
  SubmitLatestScore(GetEngine());
  GetLeaderBoardScores();
}

void LeaderBoardScript::OnDisable() {
  if (listening_ == 0)
    return;
  if (auto* database = GetEngine().FindService<platform::db::Database>())
    database->Unlisten(listening_);
  listening_ = 0;
}

void LeaderBoardScript::GetLeaderBoardScores() {
  auto* database = GetEngine().FindService<platform::db::Database>();
  if (database == nullptr || listening_ != 0)
    return;
  platform::Ref<LeaderBoardScript> self = SelfRef<LeaderBoardScript>();
  listening_ = database->GetReference(kLeaderBoardNode)
                   .OrderByChild(kScoreMember)
                   .LimitToLast(kTopListSize)
                   .Listen([self](const platform::db::ValueEvent& event) {
                     if (LeaderBoardScript* script = self.Get())
                       script->HandleValueChanged(event);
                   });
}

void LeaderBoardScript::HandleValueChanged(const platform::db::ValueEvent& event) {
  if (!event.Ok())
    return;
  if (platform::Object* loading = loadingTxt.Get())
    loading->SetActive(false);
  auto* prefs = GetEngine().FindService<platform::Prefs>();
  const std::string myKey = prefs != nullptr ? GetPref(*prefs, kPlayerKey) : std::string();
  const std::vector<RankedUser> top = TopList(*event.snapshot);
  bool ownListed = false;
  for (const RankedUser& ranked : top) {
    if (!myKey.empty() && ranked.key == myKey) {
      ShowOwnRow(ranked.rank, ranked.user.userName, ranked.user.score);
      ownListed = true;
    }
  }
  if (platform::Object* rows = panel.Get()) {
    std::size_t r = 0;
    for (auto* image : rows->GetComponentsInChildren<platform::ui::Image>(true)) {
      std::vector<platform::ui::TextLabel*> labels = LabelsUnder(image->GetObject());
      if (labels.empty())
        continue;
      image->GetObject().SetActive(true);
      if (r < top.size() && labels.size() >= 3) {
        labels[1]->text = DisplayName(top[r].user.userName);
        labels[2]->text = std::to_string(top[r].user.score);
      }
      ++r;
    }
  }
  // Below the listed records: the player's position is counted, and their row shows what the
  // database holds for them.
  auto* database = GetEngine().FindService<platform::db::Database>();
  if (ownListed || myKey.empty() || database == nullptr)
    return;
  platform::Ref<LeaderBoardScript> self = SelfRef<LeaderBoardScript>();
  const platform::db::Query query = database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember);
  query.CountAbove(myKey, [database, self, myKey](const platform::db::CountResult& counted) {
    if (!counted.count)
      return;
    const int rank = static_cast<int>(*counted.count + 1);
    database->PostToMain([database, self, rank] {
      LeaderBoardScript* script = self.Get();
      auto* store = script != nullptr ? script->GetEngine().FindService<platform::Prefs>() : nullptr;
      if (script == nullptr || store == nullptr)
        return;
      (void)database;
      script->ShowOwnRow(rank, GetPref(*store, kPlayerName, kAnonymous), GetPref(*store, kTarravelScore));
    });
  });
}

void LeaderBoardScript::ShowOwnRow(int rank, const std::string& name, int score) {
  platform::Object* own = myScore.Get();
  if (own == nullptr)
    return;
  own->SetActive(true);
  std::vector<platform::ui::TextLabel*> labels = LabelsUnder(*own);
  if (labels.size() < 3)
    return;
  labels[0]->text = std::to_string(rank);
  labels[1]->text = DisplayName(name, 12) + "(YOU)";
  labels[2]->text = std::to_string(score);
}

void SetName::SetPlayerName() {
  platform::Object* field = inputField.Get();
  auto* input = field != nullptr ? field->GetComponentInChildren<platform::ui::TextInput>(true) : nullptr;
  auto* prefs = GetEngine().FindService<platform::Prefs>();
  if (input == nullptr || prefs == nullptr)
    return;
  const std::string name = input->text;
  const int characters = platform::ui::TextInput::CharacterCount(name);
  if (characters < 2 || characters > kMaxNameCharacters)
    return;
  SetPref(*prefs, kPlayerName, name);
  GetObject().SetActive(false);
  if (platform::Object* board = leaderBoardPanel.Get())
    board->SetActive(true);
}

}  // namespace record
