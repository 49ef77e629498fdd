// Writing pictures as PNG files: a picture is on the disk whole or not at all, and a path that
// cannot be written is said to be so before anything is drawn.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "platform/render/window.hpp"

namespace platform::render {
namespace {

namespace fs = std::filesystem;

/// A folder of the test's own under the temporary folder, removed with what is in it.
class Scratch {
 public:
  Scratch() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps tests of one run apart and the process id keeps runs at the same time
    // apart, so none of them removes another's folder.
    path_ = fs::temp_directory_path() /
            ("carrom_png_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
    // A finished process's id can come round again, and files left under the same name would then
    // show up in Names().
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& Path() const { return path_; }
  // Lists the folder's direct entries only, hidden ones included, so a part file left beside the
  // picture shows up. Sorted because directory_iterator gives no fixed order and the tests compare
  // whole lists.
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

/// A picture that does not compress to nothing: a few kilobytes as a PNG.
ImageRgba Noise(int size, uint32_t seed) {
  ImageRgba image{size, size,
                  std::vector<uint8_t>(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u)};
  for (uint8_t& byte : image.pixels) {
    // A linear congruential step that wraps modulo 2^32, so a seed gives the same picture on every
    // run. The top byte is taken because the low bits of such a generator repeat after short
    // periods. From seed 1 the first state is 1015568748, which gives the byte 60.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return image;
}

// A file that cannot be opened gives an empty string, which then fails the comparison in the
// calling test.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks for four channels whatever the file holds, so the buffer is width × height × 4 bytes and
// compares directly with ImageRgba. Bytes that do not decode give an empty picture, so the
// caller's comparison fails without reading a null pointer.
ImageRgba Decoded(const std::string& bytes) {
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (pixels == nullptr)
    return {};
  ImageRgba image{
      width, height,
      std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)};
  stbi_image_free(pixels);
  return image;
}

TEST(PngFile, IsWrittenWholeWithNothingLeftBesideIt) {
  Scratch scratch;
  const ImageRgba first = Noise(32, 1);
  const ImageRgba second = Noise(40, 2);
  const fs::path path = scratch.Path() / "shot.png";
  std::string error;
  ASSERT_TRUE(WritePng(first, path.string(), &error)) << error;
  EXPECT_EQ(Decoded(Contents(path)).pixels, first.pixels);
  // Written again over the first, by a link in another folder: the link's target gets the picture.
  fs::create_directories(scratch.Path() / "links");
  const fs::path link = scratch.Path() / "links" / "latest.png";
  fs::create_symlink(path, link);
  ASSERT_TRUE(WritePng(second, link.string(), &error)) << error;
  // symlink_status looks at the link itself, where status would follow it; a link replaced by an
  // ordinary file fails here.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(Decoded(Contents(path)).pixels, second.pixels);
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"links", "shot.png"}));
}

TEST(PngFile, APathThatCannotBeWrittenIsRefusedUpFrontWithTheReason) {
  Scratch scratch;
  // The unnamed stream closes at the end of this statement, so the file is complete before any
  // path is tried.
  std::ofstream(scratch.Path() / "plain-file") << "not a folder";
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"no name", "", "no file name"},
      {"a missing folder", (scratch.Path() / "missing" / "x.png").string(), "does not exist"},
      {"a file for a folder", (scratch.Path() / "plain-file" / "x.png").string(), "is not a folder"},
      {"a folder for the file", scratch.Path().string(), "is a folder"},
  };
  const ImageRgba picture = Noise(8, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(CheckPngPath(c.path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    // Emptied so that the next search cannot match the words CheckPngPath left behind.
    error.clear();
    EXPECT_FALSE(WritePng(picture, c.path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The missing folder was not made on the way, and no refused write left a file.
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"plain-file"}));
}

TEST(PngFile, AFolderThatIsNotWritableIsRefusedUpFront) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "the superuser may write into any folder";
  Scratch scratch;
  const fs::path locked = scratch.Path() / "locked";
  fs::create_directories(locked);
  // Without the write bit the folder can still be listed and entered, so creating a file is the
  // one thing refused.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(CheckPngPath((locked / "x.png").string(), &error));
  EXPECT_NE(error.find("not writable"), std::string::npos) << error;
  // Given back before Scratch's destructor runs, which could not delete a file inside a folder
  // without write permission. The checks above are EXPECT, not ASSERT, so a failure still reaches
  // this line.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST(PngFile, ADeviceOrPipeThatTakesNothingIsAFailure) {
  Scratch scratch;
  const fs::path pipe = scratch.Path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* reason;
  };
  // /dev/full takes the file's opening and refuses its first write; nothing reads the pipe.
  const Case cases[] = {{"/dev/full", "the disk is full"}, {pipe.string(), "nothing is reading"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    // Both paths pass the check made up front; only the write itself can find the failure.
    EXPECT_TRUE(CheckPngPath(c.path, &error)) << error;
    // Opening a pipe for writing in blocking mode waits for a reader, so such a write would hang
    // the test here.
    EXPECT_FALSE(WritePng(Noise(64, 4), c.path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
}

TEST(PngFile, AWriteCutShortLeavesThePictureThatWasThereAndNoPart) {
  Scratch scratch;
  const fs::path path = scratch.Path() / "shot.png";
  std::string error;
  ASSERT_TRUE(WritePng(Noise(16, 5), path.string(), &error)) << error;
  const std::string before = Contents(path);

  // A file-size limit cuts the next write short as a full disk would (EFBIG instead of ENOSPC).
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; a process may raise it again up to the untouched hard limit
  // without special rights.
  small.rlim_cur = 512;  // bytes; the picture below is some 16 KB
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with EFBIG, so this must come before the limit is lowered.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later because the limit covers every file the process writes, a
  // test log included.
  const bool wrote = WritePng(Noise(64, 6), path.string(), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(wrote);
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_NE(error.find("nothing was written"), std::string::npos) << error;
  EXPECT_EQ(Contents(path), before) << "the earlier picture is kept";
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"shot.png"})) << "no partial file is left";
}

}  // namespace
}  // namespace platform::render
