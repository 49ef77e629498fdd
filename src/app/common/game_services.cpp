#include "app/common/game_services.hpp"

namespace app {

GameServices MakeGameServices(const CommonOptions& options) {
  GameServices services;
  platform::PrefsOpenResult opened = platform::Prefs::Open(platform::ResolveDataDir(options.dataDir));
  // Prefs::Open has already told the player on stderr when it had to replace or fall back.
  services.prefs = std::make_unique<platform::Prefs>(std::move(opened.prefs));

  platform::EngineDef def;
  def.seed = options.seed;
  def.platform.platform = options.platform;
  services.engine = std::make_unique<platform::Engine>(std::move(def));
  services.engine->ProvideService(services.prefs.get());
  return services;
}

}  // namespace app
