#pragma once

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace match {
class StrikerRefs;
}

namespace content {

/// Builds the Time Trial widgets of the match screen under `gameCanvas`, all hidden (the mode
/// shows them when it starts): the clock panel at the top with its "MM:SS" label, and the tip
/// panel, which lays itself out for the screen's shape (under the clock on a phone, left of the
/// table in a landscape window). Fills the StrikerRefs fields timeInfoImg, timeText and timeTrialTip.
void BuildTimeTrialPanels(platform::Scene& scene, platform::Object& gameCanvas, match::StrikerRefs& refs);

}  // namespace content
