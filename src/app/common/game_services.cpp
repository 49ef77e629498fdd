#include "app/common/game_services.hpp"

#include <spdlog/spdlog.h>

#include <random>

#include "audio/sound_clips.hpp"
#include "content/visuals/visual_assets.hpp"
#include "platform/db/http_backend.hpp"
#include "record/leader_board_script.hpp"

namespace app {

GameSetup MakeGameServices(const CommonOptions& options, PrefsPlace place, Looks looks) {
  GameSetup setup;
  content::CatalogueResult catalogue = content::LoadDefaultCatalogue();
  if (!catalogue.Ok()) {
    setup.error = "the equipment catalogue cannot be read:\n" + catalogue.Message();
    return setup;
  }

  GameServices services;
  if (place == PrefsPlace::kInMemory && !options.dataDir) {
    services.prefs = std::make_unique<platform::Prefs>(platform::Prefs::OpenInMemory());
  } else {
    platform::PrefsOpenResult opened = platform::Prefs::Open(platform::ResolveDataDir(options.dataDir));
    // Prefs::Open has already told the player on stderr when it had to replace or fall back.
    services.prefs = std::make_unique<platform::Prefs>(std::move(opened.prefs));
  }
  // The leaderboard's file lies beside the preferences (in memory when they are).
  const std::filesystem::path prefsFile = services.prefs->FilePath();
  // CARROM_DB_URL puts it on a server instead (docs/leaderboard.md).
  services.database = std::make_unique<platform::db::Database>(
      platform::db::OpenConfiguredBackend(prefsFile.empty() ? std::filesystem::path()
                                                            : prefsFile.parent_path())
          .backend);
  services.leaderBoard = std::make_unique<record::DatabaseLeaderBoard>(*services.database, *services.prefs,
                                                                       record::LeaderBoardScript::myRank);
  services.review = std::make_unique<platform::DesktopReviewService>();
  services.addresses = std::make_unique<platform::DesktopAddressOpener>();
  services.input = std::make_unique<platform::input::Input>();
  services.runSettings = std::make_unique<record::RunSettings>();

  platform::EngineDef def;
  def.seed = options.seed;
  def.platform.platform = options.platform;
  services.engine = std::make_unique<platform::Engine>(std::move(def));
  platform::Engine& engine = *services.engine;
  services.physics = std::make_unique<platform::PhysicsSystem>(engine);
  engine.AddSubsystem(*services.physics);
  engine.AddSubsystem(*services.database);
  engine.ProvideService(services.database.get());
  engine.ProvideService(services.physics.get());
  engine.ProvideService(services.prefs.get());
  engine.ProvideService<record::LeaderBoardBackend>(services.leaderBoard.get());
  engine.ProvideService<platform::ReviewService>(services.review.get());
  engine.ProvideService<platform::AddressOpener>(services.addresses.get());
  engine.ProvideService(services.input.get());
  engine.ProvideService(services.runSettings.get());
  services.assets = std::make_unique<platform::render::AssetLibrary>();
  if (looks == Looks::kDrawn) {
    // Each board's pictures are painted when the board is first built: most runs show one or two.
    content::RegisterVisualAssets(*services.assets, *catalogue.catalogue, content::BoardPictures::kOnDemand);
    engine.ProvideService(services.assets.get());
  }
  // The mixer: "ClickSound" is the sound effects' group, "Music" the music's.
  services.clips = std::make_unique<platform::audio::ClipLibrary>();
  audio::RegisterGameSounds(*services.clips);
  services.mixer = std::make_unique<platform::audio::Mixer>(*services.clips);
  services.mixer->AddGroup("ClickSound");
  services.mixer->AddGroup("Music");
  engine.AddSubsystem(*services.mixer);
  engine.ProvideService(services.mixer.get());
  services.quality = std::make_unique<platform::render::GraphicsQuality>();
  engine.ProvideService(services.quality.get());

  services.content = std::make_unique<content::GameContent>(
      content::GameContent::Make(*catalogue.catalogue, *services.physics));
  content::AddScenes(engine, *services.content);
  setup.services = std::move(services);
  return setup;
}

bool OpenSoundDevice(GameServices& services) {
  if (services.soundDevice != nullptr)
    return true;
  std::string whyNot;
  services.soundDevice = platform::audio::DeviceOutput::Open(whyNot);
  if (services.soundDevice == nullptr) {
    spdlog::info("audio: no sound device ({}); the game runs silently", whyNot);
    return false;
  }
  services.mixer->AddOutput(*services.soundDevice);
  return true;
}

platform::audio::RecordingOutput& RecordSound(GameServices& services) {
  if (services.soundRecording == nullptr) {
    services.soundRecording = std::make_unique<platform::audio::RecordingOutput>();
    services.mixer->AddOutput(*services.soundRecording);
  }
  return *services.soundRecording;
}

void PlayMusic(GameServices& services, const CommonOptions& options) {
  if (services.music != nullptr)
    return;
  const bool heard = (services.soundDevice != nullptr && services.soundDevice->Driver() != "dummy") ||
                     services.soundRecording != nullptr;
  if (!heard)
    return;
  std::vector<audio::MusicTrack> tracks = audio::ComposedTracks();
  const std::filesystem::path dataDir = platform::ResolveDataDir(options.dataDir);
  if (!dataDir.empty()) {
    std::vector<audio::MusicTrack> own = audio::FolderTracks(dataDir / "music");
    if (!own.empty())
      spdlog::info("music: {} of the player's own files join the playlist", own.size());
    for (audio::MusicTrack& track : own)
      tracks.push_back(std::move(track));
  }
  // The first piece is drawn from a source of the music's own, seeded afresh each run.
  services.music =
      std::make_unique<audio::MusicPlaylist>(*services.clips, std::move(tracks), std::random_device{}());
  services.engine->ProvideService(services.music.get());
}

}  // namespace app
