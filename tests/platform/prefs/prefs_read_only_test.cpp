// A store that cannot be written (a read-only file or folder): what it holds is read, the player is
// told once at opening, and the file is left as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/child_processes.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/test_files.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunChildrenAtOnce;
using test::TempDir;

// The checks run in a child that, when the tests run as root (for whom
// permissions do not apply), gives up root first.

struct ReadOnlyCase {
  const char* name;
  fs::perms file;
  fs::perms folder;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kFolderReadable =
    kReadable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

const ReadOnlyCase kReadOnlyCases[] = {
    // Sidecar files can be made beside the file, but the file itself cannot be written.
    {"ReadOnlyFile", kReadable, fs::perms::all},
    // The file could be written, but no log can be made beside it.
    {"ReadOnlyFolder", kReadable | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
     kFolderReadable},
    {"ReadOnlyFileAndFolder", kReadable, kFolderReadable},
};

class PrefsReadOnlyTest : public testing::TestWithParam<ReadOnlyCase> {};

// Exit codes of the child, naming the check that failed.
enum ReadOnlyStep {
  kAllWell = 0,
  kCannotDropRoot = 20,
  kWrongOutcome,
  kValuesNotRead,
  kMessageUnclear,
  kWritesNotKept,
  kLogNotOneLine,
};

TEST_P(PrefsReadOnlyTest, IsReadSaidOnceAndLeftUnchanged) {
  const ReadOnlyCase& c = GetParam();
  TempDir dir;
  TempDir logDir;
  {
    PrefsOpenResult made = Prefs::Open(dir.path());
    ASSERT_EQ(made.outcome, PrefsOpenOutcome::kOpened) << made.message;
    ASSERT_TRUE(made.prefs.SetInt("TarravelScore", 77));
    ASSERT_TRUE(made.prefs.SetString("PlayerName", "Ana"));
    ASSERT_TRUE(made.prefs.SetFloat("BoardSmoothness", 0.25f));
  }  // closed cleanly: everything is in prefs.db, no -wal is left
  const fs::path file = dir.path() / "prefs.db";
  ASSERT_FALSE(fs::exists(dir.path() / "prefs.db-wal"));
  const std::string before = ReadBytes(file);
  fs::permissions(file, c.file);
  fs::permissions(dir.path(), c.folder);
  fs::permissions(logDir.path(), fs::perms::all);
  const fs::path logFile = logDir.path() / "stderr.txt";

  const std::vector<int> codes = RunChildrenAtOnce(1, [&](int) {
    if (std::freopen(logFile.c_str(), "w", stderr) == nullptr)
      return kCannotDropRoot;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      return kCannotDropRoot;
    PrefsOpenResult result = Prefs::Open(dir.path());
    if (result.outcome != PrefsOpenOutcome::kReadOnly || !result.prefs.IsInMemory())
      return kWrongOutcome;
    if (result.prefs.GetInt("TarravelScore", 0) != 77 || result.prefs.GetString("PlayerName", "") != "Ana" ||
        result.prefs.GetFloat("BoardSmoothness", 0.5f) != 0.25f) {
      return kValuesNotRead;
    }
    if (result.message.find(file.string()) == std::string::npos ||
        result.message.find("cannot be written") == std::string::npos ||
        result.message.find("memory") == std::string::npos || result.path != file) {
      return kMessageUnclear;
    }
    // A board's worth of writes: each one is kept for this run and none of them logs anything.
    for (int i = 0; i < 20; ++i) {
      if (!result.prefs.SetInt("TarravelScore", 78 + i) || !result.prefs.SetString("PlayerName", "Bo")) {
        return kWritesNotKept;
      }
    }
    if (result.prefs.GetInt("TarravelScore", 0) != 97 || result.prefs.GetString("PlayerName", "") != "Bo") {
      return kWritesNotKept;
    }
    std::fflush(stderr);
    const std::string log = ReadBytes(logFile);
    if (log.find(result.message) == std::string::npos || std::count(log.begin(), log.end(), '\n') != 1) {
      return kLogNotOneLine;
    }
    return kAllWell;
  });
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(codes[0], kAllWell) << "the child failed at step " << codes[0] << "; its stderr:\n"
                                << ReadBytes(logFile);
  EXPECT_TRUE(ReadBytes(file) == before) << "the read-only file was changed";
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsReadOnlyTest, testing::ValuesIn(kReadOnlyCases),
                         [](const testing::TestParamInfo<ReadOnlyCase>& param) { return param.param.name; });

}  // namespace
}  // namespace platform
