#include "platform/render/window.hpp"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/offscreen_gl.hpp"

namespace platform::render {
namespace {

std::unique_ptr<Window> OpenOffscreen(int width, int height) {
  return testing_support::OpenOffscreenWindow(width, height);
}

TEST(WindowTest, OffscreenClearReadsBackTopRowsFirst) {
  std::unique_ptr<Window> window = OpenOffscreen(64, 48);
  if (!window)
    GTEST_SKIP() << "no off-screen OpenGL context on this machine";
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(64, 48));
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The bottom half red, drawn with a scissor in GL's bottom-up rows.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 64, 24);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  const ImageRgba image = window->ReadPixels();
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 48);
  auto at = [&](int x, int y) {
    return image.pixels.data() + (static_cast<size_t>(y) * 64u + static_cast<size_t>(x)) * 4u;
  };
  EXPECT_EQ(at(10, 2)[2], 255) << "the top row is blue";
  EXPECT_EQ(at(10, 45)[0], 255) << "the bottom row is red";

  const auto path = std::filesystem::temp_directory_path() / "carrom_window_test.png";
  std::string error;
  ASSERT_TRUE(WritePng(image, path.string(), &error)) << error;
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

TEST(WindowTest, PngRefusesAnEmptyPictureAndAnUnwritablePath) {
  std::string error;
  EXPECT_FALSE(WritePng(ImageRgba{}, "/tmp/never.png", &error));
  EXPECT_FALSE(error.empty());
  ImageRgba one{1, 1, {1, 2, 3, 4}};
  EXPECT_FALSE(WritePng(one, "/nonexistent-folder/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
}  // namespace platform::render
