#pragma once

#include <ostream>

#include "app/common/game_services.hpp"

namespace app {

/// Builds the table from the given catalogue entries (as the menu does) and prints one JSON line
/// per object: name, tag, active, parent and world position. An index outside a catalogue is an
/// error naming the valid range (exit code 2).
int PrintTable(GameServices& services, int board, int striker, int puckSet, std::ostream& out, std::ostream& err);

}  // namespace app
