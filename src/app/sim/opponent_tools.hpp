#pragma once

// The simulator's tools for the computer opponent, each printing JSON lines on stdout:
//   --bench-rebound      the rebound test bench on a table of its own
//   --duel               whole boards in which both sides are the computer's search
//   --measure-opponent   how often the opponent's chosen shots really pocket, kind by kind, and
//                        what each opening shot does

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/common/app_options.hpp"
#include "app/common/game_services.hpp"

namespace app {

struct ReboundBenchOptions {
  int board = 0;                     // catalogue index
  glm::vec2 red{-2.9f, 0.8f};        // where the red lies (x, z)
  std::optional<glm::vec2> blocker;  // another puck, if any
  double timeLimit = 120.0;          // game seconds
};

/// The rebound test bench on the striker of a table set up for it: the red alone (and, if asked, one
/// more puck) on the board. Prints the record it plays and where the red went; its own diagnostics
/// ("QQQQQQ", or the factors of its push) go to the log. Exit 0, or 1 when it did not finish.
int RunReboundBench(GameServices& services, const ReboundBenchOptions& options, std::ostream& out,
                    float frameSeconds);

struct DuelOptions {
  int boards = 10;
  int board = 0;              // catalogue index
  double timeLimit = 3600.0;  // game seconds per board
};

/// `boards` Quick Play boards, seeds options.seed, options.seed + 1 …, in which the player's side is
/// played by the opponent's own search, run on a mirrored copy of the table (turned half round, so
/// that the player's baseline takes the opponent's place). Prints one line per board and the totals.
int RunDuel(const CommonOptions& options, const DuelOptions& duel, std::ostream& out, float frameSeconds);

/// The modes whose opponent --measure-opponent measures, by their names in the table of modes.
[[nodiscard]] const std::vector<std::string>& MeasuredModes();

struct MeasureOptions {
  /// The mode whose controller plays the table (MeasuredModes): its rules and the opponent's lists.
  std::string mode = "QuickPlay";
  int shots = 500;        // shots played per kind
  int breaks = 100;       // openings played per pattern
  int board = 0;          // catalogue index
  int maxTables = 20000;  // random tables searched at most
  int giveUpAfter = 300;  // a kind no table has offered this many times in a row is left as it is
  // The opponent's accuracy for this run: 100 (no strength error, no placement miss) when unset,
  // this value when set, the board's own catalogue value with boardAccuracy.
  std::optional<float> forceAccuracy;
  bool boardAccuracy = false;
  // What-if values for the pieces, put into the world for this run only (the templates' otherwise).
  std::optional<float> linearDamping;         // 1/s
  std::optional<float> pieceFriction;         // the piece material's friction (× the board's)
  std::optional<float> pieceOnPieceFriction;  // where two pieces meet
  std::optional<float> railRestitution;       // the rails' material (the holes' walls have their own)
  std::optional<float> railFriction;
  // What-if pocket mouth (world units): direct and combination shots count as going in only when
  // the puck's line passes the pocket's centre within this radius plus the puck's, as they would
  // with mouth triggers of that radius.
  std::optional<float> mouthRadius;
  // One line per shot played ("shot" events): the record's distances and angles, where the puck's
  // line passes the pocket and how the shot ended; for finding which lines really go in.
  bool shotLog = false;
};

/// Plays the opponent's chosen shots from random tables (one search per table, then each kind of
/// shot the search allows, from the same table) and the four opening shots, and prints the rates.
int RunOpponentMeasure(const CommonOptions& options, const MeasureOptions& measure, std::ostream& out,
                       float frameSeconds);

}  // namespace app
