/*
 * Exercises a typed key-value store through its setters, getters, HasKey and DeleteKey, both in
 * memory and on disk. The value cases go through Store and ExpectStored, which choose the setter
 * or getter from the type held in a variant. The value, delete and permission tests close a store
 * by ending its scope before they open the same folder again, while the thread test opens a second
 * store with the first still open. Defaults passed to the getters mostly differ from the stored
 * values, so that a missing value cannot pass for a stored one.
 */
#include "platform/prefs/prefs.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/prefs/test_files.hpp"

namespace platform {
namespace {

using test::TempDir;

// The checks are EXPECT because ASSERT needs a function that returns void; on a failure the test
// is marked and the store is still returned. The std::move is needed since a member of a local
// object is not moved implicitly on return.
Prefs OpenFileStore(const std::filesystem::path& dir) {
  PrefsOpenResult result = Prefs::Open(dir);
  EXPECT_EQ(result.outcome, PrefsOpenOutcome::kOpened) << result.message;
  EXPECT_FALSE(result.prefs.IsInMemory());
  return std::move(result.prefs);
}

// ---------------------------------------------------------------------------------------------------
// Values of every type, at their edges, written, read back and read again after reopening the file.

using Value = std::variant<std::int32_t, float, std::string>;

// The alternative held in value decides which setter and getter are used, which is why integers in
// the table are spelled std::int32_t{0}.
struct ValueCase {
  const char* name;
  std::string key;
  Value value;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

// Floats are compared by bit pattern: the store must give back exactly the float it was given.
void ExpectStored(const Prefs& prefs, const ValueCase& c) {
  // Adds the case name to failures reported below, as this helper runs both before and after
  // reopening.
  SCOPED_TRACE(c.name);
  EXPECT_TRUE(prefs.HasKey(c.key));
  if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
    // No case stores 12345, nor 12345.0f or "default" in the branches below, so getting one of
    // them back means that the value was not found under its type.
    EXPECT_EQ(prefs.GetInt(c.key, 12345), *i);
  } else if (const auto* f = std::get_if<float>(&c.value)) {
    // An ordinary comparison would accept 0.0f for -0.0f, though their bits are 0x00000000 and
    // 0x80000000.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat(c.key, 12345.0f)),
              std::bit_cast<std::uint32_t>(*f));
  } else {
    EXPECT_EQ(prefs.GetString(c.key, "default"), std::get<std::string>(c.value));
  }
}

// The last branch takes whatever is neither integer nor float as a string. A new alternative in
// Value needs its own branch here and in ExpectStored, or std::get throws.
void Store(Prefs& prefs, const ValueCase& c) {
  if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
    ASSERT_TRUE(prefs.SetInt(c.key, *i));
  } else if (const auto* f = std::get_if<float>(&c.value)) {
    ASSERT_TRUE(prefs.SetFloat(c.key, *f));
  } else {
    ASSERT_TRUE(prefs.SetString(c.key, std::get<std::string>(c.value)));
  }
}

class PrefsValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(PrefsValueTest, NeverWrittenReadsTheDefaultThenTheStoredValueSurvivesReopening) {
  const ValueCase& c = GetParam();
  // Declared before the stores and so destroyed after them: the database is closed by the time its
  // folder is removed.
  TempDir dir;
  {
    Prefs prefs = OpenFileStore(dir.path());
    EXPECT_FALSE(prefs.HasKey(c.key));
    // An absent key gives back the caller's default for each of the three types, whichever type
    // the case is about to store.
    EXPECT_EQ(prefs.GetInt(c.key, -7), -7);
    EXPECT_EQ(prefs.GetFloat(c.key, 0.3f), 0.3f);
    EXPECT_EQ(prefs.GetString(c.key, "fallback"), "fallback");
    Store(prefs, c);
    ExpectStored(prefs, c);
  }
  // The temporary store lives until the end of this statement, so the reference stays valid for
  // the whole check.
  ExpectStored(OpenFileStore(dir.path()), c);
}

