#pragma once

#include <ostream>
#include <string>

#include "app/common/game_services.hpp"

namespace match {
class GameManager;
}

namespace app {

/// Builds the table from the given catalogue entries (as the menu does) and prints one JSON line
/// per object: name, tag, active, parent and world position. An index outside a catalogue is an
/// error naming the valid range (exit code 2).
int PrintTable(GameServices& services, int board, int striker, int puckSet, std::ostream& out,
               std::ostream& err);

/// The table from above as text, the player's side at the bottom: W, B and R for the pucks on
/// the table, S for the striker, O for the pockets.
[[nodiscard]] std::string DrawTable(match::GameManager& manager);

}  // namespace app
