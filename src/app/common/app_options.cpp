#include "app/common/app_options.hpp"

#include <cstdint>

#include "app/common/number_checks.hpp"
#include "platform/core/version.hpp"

namespace app {

void AddCommonOptions(CLI::App& cli, CommonOptions& options) {
  cli.set_version_flag("--version", std::string("carrom ") + platform::kVersion);
  cli.add_option("--seed", options.seed, "Seed of the game's random generator")
      ->check(WholeNumber(0, UINT64_MAX))
      ->capture_default_str();
  cli.add_option("--data-dir", options.dataDir,
                 "Folder of the preferences store (default: $CARROM_DATA_DIR, else $XDG_DATA_HOME/carrom, "
                 "else ~/.local/share/carrom)")
      ->check([](const std::string& folder) {
        // An empty name would quietly mean "the default folder": the player's own store.
        return folder.empty() ? std::string(
                                    "an empty folder name is not a folder; name one, or leave "
                                    "--data-dir out to use the default store")
                              : std::string();
      });
  cli.add_option("--platform", options.platform, "Platform the game believes it runs on")
      ->check(CLI::IsMember({"desktop", "android"}))
      ->capture_default_str();
}

}  // namespace app
