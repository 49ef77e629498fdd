// The game. Until the window lands, it runs headless only.

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/common/app_options.hpp"
#include "app/common/game_services.hpp"
#include "app/common/headless_runner.hpp"
#include "app/common/logging.hpp"

int main(int argc, char** argv) {
  CLI::App cli{"carrom: a carrom game against the computer"};
  app::CommonOptions options;
  app::AddCommonOptions(cli, options);
  bool headless = false;
  app::RunLimits limits;
  cli.add_flag("--headless", headless, "Run the game without a window (until interrupted, or the limits below)");
  cli.add_option("--frames", limits.frames, "With --headless: stop after this many frames")
      ->check(CLI::Range(uint64_t{1}, UINT64_MAX));
  cli.add_option("--seconds", limits.gameSeconds, "With --headless: stop after this many seconds of game time")
      ->check(CLI::Range(1e-3, 1e9));
  CLI11_PARSE(cli, argc, argv);
  app::LogToStderr();

  if (!headless) {
    std::cout << "carrom: this build has no game window yet. Run 'carrom --headless' to run the game "
                 "without one, or 'carrom-sim --help' for the simulator.\n";
    return 0;
  }

  app::GameSetup setup = app::MakeGameServices(options);
  if (!setup.services) {
    std::cerr << "carrom: " << setup.error << '\n';
    return 1;
  }
  app::GameServices& services = *setup.services;
  services.engine->LoadScene(content::kMainSceneIndex);
  const uint64_t frames = app::RunRealTime(*services.engine, limits);
  std::cout << "carrom: ran " << frames << " frames headless\n";
  return 0;
}
