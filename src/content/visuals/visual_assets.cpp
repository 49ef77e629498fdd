#include "content/visuals/visual_assets.hpp"

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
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

/// A board's look geometry, built once, the first time one of its meshes is made.
class LookGeometry {
 public:
  LookGeometry(const BoardSpec& board, int index)
      : name_(board.name), index_(index), dimensions_(LookDimensions(board)) {}
  [[nodiscard]] const BoardDimensions& Dimensions() const { return dimensions_; }
  /// The geometry, or null (with one message) when the board has none.
  [[nodiscard]] const BoardGeometry* Get() {
    std::call_once(built_, [this] {
      made_ = BuildBoardGeometry(dimensions_);
      // The catalogue's loader checks every value the geometry takes; this is a programmer's slip.
      if (!made_.Ok())
        spdlog::error("board {} \"{}\" has no look: {}", index_, name_, made_.error);
    });
    return made_.Ok() ? &made_.geometry : nullptr;
  }

 private:
  std::string name_;
  int index_;
  BoardDimensions dimensions_;
  std::once_flag built_;
  BoardGeometryResult made_;
};

void RegisterBoardMeshes(AssetLibrary& library, const BoardSpec& board, int index) {
  auto look = std::make_shared<LookGeometry>(board, index);
  // Each mesh from the shared geometry; an empty mesh (drawn as nothing) when the board has none.
  const auto add = [&library, &look](const std::string& name, auto build) {
    library.AddMeshMaker(name, [look, build] {
      const BoardGeometry* geometry = look->Get();
      return geometry != nullptr ? build(*geometry, look->Dimensions()) : platform::render::MeshData{};
    });
  };
  add(BoardSurfaceName(index),
      [](const BoardGeometry& g, const BoardDimensions& d) { return BuildSurfaceMesh(g, d); });
  add(BoardBodyName(index),
      [](const BoardGeometry& g, const BoardDimensions& d) { return BuildBodyMesh(g, d); });
  for (RailSide side : {RailSide::kNear, RailSide::kFar, RailSide::kLeft, RailSide::kRight}) {
    add(BoardRailName(index, side),
        [side](const BoardGeometry& g, const BoardDimensions& d) { return BuildRailMesh(g, d, side); });
  }
  add(PocketNetName(index),
      [](const BoardGeometry& g, const BoardDimensions& d) { return BuildPocketNetMesh(g, d); });
}

/// A piece's round sprite, cut from its face picture (made first if it has not been).
AssetLibrary::TextureMaker SpriteFrom(const AssetLibrary& library, std::string faceName) {
  return [&library, faceName = std::move(faceName)] {
    const std::shared_ptr<const ImageRgba> face = library.FindTexture(faceName);
    return face != nullptr ? MakeRoundSprite(*face) : ImageRgba{};
  };
}

}  // namespace

void PaintBoardPictures(AssetLibrary& library, const BoardSpec& board, int index) {
  if (library.HasTexture(BoardSurfaceName(index)) && library.HasTexture(BoardFrameName(index)) &&
      library.HasTexture(PocketNetName(index))) {
    return;
  }
  library.AddTextureMaker(BoardSurfaceName(index),
                          [board] { return PaintBoardSurface(board, LookDimensions(board)); });
  library.AddTextureMaker(BoardFrameName(index), [look = board.look, seed = SeedOf(board.name.c_str(), 2)] {
    return PaintFrameWood(look, seed);
  });
  library.AddTextureMaker(PocketNetName(index), [look = board.look] { return PaintPocketNet(look); });
}

void PaintBoardPicturesFor(platform::Object& boardRoot, const BoardSpec& board, int index) {
  if (auto* library = boardRoot.GetEngine().FindService<AssetLibrary>())
    PaintBoardPictures(*library, board, index);
}

void RegisterVisualAssets(AssetLibrary& library, const Catalogue& catalogue, BoardPictures boards) {
  // Every entry is a maker: nothing is painted or built until something looks it up. The makers
  // hold copies of what they are made from, so the catalogue may go before the library.
  for (size_t i = 0; i < catalogue.strikers.size(); ++i) {
    const int index = static_cast<int>(i);
    library.AddTextureMaker(StrikerFaceName(index),
                            [look = catalogue.strikers[i].look] { return PaintStrikerFace(look); });
    library.AddTextureMaker(StrikerName(index), SpriteFrom(library, StrikerFaceName(index)));
    library.AddMeshMaker(StrikerName(index), [] { return BuildPieceMesh(StrikerShape()); });
  }
  for (size_t i = 0; i < catalogue.puckSets.size(); ++i) {
    const int index = static_cast<int>(i);
    const PuckSetLook& look = catalogue.puckSets[i].look;
    const std::pair<PuckColour, const PuckLook*> colours[] = {{PuckColour::kWhite, &look.whitePuck},
                                                              {PuckColour::kBlack, &look.blackPuck},
                                                              {PuckColour::kRed, &look.redPuck}};
    for (const auto& [colour, puckLook] : colours) {
      library.AddTextureMaker(PuckFaceName(colour, index), [puck = *puckLook, ring = look.ringStyle] {
        return PaintPuckFace(puck, ring);
      });
      library.AddTextureMaker(PuckName(colour, index), SpriteFrom(library, PuckFaceName(colour, index)));
      library.AddMeshMaker(PuckName(colour, index), [] { return BuildPieceMesh(PuckShape()); });
    }
  }
  library.AddTextureMaker(kRoomFloorName, [] { return PaintRoomFloor(); });
  library.AddTextureMaker(kUiRoundName, [] { return PaintUiRound(); });
  library.AddTextureMaker(kUiPanelName, [] { return PaintUiPanel(); });
  library.AddTextureMaker(kUiButtonName, [] { return PaintUiButton(); });
  library.AddTextureMaker(kUiHandName, [] { return PaintUiHand(); });

  for (size_t i = 0; i < catalogue.boards.size(); ++i) {
    RegisterBoardMeshes(library, catalogue.boards[i], static_cast<int>(i));
    if (boards == BoardPictures::kAll)
      PaintBoardPictures(library, catalogue.boards[i], static_cast<int>(i));
  }
  // The floor is every board's: the standard table's.
  library.AddMeshMaker(kRoomFloorName, [] { return BuildRoomFloorMesh(BuildBoardGeometry().geometry); });
}

}  // namespace content
