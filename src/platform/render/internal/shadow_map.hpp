#pragma once

namespace platform::render::internal {

/// A square depth texture with its framebuffer, filtered as a shadow comparison (2 × 2 hardware
/// PCF). Needs a current GL context.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Makes the map `size` texels a side (at least 1), rebuilding it when the size changed; false
  /// when the framebuffer cannot be completed.
  [[nodiscard]] bool Ensure(int size);
  [[nodiscard]] int Size() const { return size_; }
  [[nodiscard]] unsigned Framebuffer() const { return framebuffer_; }
  [[nodiscard]] unsigned Texture() const { return texture_; }
  /// Goes up by one each time the map is rebuilt (its texels are then undefined).
  [[nodiscard]] int Generation() const { return generation_; }

 private:
  void Release();

  int size_ = 0;
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  bool complete_ = false;
  int generation_ = 0;
};

}  // namespace platform::render::internal
