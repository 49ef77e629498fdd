/*
 * Checks the order in which ResolveDataDir picks a directory: the command line's, then
 * CARROM_DATA_DIR, then carrom under XDG_DATA_HOME, then .local/share/carrom under HOME. Each
 * table row pairs its inputs with the path expected. The test passes the row's environment in as a
 * lookup function, so no row has to change the process's own variables.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/prefs/prefs.hpp"

namespace platform {
namespace {

struct DataDirCase {
  const char* name;
  std::optional<std::string> cliDir;
  std::map<std::string, std::string> environment;
  std::filesystem::path expected;
};

void PrintTo(const DataDirCase& c, std::ostream* os) {
  *os << c.name;
}

// Must stay defined before kCases, whose rows copy it while static objects are initialized in
// order of definition.
const std::map<std::string, std::string> kAllSet = {
    {"CARROM_DATA_DIR", "/env/carrom"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ana"}};

// A relative path is kept from the command line but passed over in XDG_DATA_HOME: relative/data
// with HOME=/home/ana falls through to /home/ana/.local/share/carrom.
const DataDirCase kCases[] = {
    {"CommandLineWinsOverEverything", "/cli/dir", kAllSet, "/cli/dir"},
    {"CommandLineMayBeRelative", "saves", kAllSet, "saves"},
    {"EmptyCommandLineCountsAsNotGiven", "", kAllSet, "/env/carrom"},
    {"EnvironmentOverrideWinsOverXdg", std::nullopt, kAllSet, "/env/carrom"},
    {"EmptyOverrideCountsAsUnset",
     std::nullopt,
     {{"CARROM_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ana"}},
     "/xdg/carrom"},
    {"XdgDataHome", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ana"}}, "/xdg/carrom"},
    {"RelativeXdgDataHomeIsIgnored",
     std::nullopt,
     {{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/ana"}},
     "/home/ana/.local/share/carrom"},
    {"EmptyXdgDataHomeIsIgnored",
     std::nullopt,
     {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}},
     "/home/ana/.local/share/carrom"},
    {"HomeOnly", std::nullopt, {{"HOME", "/home/ana"}}, "/home/ana/.local/share/carrom"},
    {"NothingSet", std::nullopt, {}, ""},
    {"EmptyHome", std::nullopt, {{"HOME", ""}}, ""},
};

class DataDirTest : public testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirTest, ResolvesInOrder) {
  const DataDirCase& c = GetParam();
  // A name missing from the row's map gives nullopt, which keeps unset apart from set but empty.
  const EnvironmentLookup environment = [&c](const char* name) -> std::optional<std::string> {
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  EXPECT_EQ(ResolveDataDir(c.cliDir, environment), c.expected);
}

// Row names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Order, DataDirTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DataDirCase>& param) { return param.param.name; });

}  // namespace
}  // namespace platform
