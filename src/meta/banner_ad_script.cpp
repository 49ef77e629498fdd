/*
 * Offers the feedback panel as the component is enabled and passes the player's answers on. The
 * panel and the menu's title and buttons trade places, with ShowMenu switching the latter as one
 * group. feedBackSelected links sending to closing: each answer raises it, and the panel refuses
 * to close while it is zero.
 */
#include "meta/banner_ad_script.hpp"

#include <cstdint>

#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace meta {

void BannerAdScript::OnEnable() {
  platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  if (prefs == nullptr)
    return;
  // 64 bits: four counters near the store's 32-bit limit must not wrap below the threshold.
  std::int64_t total = 0;
  for (const record::IntPrefKey& key :
       {record::kTournamentsPlayed, record::kQuickPlayed, record::kFreeStylePlayed, record::kTimeTrialPlayed})
    total += record::GetPref(*prefs, key);
  // The comparison is strict: 14 started matches open nothing, 15 open the panel.
  if (record::GetPref(*prefs, record::kFeedBackTaken) != 0 || total <= kFeedBackThreshold)
    return;
  // Stored before the panel opens, so the offer counts as used even when the player sends no
  // answer.
  record::SetPref(*prefs, record::kFeedBackTaken, 1);
  OpenFeedBackPanel();
}

void BannerAdScript::OpenFeedBackPanel() {
  if (platform::Object* panel = feedBackPanel.Get())
    panel->SetActive(true);
  ShowMenu(false);
}

void BannerAdScript::SendFeedBack(const std::string& feedBack) {
  ++feedBackSelected;
  // The write's completion is not looked at: a failed answer still counts for closing the panel.
  record::LeaderBoardScript::SendFeedBack(GetEngine(), feedBack);
}

void BannerAdScript::CloseFeedBackPanel() {
  // Nothing here resets the count, so after one answer the panel can be closed again however often
  // it is reopened.
  if (feedBackSelected <= 0)
    return;
  ShowMenu(true);
  if (platform::Object* panel = feedBackPanel.Get())
    panel->SetActive(false);
}

void BannerAdScript::IncreasePlayerEngagement(int val) {
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::AddToCounter(*prefs, record::kPlayerEngagement, val);
}

void BannerAdScript::ShowMenu(bool shown) {
  if (platform::Object* heading = title.Get())
    heading->SetActive(shown);
  for (const platform::Ref<platform::Object>& ref : buttons) {
    if (platform::Object* button = ref.Get())
      button->SetActive(shown);
  }
}

}  // namespace meta
