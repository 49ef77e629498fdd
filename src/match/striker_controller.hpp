#pragma once

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace platform {
class RigidBody;
}

namespace match {

/// A controller on the striker that the menu side enables when its glide reaches the table: the
/// match controller with its four modes (GameManager), and the tutorial. The striker template
/// carries them all, disabled, and at most one is enabled at a time; the dummy striker has none.
class StrikerController : public platform::Component {
 public:
  /// The striker's rigid body: the one this controller sits on or under.
  [[nodiscard]] platform::RigidBody* StrikerBody() const;
  /// The scene's main camera (looked up once, again when it is gone).
  [[nodiscard]] platform::Object* MainCamera();

 private:
  platform::Ref<platform::Object> mainCamera_;
};

/// The match screen's way back to the menu, for what runs on the table and sits below the screen's
/// own code (the tutorial leaves through it when it is over).
class MenuReturn : public platform::Component {
 public:
  /// Back to the menu: the music fades and the scene is loaded again.
  virtual void OnClickMenu() = 0;
};

}  // namespace match
