#pragma once

#include "match/match_observer.hpp"

namespace match {
class GameManager;
}

namespace bot {

/// A plain player for either side, used by the simulator where no stroke is given: it aims from its
/// baseline straight at one of its own pucks (the one it can reach most directly) with a moderate
/// strength. It plays sound, ordinary shots, not clever ones.
[[nodiscard]] match::ScriptedStroke ChooseSimpleStroke(match::GameManager& manager, bool botSide);

}  // namespace bot
