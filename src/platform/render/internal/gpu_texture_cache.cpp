/*
 * Uploads library pictures as GL textures and keeps them by name, with a white texture in place of
 * whatever cannot be shown. Find re-uploads only when the library returns a different data
 * pointer, and it remembers failures as entries with texture 0. The cache owns the names it
 * returns, so callers must not delete them.
 */
#include "platform/render/internal/gpu_texture_cache.hpp"

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include "platform/render/internal/shader_sources.hpp"

namespace platform::render::internal {

namespace {

// Leaves the albedo unit active with the new texture bound to it, so callers must bind what they
// need afterwards.
GLuint Upload(const ImageRgba& image) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // On the albedo unit: binding it on whatever unit is active could unbind the shadow map.
  glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows from the top: the first row lands at v = 0, which is how the content's uvs read.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  // Mipmaps are derived from level 0, so this has to follow the pixel upload; the minifying filter
  // below needs them.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return texture;
}

}  // namespace

GpuTextureCache::~GpuTextureCache() {
  for (auto& [name, entry] : entries_) {
    if (entry.texture != 0)
      glDeleteTextures(1, &entry.texture);
  }
  if (white_ != 0)
    glDeleteTextures(1, &white_);
}

// Created on first request, when a GL context is needed anyway, then shared by all names that fall
// back to it.
unsigned GpuTextureCache::White() {
  if (white_ == 0)
    white_ = Upload(ImageRgba{1, 1, {255, 255, 255, 255}});
  return white_;
}

unsigned GpuTextureCache::Find(const std::string& name, const AssetLibrary& library) {
  if (name.empty())
    return White();
  std::shared_ptr<const ImageRgba> source = library.FindTexture(name);
  auto found = entries_.find(name);
  if (found != entries_.end() && found->second.source == source) {
    // White is returned but not stored in the entry; otherwise the destructor would delete it once
    // per failed name.
    return found->second.texture != 0 ? found->second.texture : White();
  }
  Entry& entry = entries_[name];
  if (entry.texture != 0)
    glDeleteTextures(1, &entry.texture);
  // Both failure returns below leave this 0; a stale name here would be handed out again and
  // deleted twice.
  entry.texture = 0;
  entry.source = std::move(source);
  if (!entry.source) {
    if (reported_.insert(name).second)
      spdlog::warn("renderer: no texture named '{}' in the asset library; drawing white", name);
    return White();
  }
  const ImageRgba& image = *entry.source;
  // GL reads width × height × 4 bytes regardless of the vector's size: a 2 × 2 picture needs
  // exactly 16. Widening before multiplying keeps large sizes from overflowing int.
  if (image.Empty() ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u) {
    if (reported_.insert(name).second) {
      spdlog::warn("renderer: texture '{}' has {} bytes for {} × {} pixels; drawing white", name,
                   image.pixels.size(), image.width, image.height);
    }
    return White();
  }
  entry.texture = Upload(image);
  return entry.texture;
}

}  // namespace platform::render::internal
