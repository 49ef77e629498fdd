// The frame-rate probe: what it measures, what level it leaves, when the game switches it on, and
// that it stores nothing.

#include "audio/fps_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "content/game_content.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/render_system.hpp"

// Named: the tests of a folder are compiled in combined batches.
namespace fps_probe_test {

using audio::FpsScript;
using platform::Object;

/// A stretch of frames all of one length: `seconds` of frames at `fps` frames a second.
struct Stretch {
  float fps;
  float seconds;
};

/// An engine with a quality service and one scene holding the probe, switched on; frames are run by
/// hand at the rates a case asks for (the fake frame clock).
class ProbeBench {
 public:
  explicit ProbeBench(int level) {
    quality.SetLevel(level);
    engine.ProvideService(&quality);
    engine.AddScene({"Probe", {[this](platform::Scene& scene) {
                       Object& object = scene.CreateObject("FpsCounter");
                       probeRef = object.AddComponent<FpsScript>().SelfRef<FpsScript>();
                     }}});
    engine.LoadScene(0);
  }

  void Run(const std::vector<Stretch>& stretches) {
    for (const Stretch& stretch : stretches) {
      const int count = static_cast<int>(stretch.fps * stretch.seconds + 0.5f);
      for (int i = 0; i < count; ++i)
        engine.RunFrame(1.0f / stretch.fps);
    }
  }

  FpsScript* Probe() { return probeRef.Get(); }
  bool ProbeActive() { return Probe() != nullptr && Probe()->GetObject().ActiveSelf(); }

  platform::Engine engine;
  platform::render::GraphicsQuality quality;
  platform::Ref<FpsScript> probeRef;
};

struct LevelCase {
  const char* name;
  std::vector<Stretch> clock;
  int startLevel;  // 0 Low, 1 Medium, 2 High, 3 Ultra
  int endLevel;
};

class ProbeLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ProbeLevels, EndsAtTheLevelTheAverageAsks) {
  const LevelCase& c = GetParam();
  ProbeBench bench(c.startLevel);
  bench.Run(c.clock);
  ASSERT_NE(bench.Probe(), nullptr);
  EXPECT_TRUE(bench.Probe()->isCalculated);
  EXPECT_FALSE(bench.ProbeActive()) << "the probe switches its object off when it has decided";
  EXPECT_EQ(bench.quality.CurrentLevel(), c.endLevel);
}

// Each clock runs for 11 s, past the ten measured seconds (the probe stops counting after those).
INSTANTIATE_TEST_SUITE_P(
    FrameClocks, ProbeLevels,
    ::testing::Values(
        LevelCase{"Fifteen_Ultra", {{15.0f, 11.0f}}, 3, 2}, LevelCase{"Eight_Ultra", {{8.0f, 11.0f}}, 3, 1},
        LevelCase{"Eight_High", {{8.0f, 11.0f}}, 2, 0}, LevelCase{"Eight_Medium", {{8.0f, 11.0f}}, 1, 0},
        LevelCase{"Eight_Low", {{8.0f, 11.0f}}, 0, 0}, LevelCase{"Fifteen_Low", {{15.0f, 11.0f}}, 0, 0},
        LevelCase{"TwentyFive_Ultra", {{25.0f, 11.0f}}, 3, 3},
        // Exactly 20 and exactly 10 (frame lengths that binary fractions hold exactly:
        // 160 + 40 frames and 80 + 20 frames in 10 s) are not under the limits.
        LevelCase{"ExactlyTwenty_Ultra", {{32.0f, 5.0f}, {8.0f, 6.0f}}, 3, 3},
        LevelCase{"ExactlyTen_Ultra", {{16.0f, 5.0f}, {4.0f, 6.0f}}, 3, 2},
        LevelCase{"Sixty_High", {{60.0f, 11.0f}}, 2, 2},
        // The average is over all ten windows, neither the last nor the first: in
        // 10 s, 192 + 32 frames is 22.4 a second (the last window alone says 8);
        // 20 + 300 frames is 32 (the first alone says 4); 64 + 36 frames is 10.
        LevelCase{"FastThenSlow_High", {{32.0f, 6.0f}, {8.0f, 5.0f}}, 2, 2},
        LevelCase{"SlowStartThenFast_High", {{4.0f, 5.0f}, {60.0f, 6.0f}}, 2, 2},
        LevelCase{"FastThenCrawl_High", {{64.0f, 1.0f}, {4.0f, 10.0f}}, 2, 1}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return std::string(param.param.name); });

// The window runs a slow frame as a tenth of a second of game time at most; the probe counts the
// frame's wall-clock length, so five frames a second read as five, not ten: two levels down.
TEST(FpsScript, CountsASlowFrameAsLongAsItReallyWas) {
  ProbeBench bench(3);
  for (int i = 0; i < 5 * 11; ++i) {
    bench.engine.SetNextFrameWallSeconds(0.2f);
    bench.engine.RunFrame(0.1f);
  }
  EXPECT_EQ(bench.quality.CurrentLevel(), 1);
  EXPECT_FALSE(bench.ProbeActive());
}

