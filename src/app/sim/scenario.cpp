#include "app/sim/scenario.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>

#include "app/common/number_checks.hpp"
#include "content/board_geometry.hpp"
#include "content/catalogue.hpp"
#include "content/json_file.hpp"
#include "content/mode_table.hpp"
#include "match/game_manager.hpp"
#include "record/pref_keys.hpp"
#include "record/setting_values.hpp"

namespace app {

namespace {

using nlohmann::json;

/// The most points a Free Style setup may give a side: far more than a board's 165.
constexpr int kFreeStyleSetupPointsMax = 9999;
/// The most points a side has in a Tournament (29 wins it).
constexpr int kTournamentPointsMax = 29;

/// The numbers a field takes, and how a message says so.
struct NumberRange {
  double min = 0.0;
  double max = 0.0;
  bool aboveMin = false;  // min itself is refused
  std::string expected;
};

/// A value as the file has it, short enough for a one-line message.
std::string Shown(const json& value) {
  return content::JsonExcerpt(value);
}

/// Collects errors, each prefixed with the path of the field it is about.
class Checker {
 public:
  std::vector<std::string> errors;

  void Fail(const std::string& path, const std::string& message) { errors.push_back(path + ": " + message); }

  /// Refuses members that the format does not know (a typo must not pass silently).
  void OnlyKnown(const json& object, const std::string& path, const std::set<std::string>& known) {
    for (const auto& [key, value] : object.items()) {
      if (!known.contains(key))
        Fail(Join(path, key), "unknown field");
    }
  }

  /// Refuses a number outside [range.min, range.max] (or at min when `range.aboveMin`), naming the
  /// range and what it means.
  std::optional<float> Number(const json& object, const std::string& path, const std::string& key,
                              bool required, const NumberRange& range) {
    if (!object.contains(key)) {
      if (required)
        Fail(Join(path, key), "missing (a number is needed)");
      return std::nullopt;
    }
    const json& value = object.at(key);
    if (!value.is_number()) {
      Fail(Join(path, key), "expected a number, got " + Shown(value));
      return std::nullopt;
    }
    const double number = value.get<double>();
    const bool aboveMin = range.aboveMin ? number > range.min : number >= range.min;
    if (!aboveMin || !(number <= range.max)) {
      Fail(Join(path, key), "expected " + std::string(range.expected) + ", got " + Shown(value));
      return std::nullopt;
    }
    return static_cast<float>(number);
  }

  std::optional<int> Integer(const json& object, const std::string& path, const std::string& key, int low,
                             int high) {
    if (!object.contains(key))
      return std::nullopt;
    const json& value = object.at(key);
    if (!WholeNumberIn(value, low, high)) {
      Fail(Join(path, key), "expected a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", got " + Shown(value));
      return std::nullopt;
    }
    return value.get<int>();
  }

  std::optional<bool> Bool(const json& object, const std::string& path, const std::string& key) {
    if (!object.contains(key))
      return std::nullopt;
    const json& value = object.at(key);
    if (!value.is_boolean()) {
      Fail(Join(path, key), "expected true or false, got " + Shown(value));
      return std::nullopt;
    }
    return value.get<bool>();
  }

  std::optional<std::string> OneOf(const json& object, const std::string& path, const std::string& key,
                                   const std::set<std::string>& allowed) {
    if (!object.contains(key))
      return std::nullopt;
    const json& value = object.at(key);
    if (!value.is_string() || !allowed.contains(value.get<std::string>())) {
      Fail(Join(path, key), "expected one of " + List(allowed) + ", got " + Shown(value));
      return std::nullopt;
    }
    return value.get<std::string>();
  }

  /// "pocket:N" with N from 0 to 3.
  std::optional<int> Pocket(const json& value, const std::string& path) {
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      if (text.size() == 8 && text.rfind("pocket:", 0) == 0 && text[7] >= '0' && text[7] <= '3')
        return text[7] - '0';
    }
    Fail(path, "expected \"pocket:0\" to \"pocket:3\", got " + Shown(value));
    return std::nullopt;
  }

