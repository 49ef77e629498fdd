// Start-up cost of the game's generated look: RegisterVisualAssets over the whole catalogue (10
// boards, 9 strikers, 2 puck sets), with and without the boards' pictures, and its parts one at a
// time. The registrations report wall time, since they paint on several threads. Counter
// "textures_mpixels": megapixels generated.

#include <benchmark/benchmark.h>

#include "content/board_template.hpp"
#include "content/catalogue.hpp"
#include "content/visuals/board_meshes.hpp"
#include "content/visuals/board_textures.hpp"
#include "content/visuals/piece_meshes.hpp"
#include "content/visuals/piece_textures.hpp"
#include "content/visuals/visual_assets.hpp"

namespace {

// The function-local static is built on the first call and handed out by reference afterwards, so
// the catalogue is loaded once for the whole program. It is held by value because the load result
// it comes from is a temporary. Benchmarks that fetch it ahead of their loop keep the load out of
// their timing.
const content::Catalogue& TheCatalogue() {
  static const content::Catalogue catalogue = *content::LoadDefaultCatalogue().catalogue;
  return catalogue;
}

void BM_RegisterVisualAssets(benchmark::State& state) {
  double pixels = 0.0;
  for (auto _ : state) {
    // A fresh library for each iteration makes every pass register everything again. It is
    // destroyed at the end of the loop's body, so freeing the images counts in the time too.
    platform::render::AssetLibrary library;
    content::RegisterVisualAssets(library, TheCatalogue());
    // Reset in each iteration, so the counter tells the pixels of one registration and not a sum
    // that grows with the iteration count. The cast below makes the product a double: a 2048 by
    // 2048 image adds 4194304, or about 4.19 in the counter.
    pixels = 0.0;
    for (const auto& [name, image] : library.Textures())
      pixels += static_cast<double>(image->width) * image->height;
    benchmark::DoNotOptimize(library);
  }
  state.counters["textures_mpixels"] = pixels / 1e6;
}
// Wall time is also what decides how many iterations to run; the main thread's CPU time would
// leave out the work of the painting threads.
BENCHMARK(BM_RegisterVisualAssets)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the game does at start-up: everything but the boards' pictures, which each board paints
// when it is first built (BM_PaintOneBoard).
void BM_RegisterVisualAssetsBoardsOnDemand(benchmark::State& state) {
  // The same loop as BM_RegisterVisualAssets with only the last argument changed, so the
  // difference between the two results is the cost of the boards' pictures.
  for (auto _ : state) {
    platform::render::AssetLibrary library;
    content::RegisterVisualAssets(library, TheCatalogue(), content::BoardPictures::kOnDemand);
    benchmark::DoNotOptimize(library);
  }
}
BENCHMARK(BM_RegisterVisualAssetsBoardsOnDemand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintOneBoard(benchmark::State& state) {
  for (auto _ : state) {
    platform::render::AssetLibrary library;
    content::PaintBoardPictures(library, TheCatalogue().boards[0], 0);
    benchmark::DoNotOptimize(library);
  }
}
BENCHMARK(BM_PaintOneBoard)->Unit(benchmark::kMillisecond);

void BM_PaintOneBoardSurface(benchmark::State& state) {
  const content::BoardSpec& board = TheCatalogue().boards[0];
  // Worked out ahead of the loop, so only the painting is timed.
  const content::BoardDimensions dimensions = content::BoardDimensionsOf(board);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        content::visuals::PaintBoardSurface(board, dimensions, static_cast<int>(state.range(0))));
  }
}
// Each Arg is a run of its own, read back through state.range(0): 1024 first, then 2048.
BENCHMARK(BM_PaintOneBoardSurface)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_PaintOneFrameAndNet(benchmark::State& state) {
  const content::BoardSpec& board = TheCatalogue().boards[0];
  for (auto _ : state) {
    // Both pictures are painted in one iteration, so the reported time is their sum.
    benchmark::DoNotOptimize(content::visuals::PaintFrameWood(board.look, 7));
    benchmark::DoNotOptimize(content::visuals::PaintPocketNet(board.look));
  }
}
BENCHMARK(BM_PaintOneFrameAndNet)->Unit(benchmark::kMillisecond);

void BM_BuildOneBoardMeshes(benchmark::State& state) {
  const content::BoardSpec& board = TheCatalogue().boards[0];
  content::BoardDimensions dimensions = content::BoardDimensionsOf(board);
  // Changed on a local copy before the geometry is built. The mesh builders get the same
  // dimensions as BuildBoardGeometry, so they and the geometry agree on the segment count;
  // changing it between the calls would break that.
  dimensions.pocketSegments = 64;
  for (auto _ : state) {
    // Built inside the loop, so the geometry's cost is part of the result along with the surface,
    // the body, one rail and the net.
    const content::BoardGeometryResult made = content::BuildBoardGeometry(dimensions);
    benchmark::DoNotOptimize(content::visuals::BuildSurfaceMesh(made.geometry, dimensions));
    benchmark::DoNotOptimize(content::visuals::BuildBodyMesh(made.geometry, dimensions));
    benchmark::DoNotOptimize(
        content::visuals::BuildRailMesh(made.geometry, dimensions, content::visuals::RailSide::kNear));
    benchmark::DoNotOptimize(content::visuals::BuildPocketNetMesh(made.geometry, dimensions));
  }
}
BENCHMARK(BM_BuildOneBoardMeshes)->Unit(benchmark::kMillisecond);

void BM_PaintPieces(benchmark::State& state) {
  const content::Catalogue& catalogue = TheCatalogue();
  for (auto _ : state) {
    // One iteration makes the whole set of pieces: with 9 strikers and 2 puck sets of 3 pucks
    // each, 9 + 6 = 15 sprites.
    for (const auto& striker : catalogue.strikers) {
      benchmark::DoNotOptimize(
          content::visuals::MakeRoundSprite(content::visuals::PaintStrikerFace(striker.look)));
    }
    for (const auto& set : catalogue.puckSets) {
      // A list of pointers, so the three looks are walked without copying them.
      for (const auto* puck : {&set.look.whitePuck, &set.look.blackPuck, &set.look.redPuck}) {
        benchmark::DoNotOptimize(
            content::visuals::MakeRoundSprite(content::visuals::PaintPuckFace(*puck, set.look.ringStyle)));
      }
    }
  }
}
BENCHMARK(BM_PaintPieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
