#pragma once

// The computer opponent's shot search: it freezes the table, slides an invisible copy of the
// striker along the opponent's baseline, turns a fan of directions toward every puck from each
// free spot (direction fans), follows the puck each direction meets toward the pockets (chain
// test), and restores the table. What it finds goes into the shot lists as records; choosing one
// is left to the caller. The match controller's search and the rebound test bench share it with
// different settings.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "match/search_stats.hpp"
#include "match/shot_records.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/physics_scene/physics_system.hpp"

namespace bot {

/// The table objects a search works on (all found by the caller).
struct SearchTable {
  platform::Ref<platform::Object> dummyStriker;  // the object with the dummy striker's rigid body
  platform::Ref<platform::Object> dummyPockets;  // the pocket-marker group
  platform::Ref<platform::Object> allPucks;      // the puck-set root
  platform::Ref<platform::Object> boardBottom;   // the board body, hidden while searching
  platform::Ref<platform::Object> mainBoard;     // the playing surface, its collider off while searching
  platform::Ref<platform::Object> botRegion;     // the searching side's spot: its z is the baseline's
  std::array<platform::Ref<platform::Object>, 2> boundaries;  // baseline ends, smaller x first
  float strikerRadius = 0.0f;                                 // world units: the free-spot test's sphere
};

/// The search table of a component that keeps the table's objects under the game's field names
/// (the match controller, the test bench).
template <class Owner>
[[nodiscard]] SearchTable SearchTableOf(const Owner& owner, float strikerRadius) {
  SearchTable table;
  table.dummyStriker = owner.dummyStriker;
  table.dummyPockets = owner.dummyPockets;
  table.allPucks = owner.allPucks;
  table.boardBottom = owner.boardBottom;
  table.mainBoard = owner.mainBoard;
  table.botRegion = owner.botRegion;
  table.boundaries = owner.boundaries;
  table.strikerRadius = strikerRadius;
  return table;
}

/// Before which items of a run a slice ends with a wait for the end of the frame: before the
/// `first`-th item (counted from 1) and every `every` items after it.
struct WaitRhythm {
  int first = 6;
  int every = 5;
  [[nodiscard]] bool Due(int item) const { return item >= first && (item - first) % every == 0; }
};

/// How a search steps and slices its work.
struct SearchSettings {
  float baselineStep = 0.1f;  // world units between two baseline positions
  float fanStep = 1.0f;       // degrees between two directions of a fan
  /// A contact nearer than 0.2 units turns the fan by one more degree.
  bool nearContactExtraDegree = true;
  /// A fan ends once this many of its directions were blocked by something else before the target.
  int blockedLimit = 15;
  /// Waits for the end of the frame between the pucks of one position (the game's: before the 6th,
  /// 11th, 16th …) and between the records of the chain test (before the 100th, 200th …).
  WaitRhythm pucks{6, 5};
  WaitRhythm chains{100, 100};
  /// The fans also make SweepData3 records for own pucks.
  bool makeSweepData3 = true;
  /// While the opening is not complete, the pucks are put back upright after the search.
  bool restoreUpright = true;
};

/// Where a search puts its records, and which puck tags are the searching side's own.
struct ShotLists {
  std::vector<PrimarySweep>* primarySweeps = nullptr;
  std::vector<SweepData2>* sweepData2s = nullptr;
  std::vector<SweepData3>* sweepData3s = nullptr;  // null: the search makes none
  const std::vector<std::string>* ownTags = nullptr;
};

/// One search over one table. Keep the object alive while its routine runs (the caller's routine
/// frame holds it).
class ShotSearch {
 public:
  ShotSearch(platform::PhysicsSystem& physics, SearchTable table, SearchSettings settings, ShotLists lists,
             SearchStats& stats);

  /// The whole search: set-up, baseline scan, chain test, and the table put back (surface collider
  /// on, board body shown, pucks unfrozen). The dummy striker is left frozen and hidden; the pocket
  /// markers stay shown.
  platform::Routine Run();

  // The steps of the search, usable on their own.
  /// Puts the table in its search state: markers and dummy striker shown, dummy and pucks frozen,
  /// the playing surface's collider off, the board body hidden, the dummy at the searching side's
  /// spot.
  void EnterSearchState();
  /// Puts the table back: surface collider on, board body shown, pucks free (upright again while
  /// the opening is not complete, if the settings say so).
  void LeaveSearchState();
  /// The fan procedure for `target` from direction angle `start` (degrees from +x toward +z),
  /// stepping by `step` degrees (negative: the downward fan). Returns the sweep tests it made.
  int Fan(platform::RigidBody& dummy, platform::RigidBody& target, bool own, float start, float step);
  /// The chain test of one record: adds the direct, combination or rebound shot it leads to, if any.
  void Chain(const PrimarySweep& ps);
  /// The direction angle (degrees) from `from` to `to` in the table's plane.
  [[nodiscard]] static float DirectionAngle(glm::vec3 from, glm::vec3 to);

 private:
  [[nodiscard]] bool IsOwn(const std::string& tag) const;
  [[nodiscard]] bool SpotHasPuck(glm::vec3 centre);
  [[nodiscard]] std::vector<platform::RigidBody*> ActivePucks() const;
  [[nodiscard]] platform::BodySweeps& PuckSweeps(platform::RigidBody& puck);

  platform::PhysicsSystem& physics_;
  SearchTable table_;
  SearchSettings settings_;
  ShotLists lists_;
  SearchStats& stats_;
  std::array<platform::Ref<platform::Collider>, 9> colliders_;  // the free-spot test's buffer
  /// The fans' sweeps of the dummy striker, kept from fan to fan: their shared work is redone only
  /// when the table has changed (the dummy moved to the next spot, a frame stepped).
  std::optional<platform::BodySweeps> dummySweeps_;
  /// The chain test's sweeps of each puck it follows, kept the same way: every record of a puck
  /// sweeps it from the same place.
  std::deque<platform::BodySweeps> puckSweeps_;
};

}  // namespace bot
