// The headless simulator: runs the game with a fixed frame time and a seed, and prints what happens
// as JSON lines on stdout. Errors go to stderr with a non-zero exit.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/common/app_options.hpp"
#include "app/common/game_services.hpp"
#include "app/common/headless_runner.hpp"
#include "app/common/logging.hpp"
#include "app/common/screen_capture.hpp"
#include "app/sim/opponent_tools.hpp"
#include "app/sim/scenario.hpp"
#include "app/sim/scenario_runner.hpp"
#include "app/sim/sim_option_checks.hpp"
#include "app/sim/soak_tool.hpp"
#include "app/sim/table_printer.hpp"
#include "app/sim/ui_script_runner.hpp"
#include "content/mode_table.hpp"
#include "platform/core/version.hpp"
#include "platform/render/window.hpp"

namespace {

/// Game seconds after which a whole match of --mode that has not ended gives up (exit 1): far
/// beyond the longest Tournament.
constexpr double kMatchTimeLimit = 100000.0;

/// The names of the table of modes, in its order, for help and messages.
std::string ModeList() {
  // The separator goes in front of each name but the first, so the list has no trailing comma.
  std::string list;
  for (const std::string& name : content::ModeNames())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

// After the parse and the combined checks, the services are built and the runs are tried in a
// fixed order: UI script, table print, rebound bench, duel, soak, measurement, whole match,
// scenario or Quick Play, and last the plain main scene. The first one asked for returns its own
// exit code, so the order of the branches matters. The checks here return 2 for wrong input and 1
// when a path or the services fail.
int main(int argc, char** argv) {
  CLI::App cli{"carrom-sim: runs the carrom game headless and prints its events as JSON lines"};
  app::CommonOptions options;
  app::AddCommonOptions(cli, options);
  // Handed to each of the runs that plays frames, so one value sets the step for all of them.
  float frameTime = 1.0f / 60.0f;
  app::RunLimits limits;
  std::string scenarioFile;
  bool quickPlay = false;
  bool printTable = false;
  double trace = 0.0;
  // Shared by several tools and copied into their options after the parse. 0 is also a real index,
  // so where it matters whether --board was typed, boardOption's count is asked.
  int board = 0;
  int striker = 0;
  int puckSet = 0;
  cli.add_option("--frame-time", frameTime, "Length of every frame in seconds")
      ->check(CLI::Range(1e-4f, 1.0f))
      ->capture_default_str();
  auto* scenarioOption = cli.add_option("--scenario", scenarioFile,
                                        "Run the match a scenario file describes (see docs/scenarios.md)");
  // CLI11 applies an exclusion both ways, so each run names only those declared before it. A new
  // run has to exclude the earlier ones in the same manner.
  auto* quickPlayOption =
      cli.add_flag("--quickplay", quickPlay, "Play a whole Quick Play board from the toss to game over")
          ->excludes(scenarioOption);
  bool showBoard = false;
  std::string endShot;
  cli.add_flag(
      "--show-board", showBoard,
      "With --scenario, --quickplay or --mode: draw the table from above as text on stderr whenever it "
      "comes to rest");
  cli.add_option(
      "--screenshot", endShot,
      "With --scenario, --quickplay or --mode: render the end of the match off-screen to this PNG file");
  // Stays 0 unless given, and the smallest interval accepted is 0.001 s, so 0 can only mean that
  // no trace was asked for.
  cli.add_option("--trace", trace,
                 "With --scenario: every this many game seconds, print each moving body's "
                 "position and speed (for measuring shots)")
      ->needs(scenarioOption)
      ->check(CLI::Range(0.001, 100.0));
  auto* printOption = cli.add_flag("--print-table", printTable,
                                   "Print one JSON line per object of the assembled table and exit")
                          ->excludes(scenarioOption)
                          ->excludes(quickPlayOption);
  // Has no needs(), which would demand all of the listed tools together. Whether one of them is
  // present is tested after the parse.
  auto* boardOption = cli.add_option("--board", board,
                                     "With --print-table, --bench-rebound, --duel, --measure-opponent or "
                                     "--soak: the board's catalogue index");
  cli.add_option("--striker", striker, "With --print-table: the striker's catalogue index")
      ->needs(printOption);
  cli.add_option("--puck-set", puckSet, "With --print-table: the puck set's catalogue index")
      ->needs(printOption);
  // Together with --seconds this limits the plain run at the end of main. The two exclude each
  // other, so at most one limit comes from the command line.
  auto* framesOption = cli.add_option("--frames", limits.frames, "Stop after this many frames")
                           ->check(CLI::Range(uint64_t{1}, UINT64_MAX))
                           ->excludes(scenarioOption)
                           ->excludes(quickPlayOption);
  auto* secondsOption =
      cli.add_option("--seconds", limits.gameSeconds, "Stop after this many seconds of game time")
          ->check(CLI::Range(1e-3, 1e9))
          ->excludes(framesOption)
          ->excludes(scenarioOption)
          ->excludes(quickPlayOption);
  // The computer opponent's tools (src/app/sim/opponent_tools.hpp).
  bool benchRebound = false;
  app::ReboundBenchOptions rebound;
  bool duel = false;
  app::DuelOptions duelOptions;
  bool measure = false;
  app::MeasureOptions measureOptions;
  auto* benchOption = cli.add_flag("--bench-rebound", benchRebound,
                                   "Run the rebound test bench once on a table with the red alone and exit")
                          ->excludes(scenarioOption)
                          ->excludes(quickPlayOption)
                          ->excludes(printOption);
  cli.add_option("--red-x", rebound.red.x, "With --bench-rebound: x of the red")
      ->needs(benchOption)
      ->capture_default_str();
  // The red's place is a two-part vector on the table's plane: its second part, y, holds the
  // table's z.
  cli.add_option("--red-z", rebound.red.y, "With --bench-rebound: z of the red")
      ->needs(benchOption)
      ->capture_default_str();
  auto* duelOption = cli.add_flag("--duel", duel,
                                  "Play boards in which the player's side is the computer's search from the "
                                  "player's baseline, and print each board's result and the totals")
                         ->excludes(scenarioOption)
                         ->excludes(quickPlayOption)
                         ->excludes(printOption)
                         ->excludes(benchOption);
  // One option for two tools: the number lands in the duel's options and is copied to the soak's
  // just before the soak runs.
  auto* boardsOption =
      cli.add_option("--boards", duelOptions.boards,
                     "With --duel or --soak: how many boards (seeds --seed, --seed + 1, ...)")
          ->check(CLI::Range(1, 100000))
          ->capture_default_str();
  auto* measureOption =
      cli.add_flag("--measure-opponent", measure,
                   "Play the computer's chosen shots from random tables and its openings, and "
                   "print how often they pocket (docs/opponent.md)")
          ->excludes(scenarioOption)
          ->excludes(quickPlayOption)
          ->excludes(printOption)
          ->excludes(benchOption)
          ->excludes(duelOption);
  cli.add_option("--shots", measureOptions.shots, "With --measure-opponent: shots per kind")
      ->needs(measureOption)
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  cli.add_option("--breaks", measureOptions.breaks, "With --measure-opponent: openings per pattern")
      ->needs(measureOption)
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  // Kept in a variable so that --board-accuracy can exclude it: the accuracy is either a given
  // number or the board's own.
  auto* accuracyOption =
      cli.add_option("--force-accuracy", measureOptions.forceAccuracy,
                     "With --measure-opponent: the opponent's accuracy (0 to 100; 100 when not given)")
          ->needs(measureOption);
  cli.add_flag("--board-accuracy", measureOptions.boardAccuracy,
               "With --measure-opponent: the opponent plays with the board's own accuracy (its forceAccuracy "
               "in the catalogue)")
      ->needs(measureOption)
      ->excludes(accuracyOption);
  cli.add_option("--linear-damping", measureOptions.linearDamping,
                 "With --measure-opponent: play with this velocity-proportional loss of the pieces (1/s)")
      ->needs(measureOption)
      ->check(CLI::Range(0.0f, 100.0f));
  cli.add_option("--piece-friction", measureOptions.pieceFriction,
                 "With --measure-opponent: play with this friction of the pieces' material")
      ->needs(measureOption)
      ->check(CLI::Range(0.0f, 10.0f));
  cli.add_option("--piece-on-piece-friction", measureOptions.pieceOnPieceFriction,
                 "With --measure-opponent: play with this friction where two pieces meet")
      ->needs(measureOption)
      ->check(CLI::Range(0.0f, 10.0f));
  cli.add_option("--rail-restitution", measureOptions.railRestitution,
                 "With --measure-opponent: play with this restitution of the rails' material (× the pieces')")
      ->needs(measureOption)
      ->check(CLI::Range(0.0f, 1.0f));
  cli.add_option("--rail-friction", measureOptions.railFriction,
                 "With --measure-opponent: play with this friction of the rails' material (× the pieces')")
      ->needs(measureOption)
      ->check(CLI::Range(0.0f, 10.0f));
  cli.add_option(
         "--mouth-radius", measureOptions.mouthRadius,
         "With --measure-opponent: count direct and combination shots as going in only when the puck's "
         "line passes this close to a pocket's centre, plus the puck's radius")
      ->needs(measureOption)
      ->check(CLI::Range(0.0f, 1.0f));
  cli.add_flag(
         "--shot-log", measureOptions.shotLog,
         "With --measure-opponent: print one line per shot (distances, angles, the line's offset from the "
         "pocket's centre, the outcome)")
      ->needs(measureOption);
  // The soak (src/app/sim/soak_tool.hpp).
  bool soak = false;
  app::SoakOptions soakOptions;
  auto* soakOption =
      cli.add_flag("--soak", soak,
                   "Play many independent boards, check the table at every stroke, and print each "
                   "board's result, its faults and the totals")
          ->excludes(scenarioOption)
          ->excludes(quickPlayOption)
          ->excludes(printOption)
          ->excludes(benchOption)
          ->excludes(duelOption)
          ->excludes(measureOption);
  // --mode alone plays one whole match of a mode of the table; with --soak it names the soak's mode.
  std::string modeName;
  // Leaves --soak and --measure-opponent out of its exclusions on purpose, as both read the name.
  // It does exclude --frames and --seconds, since a whole match ends at game over or at
  // kMatchTimeLimit.
  auto* modeOption =
      cli.add_option("--mode", modeName,
                     "Play a whole match of this mode (" + ModeList() +
                         ") to game over, the player's side built in and the opponent the computer; "
                         "with --soak: the mode its boards play (quickplay); with --measure-opponent: "
                         "the mode whose opponent is measured (QuickPlay or FreeStyle)")
          ->excludes(scenarioOption)
          ->excludes(quickPlayOption)
          ->excludes(printOption)
          ->excludes(benchOption)
          ->excludes(duelOption)
          ->excludes(framesOption)
          ->excludes(secondsOption);
  cli.add_option("--jobs", soakOptions.jobs,
                 "With --soak: boards played at once, each in a process of its own")
      ->needs(soakOption)
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  cli.add_option("--time-limit", soakOptions.timeLimit,
                 "With --soak: game seconds after which a board that has not ended is reported stuck")
      ->needs(soakOption)
      ->check(CLI::Range(1.0, 1e6))
      ->capture_default_str();
  std::string uiFile;
  // Excludes the ways of playing a match and the table print: the script decides what is pressed.
  cli.add_option("--ui", uiFile,
                 "Run the menus from the splash (or the menu) through a UI script's taps, slider moves and "
                 "waits, and print what they do (see docs/ui-scripts.md)")
      ->excludes(scenarioOption)
      ->excludes(quickPlayOption)
      ->excludes(printOption)
      ->excludes(modeOption);
  // Has to stay after the last add_option and before the parse, so that it is given the full set
  // of options.
  app::CheckSimOptions(cli);
  CLI11_PARSE(cli, argc, argv);
  // Copied only when typed; otherwise the soak keeps the mode its options start with.
  if (soak && modeOption->count() > 0)
    soakOptions.mode = modeName;
  if (measure && modeOption->count() > 0) {
    // The measurement accepts fewer modes than the table holds, so the name is looked up in its
    // own list, and the message prints that list.
    const std::vector<std::string>& measured = app::MeasuredModes();
    if (std::find(measured.begin(), measured.end(), modeName) == measured.end()) {
      std::cerr << "carrom-sim: --measure-opponent measures no mode '" << modeName << "'; it measures: ";
      for (size_t i = 0; i < measured.size(); ++i)
        std::cerr << (i > 0 ? ", " : "") << measured[i];
      std::cerr << '\n';
      return 2;
    }
    measureOptions.mode = modeName;
  }
  // A mode played by itself may be any in the table. The soak and the measurement are left out
  // because their names are dealt with apart.
  if (!soak && !measure && modeOption->count() > 0 && content::FindMode(modeName) == nullptr) {
    std::cerr << "carrom-sim: no mode '" << modeName << "'; the modes: " << ModeList() << '\n';
    return 2;
  }
  // Looks at the count, so even --board 0, which equals the default, is refused where no tool
  // would read it.
  if (boardOption->count() > 0 && !(printTable || benchRebound || duel || measure || soak)) {
    std::cerr << "carrom-sim: --board goes with --print-table, --bench-rebound, --duel, --measure-opponent "
                 "or --soak\n";
    return 2;
  }
  // Without this test the number would be accepted and then read by nobody, because only the duel
  // and the soak use it.
  if (boardsOption->count() > 0 && !(duel || soak)) {
    std::cerr << "carrom-sim: --boards goes with --duel or --soak\n";
    return 2;
  }
  if (soak && options.dataDir) {
    std::cerr << "carrom-sim: --soak plays every board with a fresh store of its own; --data-dir does not go "
                 "with it\n";
    return 2;
  }
  app::LogToStderr();
  // The picture of the end is checked for somewhere to go before the match is played.
  if (std::string error; !endShot.empty() && !platform::render::CheckPngPath(endShot, &error)) {
    std::cerr << "carrom-sim: " << error << '\n';
    return 1;
  }

  // Read before the services are made, because the script's seed goes into the options they are
  // built from. Moving this below MakeGameServices would build them with the seed of the command
  // line.
  std::optional<app::UiScript> uiScript;
  if (!uiFile.empty()) {
    app::UiScriptParse parsed = app::LoadUiScript(uiFile);
    if (!parsed.script) {
      for (const std::string& error : parsed.errors)
        std::cerr << "carrom-sim: " << error << '\n';
      return 2;
    }
    uiScript = std::move(parsed.script);
    // The script's seed replaces whatever --seed gave.
    options.seed = uiScript->seed;
  }

  // A simulation plays with a fresh store of its own unless --data-dir names one, and makes the
  // game's look only when it is to render a picture.
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory,
                                               endShot.empty() ? app::Looks::kNone : app::Looks::kDrawn);
  if (!setup.services) {
    std::cerr << "carrom-sim: " << setup.error << '\n';
    return 1;
  }
  // Refers into setup, which lives to the end of main, so the runners below can hold it while they
  // run.
  app::GameServices& services = *setup.services;

  if (uiScript) {
    app::UiScriptRunner runner(*uiScript, services, std::cout, frameTime);
    return runner.Run();
  }
  // The three indexes are passed on as typed; the parser sets no range for them.
  if (printTable)
    return app::PrintTable(services, board, striker, puckSet, std::cout, std::cerr);
  if (benchRebound) {
    // The board is filled in here because --board is shared; the red's position was written
    // straight into the bench's options by the parser.
    rebound.board = board;
    return app::RunReboundBench(services, rebound, std::cout, frameTime);
  }
  if (duel) {
    duelOptions.board = board;
    // Takes the options and not the services built above, as do the soak and the measurement:
    // these runs are told how to set up a game instead of being given one.
    return app::RunDuel(options, duelOptions, std::cout, frameTime);
  }
  if (soak) {
    soakOptions.boards = duelOptions.boards;
    // The board is set only when it was typed, so the soak's options can tell "board 0" from "no
    // board named".
    if (boardOption->count() > 0) {
      soakOptions.board = board;
    }
    // Comes this late because it needs the number of boards, which is known only once the services
    // have loaded the catalogue. The message is empty when there is nothing to object to.
    if (const std::string problem = app::CheckSoakOptions(
            options, soakOptions, static_cast<int>(services.content->catalogue.boards.size()));
        !problem.empty()) {
      std::cerr << "carrom-sim: " << problem << '\n';
      return 2;
    }
    return app::RunSoak(options, soakOptions, static_cast<int>(services.content->catalogue.boards.size()),
                        std::cout, frameTime);
  }
  if (measure) {
    // The mode was already copied after the parse, where its name was checked.
    measureOptions.board = board;
    return app::RunOpponentMeasure(options, measureOptions, std::cout, frameTime);
  }

  // A whole match is run as a scenario made in code: a mode, a seed, and game over as its end. The
  // other fields keep their defaults. The soak and the measurement, which also accept --mode, have
  // returned by now.
  if (modeOption->count() > 0 && !measure) {
    app::Scenario scenario;
    scenario.mode = modeName;
    scenario.seed = options.seed;
    scenario.until.kind = app::ScenarioUntil::Kind::GameOver;
    // Keeps a match that does not reach game over from running for ever.
    scenario.timeLimit = kMatchTimeLimit;
    app::ScenarioRunner runner(scenario, services, std::cout, frameTime);
    // The pictures go to stderr, so stdout stays pure JSON lines.
    if (showBoard)
      runner.SetBoardPictures(&std::cerr);
    const int result = runner.Run();
    // One closing line after the runner's own events, with the seed included so that the match can
    // be played again.
    nlohmann::json line = {
        {"event", "result"},
        {"mode", modeName},
        {"seed", options.seed},
        {"gameOver", runner.GameIsOver()},
        {"hasWon", runner.HasWon()},
        {"boards", runner.BoardsDecided()},
        {"gameSeconds", std::round(services.engine->GetTime().gameTime * 1000.0) / 1000.0}};
    // The mode's own score: the points of Tournament and Free Style, the seconds left of Time Trial.
    const nlohmann::json state = runner.State();
    // Only the keys present in the runner's state are copied, so a mode's line has no empty fields
    // for scores it does not keep. The gameSeconds above are rounded to milliseconds: 12.34567
    // becomes 12345.67, then 12346, then 12.346.
    for (const char* key : {"playerPoints", "botPoints", "time"}) {
      if (state.contains(key))
        line[key] = state[key];
    }
    std::cout << line.dump() << '\n';
    if (endShot.empty())
      return result;
    // Taken after Run has returned and while the services still hold the end of the match.
    const int shot = app::CaptureCurrentScreen(services, endShot);
    // The match's own failure comes first: a result of 1 is returned whatever the picture did, and
    // a result of 0 gives way to the picture's code.
    return result != 0 ? result : shot;
  }

  if (!scenarioFile.empty() || quickPlay) {
    app::Scenario scenario;
    if (!scenarioFile.empty()) {
      app::ScenarioParse parsed = app::LoadScenario(scenarioFile);
      if (!parsed.scenario) {
        for (const std::string& error : parsed.errors)
          std::cerr << "carrom-sim: " << error << '\n';
        return 2;
      }
      // The scenario is taken over whole, its seed included; options.seed is copied in for Quick
      // Play only.
      scenario = *parsed.scenario;
    } else {
      scenario.seed = options.seed;
      // Quick Play sets no mode and no time limit here, so both stay at the scenario's defaults.
      scenario.until.kind = app::ScenarioUntil::Kind::GameOver;
    }
    app::ScenarioRunner runner(scenario, services, std::cout, frameTime);
    // Always 0 for Quick Play, because --trace needs --scenario.
    runner.SetTrace(trace);
    if (showBoard)
      runner.SetBoardPictures(&std::cerr);
    // From here on it ends as the whole match does, but without a closing result line.
    const int result = runner.Run();
    if (endShot.empty())
      return result;
    const int shot = app::CaptureCurrentScreen(services, endShot);
    return result != 0 ? result : shot;
  }

  // Nothing else was asked for: the main scene is loaded directly, without passing through the
  // splash and the menu.
  services.engine->LoadScene(content::kMainSceneIndex);
  // With neither limit the run would have no end, so it is cut to a single frame.
  if (!limits.frames && !limits.gameSeconds)
    limits.frames = 1;
  // Printed before the first frame is run, with the seed and the frame time needed to repeat the
  // run.
  std::cout << nlohmann::json{{"event", "start"},
                              {"version", platform::kVersion},
                              {"seed", options.seed},
                              {"frameTime", frameTime}}
                   .dump()
            << '\n';
  const uint64_t frames = app::RunFixedFrames(*services.engine, frameTime, limits);
  // Read after the run, so the closing line gives the totals: the frames counted by the runner,
  // and the game time and fixed steps counted by the engine.
  const platform::Time& time = services.engine->GetTime();
  std::cout << nlohmann::json{{"event", "end"},
                              {"frames", frames},
                              {"t", time.gameTime},
                              {"fixedSteps", time.fixedStepCount}}
                   .dump()
            << '\n';
  return 0;
}