// The empty key counts as a key like any other, and a key containing SQL text must be kept as
// plain text without touching the table. Short keys such as "k" can repeat because each case has
// its own folder.
const ValueCase kValueCases[] = {
    {"IntZero", "TarravelScore", std::int32_t{0}},
    {"IntNegative", "TarravelScore", std::int32_t{-1}},
    {"IntMin", "k", std::numeric_limits<std::int32_t>::min()},
    {"IntMax", "k", std::numeric_limits<std::int32_t>::max()},
    {"FloatThreeTenths", "MusicVolume", 0.3f},  // not exact in binary: must not come back as 0.30000001
    {"FloatNegativeZero", "k", -0.0f},
    {"FloatSmallestSubnormal", "k", std::numeric_limits<float>::denorm_min()},
    {"FloatMax", "k", std::numeric_limits<float>::max()},
    {"FloatInfinity", "k", std::numeric_limits<float>::infinity()},
    {"StringEmpty", "PlayerKey", std::string()},
    {"StringDigitsStayText", "PlayerName", std::string("0012")},
    {"StringWithNulAndUtf8", "PlayerName", std::string("Ana\0\xC3\xA9 \xE0\xA4\xA8", 9)},
    {"StringLong", "k", std::string(100000, 'x')},
    {"EmptyKey", "", std::int32_t{5}},
    {"KeyWithSpacesAndQuotes", "a 'key' \"with\" spaces; DROP TABLE prefs", std::int32_t{6}},
};
INSTANTIATE_TEST_SUITE_P(Types, PrefsValueTest, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------------------------------
// A key read with another type than it was stored with reads as the default, never a converted value.

TEST(PrefsTypeTest, ReadingAsAnotherTypeGivesTheDefault) {
  Prefs prefs = Prefs::OpenInMemory();
  ASSERT_TRUE(prefs.SetInt("int", 42));
  ASSERT_TRUE(prefs.SetFloat("float", 2.5f));
  ASSERT_TRUE(prefs.SetString("string", "12"));

  // The defaults are chosen to expose a conversion: 42 would come back as 42.0 rather than -1.0,
  // and 2.5 cut to an integer would be 2 rather than -1.
  EXPECT_EQ(prefs.GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("int", "d"), "d");
  EXPECT_EQ(prefs.GetInt("float", -1), -1);
  EXPECT_EQ(prefs.GetString("float", "d"), "d");
  EXPECT_EQ(prefs.GetInt("string", -1), -1);  // "12" is text, not the number 12
  EXPECT_EQ(prefs.GetFloat("string", -1.0f), -1.0f);
}

TEST(PrefsTypeTest, WritingAnotherTypeReplacesTheValueAndItsType) {
  Prefs prefs = Prefs::OpenInMemory();
  ASSERT_TRUE(prefs.SetString("k", "text"));
  // A key holds one value of one type, so the integer takes the place of the text, and reading a
  // string afterwards gives the default "gone".
  ASSERT_TRUE(prefs.SetInt("k", 3));
  EXPECT_EQ(prefs.GetInt("k", 0), 3);
  EXPECT_EQ(prefs.GetString("k", "gone"), "gone");
}

TEST(PrefsTypeTest, NanIsRefusedAndTheOldValueStays) {
  Prefs prefs = Prefs::OpenInMemory();
  ASSERT_TRUE(prefs.SetFloat("SoundVolume", 0.5f));
  EXPECT_FALSE(prefs.SetFloat("SoundVolume", std::numeric_limits<float>::quiet_NaN()));
  // The default of 1.0 tells the two outcomes apart: 0.5 means the old value was kept, 1.0 would
  // mean the refused write had erased it.
  EXPECT_EQ(prefs.GetFloat("SoundVolume", 1.0f), 0.5f);
}

TEST(PrefsTypeTest, MismatchIsLoggedAtDebugLevelNamingTheKey) {
  Prefs prefs = Prefs::OpenInMemory();
  ASSERT_TRUE(prefs.SetInt("TouchSensitivity", 2));
  // The store's logger may not exist yet; the global level reaches it either way.
  const spdlog::level::level_enum oldLevel = spdlog::default_logger()->level();
  spdlog::set_level(spdlog::level::debug);
  testing::internal::CaptureStderr();
  const float read = prefs.GetFloat("TouchSensitivity", 1.5f);
  const std::string log = testing::internal::GetCapturedStderr();
  // The level is shared by the whole process, so it is put back before the checks and later tests
  // do not run at debug level.
  spdlog::set_level(oldLevel);
  EXPECT_EQ(read, 1.5f);
  EXPECT_NE(log.find("\"TouchSensitivity\" is stored as int but was read as float"), std::string::npos)
      << log;
}

// ---------------------------------------------------------------------------------------------------
// HasKey and DeleteKey, including across reopening.

TEST(PrefsKeyTest, DeleteRemovesAnyTypeAndPersists) {
  TempDir dir;
  {
    Prefs prefs = OpenFileStore(dir.path());
    ASSERT_TRUE(prefs.SetString("PlayerKey", "-Nabc"));
    ASSERT_TRUE(prefs.SetInt("Tutorial", 1));
    ASSERT_TRUE(prefs.SetFloat("BoardSmoothness", 0.7f));
    EXPECT_TRUE(prefs.DeleteKey("PlayerKey"));
    EXPECT_TRUE(prefs.DeleteKey("BoardSmoothness"));
    EXPECT_TRUE(prefs.DeleteKey("NeverWritten"));  // deleting nothing is not a failure
    EXPECT_FALSE(prefs.HasKey("PlayerKey"));
    EXPECT_EQ(prefs.GetString("PlayerKey", ""), "");
  }
  Prefs reopened = OpenFileStore(dir.path());
  EXPECT_FALSE(reopened.HasKey("PlayerKey"));
  EXPECT_FALSE(reopened.HasKey("BoardSmoothness"));
  EXPECT_EQ(reopened.GetFloat("BoardSmoothness", 0.5f), 0.5f);
  // The untouched key shows that deleting removed only the keys it was given.
  EXPECT_TRUE(reopened.HasKey("Tutorial"));
  EXPECT_EQ(reopened.GetInt("Tutorial", 0), 1);
}

TEST(PrefsKeyTest, KeysAreCaseSensitive) {
  Prefs prefs = Prefs::OpenInMemory();
  ASSERT_TRUE(prefs.SetInt("TimetrialTip", 1));
  // The two spellings differ in a single letter, the "t" or "T" of "trial".
  EXPECT_FALSE(prefs.HasKey("TimeTrialTip"));
  EXPECT_EQ(prefs.GetInt("TimeTrialTip", 0), 0);
}

TEST(PrefsKeyTest, InMemoryStoreReportsNoFile) {
  Prefs prefs = Prefs::OpenInMemory();
  EXPECT_TRUE(prefs.IsInMemory());
  EXPECT_TRUE(prefs.FilePath().empty());
  TempDir dir;
  Prefs file = OpenFileStore(dir.path() / "nested" / "carrom");  // creates missing folders
  EXPECT_EQ(file.FilePath(), dir.path() / "nested" / "carrom" / "prefs.db");
  // The file exists as soon as the store is open, before anything is written to it.
  EXPECT_TRUE(std::filesystem::exists(file.FilePath()));
}

TEST(PrefsKeyTest, MovedStoreKeepsItsValues) {
  Prefs first = Prefs::OpenInMemory();
  ASSERT_TRUE(first.SetInt("k", 9));
  Prefs second = std::move(first);
  EXPECT_EQ(second.GetInt("k", 0), 9);
  Prefs third = Prefs::OpenInMemory();
  // Covers move assignment onto a store that is already open, where line of descent matters: third
  // must drop its own empty store and take over the one that holds "k".
  third = std::move(second);
  EXPECT_EQ(third.GetInt("k", 0), 9);
}

// ---------------------------------------------------------------------------------------------------
// Another thread writes and deletes (as a network completion does) while the main thread reads and
// writes. Every value read is one that was written (or the default), and every write lands.

TEST(PrefsThreadTest, WritesFromAnotherThreadWhileTheMainThreadReadsAndWrites) {
  TempDir dir;
  Prefs prefs = OpenFileStore(dir.path());
  constexpr int kRounds = 2000;
  // The worker writes no other text under "PlayerKey", so a reader may see this whole string or
  // the default, and anything else is a torn or foreign value.
  const std::string kPlayerKey = "-NrecordKeyFromTheServer";

  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      EXPECT_TRUE(prefs.SetString("PlayerKey", kPlayerKey));
      EXPECT_TRUE(prefs.DeleteKey("PlayerKey"));
      // The 2000 rounds share 50 keys, so each key is overwritten 40 times.
      EXPECT_TRUE(prefs.SetInt("worker-" + std::to_string(i % 50), i));
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(prefs.SetInt("TotalPucksPocketed", i));
    // Only this thread writes this key, so it must read its own latest write whatever the worker
    // is doing.
    ASSERT_EQ(prefs.GetInt("TotalPucksPocketed", -1), i);
    const std::string key = prefs.GetString("PlayerKey", "");
    ASSERT_TRUE(key.empty() || key == kPlayerKey) << key;
  }
  // The final checks need the worker finished. Its last action on "PlayerKey" is a delete, so the
  // key must then be gone.
  worker.join();

  EXPECT_FALSE(prefs.HasKey("PlayerKey"));
  EXPECT_EQ(prefs.GetInt("TotalPucksPocketed", -1), kRounds - 1);
  // For slot 10 the sum is 1999 - (1989 % 50) = 1999 - 39 = 1960, the highest round below 2000
  // that ends on that slot; slot 49 gives 1999.
  for (int slot = 0; slot < 50; ++slot) {
    // The last round that wrote this slot.
    const int last = (kRounds - 1) - ((kRounds - 1 - slot) % 50);
    EXPECT_EQ(prefs.GetInt("worker-" + std::to_string(slot), -1), last) << slot;
  }
  // The first store is still open here, so the last write must be visible to a second store
  // without waiting for a close.
  Prefs reopened = OpenFileStore(dir.path());
  EXPECT_EQ(reopened.GetInt("TotalPucksPocketed", -1), kRounds - 1);
}

