/*
 * Keeps the one table of game modes and answers the questions the menu, the simulator and the
 * striker template ask of it. The table is built on first use, and registration only appends to
 * it, after checking that the new entry's name and flag clash with no other. Lookups go by name or
 * by the controller found on a striker, while the launch list and the striker's controllers are
 * made by walking the table in order. What is built from the table reflects it at that moment, so
 * a mode has to be registered before then.
 */
#include "content/mode_table.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "controls/tutorial_script2.hpp"
#include "modes/free_style_manager.hpp"
#include "modes/practice_manager.hpp"
#include "modes/time_trial_manager2.hpp"
#include "modes/tournament_manager.hpp"

namespace content {

namespace {

/// The table itself. A new mode of the game goes in its place among these, in the order in which
/// the menu's launch gives it priority: Tournament, Quick Play, Free Style, Time Trial. The main
/// menu shows the buttons in the same order, top to bottom.
std::deque<ModeEntry>& EveryMode() {
  // A function-local static is built on the first call, so code that runs during static
  // initialisation can use the table too. Appending to a deque leaves references to its elements
  // valid, so a ModeEntry pointer handed out earlier survives a later registration; iterators do
  // not.
  static std::deque<ModeEntry> table = [] {
    std::deque<ModeEntry> modes;
    // With no HudSides given, this entry and Quick Play take MakeModeEntry's default, kColours.
    modes.push_back(MakeModeEntry<modes::TournamentManager>(
        "Tournament", &match::TurnCamera::isTournament, &match::TurnCamera::OnClickTournament, "TOURNAMENT"));
    modes.push_back(MakeModeEntry<modes::PracticeManager>("QuickPlay", &match::TurnCamera::isPractice,
                                                          &match::TurnCamera::OnClickPractice, "QUICK PLAY"));
    modes.push_back(MakeModeEntry<modes::FreeStyleManager>("FreeStyle", &match::TurnCamera::isFreestyle,
                                                           &match::TurnCamera::OnClickFreestyle, "FREE STYLE",
                                                           HudSides::kAnyPuck));
    modes.push_back(MakeModeEntry<modes::TimeTrialManager2>("TimeTrial", &match::TurnCamera::isTimetrial,
                                                            &match::TurnCamera::OnClickTimetrial,
                                                            "TIME TRIAL", HudSides::kAlone));
    return modes;
  }();
  return table;
}

}  // namespace

const std::deque<ModeEntry>& ModeTable() {
  return EveryMode();
}

// The match is exact and case-sensitive: "QuickPlay" finds its entry, "quickplay" gives null.
const ModeEntry* FindMode(std::string_view name) {
  for (const ModeEntry& mode : EveryMode()) {
    if (mode.name == name)
      return &mode;
  }
  return nullptr;
}

std::vector<std::string> ModeNames() {
  std::vector<std::string> names;
  for (const ModeEntry& mode : EveryMode())
    names.push_back(mode.name);
  return names;
}

std::string RegisterMode(ModeEntry entry) {
  std::string refused;
  // The name is checked first because the later messages quote it.
  if (entry.name.empty()) {
    refused = "a mode needs a name";
  } else if (entry.flag == nullptr || entry.pick == nullptr) {
    refused = "mode '" + entry.name + "' needs the menu side's flag and its flag setter";
  } else if (entry.addController == nullptr || entry.findController == nullptr) {
    refused = "mode '" + entry.name + "' needs a controller (make its entry with MakeModeEntry)";
  } else if (FindMode(entry.name) != nullptr) {
    refused = "a mode named '" + entry.name + "' is already in the table";
  } else {
    const auto sameFlag = std::find_if(EveryMode().begin(), EveryMode().end(),
                                       [&](const ModeEntry& mode) { return mode.flag == entry.flag; });
    if (sameFlag != EveryMode().end()) {
      refused = "mode '" + entry.name + "' would be picked by the flag of mode '" + sameFlag->name +
                "'; give it a flag of its own";
    } else if (entry.flag == &match::TurnCamera::showTutorial) {
      refused = "mode '" + entry.name + "' would be picked by the tutorial's flag; give it a flag of its own";
    }
  }
  if (!refused.empty()) {
    spdlog::error("mode not registered: {}", refused);
    return refused;
  }
  // The entry is moved only here, after the checks and messages that read it.
  EveryMode().push_back(std::move(entry));
  return {};
}

std::vector<match::ModeLaunch> ModeLaunches() {
  std::vector<match::ModeLaunch> launches;
  for (const ModeEntry& mode : EveryMode())
    launches.push_back({.flag = mode.flag, .controllerOn = mode.findController});
  // The tutorial last: it is started by its own menu entry, and on a phone's first run.
  launches.push_back({.flag = &match::TurnCamera::showTutorial,
                      .controllerOn = [](platform::Object& striker) -> match::StrikerController* {
                        return striker.GetComponent<controls::TutorialScript2>();
                      }});
  return launches;
}

const ModeEntry* ModeOfController(platform::Object& striker, const match::GameManager& controller) {
  for (const ModeEntry& mode : EveryMode()) {
    // Compares addresses, so a controller of the same type on another striker does not match.
    if (mode.findController(striker) == &controller)
      return &mode;
  }
  return nullptr;
}

void AddModeControllers(platform::Object& striker) {
  // BuildStriker relies on these being added before it gives the aim line's material to each
  // GameManager on the root.
  for (const ModeEntry& mode : EveryMode())
    mode.addController(striker);
}

}  // namespace content
