#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/game_services.hpp"
#include "app/sim/ui_script_runner.hpp"

namespace ui_test {

/// A UI script's run: every line, the final state and the exit code.
struct UiRun {
  std::vector<nlohmann::json> events;
  nlohmann::json state;
  int exitCode = 0;

  /// The lines of one kind, in order.
  [[nodiscard]] std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const auto& event : events) {
      if (event.value("event", "") == kind)
        found.push_back(event);
    }
    return found;
  }
  /// The `pref` lines of one key.
  [[nodiscard]] std::vector<nlohmann::json> Prefs(const std::string& key) const {
    std::vector<nlohmann::json> found;
    for (const auto& event : Of("pref")) {
      if (event["key"] == key)
        found.push_back(event);
    }
    return found;
  }
  /// The screens shown, in order.
  [[nodiscard]] std::vector<std::string> Screens() const {
    std::vector<std::string> shown;
    for (const auto& event : Of("screen"))
      shown.push_back(event["screen"]);
    return shown;
  }
  /// The texts of the labels a dump printed.
  [[nodiscard]] std::vector<std::string> Labels() const {
    std::vector<std::string> texts;
    for (const auto& event : Of("label"))
      texts.push_back(event["text"]);
    return texts;
  }
};

/// Runs a UI script given as JSON in a fresh game (preferences in memory), as `carrom-sim --ui` does.
inline UiRun RunUiScript(const nlohmann::json& document) {
  UiRun run;
  app::UiScriptParse parsed = app::ParseUiScript(document);
  if (!parsed.script) {
    ADD_FAILURE() << "UI script refused: " << (parsed.errors.empty() ? "" : parsed.errors.front());
    run.exitCode = -1;
    return run;
  }
  app::CommonOptions options;
  options.seed = parsed.script->seed;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
  if (!setup.services) {
    ADD_FAILURE() << setup.error;
    run.exitCode = -1;
    return run;
  }
  std::ostringstream out;
  {
    app::UiScriptRunner runner(*parsed.script, *setup.services, out);
    run.exitCode = runner.Run();
  }
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    run.events.push_back(nlohmann::json::parse(line));
  if (!run.events.empty())
    run.state = run.events.back();
  return run;
}

}  // namespace ui_test
