// The game. In a window by default; --headless without one; --screenshot renders one screen to a
// PNG off-screen and exits; --demo plays a match with scripted touches in the window (--mode picks
// the mode for both; --tutorial follows the tutorial instead), --record-audio writing what it played
// to a WAV file.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "app/common/app_options.hpp"
#include "app/common/display_check.hpp"
#include "app/common/game_services.hpp"
#include "app/common/game_window.hpp"
#include "app/common/headless_runner.hpp"
#include "app/common/logging.hpp"
#include "app/common/number_checks.hpp"
#include "app/common/screen_capture.hpp"
#include "app/common/touch_player.hpp"
#include "app/common/tutorial_player.hpp"
#include "content/catalogue.hpp"
#include "content/mode_table.hpp"
#include "platform/render/window.hpp"
#include "record/setting_values.hpp"

// Runs in stages: parse the command line, refuse combinations the parser cannot express, check
// output paths and the display, build the services, then take one of the runs: headless,
// screenshot, demo or plain play. The checks made here return 2 for a wrong command line and 1
// when something the run needs cannot be had.
int main(int argc, char** argv) {
  CLI::App cli{"carrom: a carrom game against the computer"};
  // The parser keeps references to this and the other option variables and writes to them in
  // CLI11_PARSE, so they must outlive the parse. Until then they hold their defaults.
  app::CommonOptions options;
  app::AddCommonOptions(cli, options);
  bool headless = false;
  app::RunLimits limits;
  std::string screenshot;
  std::string screenName = "menu";
  std::string sizeText;
  std::string quality;
  bool demo = false;
  std::string demoShot;
  auto* headlessFlag = cli.add_flag("--headless", headless,
                                    "Run the game without a window (until interrupted, or the limits below)");
  cli.add_option("--frames", limits.frames, "Stop after this many frames")
      ->check(app::WholeNumber(1, UINT64_MAX));
  cli.add_option("--seconds", limits.gameSeconds, "Stop after this many seconds of game time")
      ->check(app::FiniteNumber(1e-3, 1e9, false, "game seconds"));
  auto* shotOption =
      cli.add_option("--screenshot", screenshot, "Render a screen off-screen to this PNG file and exit")
          ->excludes(headlessFlag);
  // The names accepted here must stay in step with app::ParseScreen, whose result is dereferenced
  // further down without a test.
  cli.add_option("--screen", screenName,
                 "With --screenshot: splash, menu, settings, feedback, match, pause, loading, gameover, "
                 "leaderboard, name, stats, equipment or tutorial")
      ->needs(shotOption)
      ->check(CLI::IsMember({"splash", "menu", "settings", "feedback", "match", "pause", "loading",
                             "gameover", "leaderboard", "name", "stats", "equipment", "tutorial"}))
      ->capture_default_str();
  int tutorialStep = 0;
  // The pointer is kept so that a typed --step can be told from the default 0. The list has a gap:
  // 5 is refused.
  auto* stepOption =
      cli.add_option("--step", tutorialStep,
                     "With --screen tutorial: the step shown (0 to 4, or 6 just after the stroke), "
                     "reached by following the hints")
          ->needs(shotOption)
          ->check(CLI::IsMember({0, 1, 2, 3, 4, 6}))
          ->capture_default_str();
  std::string category = "boards";
  // As with the screen names, each category listed must be one that app::ParseCategory knows.
  auto* categoryOption =
      cli.add_option("--category", category,
                     "With --screen equipment: the category shown (boards, strikers or pucks)")
          ->needs(shotOption)
          ->check(CLI::IsMember({"boards", "strikers", "pucks"}))
          ->capture_default_str();
  cli.add_option("--size", sizeText,
                 "The window's size in pixels, WxH (default 540x960; 720x1280 for screenshots)");
  cli.add_option("--quality", quality, "Graphics quality level by name (Low, Medium, High, ...)");
  auto* demoFlag = cli.add_flag("--demo", demo,
                                "Play a match (of --mode, Quick Play by default) from the menu to game over "
                                "with scripted touches")
                       ->excludes(headlessFlag)
                       ->excludes(shotOption);
  bool tutorialDemo = false;
  auto* tutorialFlag =
      cli.add_flag("--tutorial", tutorialDemo,
                   "With --demo: follow the tutorial's hints from the menu's TUTORIAL button "
                   "back to the menu instead of playing a match")
          ->needs(demoFlag);
  cli.add_option("--demo-screenshot", demoShot,
                 "With --demo: write the game-over screen (the menu after --tutorial) to this PNG file")
      ->needs(demoFlag);
  std::string recordAudio;
  cli.add_option("--record-audio", recordAudio,
                 "With --demo: write everything the game played, mixed, to this WAV file (stereo, 44.1 kHz)")
      ->needs(demoFlag);
  std::string mode = "QuickPlay";
  // Goes with either of two options. Two needs() calls would ask for both at once, so the
  // condition is tested by hand after the parse, with count() telling a typed --mode from the
  // default.
  auto* modeOption =
      cli.add_option(
             "--mode", mode,
             "With --screenshot or --demo: the mode whose menu button is pressed (Tournament, QuickPlay, "
             "FreeStyle or TimeTrial)")
          ->capture_default_str();
  bool aimGuide = false;
  cli.add_flag("--aim-guide", aimGuide,
               "Show the aim guide (the ghost striker at the first contact and the hit piece's way) for this "
               "run, without storing the setting");
  // Optional because 0 is a real board: without --board the stored choice is left alone. With a
  // board count of 10 the accepted range is 0 to 9.
  std::optional<int> board;
  cli.add_option("--board", board,
                 "The board to play on, by its place in the catalogue from 0, chosen and stored as the "
                 "equipment screen would")
      ->check(CLI::Range(0, static_cast<int>(content::kBoardCount) - 1));
  int demoFps = 60;
  cli.add_option("--fps", demoFps, "With --demo: frames a second of game time")
      ->needs(demoFlag)
      ->check(CLI::Range(10, 240))
      ->capture_default_str();
  // Returns from main by itself on a parse error and after --help, so the code below sees only
  // values that passed the checks above.
  CLI11_PARSE(cli, argc, argv);
  app::LogToStderr();
  if (modeOption->count() > 0) {
    if (screenshot.empty() && !demo) {
      std::cerr << "carrom: --mode is for --screenshot and --demo\n";
      return 2;
    }
    // Being in the table is not enough: a mode without button text is refused as well, since the
    // screenshot and the demo reach a mode by pressing its menu button. The message lists just the
    // modes that have one.
    const content::ModeEntry* entry = content::FindMode(mode);
    if (entry == nullptr || entry->buttonText.empty()) {
      std::string names;
      for (const content::ModeEntry& known : content::ModeTable()) {
        if (!known.buttonText.empty())
          names += (names.empty() ? "" : ", ") + known.name;
      }
      std::cerr << "carrom: there is no mode '" << mode << "' on the menu; the modes are " << names << '\n';
      return 2;
    }
  }
  // Tests the count and not the value, because mode holds QuickPlay even when nobody asked for it.
  if (modeOption->count() > 0 && tutorialFlag->count() > 0) {
    std::cerr << "carrom: --tutorial plays the tutorial, not a mode: leave out --mode\n";
    return 2;
  }
  // The default screen is the menu, so --step without --screen tutorial ends here too.
  if (stepOption->count() > 0 && screenName != "tutorial") {
    std::cerr << "carrom: --step is for --screen tutorial\n";
    return 2;
  }
  if (categoryOption->count() > 0 && screenName != "equipment") {
    std::cerr << "carrom: --category is for --screen equipment\n";
    return 2;
  }
  // A picture that could not be saved is said so now, before the game starts and draws it.
  for (const std::string* picture : {&screenshot, &demoShot}) {
    std::string error;
    // An empty path means the option was not given and is passed over.
    if (!picture->empty() && !platform::render::CheckPngPath(*picture, &error)) {
      std::cerr << "carrom: " << error << '\n';
      return 1;
    }
  }

  if (!recordAudio.empty()) {
    // Made absolute first, because a bare file name has an empty parent path, which would not pass
    // as a folder. For demo.wav the folder becomes the current directory.
    const std::filesystem::path folder = std::filesystem::absolute(recordAudio).parent_path();
    // With an error code the test does not throw; a folder that cannot be examined counts as not
    // there.
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code)) {
      std::cerr << "carrom: cannot write " << recordAudio << ": the folder " << folder.string()
                << " does not exist\n";
      return 1;
    }
  }

  // The default depends on the kind of run, and --size, when given, replaces it for both.
  glm::ivec2 size = screenshot.empty() ? glm::ivec2(540, 960) : glm::ivec2(720, 1280);
  if (!sizeText.empty()) {
    std::optional<glm::ivec2> parsed = app::ParseSize(sizeText);
    if (!parsed) {
      std::cerr << "carrom: --size wants WxH with each side from 64 to 8192 pixels, e.g. 720x1280 (got '"
                << sizeText << "')\n";
      return 2;
    }
    size = *parsed;
  }

  // A window for the player needs a display; --headless and --screenshot do without one.
  if (!headless && screenshot.empty()) {
    // Asked for plain play and --demo alike, and before the services are built, so a run without a
    // display ends early with a message.
    if (std::optional<std::string> why = app::WhyNoVisibleWindow()) {
      std::cerr << "carrom: " << app::NoDisplayMessage(*why) << '\n';
      return 1;
    }
  }

  // setup holds the services and lives until main returns; the reference below is good for that
  // long. The window is declared later and so is destroyed before them.
  app::GameSetup setup = app::MakeGameServices(options);
  if (!setup.services) {
    std::cerr << "carrom: " << setup.error << '\n';
    return 1;
  }
  app::GameServices& services = *setup.services;
  // Written to the run's settings and not to the preferences, which is why the choice does not
  // outlast the run.
  services.runSettings->aimGuide = aimGuide;
  if (board) {
    // Unlike the aim guide this goes into the preferences, and before a scene is loaded.
    if (!record::SetPref(*services.prefs, record::kMyCarromBoard, *board)) {
      std::cerr << "carrom: --board: the choice of board could not be stored\n";
      return 1;
    }
  }
  // No message is printed here on failure, only the exit code for a wrong command line.
  if (!quality.empty() && !app::SelectQuality(*services.quality, quality))
    return 2;

  if (headless) {
    services.engine->LoadScene(content::kSplashSceneIndex);  // the splash loads the menu
    const uint64_t frames = app::RunRealTime(*services.engine, limits);
    std::cout << "carrom: ran " << frames << " frames headless\n";
    return 0;
  }
  if (!screenshot.empty()) {
    app::CaptureDef capture;
    // The dereference relies on the IsMember check of --screen; the same goes for the category
    // below.
    capture.screen = *app::ParseScreen(screenName);
    capture.path = screenshot;
    capture.size = size;
    capture.mode = mode;
    capture.category = *app::ParseCategory(category);
    capture.tutorialStep = tutorialStep;
    return app::CaptureScreen(services, capture);
  }

  app::GameWindowDef def;
  def.window.width = size.x;
  def.window.height = size.y;
  // A demo takes its touches from the script, so the window's own are not the source.
  def.touches = demo ? app::TouchSource::kScript : app::TouchSource::kWindow;
  std::string error;
  std::unique_ptr<app::GameWindow> window = app::GameWindow::Open(services, def, error);
  if (!window) {
    std::cerr << "carrom: no game window: " << error << ".\ncarrom: " << app::WithoutAWindow() << '\n';
    return 1;
  }
  app::OpenSoundDevice(services);
  // Set up before the music and the first scene start, so the recorder is in place when they do.
  // Null means that nothing is recorded, which the demo branch tests.
  platform::audio::RecordingOutput* recording = recordAudio.empty() ? nullptr : &app::RecordSound(services);
  app::PlayMusic(services, options);
  services.engine->LoadScene(content::kSplashSceneIndex);  // the splash loads the menu
  if (demo) {
    // The demo's step comes from --fps and not from a clock: 60 gives frames of 1/60 s, about
    // 0.0167 s.
    const float frame = 1.0f / static_cast<float>(demoFps);
    const int result = tutorialDemo ? app::RunTutorialDemo(*window, demoShot, limits, frame)
                                    : app::RunTouchDemo(*window, demoShot, limits, frame, mode);
    // The sound is written whatever the demo's result was. If the file cannot be written, 1 is
    // returned in place of that result.
    if (recording != nullptr) {
      std::string wavError;
      if (!recording->WriteWav(recordAudio, wavError, 44100, 0.0, services.engine->GetTime().realTime)) {
        std::cerr << "carrom: " << wavError << '\n';
        return 1;
      }
      // Counts the starts by clip name. A name's first ++ creates its entry at 0, and the map's
      // order prints the clips sorted by name.
      std::map<std::string, int> byClip;
      for (const auto& start : recording->Starts())
        ++byClip[start.voice.clip->name];
      std::cout << "carrom: the demo's sound is in " << recordAudio << " (" << recording->Starts().size()
                << " sounds in " << services.engine->GetTime().realTime << " s:";
      for (const auto& [clip, count] : byClip)
        std::cout << ' ' << clip << ' ' << count;
      std::cout << ")\n";
    }
    return result;
  }
  // Plain play: the demo has returned above, so what is left is running the window in real time
  // under the limits.
  const uint64_t frames = window->RunRealTime(limits);
  std::cout << "carrom: " << frames << " frames\n";
  return 0;
}
