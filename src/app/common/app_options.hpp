#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The options both executables take.
struct CommonOptions {
  uint64_t seed = 1;
  std::optional<std::string> dataDir;  // --data-dir; CARROM_DATA_DIR and XDG rules otherwise
  std::string platform = "desktop";    // --platform android forces the phone's first-run path
};

/// Adds --version, --seed, --data-dir and --platform to `cli` (CLI11 gives --help).
void AddCommonOptions(CLI::App& cli, CommonOptions& options);

}  // namespace app