  /// A whole number from low to high; an unsigned one beyond what a signed 64-bit one holds is not.
  static bool WholeNumberIn(const json& value, std::int64_t low, std::int64_t high) {
    if (!value.is_number_integer())
      return false;
    if (value.is_number_unsigned()) {
      return high >= 0 && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high) &&
             static_cast<std::int64_t>(value.get<std::uint64_t>()) >= low;
    }
    const std::int64_t number = value.get<std::int64_t>();
    return number >= low && number <= high;
  }

  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  static std::string List(const std::set<std::string>& allowed) {
    std::string text;
    for (const std::string& entry : allowed)
      text += (text.empty() ? "" : ", ") + ("\"" + entry + "\"");
    return text;
  }
};

// Where a position may be: a stroke's x between the baseline's two ends, as a drag puts the striker; a
// puck over the table or the floor around it (a puck put beyond the rails falls to the floor and is
// returned, which tests rely on). Further out a body would fall past the floor's edge for ever.
const content::BoardDimensions kTable;
const double kBaselineEndX = 0.5 * (kTable.baselineLength - kTable.baselineWidth);
const double kPuckReach = kTable.floorHalfSize - 0.5 * kTable.puckDiameter;

const NumberRange kStrokeXRange{-kBaselineEndX, kBaselineEndX, false,
                                "a number from " + Figure(-kBaselineEndX) + " to " + Figure(kBaselineEndX) +
                                    " (world units: the baseline's ends)"};
const NumberRange kPuckPlaceRange{-kPuckReach, kPuckReach, false,
                                  "a number from " + Figure(-kPuckReach) + " to " + Figure(kPuckReach) +
                                      " (world units: over the table or the floor around it)"};
const NumberRange kAngleRange{-360.0, 360.0, false, "a number of degrees from -360 to 360"};
const NumberRange kStrengthRange{0.0, match::GameManager::kMaxStrokeStrength, true,
                                 "a number above 0 (0 is no stroke) and at most " +
                                     Figure(match::GameManager::kMaxStrokeStrength) +
                                     " (the force slider's top)"};
// A million game seconds is more than eleven days of play: anything longer is a mistake.
const NumberRange kSecondsRange{0.0, 1e6, true, "a positive number of seconds, at most 1000000"};

// Time Trial: the clock's seconds left (0 is a clock that has run out), and the aiming time.
const NumberRange kClockRange{0.0, 5999.0, false, "a number of seconds from 0 to 5999 (99:59)"};
const NumberRange kAimRange{0.0, 3600.0, false, "a number of seconds from 0 to 3600"};

const std::set<std::string> kTurns{"PlayerTurn", "BotTurn"};
const std::set<std::string> kPuckTags{"WhitePuck", "BlackPuck", "RedPuck"};

std::set<std::string> PuckNames() {
  std::set<std::string> names{"RedPuck"};
  for (int i = 1; i <= 9; ++i) {
    names.insert("WhitePuck" + std::to_string(i));
    names.insert("BlackPuck" + std::to_string(i));
  }
  return names;
}

// A preset as the store will hold it, in the key's own type (a whole number given for a float key is
// that float), or nullopt when it is refused.
std::optional<json> CheckPref(Checker& check, const std::string& key, const json& value) {
  const std::string path = "prefs." + key;
  for (const record::AnyPrefKey& any : record::kAllPrefKeys) {
    std::optional<json> stored;
    bool matched = false;
    std::visit(
        [&](const auto& known) {
          if (known.name != key)
            return;
          matched = true;
          using Value = std::decay_t<decltype(known.defaultValue)>;
          if constexpr (std::is_same_v<Value, std::int32_t>) {
            constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
            if (!Checker::WholeNumberIn(value, kLow, kHigh)) {
              check.Fail(path, "expected a whole number from " + std::to_string(kLow) + " to " +
                                   std::to_string(kHigh) + " (the store keeps 32 bits), got " + Shown(value));
              return;
            }
            stored = static_cast<std::int32_t>(value.get<std::int64_t>());
          } else if constexpr (std::is_same_v<Value, float>) {
            const bool smoothness = known.name == record::kBoardSmoothness.name;
            const double low = smoothness ? record::kMinBoardSmoothness : -std::numeric_limits<float>::max();
            const double high = smoothness ? record::kMaxBoardSmoothness : std::numeric_limits<float>::max();
            if (!value.is_number() || !(value.get<double>() >= low && value.get<double>() <= high)) {
              check.Fail(path, smoothness ? "expected a number from " + Figure(low) + " to " + Figure(high) +
                                                " (the smoothness slider's range), got " + Shown(value)
                                          : "expected a number a 32-bit float holds, got " + Shown(value));
              return;
            }
            stored = static_cast<float>(value.get<double>());
          } else {
            if (!value.is_string()) {
              check.Fail(path, "expected a text, got " + Shown(value));
              return;
            }
            stored = value;
          }
        },
        any);
    if (matched)
      return stored;
  }
  check.Fail(path, "not a stored key of the game");
  return std::nullopt;
}

void ParseSetup(Checker& check, const json& setup, const std::string& mode, ScenarioSetup& out) {
  const std::string path = "setup";
  if (!setup.is_object()) {
    check.Fail(path, "expected an object");
    return;
  }
  check.OnlyKnown(setup, path,
                  {"turn", "previousTurn", "playerPucksTag", "botPucksTag", "isBreak", "isBreakComplete",
                   "redCoveredBy", "missedBefore", "whitePuckCount", "blackPuckCount", "redPuckCount",
                   "RedCoverNeeded", "StrikerPocketed", "pucks",
                   // Time Trial
                   "time",
                   // Tournament
                   "playerPoints", "botPoints", "boardNo", "breaker"});
  out.turn = check.OneOf(setup, path, "turn", kTurns);
  out.previousTurn = check.OneOf(setup, path, "previousTurn", kTurns);
  out.redCoveredBy = check.OneOf(setup, path, "redCoveredBy", {"Player", "Bot", ""});
  out.isBreak = check.Bool(setup, path, "isBreak");
  out.isBreakComplete = check.Bool(setup, path, "isBreakComplete");
  out.missedBefore = check.Bool(setup, path, "missedBefore");
  out.RedCoverNeeded = check.Bool(setup, path, "RedCoverNeeded");
  out.StrikerPocketed = check.Bool(setup, path, "StrikerPocketed");
  out.whitePuckCount = check.Integer(setup, path, "whitePuckCount", 0, 9);
  out.blackPuckCount = check.Integer(setup, path, "blackPuckCount", 0, 9);
  out.redPuckCount = check.Integer(setup, path, "redPuckCount", 0, 1);
  // Time Trial: the seconds left on the clock.
  out.time = check.Number(setup, path, "time", false, kClockRange);
  // The points of Tournament (29 wins) and of Free Style (any number a board can give and more).
  const int pointsMax = mode == "FreeStyle" ? kFreeStyleSetupPointsMax : kTournamentPointsMax;
  out.playerPoints = check.Integer(setup, path, "playerPoints", 0, pointsMax);
  out.botPoints = check.Integer(setup, path, "botPoints", 0, pointsMax);
  // Tournament: the board in play and the side that broke it.
  out.boardNo = check.Integer(setup, path, "boardNo", 1, 1000);
  out.breaker = check.OneOf(setup, path, "breaker", {"Player", "Bot"});
  for (const char* list : {"playerPucksTag", "botPucksTag"}) {
    if (!setup.contains(list))
      continue;
    const json& value = setup.at(list);
    const std::string listPath = Checker::Join(path, list);
    if (!value.is_array()) {
      check.Fail(listPath, "expected a list of puck tags");
      continue;
    }
    std::vector<std::string> tags;
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_string() || !kPuckTags.contains(value[i].get<std::string>())) {
        check.Fail(listPath + "[" + std::to_string(i) + "]", "expected one of " + Checker::List(kPuckTags));
      } else {
        tags.push_back(value[i].get<std::string>());
      }
    }
    (std::string(list) == "playerPucksTag" ? out.playerPucksTag : out.botPucksTag) = tags;
  }
  if (setup.contains("pucks")) {
    const json& pucks = setup.at("pucks");
    if (!pucks.is_array()) {
      check.Fail("setup.pucks", "expected a list");
      return;
    }
    const std::set<std::string> names = PuckNames();
    std::set<std::string> seen;
    for (size_t i = 0; i < pucks.size(); ++i) {
      const std::string puckPath = "setup.pucks[" + std::to_string(i) + "]";
      const json& entry = pucks[i];
      if (!entry.is_object()) {
        check.Fail(puckPath, "expected an object");
        continue;
      }
      check.OnlyKnown(entry, puckPath, {"name", "active", "x", "z", "at"});
      PuckSetup puck;
      if (!entry.contains("name") || !entry.at("name").is_string() ||
          !names.contains(entry.at("name").get<std::string>())) {
        check.Fail(puckPath + ".name",
                   "expected a puck's name (\"WhitePuck1\" … \"WhitePuck9\", \"BlackPuck1\" … "
                   "\"BlackPuck9\", \"RedPuck\")");
        continue;
      }
      puck.name = entry.at("name").get<std::string>();
      if (!seen.insert(puck.name).second)
        check.Fail(puckPath + ".name", "\"" + puck.name + "\" is listed twice");
      puck.active = check.Bool(entry, puckPath, "active");
      puck.x = check.Number(entry, puckPath, "x", false, kPuckPlaceRange);
      puck.z = check.Number(entry, puckPath, "z", false, kPuckPlaceRange);
      if (entry.contains("x") != entry.contains("z"))
        check.Fail(puckPath, "give both x and z, or neither");
      if (entry.contains("at")) {
        puck.pocket = check.Pocket(entry.at("at"), puckPath + ".at");
        if (puck.x || puck.active == false)
          check.Fail(puckPath + ".at", "a puck dropped into a pocket takes no x, z or \"active\": false");
      }
      out.pucks.push_back(puck);
    }
  }
}

