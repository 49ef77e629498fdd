#include <cerrno>
#include <cstring>

#include "platform/render/window.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace platform::render {

bool WritePng(const ImageRgba& image, const std::string& path, std::string* error) {
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u) {
    if (error != nullptr) *error = "the picture is empty or its pixels do not match its size";
    return false;
  }
  errno = 0;
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
    if (error != nullptr) {
      *error = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    }
    return false;
  }
  return true;
}

}  // namespace platform::render
