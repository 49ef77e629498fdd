#include "app/common/display_check.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace app {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// SDL's video drivers that draw into memory only.
bool ShowsNothing(std::string_view driver) {
  constexpr std::array<std::string_view, 3> kInvisible = {"dummy", "offscreen", "evdev"};
  const std::string lower = Lower(driver);
  return std::find(kInvisible.begin(), kInvisible.end(), lower) != kInvisible.end();
}

bool IsSet(const platform::EnvironmentLookup& environment, const char* name) {
  const std::optional<std::string> value = environment(name);
  return value && !value->empty();
}

}  // namespace

std::optional<std::string> WhyNoVisibleWindow(const platform::EnvironmentLookup& environment,
                                              std::string_view videoDriver) {
  if (!videoDriver.empty()) {
    if (ShowsNothing(videoDriver)) {
      return "SDL could only start its \"" + std::string(videoDriver) +
             "\" video driver, which shows nothing";
    }
    return std::nullopt;
  }
  if (IsSet(environment, "SDL_VIDEODRIVER")) {
    const std::string driver = *environment("SDL_VIDEODRIVER");
    if (ShowsNothing(driver))
      return "SDL_VIDEODRIVER is \"" + driver + "\", a video driver that shows nothing";
    return std::nullopt;  // a driver named on purpose (x11, wayland, kmsdrm, ...): SDL tries it
  }
  if (!IsSet(environment, "DISPLAY") && !IsSet(environment, "WAYLAND_DISPLAY")) {
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return std::nullopt;
}

std::string WithoutAWindow() {
  return "'carrom --headless' runs the game without a window, 'carrom --screenshot FILE.png' renders a "
         "screen "
         "off-screen, and 'carrom-sim --quickplay' plays a board in text.";
}

std::string NoDisplayMessage(const std::string& why) {
  return "no display to show the game's window on (" + why + "). " + WithoutAWindow();
}

}  // namespace app
