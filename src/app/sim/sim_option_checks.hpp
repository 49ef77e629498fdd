#pragma once

// The ranges of the numbers carrom-sim takes on its command line (see app/common/number_checks.hpp
// for why they read the text as given).

#include <CLI/CLI.hpp>

namespace app {

/// Adds checks to carrom-sim's options, declared on `cli` beforehand: the frame time and the
/// seconds finite and positive, every count non-negative and in range, the board, striker and
/// puck-set indices those of existing entries, positions on the board.
void CheckSimOptions(CLI::App& cli);

}  // namespace app
