#pragma once

namespace match {

/// The last line of defence against a wait for rest without end: when the table has not come to
/// rest this many game seconds after a stroke, the match controller stops every body where it is
/// and the rules run, and the floor's return pass stops waiting too. A stroke's pieces are at rest
/// within 10 s on every board; only a fault in the physics ever reaches this.
inline constexpr float kForcedRestSeconds = 30.0f;

}  // namespace match
