#pragma once

#include "content/catalogue.hpp"
#include "platform/render/mesh_data.hpp"

namespace platform {
class Object;
}

namespace content {

/// Which boards' pictures (a megapixel surface each) the library is given makers for.
enum class BoardPictures {
  kAll,       ///< every board's
  kOnDemand,  ///< a board's when it is first built (see PaintBoardPicturesFor)
};

/// Fills the library with the game's look for every catalogue entry, under the names of
/// visual_names.hpp: per board the surface, body, rails and net meshes and the surface, frame and
/// net textures; the room's floor; per striker its mesh, face texture and round sprite; per puck set
/// the three pucks' meshes, faces and sprites; and the plain UI shapes. Each entry is a maker that
/// paints or builds it the first time it is looked up, so a run pays only for what it draws.
/// Deterministic: the same catalogue gives the same pixels. With kOnDemand the boards' three textures
/// are left out.
void RegisterVisualAssets(platform::render::AssetLibrary& library, const Catalogue& catalogue,
                          BoardPictures boards = BoardPictures::kAll);

/// Gives the library makers for board `index`'s surface, frame and net textures unless it has them.
void PaintBoardPictures(platform::render::AssetLibrary& library, const BoardSpec& board, int index);

/// The same for a board being built under `boardRoot`, in the engine's asset library service (none:
/// nothing to do, as in a run without a window that never asked for one).
void PaintBoardPicturesFor(platform::Object& boardRoot, const BoardSpec& board, int index);

}  // namespace content
