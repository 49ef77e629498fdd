// The contact sounds in real play, and what they cost.
//
// BM_ContactImpulses plays whole Quick Play boards (seeds 1 to 6, the built-in player against the
// computer, as `carrom-sim --quickplay --seed N` plays them) and reports the impulses of the
// contacts that sound, by kind (piece, rail, bottom) and for the opening break apart (the contacts
// of the two seconds from the striker's first firm contact with a puck). The counters are percentiles of
// the impulse in physics units and the share of contacts that sound at full volume:
//   <kind>_p10, _p50, _p90, _max   impulse percentiles
//   <kind>_full                      share of that kind's contacts at loudness 1 (sound volume 1)
// BM_BreakFrameAudio measures the audio work of one frame of a break on the main thread: the
// busiest frame's contacts (N, the argument) handled by the pucks' PuckScript and the mixer's frame
// update, with a recording output attached.
// BM_SynthesiseSounds makes every sound clip once (the start-up cost if all were made at once).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/fresh_game.hpp"
#include "app/common/game_services.hpp"
#include "app/sim/scenario_runner.hpp"
#include "audio/collision_sounds.hpp"
#include "audio/sound_clips.hpp"
#include "match/tags.hpp"
#include "platform/core/object.hpp"

namespace {

float Percentile(std::vector<float> values, double share) {
  if (values.empty())
    return 0.0f;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

void BM_ContactImpulses(benchmark::State& state) {
  std::map<std::string, std::vector<float>> impulses;
  std::map<std::string, int> full;
  for (auto _ : state) {
    for (int seed = 1; seed <= 6; ++seed) {
      app::StartFreshGame();
      app::CommonOptions options;
      options.seed = static_cast<uint64_t>(seed);
      app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
      if (!setup.services) {
        state.SkipWithError(setup.error.c_str());
        return;
      }
      audio::ContactSoundLog log;
      setup.services->engine->ProvideService(&log);
      app::Scenario scenario;
      scenario.mode = "QuickPlay";
      scenario.seed = options.seed;
      scenario.until.kind = app::ScenarioUntil::Kind::GameOver;
      scenario.timeLimit = 100000.0;
      std::ostringstream out;
      app::ScenarioRunner runner(scenario, *setup.services, out);
      (void)runner.Run();
      double breakStart = -1.0;
      for (const auto& entry : log.entries) {
        if (breakStart < 0.0 && entry.other == match::tags::kStriker && entry.impulse > 1.0f)
          breakStart = entry.time;
        const char* kind = entry.kind == audio::ContactKind::kPiece  ? "piece"
                           : entry.kind == audio::ContactKind::kRail ? "rail"
                                                                     : "bottom";
        std::vector<std::string> keys = {kind};
        if (breakStart >= 0.0 && entry.time < breakStart + 2.0)
          keys.push_back(std::string("break_") + kind);
        for (const std::string& key : keys) {
          impulses[key].push_back(entry.impulse);
          full[key] += entry.loudness >= 1.0f ? 1 : 0;
        }
      }
    }
  }
  for (const auto& [key, values] : impulses) {
    state.counters[key + "_n"] = static_cast<double>(values.size());
    state.counters[key + "_p10"] = Percentile(values, 0.1);
    state.counters[key + "_p50"] = Percentile(values, 0.5);
    state.counters[key + "_p90"] = Percentile(values, 0.9);
    state.counters[key + "_max"] = Percentile(values, 1.0);
    state.counters[key + "_full"] = static_cast<double>(full[key]) / static_cast<double>(values.size());
  }
}
BENCHMARK(BM_ContactImpulses)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BreakFrameAudio(benchmark::State& state) {
  app::StartFreshGame();
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
  if (!setup.services) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  app::GameServices& services = *setup.services;
  platform::audio::RecordingOutput& recording = app::RecordSound(services);
  platform::Engine& engine = *services.engine;
  engine.LoadScene(content::kMainSceneIndex);
  platform::Scene& scene = engine.CurrentScene();
  std::vector<platform::Object*> pucks;
  std::vector<platform::Object*> colliders;
  for (int i = 0; i < 19; ++i) {
    platform::Object& puck = scene.CreateObject("Puck" + std::to_string(i));
    auto& source = puck.AddComponent<platform::audio::AudioSource>();
    source.clip = audio::kClackClip;
    source.mixerGroup = "ClickSound";
    source.spatial = true;
    puck.AddComponent<audio::PuckScript>();
    platform::Object& collider = scene.CreateObject("Collider" + std::to_string(i), &puck);
    collider.SetTag(std::string(match::tags::kWhitePuck));
    pucks.push_back(&puck);
    colliders.push_back(&collider);
  }
  platform::Object& rail = scene.CreateObject("Rail");
  rail.SetTag(std::string(match::tags::kBoardBorder));
  auto& railSource = rail.AddComponent<platform::audio::AudioSource>();
  railSource.clip = audio::kRailClip;
  railSource.spatial = true;
  engine.RunFrame(0.02f);
  services.clips->MakeAll();
  const auto contacts = static_cast<int>(state.range(0));
  double frame = 0.0;
  for (auto _ : state) {
    frame += 0.016;
    for (int c = 0; c < contacts; ++c) {
      platform::Contact contact;
      const bool onRail = c % 5 == 4;
      contact.otherObject = onRail ? &rail : colliders[static_cast<size_t>(c + 1) % colliders.size()];
      contact.impulse = 0.05f + 0.01f * static_cast<float>(c % 7);
      contact.point = {static_cast<float>(c % 9) - 4.0f, 0.0f, 0.0f};
      pucks[static_cast<size_t>(c) % pucks.size()]->NotifyContact(contact);
    }
    services.mixer->Update(frame);
    if (recording.Events().size() > 100000)
      recording.Clear();
  }
  state.counters["voices"] = static_cast<double>(services.mixer->VoicesSounding());
}
BENCHMARK(BM_BreakFrameAudio)->Arg(40)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseSounds(benchmark::State& state) {
  for (auto _ : state) {
    platform::audio::ClipLibrary clips;
    audio::RegisterGameSounds(clips);
    clips.MakeAll();
    benchmark::DoNotOptimize(clips.Find(audio::kPocketClip));
  }
}
BENCHMARK(BM_SynthesiseSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