void ParseStrokes(Checker& check, const json& strokes, std::vector<ScenarioStroke>& out) {
  if (!strokes.is_array()) {
    check.Fail("strokes", "expected a list");
    return;
  }
  for (size_t i = 0; i < strokes.size(); ++i) {
    const std::string path = "strokes[" + std::to_string(i) + "]";
    const json& entry = strokes[i];
    if (!entry.is_object()) {
      check.Fail(path, "expected an object");
      continue;
    }
    ScenarioStroke stroke;
    if (entry.contains("striker")) {
      check.OnlyKnown(entry, path, {"striker"});
      stroke.kind = ScenarioStroke::Kind::PocketFoul;
      if (auto pocket = check.Pocket(entry.at("striker"), path + ".striker"))
        stroke.pocket = *pocket;
    } else if (entry.contains("computer")) {
      check.OnlyKnown(entry, path, {"computer"});
      if (entry.at("computer") != true)
        check.Fail(path + ".computer", "expected true");
      stroke.kind = ScenarioStroke::Kind::Computer;
    } else {
      check.OnlyKnown(entry, path, {"x", "angle", "strength"});
      stroke.kind = ScenarioStroke::Kind::Strike;
      stroke.x = check.Number(entry, path, "x", true, kStrokeXRange).value_or(0.0f);
      stroke.angle = check.Number(entry, path, "angle", true, kAngleRange).value_or(0.0f);
      stroke.strength = check.Number(entry, path, "strength", true, kStrengthRange).value_or(0.0f);
    }
    out.push_back(stroke);
  }
}

