// The tools' pictures as files: a picture with nowhere to go is refused before the game starts, and
// one the disk cannot take is a failure, never a "wrote".

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;  // the exit status, or -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

class ScreenshotFile : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ =
        fs::temp_directory_path() /
        ("carrom_shot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  /// Runs a program of the game with its output kept; the arguments are the test's own paths and
  /// words, quoted for the shell.
  Ran Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = "SDL_AUDIODRIVER=dummy '" + program + "'";
    for (const std::string& argument : arguments)
      command += " '" + argument + "'";
    command += " >'" + (scratch_ / "out").string() + "' 2>'" + (scratch_ / "err").string() + "' </dev/null";
    const int status = std::system(command.c_str());
    Ran ran;
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = Read(scratch_ / "out");
    ran.err = Read(scratch_ / "err");
    fs::remove(scratch_ / "out");
    fs::remove(scratch_ / "err");
    return ran;
  }

  fs::path scratch_;
};

TEST_F(ScreenshotFile, AMissingFolderIsRefusedBeforeTheGameStarts) {
  const std::string missing = (scratch_ / "missing" / "shot.png").string();
  const std::string data = (scratch_ / "data").string();
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"a screen", CARROM_GAME_PATH, {"--screenshot", missing, "--screen", "menu", "--data-dir", data}},
      {"the demo's end", CARROM_GAME_PATH, {"--demo", "--demo-screenshot", missing, "--data-dir", data}},
      {"a simulated board's end",
       CARROM_SIM_PATH,
       {"--quickplay", "--seed", "1", "--screenshot", missing, "--data-dir", data}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ran ran = Run(c.program, c.arguments);
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find(missing), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("does not exist"), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out, "") << "nothing was played or drawn";
    EXPECT_FALSE(fs::exists(data)) << "the game did not even open its store";
  }
  EXPECT_FALSE(fs::exists(scratch_ / "missing"));
}

TEST_F(ScreenshotFile, AFullDiskIsAFailureAndNotAWrittenPicture) {
  const Ran ran = Run(CARROM_GAME_PATH, {"--screenshot", "/dev/full", "--screen", "menu", "--size", "180x320",
                                         "--data-dir", (scratch_ / "data").string()});
  if (ran.err.find("cannot render off-screen") != std::string::npos)
    GTEST_SKIP() << ran.err;
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_NE(ran.err.find("/dev/full: the disk is full"), std::string::npos) << ran.err;
  EXPECT_EQ(ran.out.find("wrote"), std::string::npos) << ran.out;
}

}  // namespace
}  // namespace app
