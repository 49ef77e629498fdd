#pragma once

namespace match {

class GameManager;

/// The pucks on the board, counted by colour. A pocketed puck is inactive until it comes back, so
/// the pucks on the board are exactly the active ones.
struct PucksOnBoard {
  int white = 0;
  int black = 0;
  int red = 0;
};

/// Counts the manager's active pucks by their tags ("WhitePuck", "BlackPuck", "RedPuck").
[[nodiscard]] PucksOnBoard CountPucksOnBoard(const GameManager& manager);

}  // namespace match
