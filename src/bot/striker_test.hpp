#pragma once

// The rebound test bench: a component put on a striker in a scene with a board and a puck set. As
// soon as it becomes active it searches the table once with a fine fan (0.1-degree steps along a
// baseline cut every 0.1 units), plays the rebound shot at the red with the fullest contact it
// found, and stops. It uses no rules, no turns, no sound and no shot resolution, and keeps its own
// lists and references, set on the scene.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/search_stats.hpp"
#include "match/shot_records.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace bot {

class StrikerTest : public platform::Component {
 public:
  // The bench's strength curve Pb(d) = a + b·d + c·d², in double precision.
  double a = 353.8423271;
  double b = 300.9389676;
  double c = -16.8403159;
  platform::Ref<platform::Object> dummyStriker;
  platform::Ref<platform::Object> dummyPockets;
  platform::Ref<platform::Object> allPucks;
  platform::Ref<platform::Object> boardBottom;
  platform::Ref<platform::Object> mainBoard;
  std::array<platform::Ref<platform::Object>, 2> boundaries;  // smaller x first
  platform::Ref<platform::Object> playerRegion;               // not used by the bench
  platform::Ref<platform::Object> botRegion;
  std::vector<std::string> botPucksTag;
  std::vector<PrimarySweep> primarySweeps;
  std::vector<SweepData2> sweepData2s;

  /// The bench's search (a stepped routine): ends in BotStrike, or with "QQQQQQ" in the log.
  virtual platform::Routine Sweep();
  /// The rebound record with the smallest cut angle (the first of equal ones), or nothing.
  [[nodiscard]] std::optional<SweepData2> GetBestShot() const;
  /// Brings the striker to the record's spot, rests 1 s and pushes it with hit4.
  platform::Routine BotStrike(SweepData2 bestShot);
  /// The bench's push for a rebound record: one force, with no time-step or smoothness factor and
  /// no accuracy draw, and its factors written to the log.
  void hit4(const SweepData2& bs);

  /// What hit4 computes, and the factors it logs.
  struct Hit4Strength {
    float strength = 0.0f;
    float l1 = 1.0f, rho1 = 0.0f, alpha1 = 0.0f;
    float l2 = 1.0f, rho2 = 0.0f, alpha2 = 0.0f;
  };
  [[nodiscard]] Hit4Strength StrengthOf(const SweepData2& bs, float strikerMass, float puckMass) const;

  // For the tools that run the bench: what it did.
  std::optional<SweepData2> played;  // the record it played, once pushed
  bool finished = false;             // it pushed the striker, or found nothing
  SearchStats stats;

 protected:
  void Start() override;
};

}  // namespace bot