void ParseUntil(Checker& check, const json& until, ScenarioUntil& out) {
  if (until.is_string()) {
    const std::string text = until.get<std::string>();
    if (text == "boardComplete") {
      out.kind = ScenarioUntil::Kind::BoardComplete;
    } else if (text == "gameOver") {
      out.kind = ScenarioUntil::Kind::GameOver;
    } else {
      check.Fail(
          "until",
          "expected \"boardComplete\", \"gameOver\", {\"strokes\": N}, {\"boards\": N} or {\"seconds\": T}, "
          "got " +
              Shown(until));
    }
    return;
  }
  if (until.is_object() && until.size() == 1 && until.contains("strokes")) {
    out.kind = ScenarioUntil::Kind::Strokes;
    out.strokes = check.Integer(until, "until", "strokes", 0, 100000).value_or(0);
    return;
  }
  if (until.is_object() && until.size() == 1 && until.contains("boards")) {
    out.kind = ScenarioUntil::Kind::Boards;
    out.boards = check.Integer(until, "until", "boards", 1, 100000).value_or(1);
    return;
  }
  if (until.is_object() && until.size() == 1 && until.contains("seconds")) {
    out.kind = ScenarioUntil::Kind::Seconds;
    out.seconds = check.Number(until, "until", "seconds", true, kSecondsRange).value_or(0.0f);
    return;
  }
  check.Fail(
      "until",
      "expected \"boardComplete\", \"gameOver\", {\"strokes\": N}, {\"boards\": N} or {\"seconds\": T}, "
      "got " +
          Shown(until));
}

}  // namespace

