#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/app_options.hpp"
#include "audio/music_playlist.hpp"
#include "content/game_content.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/device_output.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recording_output.hpp"
#include "platform/core/engine.hpp"
#include "platform/db/database.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/render_system.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/services/review_service.hpp"
#include "record/leader_board.hpp"
#include "record/setting_values.hpp"

namespace app {

/// Everything main builds and hands down: the services, the engine that uses them and the game's
/// content. Members are declared so that the engine (and with it the scene) goes first.
struct GameServices {
  /// The sound: where it goes (the device, when OpenSoundDevice found one; a recording, when
  /// RecordSound asked for one), the clips (each made when first played) and the mixer.
  std::unique_ptr<platform::audio::DeviceOutput> soundDevice;
  std::unique_ptr<platform::audio::RecordingOutput> soundRecording;
  std::unique_ptr<platform::audio::ClipLibrary> clips;
  std::unique_ptr<platform::audio::Mixer> mixer;
  /// The music's playlist, when PlayMusic gave one. Declared after the clips and the mixer, so it
  /// goes first: it waits for its workers, which put their clips into the library.
  std::unique_ptr<audio::MusicPlaylist> music;
  std::unique_ptr<platform::Prefs> prefs;
  /// The leaderboard's database (after the store: its worker thread ends before the store goes).
  std::unique_ptr<platform::db::Database> database;
  std::unique_ptr<record::DatabaseLeaderBoard> leaderBoard;
  /// What the command line turns on for this run only (carrom --aim-guide); all off unless set.
  std::unique_ptr<record::RunSettings> runSettings;
  std::unique_ptr<platform::DesktopReviewService> review;
  std::unique_ptr<platform::DesktopAddressOpener> addresses;
  /// The touches of each frame; a backend (the window's events, or a script in tests) fills it.
  std::unique_ptr<platform::input::Input> input;
  std::unique_ptr<platform::PhysicsSystem> physics;
  /// The generated meshes, textures and sprites, and the graphics quality levels.
  std::unique_ptr<platform::render::AssetLibrary> assets;
  std::unique_ptr<platform::render::GraphicsQuality> quality;
  std::unique_ptr<content::GameContent> content;
  std::unique_ptr<platform::Engine> engine;
};

/// How the preferences store is kept.
enum class PrefsPlace {
  kDataDir,   // the player's store in the data folder
  kInMemory,  // a fresh store for this run only, unless --data-dir names a folder
};

/// Builds the services and the engine, loads the catalogue and adds the game's scenes to the build
/// (none is loaded yet). A catalogue that cannot be read is an error whose message names the file,
/// line and field; a damaged preferences store is replaced and said so on stderr, and the game goes on.
struct [[nodiscard]] GameSetup {
  std::optional<GameServices> services;
  std::string error;
};
/// Whether the game's meshes, textures and sprites are made: a run that never draws (the simulator,
/// its benchmarks) leaves them out and spends nothing on them.
enum class Looks { kDrawn, kNone };

[[nodiscard]] GameSetup MakeGameServices(const CommonOptions& options,
                                         PrefsPlace place = PrefsPlace::kDataDir,
                                         Looks looks = Looks::kDrawn);

/// Plays the mixer's sound on the device. Without one (no sound card, a server that refuses) the
/// game runs silently: one line in the log says so, and the result is false.
bool OpenSoundDevice(GameServices& services);
/// Records everything the mixer plays from now on (the recording is services.soundRecording).
platform::audio::RecordingOutput& RecordSound(GameServices& services);
/// Gives the game its music: the composed pieces and the player's files in the data folder's
/// "music" folder, each made on a worker when its turn comes. Only where someone hears it (a sound
/// device other than SDL's silent one, or a recording): elsewhere the music's script finds no playlist
/// and stays silent, and no piece is made. Call before the main scene is loaded.
void PlayMusic(GameServices& services, const CommonOptions& options);

}  // namespace app
