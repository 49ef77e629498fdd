// A store shared with other copies of the game: copies started together all get the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/child_processes.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/test_files.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::RunChildrenAtOnce;
using test::TempDir;

TEST(PrefsSharedTest, CopiesOpeningAFreshFolderTogetherAllGetTheFile) {
  constexpr int kCopies = 30;
  // A few rounds, each on a fresh folder: the race is at the file's creation.
  for (int round = 0; round < 3; ++round) {
    TempDir dir;
    const std::vector<int> codes = RunChildrenAtOnce(kCopies, [&](int index) {
      PrefsOpenResult result = Prefs::Open(dir.path());
      if (result.outcome == PrefsOpenOutcome::kInMemory)
        return 10;
      if (result.outcome != PrefsOpenOutcome::kOpened)
        return 11;
      if (result.prefs.IsInMemory())
        return 12;
      return result.prefs.SetInt("copy-" + std::to_string(index), index) ? 0 : 13;
    });
    for (int i = 0; i < kCopies; ++i) {
      EXPECT_EQ(codes[static_cast<std::size_t>(i)], 0)
          << "round " << round << ", copy " << i << " (10: in memory, 11: file replaced, 13: write failed)";
    }
    PrefsOpenResult after = Prefs::Open(dir.path());
    ASSERT_EQ(after.outcome, PrefsOpenOutcome::kOpened) << after.message;
    for (int i = 0; i < kCopies; ++i) {
      EXPECT_EQ(after.prefs.GetInt("copy-" + std::to_string(i), -1), i) << "round " << round;
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace platform
