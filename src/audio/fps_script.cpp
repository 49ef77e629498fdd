#include "audio/fps_script.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/render/render_system.hpp"

namespace audio {

void FpsScript::Update() {
  if (isCalculated)
    return;
  // Wall-clock time: a slow frame that the window ran as a tenth of a second counts in full.
  time += GetEngine().GetTime().wallDeltaTime;
  ++frames;
  if (time >= 1.0f) {
    totalFrames += static_cast<float>(frames);
    totalTime += time;
    time = 0.0f;
    frames = 0;
    if (totalTime >= kMeasuredSeconds)
      CalculateAverageFrames();
  }
}

void FpsScript::CalculateAverageFrames() {
  isCalculated = true;
  if (auto* quality = GetEngine().FindService<platform::render::GraphicsQuality>()) {
    const int level = quality->CurrentLevel();
    const float average = totalFrames / totalTime;
    int lowered = level;
    if (average < kOneLevelDown && level >= 1)
      lowered = level - 1;
    if (average < kTwoLevelsDown && level >= 2)
      lowered = level - 2;
    if (lowered != level) {
      quality->SetLevel(lowered);
      spdlog::info(
          "frame rate: {:.1f} frames a second over {:.0f} s; graphics quality lowered from '{}' to '{}'",
          average, totalTime, quality->Levels().at(static_cast<size_t>(level)).name, quality->Current().name);
    }
  }
  GetObject().SetActive(false);
}

}  // namespace audio
