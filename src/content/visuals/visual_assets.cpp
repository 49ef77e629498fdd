#include "content/visuals/visual_assets.hpp"

#include <spdlog/spdlog.h>

#include <future>
#include <string>
#include <utility>
#include <vector>

#include "content/board_template.hpp"
#include "content/visuals/board_meshes.hpp"
#include "content/visuals/board_textures.hpp"
#include "content/visuals/noise.hpp"
#include "content/visuals/piece_meshes.hpp"
#include "content/visuals/piece_textures.hpp"
#include "content/visuals/visual_names.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"

namespace content {

namespace {

using platform::render::AssetLibrary;
using platform::render::ImageRgba;
using namespace visuals;

/// The dimensions the look is made from: the table's own, with rounder pocket rims than the
/// colliders need.
BoardDimensions LookDimensions(const BoardSpec& board) {
  BoardDimensions dimensions = BoardDimensionsOf(board);
  dimensions.pocketSegments = 64;
  return dimensions;
}

struct Pictures {
  ImageRgba surface;
  ImageRgba frame;
  ImageRgba net;
};

Pictures PaintBoard(const BoardSpec& board, const BoardDimensions& dimensions) {
  return {PaintBoardSurface(board, dimensions), PaintFrameWood(board.look, SeedOf(board.name.c_str(), 2)),
          PaintPocketNet(board.look)};
}

void RegisterBoardMeshes(AssetLibrary& library, const BoardSpec& board, int index,
                         const BoardDimensions& dimensions) {
  const BoardGeometryResult made = BuildBoardGeometry(dimensions);
  if (!made.Ok()) {
    // The catalogue's loader checks every value the geometry takes; this is a programmer's slip.
    spdlog::error("board {} \"{}\" has no look: {}", index, board.name, made.error);
    return;
  }
  const BoardGeometry& geometry = made.geometry;
  library.AddMesh(BoardSurfaceName(index), BuildSurfaceMesh(geometry, dimensions));
  library.AddMesh(BoardBodyName(index), BuildBodyMesh(geometry, dimensions));
  for (RailSide side : {RailSide::kNear, RailSide::kFar, RailSide::kLeft, RailSide::kRight}) {
    library.AddMesh(BoardRailName(index, side), BuildRailMesh(geometry, dimensions, side));
  }
  library.AddMesh(PocketNetName(index), BuildPocketNetMesh(geometry, dimensions));
  if (index == 0)
    library.AddMesh(kRoomFloorName, BuildRoomFloorMesh(geometry));
}

}  // namespace

void PaintBoardPictures(AssetLibrary& library, const BoardSpec& board, int index) {
  if (library.FindTexture(BoardSurfaceName(index)) && library.FindTexture(BoardFrameName(index)) &&
      library.FindTexture(PocketNetName(index))) {
    return;
  }
  Pictures pictures = PaintBoard(board, LookDimensions(board));
  library.AddTexture(BoardSurfaceName(index), std::move(pictures.surface));
  library.AddTexture(BoardFrameName(index), std::move(pictures.frame));
  library.AddTexture(PocketNetName(index), std::move(pictures.net));
}

void PaintBoardPicturesFor(platform::Object& boardRoot, const BoardSpec& board, int index) {
  if (auto* library = boardRoot.GetEngine().FindService<AssetLibrary>())
    PaintBoardPictures(*library, board, index);
}

void RegisterVisualAssets(AssetLibrary& library, const Catalogue& catalogue, BoardPictures boards) {
  // The pictures are most of the work: paint them side by side, a task for each board, striker and
  // puck set, while this thread builds the meshes. The default launch policy runs a task on a
  // thread of its own, or (where no thread can be had) on this one when its result is asked for.
  std::vector<BoardDimensions> dimensions;
  dimensions.reserve(catalogue.boards.size());  // the tasks hold references into it
  std::vector<std::future<Pictures>> boardPictures;
  for (const BoardSpec& board : catalogue.boards) {
    dimensions.push_back(LookDimensions(board));
    if (boards == BoardPictures::kAll) {
      boardPictures.push_back(std::async(PaintBoard, std::cref(board), std::cref(dimensions.back())));
    }
  }
  using Named = std::vector<std::pair<std::string, ImageRgba>>;
  std::vector<std::future<Named>> piecePictures;
  for (size_t i = 0; i < catalogue.strikers.size(); ++i) {
    piecePictures.push_back(std::async([&look = catalogue.strikers[i].look, index = static_cast<int>(i)] {
      ImageRgba face = PaintStrikerFace(look);
      ImageRgba sprite = MakeRoundSprite(face);
      return Named{{StrikerFaceName(index), std::move(face)}, {StrikerName(index), std::move(sprite)}};
    }));
  }
  for (size_t i = 0; i < catalogue.puckSets.size(); ++i) {
    piecePictures.push_back(std::async([&look = catalogue.puckSets[i].look, index = static_cast<int>(i)] {
      Named pictures;
      const std::pair<PuckColour, const PuckLook*> colours[] = {{PuckColour::kWhite, &look.whitePuck},
                                                                {PuckColour::kBlack, &look.blackPuck},
                                                                {PuckColour::kRed, &look.redPuck}};
      for (const auto& [colour, puckLook] : colours) {
        ImageRgba face = PaintPuckFace(*puckLook, look.ringStyle);
        pictures.emplace_back(PuckName(colour, index), MakeRoundSprite(face));
        pictures.emplace_back(PuckFaceName(colour, index), std::move(face));
      }
      return pictures;
    }));
  }
  piecePictures.push_back(std::async([] {
    return Named{{kRoomFloorName, PaintRoomFloor()},
                 {kUiRoundName, PaintUiRound()},
                 {kUiPanelName, PaintUiPanel()},
                 {kUiButtonName, PaintUiButton()}};
  }));

  const platform::render::MeshData striker = BuildPieceMesh(StrikerShape());
  for (size_t i = 0; i < catalogue.strikers.size(); ++i)
    library.AddMesh(StrikerName(static_cast<int>(i)), striker);
  const platform::render::MeshData puck = BuildPieceMesh(PuckShape());
  for (size_t i = 0; i < catalogue.puckSets.size(); ++i) {
    for (PuckColour colour : {PuckColour::kWhite, PuckColour::kBlack, PuckColour::kRed}) {
      library.AddMesh(PuckName(colour, static_cast<int>(i)), puck);
    }
  }
  for (size_t i = 0; i < catalogue.boards.size(); ++i) {
    RegisterBoardMeshes(library, catalogue.boards[i], static_cast<int>(i), dimensions[i]);
  }
  // The floor is every board's: the standard table's.
  library.AddMesh(kRoomFloorName, BuildRoomFloorMesh(BuildBoardGeometry().geometry));

  for (size_t i = 0; i < boardPictures.size(); ++i) {
    Pictures pictures = boardPictures[i].get();
    const int index = static_cast<int>(i);
    library.AddTexture(BoardSurfaceName(index), std::move(pictures.surface));
    library.AddTexture(BoardFrameName(index), std::move(pictures.frame));
    library.AddTexture(PocketNetName(index), std::move(pictures.net));
  }
  for (auto& task : piecePictures) {
    for (auto& [name, image] : task.get())
      library.AddTexture(name, std::move(image));
  }
}

}  // namespace content
