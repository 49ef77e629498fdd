#pragma once

namespace match {
class GameManager;
}

namespace app {

/// Plays the player's stroke the way the controls would leave it, without touches: the striker put
/// at `x` on the player's baseline, the stroke direction turned to `angle` (degrees from +x toward
/// +z), the force slider set to `strength` and let go. Does nothing unless the player may strike.
void StrikeFromBaseline(match::GameManager& manager, float x, float angle, float strength);

/// The built-in player's choice of stroke for the player's side, played with StrikeFromBaseline.
void PlayBuiltInPlayerStroke(match::GameManager& manager);

}  // namespace app
