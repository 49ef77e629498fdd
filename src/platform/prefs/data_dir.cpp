#include <cstdlib>

#include "platform/prefs/prefs.hpp"

namespace platform {

namespace {

// An empty value is treated as unset: `CARROM_DATA_DIR= carrom` means "no override", not "here".
std::optional<std::string> NonEmpty(std::optional<std::string> value) {
  if (value && value->empty()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::string> SystemEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::filesystem::path ResolveDataDir(const std::optional<std::string>& cliDir,
                                     const EnvironmentLookup& environment) {
  if (auto dir = NonEmpty(cliDir)) {
    return *dir;
  }
  if (auto dir = NonEmpty(environment("CARROM_DATA_DIR"))) {
    return *dir;
  }
  // The XDG base-directory rules: a relative XDG_DATA_HOME is invalid and is ignored.
  if (auto xdg = NonEmpty(environment("XDG_DATA_HOME")); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "carrom";
  }
  if (auto home = NonEmpty(environment("HOME"))) {
    return std::filesystem::path(*home) / ".local" / "share" / "carrom";
  }
  return {};
}

}  // namespace platform
