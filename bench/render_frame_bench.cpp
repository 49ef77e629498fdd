// Frames of the renderer off-screen (Mesa's llvmpipe here): a table-like scene of 29 meshes of a few
// thousand triangles each, lit by one shadow-casting light, with an aim line of arrows, from the
// player's view. Each iteration renders one frame and waits for GL to finish it, so the time is the
// whole frame. Counters: "submit_cpu_ms", the main thread's CPU time issuing the frame's GL calls;
// "render_wall_ms", the wall time inside Render (a software GL does much of its drawing there).
// BM_RenderMainScene does the same for the game's own main scene at the start of a Quick Play match
// (the generated board, pieces and room, the game's camera and light), its aim line shown.
// Arguments: width, height (pixels), quality level (0 Low ... 3 Ultra), moving (1: the striker moves
// a little every frame, so the shadow map is redrawn each frame; 0: a still scene keeps its map).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/common/game_services.hpp"
#include "content/game_content.hpp"
#include "match/striker_features.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/platform_core.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"

namespace {

using namespace platform::render;

constexpr float kTurn = 6.28318530718f;

// A closed cylinder of `segments` around and `rings` up the side: 2 × segments × (rings + 1) triangles.
MeshData Cylinder(float radius, float height, int segments, int rings) {
  MeshData mesh;
  for (int r = 0; r <= rings; ++r) {
    const float y = height * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float a = kTurn * static_cast<float>(s) / static_cast<float>(segments);
      mesh.positions.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
      mesh.normals.emplace_back(std::cos(a), 0.0f, std::sin(a));
      mesh.uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments), y / height);
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * row + s;
      mesh.indices.insert(mesh.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  for (float y : {0.0f, height}) {
    const auto centre = static_cast<uint32_t>(mesh.positions.size());
    const glm::vec3 n(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
    mesh.positions.emplace_back(0.0f, y, 0.0f);
    mesh.normals.push_back(n);
    mesh.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float a = kTurn * static_cast<float>(s) / static_cast<float>(segments);
      mesh.positions.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
      mesh.normals.push_back(n);
      mesh.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
  }
  return mesh;
}

// A flat grid of `cells` × `cells` squares, `half` from the centre each way, facing up.
MeshData Grid(float half, int cells) {
  MeshData mesh;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      const glm::vec2 t(static_cast<float>(i) / static_cast<float>(cells),
                        static_cast<float>(j) / static_cast<float>(cells));
      mesh.positions.emplace_back(-half + 2.0f * half * t.x, 0.0f, -half + 2.0f * half * t.y);
      mesh.normals.emplace_back(0.0f, 1.0f, 0.0f);
      mesh.uvs.push_back(t);
    }
  }
  const auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      const uint32_t a = j * row + i;
      mesh.indices.insert(mesh.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  return mesh;
}

ImageRgba Checker(int size) {
  ImageRgba image{size, size, {}};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t v = ((x / 16 + y / 16) % 2) != 0 ? 230 : 190;
      image.pixels.insert(image.pixels.end(),
                          {v, static_cast<uint8_t>(v - 30), static_cast<uint8_t>(v - 70), 255});
    }
  }
  return image;
}

MeshRenderer& Place(platform::Scene& scene, const std::string& mesh, glm::vec3 position, glm::vec4 color,
                    float shine, const std::string& texture = "") {
  platform::Object& object = scene.CreateObject(mesh);
  object.GetTransform().SetPosition(position);
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.mesh = mesh;
  renderer.material = std::make_shared<Material>();
  renderer.material->color = color;
  renderer.material->texture = texture;
  renderer.material->SetVector("Shine", glm::vec4(shine));
  return renderer;
}

