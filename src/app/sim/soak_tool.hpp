#pragma once

// The simulator's soak tool (--soak): many whole boards, each played as a program of its own would
// play it, with a check of the table at every stroke and at the end. It prints one JSON line per
// board and a summary, and says which boards went wrong: stuck past the time limit, a puck lost,
// a puck left on the frame, a position that is not a number.

#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/common/app_options.hpp"
#include "app/common/game_services.hpp"
#include "content/piece_place.hpp"

namespace match {
class GameManager;
}

namespace app {

/// A piece where no piece of a sound table stays.
struct MisplacedPiece {
  std::string name;  // the puck's object name, or "Striker"
  content::PiecePlace place;
  glm::vec3 at{0.0f};
  float speed = 0.0f;  // units/s
};

/// The pieces of the table out of place now: every puck on the board (not pocketed) that lies
/// anywhere but on the playing surface or on the floor (from where the floor's pass returns it),
/// and any piece, the striker included, with a coordinate that is not a number. Meant for a table
/// at rest; the striker may be anywhere else, as its next placement lifts it from wherever it is.
[[nodiscard]] std::vector<MisplacedPiece> FindMisplacedPieces(const match::GameManager& manager,
                                                              const content::BoardDimensions& dimensions);

struct SoakOptions {
  int boards = 10;
  /// Catalogue index of the board every board is played on; all boards in turn when unset.
  std::optional<int> board;
  /// Boards played at once; more than one plays each in a process of its own.
  int jobs = 1;
  /// Game seconds after which a board that has not ended is reported stuck and left. Every stroke
  /// ends within 30 s of game time, and against the easiest opponents a real board can take over
  /// 600 s (board 0, seed 30: 644 s), so the limit leaves room for three times that.
  double timeLimit = 1800.0;
  std::string mode = "quickplay";
};

/// The modes the soak plays, as --mode names them.
[[nodiscard]] const std::vector<std::string>& SoakModes();

/// What is wrong with the options for a catalogue of `boardCount` boards (empty when nothing is).
[[nodiscard]] std::string CheckSoakOptions(const CommonOptions& options, const SoakOptions& soak,
                                           int boardCount);

/// One board of a soak: its number in the run, its seed and its catalogue board.
struct SoakBoard {
  int index = 0;
  uint64_t seed = 1;
  int board = 0;
};

/// Runs `play` for every board in a child process of its own, at most `jobs` at once, and hands
/// each board's line (the JSON `play` returns) to `done` in board order, as soon as it and every
/// board before it have come. A child that dies or returns nothing gives a line with "failed"
/// saying how it ended.
void PlayInChildProcesses(const std::vector<SoakBoard>& boards, int jobs,
                          const std::function<nlohmann::json(const SoakBoard&)>& play,
                          const std::function<void(const nlohmann::json&)>& done);

/// Plays `soak.boards` boards, board i with seed options.seed + i on catalogue board i mod the
/// catalogue's size (or soak.board), and prints one line per board in board order and the summary.
/// Exit 0 when every board ended soundly, 1 when any had a fault.
int RunSoak(const CommonOptions& options, const SoakOptions& soak, int boardCount, std::ostream& out,
            float frameSeconds);

}  // namespace app
