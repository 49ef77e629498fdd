// What a write has stored survives the process being killed right after it, and a write that the
// disk refuses fails cleanly. Each test runs the writer in a forked child: the child never returns
// into the test framework, it ends by SIGKILL or _exit with a code naming the step that failed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/prefs/prefs.hpp"
#include "platform/prefs/test_files.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Waits for the child and describes how it ended.
std::string WaitFor(pid_t child, int& status) {
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) {
      return "waitpid failed";
    }
  }
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "exited with code " + std::to_string(WEXITSTATUS(status));
}

bool ReadFully(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(fd, bytes, size);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::string IntKey(int i) {
  return "int-" + std::to_string(i);
}
std::string FloatKey(int i) {
  return "float-" + std::to_string(i);
}
std::string StringKey(int i) {
  return "string-" + std::to_string(i);
}

TEST(PrefsDurabilityTest, EveryWriteOfABurstSurvivesSigkillRightAfterTheLastWriteReturns) {
  TempDir dir;
  constexpr int kKeys = 300;
  constexpr int kCounterRaises = 1000;

  const pid_t child = fork();
  ASSERT_NE(child, -1) << "fork failed";
  if (child == 0) {
    PrefsOpenResult result = Prefs::Open(dir.path());
    if (result.outcome != PrefsOpenOutcome::kOpened) {
      _exit(10);
    }
    Prefs& prefs = result.prefs;
    for (int i = 0; i < kKeys; ++i) {
      if (!prefs.SetInt(IntKey(i), i * 7 - 1000) ||
          !prefs.SetFloat(FloatKey(i), static_cast<float>(i) * 0.1f) ||
          !prefs.SetString(StringKey(i), "value " + std::to_string(i))) {
        _exit(11);
      }
    }
    // One key rewritten over and over, as a counter is.
    for (int i = 1; i <= kCounterRaises; ++i) {
      if (!prefs.SetInt("TotalPucksPocketed", i)) {
        _exit(12);
      }
    }
    if (!prefs.DeleteKey(StringKey(0))) {
      _exit(13);
    }
    raise(SIGKILL);
    _exit(14);
  }

  int status = 0;
  const std::string how = WaitFor(child, status);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << how;
  // The killed process had no chance to checkpoint: the values are in the log it left behind.
  EXPECT_TRUE(fs::exists(dir.path() / "prefs.db-wal"));

  PrefsOpenResult reopened = Prefs::Open(dir.path());
  ASSERT_EQ(reopened.outcome, PrefsOpenOutcome::kOpened) << reopened.message;
  const Prefs& prefs = reopened.prefs;
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(prefs.GetInt(IntKey(i), -1), i * 7 - 1000) << i;
    ASSERT_EQ(prefs.GetFloat(FloatKey(i), -1.0f), static_cast<float>(i) * 0.1f) << i;
    if (i > 0) {
      ASSERT_EQ(prefs.GetString(StringKey(i), ""), "value " + std::to_string(i)) << i;
    }
  }
  EXPECT_FALSE(prefs.HasKey(StringKey(0)));
  EXPECT_EQ(prefs.GetInt("TotalPucksPocketed", 0), kCounterRaises);
}

TEST(PrefsDurabilityTest, EveryAcknowledgedWriteSurvivesSigkillFromOutsideMidBurst) {
  TempDir dir;
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);

  const pid_t child = fork();
  ASSERT_NE(child, -1) << "fork failed";
  if (child == 0) {
    close(acks[0]);
    PrefsOpenResult result = Prefs::Open(dir.path());
    if (result.outcome != PrefsOpenOutcome::kOpened) {
      _exit(10);
    }
    // Writes until killed; each number is sent only after both of its writes have returned.
    for (std::int32_t i = 1; i < 1'000'000; ++i) {
      if (!result.prefs.SetInt(IntKey(i), i) || !result.prefs.SetInt("last", i)) {
        _exit(11);
      }
      if (write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
        _exit(12);
      }
    }
    _exit(13);
  }
  close(acks[1]);

  // Kill the writer in the middle of its burst, once it is well under way.
  std::int32_t lastAcked = 0;
  while (lastAcked < 300 && ReadFully(acks[0], &lastAcked, sizeof lastAcked)) {
  }
  kill(child, SIGKILL);
  int status = 0;
  const std::string how = WaitFor(child, status);
  for (std::int32_t ack = 0; ReadFully(acks[0], &ack, sizeof ack);) {
    lastAcked = ack;  // acknowledgements sent before the kill landed
  }
  close(acks[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << how;
  ASSERT_GE(lastAcked, 300);

  PrefsOpenResult reopened = Prefs::Open(dir.path());
  ASSERT_EQ(reopened.outcome, PrefsOpenOutcome::kOpened) << reopened.message;
  const std::int32_t last = reopened.prefs.GetInt("last", 0);
  // The write after the last acknowledged one may or may not have landed; none before it may be lost.
  EXPECT_GE(last, lastAcked);
  EXPECT_LE(last, lastAcked + 1);
  for (std::int32_t i = 1; i <= last; ++i) {
    ASSERT_EQ(reopened.prefs.GetInt(IntKey(i), -1), i) << i;
  }
}

// A write the disk refuses (here: the file-size limit, as a full disk would) returns false with a
// message naming the key, keeps the old values, and leaves the store usable once space is back.
TEST(PrefsDurabilityTest, RefusedWriteFailsCleanlyAndTheStoreStaysUsable) {
  TempDir dir;
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);

  const pid_t child = fork();
  ASSERT_NE(child, -1) << "fork failed";
  if (child == 0) {
    close(errors[0]);
    dup2(errors[1], STDERR_FILENO);
    PrefsOpenResult result = Prefs::Open(dir.path());
    Prefs& prefs = result.prefs;
    if (result.outcome != PrefsOpenOutcome::kOpened || !prefs.SetInt("before", 1)) {
      _exit(10);
    }
    // No file may grow any more: writing past the limit fails with EFBIG instead of raising SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full = limit;
    std::uintmax_t largest = 0;
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
      std::error_code ec;
      const std::uintmax_t size = fs::file_size(dir.path() / name, ec);
      largest = ec ? largest : std::max(largest, size);
    }
    limit.rlim_cur = static_cast<rlim_t>(largest);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      _exit(11);
    }
    if (prefs.SetString("big", std::string(1 << 20, 'x'))) {
      _exit(12);  // the write should have been refused
    }
    if (prefs.GetInt("before", 0) != 1 || prefs.HasKey("big")) {
      _exit(13);
    }
    if (setrlimit(RLIMIT_FSIZE, &full) != 0) {
      _exit(14);
    }
    if (!prefs.SetString("after", "x")) {
      _exit(15);
    }
    _exit(0);
  }
  close(errors[1]);
  std::string log;
  char buffer[4096];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) {
    log.append(buffer, static_cast<std::size_t>(got));
  }
  close(errors[0]);
  int status = 0;
  const std::string how = WaitFor(child, status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << how << "\n" << log;
  EXPECT_NE(log.find("Cannot save preference \"big\""), std::string::npos) << log;

  PrefsOpenResult reopened = Prefs::Open(dir.path());
  ASSERT_EQ(reopened.outcome, PrefsOpenOutcome::kOpened) << reopened.message;
  EXPECT_EQ(reopened.prefs.GetInt("before", 0), 1);
  EXPECT_EQ(reopened.prefs.GetString("after", ""), "x");
  EXPECT_FALSE(reopened.prefs.HasKey("big"));
}

}  // namespace
}  // namespace platform
