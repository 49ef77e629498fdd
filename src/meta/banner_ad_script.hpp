#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/registry.hpp"

namespace meta {

/// On the main menu: asks a player who has started more than kFeedBackThreshold matches, once per
/// installation, for feedback (answers go to the database's "PlayerFeedBacks"), and raises the
/// engagement points ("PlayerEngagement") that the menu's controls are worth.
class BannerAdScript : public platform::Component {
 public:
  /// Matches started in total (every mode) beyond which the feedback panel is offered.
  static constexpr int kFeedBackThreshold = 14;

  /// The feedback panel (hidden until offered).
  platform::Ref<platform::Object> feedBackPanel;
  /// The menu's title and its buttons (bt1 to bt9), hidden while the panel is open.
  platform::Ref<platform::Object> title;
  std::vector<platform::Ref<platform::Object>> buttons;
  /// Answers sent since this component was made.
  int feedBackSelected = 0;

  /// Sends one answer (the panel stays open: several may be sent).
  void SendFeedBack(const std::string& feedBack);
  /// Closes the panel and shows the title and buttons again, once at least one answer was sent;
  /// before that it does nothing.
  void CloseFeedBackPanel();
  /// Adds `val` to "PlayerEngagement".
  void IncreasePlayerEngagement(int val);
  /// Shows the panel and hides the title and buttons, storing nothing (the check below stores that it
  /// was offered; a screenshot shows it without using up the player's one offer).
  void OpenFeedBackPanel();

 protected:
  /// The feedback check: offers the panel when "FeedBackTaken" is 0 and more than
  /// kFeedBackThreshold matches were started, storing "FeedBackTaken" = 1 as it opens.
  void OnEnable() override;

 private:
  void ShowMenu(bool shown);
};

}  // namespace meta
