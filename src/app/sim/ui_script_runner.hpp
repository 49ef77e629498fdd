#pragma once

// A UI script: the menus driven headless from a JSON file, as a scenario drives a match
// (`carrom-sim --ui FILE.json`). docs/ui-scripts.md describes the format and the lines printed.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/common/game_services.hpp"

namespace app {

/// One step of a UI script.
struct UiAction {
  enum class Kind { Tap, Slider, Dropdown, Type, Wait, Dump };
  Kind kind = Kind::Wait;
  std::string target;  // a button's shown text or object name; a slider's, dropdown's or field's name
  float value = 0.0f;  // Slider
  int index = 0;       // Dropdown
  std::string text;    // Type
  double seconds = 0;  // Wait (game seconds)
};

struct UiScript {
  bool fromMenu = false;  // "start": "menu"; else the run starts at the splash
  uint64_t seed = 1;
  std::map<std::string, nlohmann::json> prefs;
  std::vector<UiAction> actions;
};

struct [[nodiscard]] UiScriptParse {
  std::optional<UiScript> script;
  std::vector<std::string> errors;  // one per fault, each naming its field
};

[[nodiscard]] UiScriptParse ParseUiScript(const nlohmann::json& document);
/// Reads and parses a script file (bounded as the scenarios are); the errors name the file.
[[nodiscard]] UiScriptParse LoadUiScript(const std::string& path);

/// Runs a UI script in a game whose scenes are in the build but not loaded, and prints its JSON lines
/// on `out`. Taps are real touches on a 1080 x 1920 screen through the UI toolkit, so a button under
/// another screen is not reached.
class UiScriptRunner {
 public:
  /// Seconds of game time an action waits for its control to be shown before it is an error.
  static constexpr double kPatienceSeconds = 10.0;
  UiScriptRunner(const UiScript& script, GameServices& services, std::ostream& out,
                 float frameSeconds = 1.0f / 60.0f);
  ~UiScriptRunner();
  UiScriptRunner(const UiScriptRunner&) = delete;
  UiScriptRunner& operator=(const UiScriptRunner&) = delete;

  /// Runs every action (until the game quits); returns 0, or 2 when an action could not be done (the
  /// reason is on stderr and in the final state's "error").
  int Run();

 private:
  struct Hooks;
  void Emit(nlohmann::json event);
  void Frame();
  void Watch();
  [[nodiscard]] std::string ShownScreen();
  [[nodiscard]] nlohmann::json State();
  /// Runs frames until `find` gives a shown control, at most kPatienceSeconds; null after that.
  template <class Find>
  auto WaitFor(Find find) -> decltype(find());
  [[nodiscard]] bool Do(const UiAction& action, std::string& error);

  UiScript script_;
  GameServices& services_;
  std::ostream& out_;
  float frameSeconds_;
  std::unique_ptr<Hooks> hooks_;
  std::string screen_;
  std::map<std::string, float> mixerLevels_;
  int qualityLevel_ = -1;
  std::string error_;
};

}  // namespace app