// The table: a board (grid of 3 200 triangles), four pockets, four frame rails, 19 pieces and the
// striker (cylinders of 1 920 triangles): 29 meshes, 57 000 triangles a pass.
void BuildTable(platform::Scene& scene, AssetLibrary& assets) {
  assets.AddMesh("bench-board", Grid(4.0f, 40));
  assets.AddMesh("bench-piece", Cylinder(0.3f, 0.1f, 96, 9));
  assets.AddMesh("bench-pocket", Cylinder(0.45f, 0.05f, 96, 9));
  assets.AddMesh("bench-rail", Cylinder(0.2f, 8.6f, 96, 9));
  assets.AddTexture("bench-wood", Checker(512));
  Place(scene, "bench-board", {0, 0, 0}, glm::vec4(1.0f), 0.3f, "bench-wood")
      .material->SetVector("Tiling", {4, 4, 0, 0});
  for (glm::vec2 corner :
       {glm::vec2(-3.6f, -3.6f), glm::vec2(3.6f, -3.6f), glm::vec2(-3.6f, 3.6f), glm::vec2(3.6f, 3.6f)}) {
    Place(scene, "bench-pocket", {corner.x, 0.0f, corner.y}, {0.05f, 0.05f, 0.05f, 1}, 0.0f).receiveShadows =
        false;
  }
  for (int side = 0; side < 4; ++side) {
    // A rail along each side: the cylinder's own y turned to run along the side.
    const float a = glm::radians(static_cast<float>(side) * 90.0f);
    const glm::vec3 outward(std::sin(a), 0.0f, std::cos(a));
    const glm::vec3 along(std::cos(a), 0.0f, -std::sin(a));
    auto& rail = Place(scene, "bench-rail", outward * 4.3f + glm::vec3(0.0f, 0.2f, 0.0f) - along * 4.3f,
                       {0.45f, 0.25f, 0.1f, 1}, 0.6f);
    rail.GetTransform().SetRotation(
        glm::angleAxis(glm::radians(90.0f), glm::normalize(glm::cross(glm::vec3(0, 1, 0), along))));
  }
  for (int i = 0; i < 19; ++i) {
    const float ring = i == 0 ? 0.0f : (i < 7 ? 0.62f : 1.24f);
    const float a = kTurn * static_cast<float>(i) / (i < 7 ? 6.0f : 12.0f);
    const glm::vec4 color =
        i == 0 ? glm::vec4(0.8f, 0.1f, 0.1f, 1)
               : (i % 2 == 0 ? glm::vec4(0.95f, 0.9f, 0.8f, 1) : glm::vec4(0.1f, 0.1f, 0.1f, 1));
    Place(scene, "bench-piece", {ring * std::cos(a), 0.0f, ring * std::sin(a)}, color, 0.7f);
  }
  auto& striker = Place(scene, "bench-piece", {0.0f, 0.0f, -2.9f}, {0.9f, 0.9f, 1.0f, 1}, 0.9f);
  striker.GetObject().SetName("Striker");
  striker.GetTransform().SetLocalScale({1.3f, 1, 1.3f});

  platform::Object& aim = scene.CreateObject("Aim");
  auto& line = aim.AddComponent<LineRenderer>();
  line.points = {glm::vec3(0.0f, 0.12f, -2.9f), glm::vec3(0.8f, 0.12f, 0.5f)};
  line.useWorldSpace = true;
  line.width = 0.25f;
  line.material = std::make_shared<Material>();
  line.material->shader = "aim-arrow";
  line.material->color = {1.0f, 1.0f, 1.0f, 0.8f};
  line.material->SetVector("Vector2_e77b53755d144db08dcb9aa1afaaa78a", {16, 1, 0, 0});
  line.material->EnableKeyword("Vector2_e77b53755d144db08dcb9aa1afaaa78a");

  platform::Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({60.0f, 20.0f, 0.0f});
  sun.AddComponent<DirectionalLight>();

  platform::Object& camera = scene.CreateObject("Main Camera");
  camera.GetTransform().SetPosition({0.0f, 13.0f, -12.0f});
  camera.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  camera.AddComponent<Camera>();
}

std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("DISPLAY");
  WindowDef def;
  def.width = static_cast<int>(state.range(0));
  def.height = static_cast<int>(state.range(1));
  def.offscreen = true;
  WindowResult opened = Window::Open(def);
  if (!opened.window)
    state.SkipWithError(("no off-screen OpenGL context: " + opened.error).c_str());
  return std::move(opened.window);
}

// Renders the engine's current scene once to warm up (uploads, shaders), saves that picture as
// render_<what>_<width>x<height>_<level>.png, then times frames.
// With `mover`, that object moves a little every frame, as a piece does during a shot, so the
// shadow map is drawn again each frame; without, the scene stands still and the map is kept.
void TimeFrames(benchmark::State& state, const char* what, platform::Engine& engine, Window& window,
                RenderSystem& renderer, const GraphicsQuality& quality, platform::Transform* mover) {
  renderer.Render(engine);
  renderer.WaitForGpu();
  const glm::ivec2 size = window.DrawableSize();
  const std::string picture = std::string("render_") + what + "_" + std::to_string(size.x) + "x" +
                              std::to_string(size.y) + "_" + quality.Current().name + ".png";
  if (!WritePng(window.ReadPixels(), picture)) {
    state.SkipWithError(("cannot write " + picture).c_str());
    return;
  }
  double submitted = 0.0;
  double inRender = 0.0;
  float step = 0.001f;  // world units a frame, back and forth
  for (auto _ : state) {
    if (mover != nullptr) {
      mover->TranslateWorld({step, 0.0f, 0.0f});
      step = -step;
    }
    renderer.Render(engine);
    renderer.WaitForGpu();
    submitted += renderer.LastFrame().submitMilliseconds;
    inRender += renderer.LastFrame().wallMilliseconds;
  }
  const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["submit_cpu_ms"] = benchmark::Counter(submitted / frames);
  state.counters["render_wall_ms"] = benchmark::Counter(inRender / frames);
  state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
  state.counters["triangles"] = renderer.LastFrame().triangles;
  state.SetLabel(quality.Current().name);
}

