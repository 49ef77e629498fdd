#include "record/leader_board.hpp"

#include <spdlog/spdlog.h>

#include <cstdlib>

#include "platform/prefs/prefs.hpp"
#include "record/pref_keys.hpp"

namespace record {

std::vector<RankedUser> TopList(const platform::db::Snapshot& ascending, int count) {
  // Walked from the lowest with a position that starts at n and falls, as the whole node is.
  const auto& children = ascending.children;
  const int n = static_cast<int>(children.size());
  std::vector<RankedUser> top;
  for (int p = 1; p <= n && p <= count; ++p) {
    const auto& child = children[static_cast<std::size_t>(n - p)];
    top.push_back({p, child.key, User::FromJson(child.rawJson)});
  }
  return top;
}

int RankInFullRead(const platform::db::Snapshot& ascending, const std::string& key) {
  int counter = 0;
  for (const auto& child : ascending.children) {
    if (child.key == key)
      return static_cast<int>(ascending.ChildrenCount()) - std::abs(counter);
    --counter;
  }
  return 0;
}

void DatabaseLeaderBoard::AppendUsage(const std::string& text) {
  usage.push_back(text);
  if (onUsage)
    onUsage(text);
  database_.GetReference(kPlayerDataNode).Push().SetValue(text);
}

void DatabaseLeaderBoard::SendFeedBack(const std::string& answer) {
  database_.GetReference(kPlayerFeedBacksNode).Push().SetValue(answer);
}

void DatabaseLeaderBoard::SubmitScore() {
  const std::string name = GetPref(prefs_, kPlayerName, kAnonymous);
  if (name == kAnonymous)
    return;
  User user;
  user.userName = name;
  user.score = GetPref(prefs_, kTarravelScore);
  std::string key = GetPref(prefs_, kPlayerKey);
  std::string password = GetPref(prefs_, kPlayerPassword);
  platform::db::Reference board = database_.GetReference(kLeaderBoardNode);
  platform::Prefs* prefs = &prefs_;
  if (!key.empty() && !password.empty()) {
    database_.SignIn(key, password);
    board.Child(key).SetRawJsonValue(user.ToJson(),
                                     [prefs, key, password](const platform::db::WriteResult& result) {
                                       // A server that no longer knows the user (a server started afresh):
                                       // the next submission signs up again under the same key.
                                       if (result.unknownUser && GetPref(*prefs, kPlayerKey) == key &&
                                           GetPref(*prefs, kPlayerPassword) == password)
                                         prefs->DeleteKey(kPlayerPassword.name);
                                     });
    return;
  }
  // The record's owner is the database user its key names: signed up now with a new password,
  // before the write (on a server without users this changes nothing).
  const bool firstWrite = key.empty();
  platform::db::Reference record = firstWrite ? board.Push() : board.Child(key);
  key = record.Key();
  password = platform::db::Database::NewPassword();
  if (firstWrite)
    SetPref(prefs_, kPlayerKey, key);
  SetPref(prefs_, kPlayerPassword, password);
  database_.SignUp(key, password);
  database_.SignIn(key, password);
  record.SetRawJsonValue(user.ToJson(),
                         [prefs, key, password, firstWrite](const platform::db::WriteResult& result) {
                           if (result.ok || GetPref(*prefs, kPlayerKey) != key)
                             return;  // a key stored since then is left alone
                           // The next submission starts over: with a new key after a failed first write, else
                           // with a new sign-up under the same key.
                           if (GetPref(*prefs, kPlayerPassword) == password)
                             prefs->DeleteKey(kPlayerPassword.name);
                           if (firstWrite)
                             prefs->DeleteKey(kPlayerKey.name);
                         });
}

void DatabaseLeaderBoard::RequestRank() {
  const std::string key = GetPref(prefs_, kPlayerKey);
  if (key.empty())
    return;
  SharedText* rank = &rank_;
  database_.GetReference(kLeaderBoardNode)
      .OrderByChild(kScoreMember)
      .CountAbove(key, [rank](const platform::db::CountResult& result) {
        // A failed read, or a key that is not there, leaves the rank as it was.
        if (result.count)
          *rank = std::to_string(*result.count + 1);
      });
}

}  // namespace record
