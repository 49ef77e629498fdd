#pragma once

// The unit of the gestures: finger movements are measured in pixels of the match screen's layout
// (the reference resolution of the UI canvas the force slider is on), not of the screen, so a
// stroke across the same share of any screen drags the striker and turns the view by the same
// amount as on the layout's reference screen.

#include <glm/glm.hpp>

namespace match {
class GameManager;
}
namespace platform {
class Object;
}

namespace controls {

/// Screen pixels per layout pixel on a screen of `screenSize` pixels: the scale of the canvas that
/// holds `manager`'s force slider (the layout's default canvas when it has none). Divide a movement
/// in screen pixels by it to have it in layout pixels.
[[nodiscard]] float GestureScale(const match::GameManager& manager, glm::vec2 screenSize);
/// The same for the canvas that holds `slider` (the layout's default canvas when it is null or on none).
[[nodiscard]] float GestureScale(const platform::Object* slider, glm::vec2 screenSize);

}  // namespace controls
