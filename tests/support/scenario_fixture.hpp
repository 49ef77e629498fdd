#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/game_services.hpp"
#include "app/sim/scenario.hpp"
#include "app/sim/scenario_runner.hpp"

namespace match_test {

/// A scenario's run: every event line, and the final state.
struct Run {
  std::vector<nlohmann::json> events;
  nlohmann::json state;
  int exitCode = 0;
  int reviewRequests = 0;

  /// The events of one kind, in order.
  [[nodiscard]] std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const auto& event : events) {
      if (event.value("event", "") == kind)
        found.push_back(event);
    }
    return found;
  }
  /// The texts of every banner shown.
  [[nodiscard]] std::vector<std::string> Banners() const {
    std::vector<std::string> texts;
    for (const auto& event : Of("banner"))
      texts.push_back(event["text"]);
    return texts;
  }
  [[nodiscard]] nlohmann::json Puck(const std::string& name) const {
    for (const auto& puck : state["pucks"]) {
      if (puck["name"] == name)
        return puck;
    }
    return nullptr;
  }
};

/// Scenario pieces the match tests share.
/// A stroke that slides the striker into the side rail and touches no puck.
inline nlohmann::json QuietStroke() {
  return {{"x", -2.0}, {"angle", 180.0}, {"strength", 400.0}};
}
/// A foul stroke: the striker into pocket 2.
inline nlohmann::json StrikerFoul() {
  return {{"striker", "pocket:2"}};
}
/// A puck dropped into a pocket as the next stroke starts.
inline nlohmann::json Drop(const std::string& name, int pocket) {
  return {{"name", name}, {"at", "pocket:" + std::to_string(pocket)}};
}
/// A puck off the board.
inline nlohmann::json Off(const std::string& name) {
  return {{"name", name}, {"active", false}};
}

/// Runs a scenario given as JSON in a fresh game (fresh preferences in memory, fresh counters).
inline Run RunScenario(const nlohmann::json& document) {
  Run run;
  app::ScenarioParse parsed = app::ParseScenario(document);
  if (!parsed.scenario) {
    ADD_FAILURE() << "scenario refused: " << (parsed.errors.empty() ? "" : parsed.errors.front());
    run.exitCode = -1;
    return run;
  }
  app::CommonOptions options;
  options.seed = parsed.scenario->seed;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
  if (!setup.services) {
    ADD_FAILURE() << setup.error;
    run.exitCode = -1;
    return run;
  }
  std::ostringstream out;
  {
    app::ScenarioRunner runner(*parsed.scenario, *setup.services, out);
    run.exitCode = runner.Run();
  }
  run.reviewRequests = setup.services->review->requests;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    run.events.push_back(nlohmann::json::parse(line));
  }
  if (!run.events.empty())
    run.state = run.events.back();
  return run;
}

}  // namespace match_test
