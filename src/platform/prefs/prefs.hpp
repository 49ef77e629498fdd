#pragma once

// The preferences store: typed values (32-bit int, float, string) under text keys, kept in an SQLite
// file in the game's data folder. Every write is its own transaction and has reached the operating
// system when the call returns, so a crash of the game loses nothing written.
//
// Opening never stops the game: a damaged file is moved aside and a fresh store is made; a file that
// cannot be written is read into memory and left as it is; when no file can be made at all, the store
// lives in memory for this run. Every call is safe from any thread, and copies of the game may share
// one file: a counter raised by two of them at once gets both raises.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

/// A value as written: an int, a float, a string, or nothing (the key was deleted).
using PrefValue = std::variant<std::monostate, std::int32_t, float, std::string>;
/// Hears every successful write, on the thread that wrote.
using PrefWriteListener = std::function<void(std::string_view key, const PrefValue& value)>;

struct PrefsOpenResult;

namespace prefs_internal {
struct Store;
}  // namespace prefs_internal

/// A persistent store of typed values under text keys. Calls on one store may come from any thread
/// at the same time (a mutex serialises them). Movable, not copyable: moving is not one of those
/// calls (do it while no other thread uses the store), and a moved-from store must not be used.
class Prefs {
 public:
  /// Opens (or creates) `<directory>/prefs.db`, creating the directory if needed. Always gives a
  /// usable store; the result says whether the old file was replaced or the store is in memory.
  [[nodiscard]] static PrefsOpenResult Open(const std::filesystem::path& directory);

  /// A store that lives only in memory (tests, or when no file can be made).
  [[nodiscard]] static Prefs OpenInMemory();

  /// For the module itself: game code gets a store from `Open` or `OpenInMemory`.
  explicit Prefs(std::unique_ptr<prefs_internal::Store> store);

  Prefs(Prefs&& other) noexcept;
  Prefs& operator=(Prefs&& other) noexcept;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  ~Prefs();

  /// The stored value, or `defaultValue` when the key was never written, was stored with another
  /// type (logged at debug level), or cannot be read.
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue) const;

  /// Stores the value with its type, replacing whatever the key held (of any type). Returns false,
  /// after logging why, when the write failed (disk full, I/O error); the old value then stays. The
  /// game has nothing to do about a failed write, so the result may be ignored.
  bool SetInt(std::string_view key, std::int32_t value);
  /// A NaN cannot be stored and is refused (false, logged); infinities are stored.
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  /// Adds `amount` to the integer under `key` as one transaction: the read, the sum and the write, so
  /// that another copy of the game raising the same key at the same moment loses nothing and makes
  /// nothing lost. A key never written, or holding another type or an integer beyond 32 bits, counts
  /// as 0; a sum beyond the 32-bit range stops at the limit (logged as a warning). The new value, or
  /// nullopt (logged) when the write failed; the old value then stays.
  std::optional<std::int32_t> AddToInt(std::string_view key, std::int32_t amount);

  /// Whether the key holds a value of any type.
  [[nodiscard]] bool HasKey(std::string_view key) const;
  /// Removes the key; true also when it did not exist. False (logged) when the write failed.
  bool DeleteKey(std::string_view key);

  /// Calls `listener` after every successful write or deletion (one listener; an empty one removes
  /// it). For tools that report what the game stores, such as the simulator.
  void SetWriteListener(PrefWriteListener listener);

  /// True when nothing is kept beyond this run.
  [[nodiscard]] bool IsInMemory() const;
  /// The database file; empty for an in-memory store.
  [[nodiscard]] const std::filesystem::path& FilePath() const;

 private:
  std::unique_ptr<prefs_internal::Store> store_;
};

/// How `Prefs::Open` went. The store is usable in every case.
enum class PrefsOpenOutcome {
  kOpened,           ///< The file was opened, or created on first launch.
  kReplacedDamaged,  ///< The file was damaged or unreadable: moved to `movedAsidePath`, fresh store made.
  kInMemory,         ///< No file could be made: values last only for this run.
  kReadOnly,  ///< The file cannot be written: what it holds was read into memory, where this run's changes
              ///< stay.
};

struct [[nodiscard]] PrefsOpenResult {
  Prefs prefs;
  PrefsOpenOutcome outcome = PrefsOpenOutcome::kOpened;
  /// `<directory>/prefs.db`.
  std::filesystem::path path;
  /// Where the damaged file went (its -wal/-shm beside it, same name plus suffix); else empty.
  std::filesystem::path movedAsidePath;
  /// The message logged to stderr when the outcome is not `kOpened`; else empty.
  std::string message;
};

/// Looks up an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

/// The process environment (`getenv`).
[[nodiscard]] std::optional<std::string> SystemEnvironment(const char* name);

/// The game's data folder: `cliDir` (the --data-dir option) if given, else $CARROM_DATA_DIR, else
/// $XDG_DATA_HOME/carrom, else $HOME/.local/share/carrom. Empty values count as not given, and a
/// relative $XDG_DATA_HOME is ignored (as the XDG base-directory rules say). Empty when none of them
/// is set; `Prefs::Open` then falls back to memory with a message naming the options.
[[nodiscard]] std::filesystem::path ResolveDataDir(const std::optional<std::string>& cliDir,
                                                   const EnvironmentLookup& environment = SystemEnvironment);

}  // namespace platform
