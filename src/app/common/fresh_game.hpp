#pragma once

namespace app {

/// Puts back the few values the game keeps for the whole run of the program (the pocket counters,
/// the break flag, the last world rank) as a newly started program has them. The game itself
/// carries them from one board to the next on purpose; a tool that plays many boards in one process
/// calls this before each, so that every board plays as it would in a program of its own.
void StartFreshGame();

}  // namespace app