TEST(FpsScript, DecidesAfterTenMeasuredSecondsAndNotBefore) {
  ProbeBench bench(3);
  bench.Run({{8.0f, 9.5f}});
  EXPECT_TRUE(bench.ProbeActive()) << "9.5 s measured: still counting";
  EXPECT_EQ(bench.quality.CurrentLevel(), 3);
  EXPECT_FLOAT_EQ(bench.Probe()->totalTime, 9.0f);
  EXPECT_FLOAT_EQ(bench.Probe()->totalFrames, 72.0f);
  bench.Run({{8.0f, 1.0f}});
  EXPECT_FALSE(bench.ProbeActive());
  EXPECT_EQ(bench.quality.CurrentLevel(), 1);
  EXPECT_FLOAT_EQ(bench.Probe()->totalTime, 10.0f);
  EXPECT_FLOAT_EQ(bench.Probe()->totalFrames, 80.0f);
}

// A paused game still draws at the device's rate: the probe counts the frames' own length, so a
// slow device paused during the measurement is still found slow.
TEST(FpsScript, MeasuresThroughAPause) {
  ProbeBench bench(2);
  bench.engine.SetTimeScale(0.0f);
  bench.Run({{8.0f, 11.0f}});
  EXPECT_EQ(bench.quality.CurrentLevel(), 0);
}

// Without a quality service (the simulator draws nothing) the probe still ends and switches off.
TEST(FpsScript, WithoutAQualityServiceItOnlyStops) {
  platform::Engine engine;
  platform::Ref<FpsScript> probe;
  engine.AddScene({"Probe", {[&probe](platform::Scene& scene) {
                     probe = scene.CreateObject("FpsCounter").AddComponent<FpsScript>().SelfRef<FpsScript>();
                   }}});
  engine.LoadScene(0);
  for (int i = 0; i < 8 * 11; ++i)
    engine.RunFrame(1.0f / 8.0f);
  ASSERT_NE(probe.Get(), nullptr);
  EXPECT_TRUE(probe->isCalculated);
  EXPECT_FALSE(probe->GetObject().ActiveSelf());
}

// In the game: the menu side switches the probe on a second after the opening overlay has faded;
// at 8 frames a second the probe takes High down to Low, and nothing is stored while it runs.
TEST(FpsScript, InTheGameItStartsAfterTheOverlayAndStoresNothing) {
  app::GameSetup setup = app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory);
  ASSERT_TRUE(setup.services) << setup.error;
  platform::Engine& engine = *setup.services->engine;
  platform::render::GraphicsQuality& quality = *setup.services->quality;
  ASSERT_EQ(quality.CurrentLevel(), 2);
  engine.LoadScene(content::kMainSceneIndex);
  match::TurnCamera* menuSide = app::MenuSide(engine);
  ASSERT_NE(menuSide, nullptr);
  Object* probeObject = menuSide->fpsCounter.Get();
  ASSERT_NE(probeObject, nullptr) << "the menu side has a probe to switch on";
  ASSERT_NE(probeObject->GetComponent<FpsScript>(), nullptr);
  Object* overlay = menuSide->transitionCanvas.Get();
  ASSERT_NE(overlay, nullptr);

  constexpr float kFrame = 1.0f / 8.0f;
  double overlayGoneAt = -1.0;
  double probeOnAt = -1.0;
  std::vector<std::string> writes;
  for (int frame = 0; frame < 8 * 20 && probeOnAt < 0.0; ++frame) {
    engine.RunFrame(kFrame);
    if (overlayGoneAt < 0.0 && !overlay->ActiveSelf())
      overlayGoneAt = engine.GetTime().realTime;
    if (probeObject->ActiveSelf())
      probeOnAt = engine.GetTime().realTime;
  }
  ASSERT_GE(overlayGoneAt, 0.0) << "the overlay fades out by itself";
  ASSERT_GE(probeOnAt, 0.0) << "the probe is switched on";
  EXPECT_NEAR(probeOnAt - overlayGoneAt, 1.0, kFrame + 1e-6);

  setup.services->prefs->SetWriteListener(
      [&writes](std::string_view key, const platform::PrefValue&) { writes.emplace_back(key); });
  for (int frame = 0; frame < 8 * 12 && probeObject->ActiveSelf(); ++frame)
    engine.RunFrame(kFrame);
  setup.services->prefs->SetWriteListener({});
  EXPECT_FALSE(probeObject->ActiveSelf()) << "the probe has decided within 12 s";
  EXPECT_EQ(quality.CurrentLevel(), 0) << "8 frames a second take High two levels down";
  EXPECT_TRUE(writes.empty()) << "the probe stored " << writes.size() << " value(s), the first '"
                              << (writes.empty() ? "" : writes.front()) << "'";
}

}  // namespace fps_probe_test
