#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/app_options.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"

namespace app {

/// Everything main builds and hands down: the engine and the services it passes to the game.
/// Members are declared in teardown order: the engine goes first, then the services it used.
struct GameServices {
  std::unique_ptr<platform::Prefs> prefs;
  std::unique_ptr<platform::Engine> engine;
};

/// Opens the preferences store in the data folder the options name (a damaged store is replaced
/// and said so on stderr; the game goes on), builds the engine and provides the services to it.
[[nodiscard]] GameServices MakeGameServices(const CommonOptions& options);

}  // namespace app