void BM_RenderTableFrame(benchmark::State& state) {
  std::unique_ptr<Window> window = OpenWindow(state);
  if (!window)
    return;
  platform::Engine engine;
  AssetLibrary assets;
  GraphicsQuality quality;
  quality.SetLevel(static_cast<int>(state.range(2)));
  RenderSystem renderer(*window, assets, quality);
  BuildTable(engine.CurrentScene(), assets);
  engine.RunFrame(1.0f / 60.0f);  // the objects join the scene
  platform::Object* striker = engine.CurrentScene().FindByName("Striker");
  TimeFrames(state, state.range(3) != 0 ? "table_moving" : "table", engine, *window, renderer, quality,
             state.range(3) != 0 && striker != nullptr ? &striker->GetTransform() : nullptr);
}

void BM_RenderMainScene(benchmark::State& state) {
  std::unique_ptr<Window> window = OpenWindow(state);
  if (!window)
    return;
  app::CommonOptions options;
  options.seed = 12;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
  if (!setup.services) {
    state.SkipWithError(("the game's services: " + setup.error).c_str());
    return;
  }
  platform::Engine& engine = *setup.services->engine;
  engine.LoadScene(content::kMainSceneIndex);
  engine.RunFrame(1.0f / 60.0f);  // the menu side builds the table
  auto cameras = engine.CurrentScene().FindComponents<match::TurnCamera>();
  if (cameras.empty()) {
    state.SkipWithError("the main scene has no menu side");
    return;
  }
  // Quick Play, as its button does; then two seconds of the match's start.
  cameras.front()->OnClickPractice();
  cameras.front()->startTurnMet();
  for (int frame = 0; frame < 120; ++frame)
    engine.RunFrame(1.0f / 60.0f);
  GraphicsQuality quality;
  quality.SetLevel(static_cast<int>(state.range(2)));
  RenderSystem renderer(*window, *setup.services->assets, quality);
  // The striker's root (its features' object) carries its mesh; the tagged object is its collider.
  auto strikers = engine.CurrentScene().FindComponents<match::StrikerFeatures>();
  platform::Object* striker = strikers.empty() ? nullptr : &strikers.front()->GetObject();
  if (striker == nullptr) {
    state.SkipWithError("the match has no striker");
    return;
  }
  // The aim line shown as while the player aims: 3 world units long, 16 arrows.
  if (platform::Object* aim = striker->FindDescendant("AimLine")) {
    if (auto* line = aim->GetComponent<LineRenderer>(); line != nullptr && line->material) {
      line->points = {glm::vec3(0.0f), glm::vec3(0.0f, 3.0f, 0.0f)};
      line->material->SetVector(kAimArrowTiling, {16, 1, 0, 0});
      line->material->EnableKeyword(kAimArrowTiling);
      aim->SetActive(true);
    }
  }
  TimeFrames(state, state.range(3) != 0 ? "main_scene_moving" : "main_scene", engine, *window, renderer,
             quality, state.range(3) != 0 && striker != nullptr ? &striker->GetTransform() : nullptr);
}

BENCHMARK(BM_RenderTableFrame)
    ->ArgNames({"width", "height", "quality", "moving"})
    ->Args({1280, 720, 0, 1})
    ->Args({1280, 720, 2, 1})
    ->Args({1080, 1920, 0, 1})
    ->Args({1080, 1920, 2, 1})
    ->Args({1080, 1920, 3, 1})
    ->Args({1080, 1920, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RenderMainScene)
    ->ArgNames({"width", "height", "quality", "moving"})
    ->Args({1280, 720, 2, 1})
    ->Args({1080, 1920, 0, 1})
    ->Args({1080, 1920, 2, 1})
    ->Args({1080, 1920, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Args({180, 320, 0, 0})
    ->Args({180, 320, 0, 1})
    ->Args({90, 160, 0, 0})
    ->Args({90, 160, 0, 1})
    ->Args({360, 640, 0, 0});

}  // namespace

BENCHMARK_MAIN();
