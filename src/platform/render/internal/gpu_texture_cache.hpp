#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/mesh_data.hpp"

namespace platform::render::internal {

/// The asset library's textures as sRGB GL textures (mipmapped, repeating), uploaded on first use
/// and again when the library's picture for a name is replaced. Needs a current GL context.
class GpuTextureCache {
 public:
  GpuTextureCache() = default;
  ~GpuTextureCache();
  GpuTextureCache(const GpuTextureCache&) = delete;
  GpuTextureCache& operator=(const GpuTextureCache&) = delete;

  /// The GL texture for `name`; the 1 × 1 white texture for an empty name, and for a name the
  /// library lacks or whose picture is malformed (one message per name).
  [[nodiscard]] unsigned Find(const std::string& name, const AssetLibrary& library);
  [[nodiscard]] unsigned White();

 private:
  struct Entry {
    std::shared_ptr<const ImageRgba> source;
    unsigned texture = 0;  // 0: none, the white one stands in
  };
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> reported_;
  unsigned white_ = 0;
};

}  // namespace platform::render::internal
