// Opening a damaged, foreign or unusable preferences file: the file is moved aside unchanged, the
// player is told where it went, and the game starts with defaults (or, with no usable folder at all,
// with an in-memory store).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/prefs/prefs.hpp"
#include "platform/prefs/test_files.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Runs SQL on a database file directly, the way another program would have made it.
void MakeSqliteFile(const fs::path& file, const std::string& sql) {
  // Opening creates the file when it is missing, so this helper can both make a foreign database
  // and alter a store that already exists.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // The return code is checked only after the error text is copied and freed and the connection
  // closed, so a failing statement leaks nothing and its message still reaches the report.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A real store of this game, with enough values to span many pages, closed cleanly (so everything is
// in the main file and no -wal is left).
void MakeFullStore(const fs::path& dir) {
  // The store closes when result goes out of scope at the end of this function, so callers can cut
  // or edit the file afterwards.
  PrefsOpenResult result = Prefs::Open(dir);
  ASSERT_EQ(result.outcome, PrefsOpenOutcome::kOpened);
  // 400 values of 200 characters make 80,000 bytes of text alone, which is more than the 16 * 4096
  // = 65,536 bytes that the TruncatedDatabase case asks for.
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(result.prefs.SetString("name-" + std::to_string(i),
                                       std::string(200, static_cast<char>('a' + i % 26))));
  }
  // A score other than 0 lets the damage test notice if old values leak into the fresh store,
  // where the same key must read as its default of 0.
  ASSERT_TRUE(result.prefs.SetInt("TarravelScore", 1234));
}

// The same seed gives the same bytes on each run, so a failure can be repeated, while different
// seeds give contents that can be told apart.
std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random() & 0xff);
  }
  return bytes;
}

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct DamageCase {
  const char* name;
  // Leaves a damaged `prefs.db` (and maybe a -wal) in the folder.
  std::function<void(const fs::path& dir)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter instead
// of dumping the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& dir) { WriteBytes(dir / "prefs.db", Garbage(8192, 1)); }},
    {"ShortTextFile", [](const fs::path& dir) { WriteBytes(dir / "prefs.db", "not a database\n"); }},
    {"GarbageWithGarbageWal",
     [](const fs::path& dir) {
       WriteBytes(dir / "prefs.db", Garbage(4096, 2));
       // The log beside the database makes hadWal true in the test, which then compares the moved
       // log as well.
       WriteBytes(dir / "prefs.db-wal", Garbage(5000, 3));
     }},
    {"TruncatedDatabase",
     [](const fs::path& dir) {
       MakeFullStore(dir);
       const fs::path file = dir / "prefs.db";
       // Checks that the cut really loses data: going from over 65,536 bytes to 12,288 drops at
       // least 53,248 bytes but keeps the beginning of the file.
       ASSERT_GT(fs::file_size(file), 16u * 4096u);
       fs::resize_file(file, 3 * 4096);
     }},
    {"TruncatedInsideTheHeader",
     [](const fs::path& dir) {
       MakeFullStore(dir);
       // An SQLite header is 100 bytes long, so 60 bytes end in the middle of it.
       fs::resize_file(dir / "prefs.db", 60);
     }},
    {"ForeignSchema",
     [](const fs::path& dir) {
       // This is a perfectly valid SQLite file, so only its contents show that it is not a store
       // of this game.
       MakeSqliteFile(dir / "prefs.db",
                      "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 3);");
     }},
    {"ForeignTableWithOurTableName",
     [](const fs::path& dir) {
       // The table and column names alone must not be enough to accept a file; application_id and
       // user_version are left at 0 here.
       MakeSqliteFile(
           dir / "prefs.db",
           "CREATE TABLE prefs (key TEXT, value TEXT); INSERT INTO prefs VALUES ('MusicVolume', 'x');");
     }},
    {"OurMarkerButNoTable",
     [](const fs::path& dir) {
       MakeSqliteFile(dir / "prefs.db", "PRAGMA application_id = 1129468493; PRAGMA user_version = 1;");
     }},
    {"NewerLayoutVersion",
     [](const fs::path& dir) {
       MakeFullStore(dir);
       // Leaving WAL mode first makes the new version number go straight into prefs.db. The values
       // stay intact, so the version is what sets this file apart from a good store.
       MakeSqliteFile(dir / "prefs.db", "PRAGMA journal_mode = DELETE; PRAGMA user_version = 2;");
     }},
};

class PrefsDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(PrefsDamageTest, DamagedFileIsMovedAsideUnchangedAndTheStoreStartsWithDefaults) {
  TempDir dir;
  GetParam().make(dir.path());
  const fs::path file = dir.path() / "prefs.db";
  // The bytes have to be read before opening, because afterwards this path holds the new store.
  const std::string originalBytes = ReadBytes(file);
  const bool hadWal = fs::exists(dir.path() / "prefs.db-wal");
  const std::string originalWal = hadWal ? ReadBytes(dir.path() / "prefs.db-wal") : "";

  // The capture ends right after the opening, so log holds just what Open wrote and not the output
  // of the checks below.
  testing::internal::CaptureStderr();
  PrefsOpenResult result = Prefs::Open(dir.path());
  const std::string log = testing::internal::GetCapturedStderr();

  ASSERT_EQ(result.outcome, PrefsOpenOutcome::kReplacedDamaged) << result.message;
  EXPECT_EQ(result.path, file);
  EXPECT_FALSE(result.prefs.IsInMemory());
  EXPECT_EQ(result.prefs.FilePath(), file);

  // Nothing lost: the old file (and its log) sit beside the new one, byte for byte.
  const fs::path aside = result.movedAsidePath;
  EXPECT_EQ(aside.parent_path(), dir.path());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the name begins with this prefix.
  EXPECT_EQ(aside.filename().string().rfind("prefs.db.damaged-", 0), 0u) << aside;
  ASSERT_TRUE(fs::exists(aside));
  // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of binary bytes.
  EXPECT_TRUE(ReadBytes(aside) == originalBytes) << "the moved file differs from the damaged one";
  if (hadWal) {
    fs::path asideWal = aside;
    // The += operator extends the file name, where / would add a path level. SQLite looks for a
    // log under the database's name plus "-wal", so the moved pair still belongs together.
    asideWal += "-wal";
    EXPECT_TRUE(ReadBytes(asideWal) == originalWal) << "the moved log differs from the damaged one";
  }

