// The graphics quality levels. What each costs is described in docs/rendering.md.

#include <spdlog/spdlog.h>

#include "platform/render/render_system.hpp"

namespace platform::render {

// The starting index 2 selects "High"; it must stay a valid position in this list.
GraphicsQuality::GraphicsQuality()
    : levels_{{"Low", 1024, 1, 0}, {"Medium", 2048, 4, 2}, {"High", 2048, 9, 4}, {"Ultra", 4096, 16, 8}},
      current_(2) {}

// An index outside the list changes nothing but logs a warning, so the current index stays usable.
void GraphicsQuality::SetLevel(int index) {
  if (index < 0 || index >= static_cast<int>(levels_.size())) {
    spdlog::warn("graphics quality: there is no level {}; the levels are 0 to {}; keeping '{}'", index,
                 levels_.size() - 1, Current().name);
    return;
  }
  current_ = index;
}

// The match is exact, including case: "high" gives -1, which SetLevel refuses.
int GraphicsQuality::FindLevel(const std::string& name) const {
  for (size_t i = 0; i < levels_.size(); ++i) {
    if (levels_[i].name == name)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform::render
