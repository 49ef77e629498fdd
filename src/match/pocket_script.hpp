#pragma once

#include "platform/core/component.hpp"

namespace match {

/// The pocket sensor: a solid collider in each pocket where a pocketed body lands. It counts what
/// falls in and takes the puck off the board (deactivates it). The counters are shared by the whole
/// program, read and cleared by the rules after every shot.
class PocketScript : public platform::Component {
 public:
  static inline bool RedCoverNeeded = false;   // the red is off the board and waits to be covered
  static inline bool StrikerPocketed = false;  // the striker fell in during this shot
  static inline int whitePuckCount = 0;
  static inline int blackPuckCount = 0;
  static inline int redPuckCount = 0;  // 1 once the red fell in, never more

  /// All counters back to zero (the menu does this when it comes up).
  static void ResetCounters();

 protected:
  void OnContact(const platform::Contact& contact) override;
};

/// The break sensor, on each pocket marker while the board's opening is not complete: the first
/// puck that enters one completes the break and is freed at once.
/// Despite its name it is no second pocket sensor: it watches the opening shot only, and counts nothing.
class PocketScript2 : public platform::Component {
 public:
  /// A puck has entered a pocket marker since the last rack reset (shared by the whole program).
  static inline bool isBreakComplete = false;

 protected:
  void OnTriggerEnter(const platform::TriggerEntry& entry) override;
};

}  // namespace match