// ---------------------------------------------------------------------------------------------------
// The store holds the leaderboard password: the folder the game makes and the file are the player's
// alone, also a file that an older version left readable by others. A folder the player named keeps
// its permissions.

TEST(PrefsPermissionTest, TheFolderItMakesAndTheFileAreReadableByThePlayerAlone) {
  namespace fs = std::filesystem;
  TempDir dir;
  // Neither level exists yet, so the store has to make the folders itself.
  const fs::path made = dir.path() / "made" / "here";
  {
    Prefs prefs = OpenFileStore(made);
    ASSERT_TRUE(prefs.SetString("PlayerPassword", "secret"));
  }
  // The whole mode is compared, so a single extra bit for the group or others fails: 0700 for the
  // folder and 0600 for the file.
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(made / "prefs.db").permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // Opens the temporary folder to the group, mode 0750. mkdtemp makes it 0700, and from there a
  // store that wrongly tightened the folder would go unnoticed.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // Adding the bit turns the file's 0600 into 0604; the next opening must bring it back to 0600
  // and keep the stored value.
  fs::permissions(made / "prefs.db", fs::perms::others_read, fs::perm_options::add);
  {
    Prefs prefs = OpenFileStore(dir.path() / "made" / "here");
    EXPECT_EQ(prefs.GetString("PlayerPassword", ""), "secret");
  }
  EXPECT_EQ(fs::status(made / "prefs.db").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  { Prefs named = OpenFileStore(dir.path()); }
  // This folder existed before the store was opened in it, so it stays at 0750 while the new
  // prefs.db inside still gets 0600.
  EXPECT_EQ(fs::status(dir.path()).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(fs::status(dir.path() / "prefs.db").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace platform
