#include "app/sim/scenario.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "content/catalogue.hpp"
#include "meta/pref_keys.hpp"

namespace app {

namespace {

using nlohmann::json;

/// Collects errors, each prefixed with the path of the field it is about.
class Checker {
 public:
  std::vector<std::string> errors;

  void Fail(const std::string& path, const std::string& message) { errors.push_back(path + ": " + message); }

  /// Refuses members that the format does not know (a typo must not pass silently).
  void OnlyKnown(const json& object, const std::string& path, const std::set<std::string>& known) {
    for (const auto& [key, value] : object.items()) {
      if (!known.contains(key)) Fail(Join(path, key), "unknown field");
    }
  }

  std::optional<float> Number(const json& object, const std::string& path, const std::string& key, bool required) {
    if (!object.contains(key)) {
      if (required) Fail(Join(path, key), "missing (a number is needed)");
      return std::nullopt;
    }
    const json& value = object.at(key);
    if (!value.is_number()) {
      Fail(Join(path, key), "expected a number, got " + value.dump());
      return std::nullopt;
    }
    return value.get<float>();
  }

  std::optional<int> Integer(const json& object, const std::string& path, const std::string& key, int low, int high) {
    if (!object.contains(key)) return std::nullopt;
    const json& value = object.at(key);
    if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high) {
      Fail(Join(path, key), "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                                ", got " + value.dump());
      return std::nullopt;
    }
    return value.get<int>();
  }

  std::optional<bool> Bool(const json& object, const std::string& path, const std::string& key) {
    if (!object.contains(key)) return std::nullopt;
    const json& value = object.at(key);
    if (!value.is_boolean()) {
      Fail(Join(path, key), "expected true or false, got " + value.dump());
      return std::nullopt;
    }
    return value.get<bool>();
  }

  std::optional<std::string> OneOf(const json& object, const std::string& path, const std::string& key,
                                   const std::set<std::string>& allowed) {
    if (!object.contains(key)) return std::nullopt;
    const json& value = object.at(key);
    if (!value.is_string() || !allowed.contains(value.get<std::string>())) {
      Fail(Join(path, key), "expected one of " + List(allowed) + ", got " + value.dump());
      return std::nullopt;
    }
    return value.get<std::string>();
  }

  /// "pocket:N" with N from 0 to 3.
  std::optional<int> Pocket(const json& value, const std::string& path) {
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      if (text.size() == 8 && text.rfind("pocket:", 0) == 0 && text[7] >= '0' && text[7] <= '3') return text[7] - '0';
    }
    Fail(path, "expected \"pocket:0\" to \"pocket:3\", got " + value.dump());
    return std::nullopt;
  }

  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

  static std::string List(const std::set<std::string>& allowed) {
    std::string text;
    for (const std::string& entry : allowed) text += (text.empty() ? "" : ", ") + ("\"" + entry + "\"");
    return text;
  }
};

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

void CheckPref(Checker& check, const std::string& key, const json& value) {
  const std::string path = "prefs." + key;
  for (const meta::AnyPrefKey& any : meta::kAllPrefKeys) {
    bool matched = false;
    std::visit(
        [&](const auto& known) {
          if (known.name != key) return;
          matched = true;
          using Value = std::decay_t<decltype(known.defaultValue)>;
          if constexpr (std::is_same_v<Value, std::int32_t>) {
            if (!value.is_number_integer()) check.Fail(path, "expected a whole number, got " + value.dump());
          } else if constexpr (std::is_same_v<Value, float>) {
            if (!value.is_number()) check.Fail(path, "expected a number, got " + value.dump());
          } else {
            if (!value.is_string()) check.Fail(path, "expected a text, got " + value.dump());
          }
        },
        any);
    if (matched) return;
  }
  check.Fail(path, "not a stored key of the game");
}

void ParseSetup(Checker& check, const json& setup, ScenarioSetup& out) {
  const std::string path = "setup";
  if (!setup.is_object()) {
    check.Fail(path, "expected an object");
    return;
  }
  check.OnlyKnown(setup, path,
                  {"turn", "previousTurn", "playerPucksTag", "botPucksTag", "isBreak", "isBreakComplete",
                   "redCoveredBy", "missedBefore", "whitePuckCount", "blackPuckCount", "redPuckCount",
                   "RedCoverNeeded", "StrikerPocketed", "pucks"});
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
  for (const char* list : {"playerPucksTag", "botPucksTag"}) {
    if (!setup.contains(list)) continue;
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
      if (!entry.contains("name") || !entry.at("name").is_string() || !names.contains(entry.at("name").get<std::string>())) {
        check.Fail(puckPath + ".name", "expected a puck's name (\"WhitePuck1\" … \"WhitePuck9\", \"BlackPuck1\" … "
                                       "\"BlackPuck9\", \"RedPuck\")");
        continue;
      }
      puck.name = entry.at("name").get<std::string>();
      if (!seen.insert(puck.name).second) check.Fail(puckPath + ".name", "\"" + puck.name + "\" is listed twice");
      puck.active = check.Bool(entry, puckPath, "active");
      puck.x = check.Number(entry, puckPath, "x", false);
      puck.z = check.Number(entry, puckPath, "z", false);
      if (puck.x.has_value() != puck.z.has_value()) check.Fail(puckPath, "give both x and z, or neither");
      if (entry.contains("at")) {
        puck.pocket = check.Pocket(entry.at("at"), puckPath + ".at");
        if (puck.x || puck.active == false) check.Fail(puckPath + ".at", "a puck dropped into a pocket takes no x, z or \"active\": false");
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
      if (auto pocket = check.Pocket(entry.at("striker"), path + ".striker")) stroke.pocket = *pocket;
    } else if (entry.contains("computer")) {
      check.OnlyKnown(entry, path, {"computer"});
      if (entry.at("computer") != true) check.Fail(path + ".computer", "expected true");
      stroke.kind = ScenarioStroke::Kind::Computer;
    } else {
      check.OnlyKnown(entry, path, {"x", "angle", "strength"});
      stroke.kind = ScenarioStroke::Kind::Strike;
      stroke.x = check.Number(entry, path, "x", true).value_or(0.0f);
      stroke.angle = check.Number(entry, path, "angle", true).value_or(0.0f);
      if (auto strength = check.Number(entry, path, "strength", true)) {
        if (*strength <= 0.0f) check.Fail(path + ".strength", "expected a positive number (0 is no stroke)");
        stroke.strength = *strength;
      }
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
      check.Fail("until", "expected \"boardComplete\", \"gameOver\", {\"strokes\": N} or {\"seconds\": T}, got " +
                              until.dump());
    }
    return;
  }
  if (until.is_object() && until.size() == 1 && until.contains("strokes")) {
    out.kind = ScenarioUntil::Kind::Strokes;
    out.strokes = check.Integer(until, "until", "strokes", 0, 100000).value_or(0);
    return;
  }
  if (until.is_object() && until.size() == 1 && until.contains("seconds")) {
    out.kind = ScenarioUntil::Kind::Seconds;
    const auto seconds = check.Number(until, "until", "seconds", true);
    if (seconds && *seconds <= 0.0f) check.Fail("until.seconds", "expected a positive number of seconds");
    out.seconds = seconds.value_or(0.0f);
    return;
  }
  check.Fail("until", "expected \"boardComplete\", \"gameOver\", {\"strokes\": N} or {\"seconds\": T}, got " + until.dump());
}

}  // namespace

