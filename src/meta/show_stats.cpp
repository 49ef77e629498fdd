#include "meta/show_stats.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/text_label.hpp"

namespace meta {

std::string StatText(const StatLine& line, std::int32_t value) {
  return std::string(line.prefix) + std::to_string(value);
}

std::array<platform::Ref<platform::Object>*, 14> ShowStats::Labels() {
  return {&t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8, &t9, &t10, &t11, &t12, &t13, &t14};
}

void ShowStats::Start() {
  const platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  if (prefs == nullptr) {
    spdlog::error("the statistics screen needs the preferences store as an engine service; it shows nothing");
    return;
  }
  const auto labels = Labels();
  for (size_t i = 0; i < kStatLines.size(); ++i) {
    platform::Object* object = labels[i]->Get();
    auto* label = object != nullptr ? object->GetComponent<platform::ui::TextLabel>() : nullptr;
    if (label == nullptr) {
      spdlog::warn("the statistics screen's line t{} has no text label; it is left out", i + 1);
      continue;
    }
    label->text = StatText(kStatLines[i], record::GetPref(*prefs, kStatLines[i].key));
  }
}

void ShowStats::OnClickLeaderBoard() {
  GetObject().SetActive(false);
  const platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  const bool named = prefs != nullptr && !record::GetPref(*prefs, record::kPlayerName).empty();
  if (platform::Object* panel = named ? leaderBoardPanel.Get() : namePanel.Get())
    panel->SetActive(true);
}

}  // namespace meta
