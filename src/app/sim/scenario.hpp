#pragma once

// A scenario: one match run headless by the simulator, from a JSON file. docs/scenarios.md
// describes the format with examples.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

/// Where a puck is put when the setup is applied.
struct PuckSetup {
  std::string name;            // "WhitePuck1" … "WhitePuck9", "BlackPuck1" … "BlackPuck9", "RedPuck"
  std::optional<bool> active;  // false: off the board (pocketed)
  std::optional<float> x;      // world units; with z, the puck's place on the board
  std::optional<float> z;
  std::optional<int> pocket;  // "at": "pocket:N": dropped into pocket N when the next stroke starts
};

/// The match state set once the toss has been made, before the first stroke is placed.
struct ScenarioSetup {
  std::optional<std::string> turn;
  std::optional<std::string> previousTurn;
  std::optional<std::vector<std::string>> playerPucksTag;
  std::optional<std::vector<std::string>> botPucksTag;
  std::optional<bool> isBreak;
  std::optional<bool> isBreakComplete;
  std::optional<std::string> redCoveredBy;
  std::optional<bool> missedBefore;
  std::optional<int> whitePuckCount;
  std::optional<int> blackPuckCount;
  std::optional<int> redPuckCount;
  std::optional<bool> RedCoverNeeded;
  std::optional<bool> StrikerPocketed;
  std::vector<PuckSetup> pucks;
  // Time Trial.
  std::optional<float> time;  // seconds left on the clock
  // The points of Tournament and Free Style; the Tournament's board in play and its breaker (the other
  // modes ignore them).
  std::optional<int> playerPoints;
  std::optional<int> botPoints;
  std::optional<int> boardNo;
  std::optional<std::string> breaker;
};

struct ScenarioStroke {
  enum class Kind { Strike, PocketFoul, Computer };
  Kind kind = Kind::Strike;
  float x = 0.0f;
  float angle = 0.0f;     // degrees, from +x toward +z
  float strength = 0.0f;  // force-slider units
  int pocket = 0;
};

struct ScenarioUntil {
  enum class Kind { BoardComplete, GameOver, Strokes, Seconds, Boards };
  Kind kind = Kind::GameOver;
  int strokes = 0;
  int boards = 0;  // Boards: the Nth board has been decided
  double seconds = 0.0;
};

struct Scenario {
  std::string mode = "QuickPlay";
  uint64_t seed = 1;
  int board = 0;
  int striker = 0;
  int puckSet = 0;
  /// Stored keys to preset, by name (values as in the key table: int, float or string).
  std::map<std::string, nlohmann::json> prefs;
  std::optional<ScenarioSetup> setup;
  std::vector<ScenarioStroke> strokes;
  ScenarioUntil until;
  /// Who plays the opponent's strokes once the list is used up: the computer opponent, or the same
  /// built-in player as the player's side ("opponent": "builtIn").
  bool builtInOpponent = false;
  /// Game seconds the built-in player on the player's side aims before each stroke, so that a
  /// clock that runs while the player aims (Time Trial) runs as for a person. Unset: 3 in Time
  /// Trial, 0 in the modes without a clock.
  std::optional<float> aimSeconds;
  /// Game seconds after which a run that has not met `until` gives up with an error.
  double timeLimit = 3600.0;
};

/// A scenario, or the reasons it was refused, each naming the field ("strokes[2].angle: …").
struct [[nodiscard]] ScenarioParse {
  std::optional<Scenario> scenario;
  std::vector<std::string> errors;
};

[[nodiscard]] ScenarioParse ParseScenario(const nlohmann::json& document);
/// Reads and parses a file; syntax errors name the line. A file that is not a regular file, is larger
/// than content::kMaxJsonFileBytes or nests deeper than content::kMaxJsonDepth is refused.
[[nodiscard]] ScenarioParse LoadScenario(const std::string& path);

/// A "prefs" object as a scenario takes it (the UI scripts too): each member a stored key of the game
/// with a value of the key's type, as the store will hold it. Refusals are added to `errors`, each
/// naming its field ("prefs.MusicVolume: ...").
[[nodiscard]] std::map<std::string, nlohmann::json> ParsePrefs(const nlohmann::json& prefs,
                                                               std::vector<std::string>& errors);

}  // namespace app