ScenarioParse ParseScenario(const json& document) {
  Checker check;
  Scenario scenario;
  if (!document.is_object()) {
    return {std::nullopt, {"the scenario must be a JSON object"}};
  }
  check.OnlyKnown(document, "", {"mode", "seed", "board", "striker", "puckSet", "prefs", "setup", "strokes", "until", "timeLimit", "opponent"});
  if (auto mode = check.OneOf(document, "", "mode", {"QuickPlay"})) scenario.mode = *mode;
  if (document.contains("seed")) {
    const json& seed = document.at("seed");
    if (!seed.is_number_integer() || seed.get<long long>() < 0) {
      check.Fail("seed", "expected a whole number of 0 or more, got " + seed.dump());
    } else {
      scenario.seed = seed.get<uint64_t>();
    }
  }
  scenario.board = check.Integer(document, "", "board", 0, static_cast<int>(content::kBoardCount) - 1).value_or(0);
  scenario.striker = check.Integer(document, "", "striker", 0, static_cast<int>(content::kStrikerCount) - 1).value_or(0);
  scenario.puckSet = check.Integer(document, "", "puckSet", 0, static_cast<int>(content::kPuckSetCount) - 1).value_or(0);
  if (document.contains("prefs")) {
    const json& prefs = document.at("prefs");
    if (!prefs.is_object()) {
      check.Fail("prefs", "expected an object of stored keys");
    } else {
      for (const auto& [key, value] : prefs.items()) {
        CheckPref(check, key, value);
        scenario.prefs[key] = value;
      }
    }
  }
  if (document.contains("setup")) {
    ScenarioSetup setup;
    ParseSetup(check, document.at("setup"), setup);
    scenario.setup = setup;
  }
  if (document.contains("strokes")) ParseStrokes(check, document.at("strokes"), scenario.strokes);
  if (document.contains("until")) ParseUntil(check, document.at("until"), scenario.until);
  if (auto opponent = check.OneOf(document, "", "opponent", {"computer", "builtIn"})) {
    scenario.builtInOpponent = *opponent == "builtIn";
  }
  if (auto limit = check.Number(document, "", "timeLimit", false)) {
    if (*limit <= 0.0f) check.Fail("timeLimit", "expected a positive number of seconds");
    scenario.timeLimit = *limit;
  }
  if (!check.errors.empty()) return {std::nullopt, check.errors};
  return {scenario, {}};
}

ScenarioParse LoadScenario(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, {path + ": cannot be read"}};
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  json document;
  try {
    document = json::parse(content);
  } catch (const json::parse_error& error) {
    // The byte offset of the error, as a line number.
    const size_t offset = std::min(static_cast<size_t>(error.byte), content.size());
    const auto line = 1 + std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    return {std::nullopt, {path + ":" + std::to_string(line) + ": not valid JSON (" + error.what() + ")"}};
  }
  ScenarioParse parsed = ParseScenario(document);
  for (std::string& error : parsed.errors) error = path + ": " + error;
  return parsed;
}

}  // namespace app
