#pragma once

// Whether the game's window can be seen: with no display, SDL may still open a window on a driver
// that shows nothing ("dummy", "offscreen"), and the game would run there unseen for ever.

#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/prefs.hpp"

namespace app {

/// Why a window the player is to see cannot be shown here, or nullopt when it can. Before SDL's video
/// starts (`videoDriver` empty) it looks at the environment: SDL_VIDEODRIVER naming a driver that shows
/// nothing, or neither DISPLAY nor WAYLAND_DISPLAY set while SDL_VIDEODRIVER names no driver of its
/// own. Once SDL has started, `videoDriver` is the driver it chose, which must show something.
[[nodiscard]] std::optional<std::string> WhyNoVisibleWindow(
    const platform::EnvironmentLookup& environment = platform::SystemEnvironment,
    std::string_view videoDriver = {});

/// What to run instead of the game's window: --headless, --screenshot and the simulator.
[[nodiscard]] std::string WithoutAWindow();

/// The message for the player when the window cannot be shown, with WithoutAWindow.
[[nodiscard]] std::string NoDisplayMessage(const std::string& why);

}  // namespace app