  // The player is told which file was damaged and where it went, on stderr.
  for (const std::string& text : {result.message, log}) {
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find(aside.string()), std::string::npos) << text;
  }

  // A fresh store with defaults, which works and keeps what is written.
  EXPECT_EQ(result.prefs.GetInt("TarravelScore", 0), 0);
  // Stores written by MakeFullStore hold this key, so its absence shows that nothing was carried
  // over.
  EXPECT_FALSE(result.prefs.HasKey("name-0"));
  ASSERT_TRUE(result.prefs.SetInt("TimesOpened", 1));
  result.prefs = Prefs::OpenInMemory();  // closes the file

  // The replacement must itself count as a good store: a second opening moves nothing aside and
  // has no message.
  PrefsOpenResult reopened = Prefs::Open(dir.path());
  EXPECT_EQ(reopened.outcome, PrefsOpenOutcome::kOpened) << reopened.message;
  EXPECT_EQ(reopened.prefs.GetInt("TimesOpened", 0), 1);
  EXPECT_TRUE(reopened.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsDamageTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

// SQLite takes a file of zero length as an empty database, so there is nothing to rescue and no
// file is moved.
TEST(PrefsOpenTest, EmptyFileIsAFreshStoreNotDamage) {
  TempDir dir;
  WriteBytes(dir.path() / "prefs.db", "");
  PrefsOpenResult result = Prefs::Open(dir.path());
  EXPECT_EQ(result.outcome, PrefsOpenOutcome::kOpened) << result.message;
  EXPECT_TRUE(result.movedAsidePath.empty());
  EXPECT_TRUE(result.prefs.SetInt("TimesOpened", 1));
}

TEST(PrefsOpenTest, SecondDamagedFileDoesNotOverwriteTheFirstMovedAside) {
  TempDir dir;
  const std::string first = Garbage(4096, 10);
  const std::string second = Garbage(4096, 11);
  WriteBytes(dir.path() / "prefs.db", first);
  PrefsOpenResult one = Prefs::Open(dir.path());
  ASSERT_EQ(one.outcome, PrefsOpenOutcome::kReplacedDamaged);
  // Replacing the store closes the first file before its files are removed below.
  one.prefs = Prefs::OpenInMemory();

  fs::remove(dir.path() / "prefs.db");
  // Removing a file that does not exist is not an error, so these lines hold whether or not
  // closing left the sidecar files behind.
  fs::remove(dir.path() / "prefs.db-wal");
  fs::remove(dir.path() / "prefs.db-shm");
  WriteBytes(dir.path() / "prefs.db", second);
  PrefsOpenResult two = Prefs::Open(dir.path());  // usually within the same second as the first
  ASSERT_EQ(two.outcome, PrefsOpenOutcome::kReplacedDamaged);

  EXPECT_NE(one.movedAsidePath, two.movedAsidePath);
  EXPECT_TRUE(ReadBytes(one.movedAsidePath) == first);
  EXPECT_TRUE(ReadBytes(two.movedAsidePath) == second);
}

TEST(PrefsOpenTest, DirectoryInPlaceOfTheFileIsMovedAside) {
  TempDir dir;
  fs::create_directory(dir.path() / "prefs.db");
  // A file inside shows that the folder is moved with its contents, not emptied or deleted.
  WriteBytes(dir.path() / "prefs.db" / "inside.txt", "keep me");
  PrefsOpenResult result = Prefs::Open(dir.path());
  ASSERT_EQ(result.outcome, PrefsOpenOutcome::kReplacedDamaged) << result.message;
  EXPECT_EQ(ReadBytes(result.movedAsidePath / "inside.txt"), "keep me");
  EXPECT_TRUE(result.prefs.SetInt("TimesOpened", 1));
}

// ---------------------------------------------------------------------------------------------------
// No file can be made: the game still runs, on an in-memory store, and says so.

struct UnusableCase {
  const char* name;
  // Gets the test's temporary folder, may prepare files in it, and returns the path to hand to
  // Prefs::Open.
  std::function<fs::path(const fs::path& tmp)> directory;
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
  *os << c.name;
}

const UnusableCase kUnusableCases[] = {
    {"FolderUnderARegularFile",
     [](const fs::path& tmp) {
       // A folder cannot be made below a regular file, and that holds for root too, unlike a
       // folder closed by permissions.
       WriteBytes(tmp / "plain-file", "x");
       return tmp / "plain-file" / "carrom";
     }},
    {"NoFolderKnown", [](const fs::path&) { return fs::path(); }},
};

class PrefsUnusableFolderTest : public testing::TestWithParam<UnusableCase> {};

TEST_P(PrefsUnusableFolderTest, FallsBackToAnInMemoryStoreWithAMessage) {
  TempDir tmp;
  const fs::path directory = GetParam().directory(tmp.path());
  testing::internal::CaptureStderr();
  PrefsOpenResult result = Prefs::Open(directory);
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result.outcome, PrefsOpenOutcome::kInMemory);
  EXPECT_TRUE(result.prefs.IsInMemory());
  EXPECT_NE(result.message.find("in memory only"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("--data-dir"), std::string::npos) << result.message;
  EXPECT_NE(log.find(result.message), std::string::npos) << log;
  // Searching for an empty string succeeds in any text, so the check would prove nothing when no
  // folder is known.
  if (!directory.empty()) {
    EXPECT_NE(result.message.find(directory.string()), std::string::npos) << result.message;
  }
  EXPECT_TRUE(result.prefs.SetInt("TimesOpened", 1));
  EXPECT_EQ(result.prefs.GetInt("TimesOpened", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Folders, PrefsUnusableFolderTest, testing::ValuesIn(kUnusableCases),
                         [](const testing::TestParamInfo<UnusableCase>& param) { return param.param.name; });

}  // namespace
}  // namespace platform
