#pragma once

// The game's catalogue and the look generated from it, made once for all the tests of a program
// (the generation takes a good part of a second).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "content/catalogue.hpp"
#include "content/visuals/visual_assets.hpp"
#include "platform/render/mesh_data.hpp"

namespace content::visuals::testing_support {

class VisualAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CatalogueResult loaded = LoadDefaultCatalogue();
    ASSERT_TRUE(loaded.Ok()) << loaded.Message();
    catalogue_ = std::make_unique<Catalogue>(*loaded.catalogue);
    library_ = std::make_unique<platform::render::AssetLibrary>();
    RegisterVisualAssets(*library_, *catalogue_);
  }
  static void TearDownTestSuite() {
    library_.reset();
    catalogue_.reset();
  }

  static const Catalogue& catalogue() { return *catalogue_; }
  static const platform::render::AssetLibrary& library() { return *library_; }

  /// The texture of that name; fails the test (and gives an empty picture) when there is none.
  static const platform::render::ImageRgba& Texture(const std::string& name) {
    static const platform::render::ImageRgba kNone;
    auto found = library_->FindTexture(name);
    EXPECT_NE(found, nullptr) << "no texture '" << name << "'";
    return found ? *found : kNone;
  }
  static const platform::render::MeshData& Mesh(const std::string& name) {
    static const platform::render::MeshData kNone;
    auto found = library_->FindMesh(name);
    EXPECT_NE(found, nullptr) << "no mesh '" << name << "'";
    return found ? *found : kNone;
  }

 private:
  static inline std::unique_ptr<Catalogue> catalogue_;
  static inline std::unique_ptr<platform::render::AssetLibrary> library_;
};

/// A pixel as colour 0..1, rows from the top.
inline glm::vec4 Pixel(const platform::render::ImageRgba& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
  return glm::vec4(image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]) /
         255.0f;
}

/// The share of pixels (0..1) whose colour differs by more than `threshold` (0..1) in some channel.
inline double ShareDiffering(const platform::render::ImageRgba& a, const platform::render::ImageRgba& b,
                             float threshold = 8.0f / 255.0f) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty())
    return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]}) > static_cast<int>(threshold * 255.0f)) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 4);
}

}  // namespace content::visuals::testing_support
