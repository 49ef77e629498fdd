#pragma once

#include "platform/core/component.hpp"

namespace match {

/// A controller on the striker that the menu side enables when its glide reaches the table: the
/// match controller with its four modes (GameManager), and the tutorial. The striker template
/// carries them all, disabled, and at most one is enabled at a time; the dummy striker has none.
class StrikerController : public platform::Component {};

/// The match screen's way back to the menu, for what runs on the table and sits below the screen's
/// own code (the tutorial leaves through it when it is over).
class MenuReturn : public platform::Component {
 public:
  /// Back to the menu: the music fades and the scene is loaded again.
  virtual void OnClickMenu() = 0;
};

}  // namespace match
