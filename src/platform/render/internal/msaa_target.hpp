#pragma once

#include <glm/glm.hpp>

namespace platform::render::internal {

/// A multisampled colour and depth framebuffer that a frame is drawn into and then resolved into
/// the window's default framebuffer. Needs a current GL context.
class MsaaTarget {
 public:
  MsaaTarget() = default;
  ~MsaaTarget();
  MsaaTarget(const MsaaTarget&) = delete;
  MsaaTarget& operator=(const MsaaTarget&) = delete;

  /// Makes the target `size` pixels with `samples` samples (capped at what GL allows), rebuilding
  /// it on a change; false when the framebuffer cannot be completed.
  [[nodiscard]] bool Ensure(glm::ivec2 size, int samples);
  [[nodiscard]] unsigned Framebuffer() const { return framebuffer_; }
  [[nodiscard]] int Samples() const { return samples_; }
  /// Resolves the picture into the default framebuffer, which is left bound.
  void ResolveToDefault() const;
  void Release();

 private:
  glm::ivec2 size_{0};
  int samples_ = 0;
  int requestedSamples_ = 0;
  unsigned framebuffer_ = 0;
  unsigned colorBuffer_ = 0;
  unsigned depthBuffer_ = 0;
  bool complete_ = false;
};

}  // namespace platform::render::internal
