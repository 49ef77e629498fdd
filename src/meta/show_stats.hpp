#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "record/pref_keys.hpp"

namespace meta {

/// One line of the statistics screen: the text before the stored value and the key it shows.
struct StatLine {
  std::string_view prefix;
  record::IntPrefKey key;
};

/// The statistics screen's lines, t1 to t14 in order. The prefixes carry no mode name ("Played-"
/// occurs four times): the screen has a heading over each mode's group (Tournament t1 to t3, Quick
/// Play t4 to t6, Free Style t9 to t11, Time Trial t12 to t14).
inline constexpr std::array<StatLine, 14> kStatLines{{
    {"Played-", record::kTournamentsPlayed},
    {"Won-", record::kTournamentsWon},
    {"Lost-", record::kTournamentsLost},
    {"Played-", record::kQuickPlayed},
    {"Won-", record::kQuickPlayWon},
    {"Lost-", record::kQuickPlayLost},
    {"Total Pucks Pocketed-", record::kTotalPucksPocketed},
    {"SCORE: ", record::kTarravelScore},
    {"Played-", record::kFreeStylePlayed},
    {"Won-", record::kFreeStyleWon},
    {"Lost-", record::kFreeStyleLost},
    {"Played-", record::kTimeTrialPlayed},
    {"Won-", record::kTimeTrialWon},
    {"Lost-", record::kTimeTrialLost},
}};

/// The text of a line: its prefix followed directly by the value in plain decimal.
[[nodiscard]] std::string StatText(const StatLine& line, std::int32_t value);

/// The statistics screen, on the screen's own object: fills its fourteen labels from the store when
/// it first becomes active (once per life: going back to the menu from a match reloads the scene, so
/// the figures are those of the moment the menu came up), and its leaderboard button leads to the name
/// entry or to the world leaderboard.
class ShowStats : public platform::Component {
 public:
  /// Objects with a text label, in the order of kStatLines.
  platform::Ref<platform::Object> t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14;
  /// The player-name entry panel.
  platform::Ref<platform::Object> namePanel;
  /// The world leaderboard panel.
  platform::Ref<platform::Object> leaderBoardPanel;

  /// The leaderboard button: closes this screen, then opens the world leaderboard when a
  /// "PlayerName" is stored (any name, "Anonymous" too), else the name entry.
  void OnClickLeaderBoard();

  /// The fourteen label fields in the order of kStatLines.
  [[nodiscard]] std::array<platform::Ref<platform::Object>*, 14> Labels();

 protected:
  void Start() override;
};

}  // namespace meta
