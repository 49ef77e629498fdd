#pragma once

// The camera's glide after the dragged striker, whichever controller's drag started it (the
// match's and the tutorial's).

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace controls {

/// From the end of this frame on, moves `camera` a share of 4 × the frame's time of the way to
/// `target` each frame until it is there. `following` is set while it glides: a second start while
/// it is set does nothing. The flag belongs to the component that runs the routine, which ends the
/// routine before it goes.
platform::Routine FollowTarget(platform::Engine& engine, platform::Ref<platform::Object> camera,
                               platform::Ref<platform::Object> target, bool& following);

}  // namespace controls