ScenarioParse ParseScenario(const json& document) {
  Checker check;
  Scenario scenario;
  if (!document.is_object()) {
    return {std::nullopt, {"the scenario must be a JSON object"}};
  }
  check.OnlyKnown(document, "",
                  {"mode", "seed", "board", "striker", "puckSet", "prefs", "setup", "strokes", "until",
                   "timeLimit", "opponent",
                   // Time Trial
                   "aimSeconds"});
  const std::vector<std::string> modeNames = content::ModeNames();
  if (auto mode = check.OneOf(document, "", "mode", {modeNames.begin(), modeNames.end()}))
    scenario.mode = *mode;
  if (document.contains("seed")) {
    const json& seed = document.at("seed");
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0)) {
      check.Fail("seed", "expected a whole number of 0 or more, got " + Shown(seed));
    } else {
      scenario.seed = seed.get<uint64_t>();
    }
  }
  scenario.board =
      check.Integer(document, "", "board", 0, static_cast<int>(content::kBoardCount) - 1).value_or(0);
  scenario.striker =
      check.Integer(document, "", "striker", 0, static_cast<int>(content::kStrikerCount) - 1).value_or(0);
  scenario.puckSet =
      check.Integer(document, "", "puckSet", 0, static_cast<int>(content::kPuckSetCount) - 1).value_or(0);
  if (document.contains("prefs")) {
    const json& prefs = document.at("prefs");
    if (!prefs.is_object()) {
      check.Fail("prefs", "expected an object of stored keys");
    } else {
      for (const auto& [key, value] : prefs.items()) {
        if (std::optional<json> stored = CheckPref(check, key, value)) {
          scenario.prefs[key] = *stored;
        }
      }
    }
  }
  if (document.contains("setup")) {
    ScenarioSetup setup;
    ParseSetup(check, document.at("setup"), scenario.mode, setup);
    scenario.setup = setup;
  }
  if (document.contains("strokes"))
    ParseStrokes(check, document.at("strokes"), scenario.strokes);
  if (document.contains("until"))
    ParseUntil(check, document.at("until"), scenario.until);
  if (auto opponent = check.OneOf(document, "", "opponent", {"computer", "builtIn"})) {
    scenario.builtInOpponent = *opponent == "builtIn";
  }
  // Time Trial: the built-in player's aiming time.
  scenario.aimSeconds = check.Number(document, "", "aimSeconds", false, kAimRange);
  if (auto limit = check.Number(document, "", "timeLimit", false, kSecondsRange)) {
    scenario.timeLimit = *limit;
  }
  if (!check.errors.empty())
    return {std::nullopt, check.errors};
  return {scenario, {}};
}

std::map<std::string, json> ParsePrefs(const json& prefs, std::vector<std::string>& errors) {
  Checker check;
  std::map<std::string, json> presets;
  if (!prefs.is_object()) {
    check.Fail("prefs", "expected an object of stored keys");
  } else {
    for (const auto& [key, value] : prefs.items()) {
      if (std::optional<json> stored = CheckPref(check, key, value))
        presets[key] = *stored;
    }
  }
  errors.insert(errors.end(), check.errors.begin(), check.errors.end());
  return presets;
}

ScenarioParse LoadScenario(const std::string& path) {
  const content::JsonFileResult file = content::ReadJsonFile(path);
  if (file.readFailure) {
    return {std::nullopt, {path + ": cannot be read: " + *file.readFailure}};
  }
  if (file.syntax) {
    return {
        std::nullopt,
        {path + ":" + std::to_string(file.syntax->line) + ": not valid JSON (" + file.syntax->message + ")"}};
  }
  ScenarioParse parsed = ParseScenario(file.value);
  for (std::string& error : parsed.errors)
    error = path + ": " + error;
  return parsed;
}

}  // namespace app
