#pragma once

// An off-screen window, an engine with an empty scene, an asset library and a renderer, with small
// meshes made here and helpers to read the picture back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "support/offscreen_gl.hpp"

namespace platform::render::testing_support {

/// A box of `half` half-extents (world units) with flat normals, centred on the origin.
inline MeshData Box(glm::vec3 half) {
  MeshData mesh;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const glm::vec3 n = axes[axis] * sign;
      const glm::vec3 u = axes[(axis + 1) % 3];
      const glm::vec3 v = axes[(axis + 2) % 3];
      const auto base = static_cast<uint32_t>(mesh.positions.size());
      for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        mesh.positions.push_back((n + u * corner.x + v * corner.y) * half);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(corner * 0.5f + 0.5f);
      }
      mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return mesh;
}

/// A square of side 2 × `half` in the object's x-y plane, facing −z (towards a default camera).
inline MeshData Quad(float half) {
  MeshData mesh;
  mesh.positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
  mesh.normals.assign(4, glm::vec3(0, 0, -1));
  mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

/// A solid-colour picture.
inline ImageRgba Solid(int size, uint8_t r, uint8_t g, uint8_t b) {
  ImageRgba image{size, size, {}};
  for (int i = 0; i < size * size; ++i)
    image.pixels.insert(image.pixels.end(), {r, g, b, 255});
  return image;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  [[nodiscard]] int Sum() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  static void SetUpTestSuite() { window_ = OpenOffscreenWindow(kWidth, kHeight).release(); }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    if (window_ == nullptr)
      GTEST_SKIP() << "no off-screen OpenGL context on this machine";
    renderer = std::make_unique<RenderSystem>(*window_, assets, quality);
    engine.AddSubsystem(*renderer);
    assets.AddMesh("cube", Box(glm::vec3(0.5f)));
    assets.AddMesh("quad", Quad(0.5f));
  }
  void TearDown() override {
    if (renderer)
      engine.RemoveSubsystem(*renderer);
  }

  Scene& scene() { return engine.CurrentScene(); }

  /// A main camera at `position`, turned by `euler` degrees (see Transform).
  Camera& AddCamera(glm::vec3 position = glm::vec3(0.0f), glm::vec3 euler = glm::vec3(0.0f)) {
    Object& object = scene().CreateObject("Camera");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(euler);
    return object.AddComponent<Camera>();
  }

  /// A mesh renderer of `mesh` at `position` with a material of `shader` and `color` (sRGB).
  MeshRenderer& AddMesh(const std::string& mesh, glm::vec3 position, glm::vec4 color = glm::vec4(1.0f),
                        const std::string& shader = "lit") {
    Object& object = scene().CreateObject(mesh);
    object.GetTransform().SetPosition(position);
    auto& meshRenderer = object.AddComponent<MeshRenderer>();
    meshRenderer.mesh = mesh;
    meshRenderer.material = std::make_shared<Material>();
    meshRenderer.material->shader = shader;
    meshRenderer.material->color = color;
    return meshRenderer;
  }

  /// Draws one frame and reads it back, saving it as <name>.png in ScreensFolder().
  ImageRgba Draw(const std::string& name) {
    engine.RunFrame(1.0f / 60.0f);
    ImageRgba image = window_->ReadPixels();
    Save(image, name);
    return image;
  }

  /// screens/ beside the test program (in the build folder), to look at the pictures the tests drew.
  static std::filesystem::path ScreensFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error || folder.empty())
      folder = std::filesystem::current_path();
    folder /= "screens";
    std::filesystem::create_directories(folder, error);
    return folder;
  }
  static void Save(const ImageRgba& image, const std::string& name) {
    std::string error;
    EXPECT_TRUE(WritePng(image, (ScreensFolder() / (name + ".png")).string(), &error)) << error;
  }

  /// The colour at pixel (x, y), rows from the top.
  static Rgb At(const ImageRgba& image, int x, int y) {
    const uint8_t* p =
        image.pixels.data() +
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
    return {p[0], p[1], p[2]};
  }
  /// The colour where a world point appears.
  Rgb AtWorld(const ImageRgba& image, const Camera& camera, glm::vec3 world) {
    const glm::vec3 screen = WorldToScreenPoint(camera, glm::vec2(image.width, image.height), world);
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    return At(image, x, y);
  }
  static Rgb Centre(const ImageRgba& image) { return At(image, image.width / 2, image.height / 2); }
  static bool IsRoom(Rgb c) { return c.Sum() < 60 && std::abs(c.r - c.b) < 10; }

  static inline Window* window_ = nullptr;
  Engine engine;
  AssetLibrary assets;
  GraphicsQuality quality;
  std::unique_ptr<RenderSystem> renderer;
};

}  // namespace platform::render::testing_support
