#pragma once

// The names under which the game's generated meshes, textures and sprites sit in the asset
// library. A mesh and a texture may share a name: the library keeps them apart.

#include <string>

namespace content::visuals {

/// The rails by side, as BoardGeometry::rails orders them.
enum class RailSide { kNear = 0, kFar = 1, kLeft = 2, kRight = 3 };
/// A puck's colour within its set.
enum class PuckColour { kWhite, kBlack, kRed };

/// Mesh and texture "board-surface:<board>".
[[nodiscard]] std::string BoardSurfaceName(int board);
/// Mesh "board-body:<board>" (the underside and the stand).
[[nodiscard]] std::string BoardBodyName(int board);
/// Mesh "board-rail:<board>:<near|far|left|right>".
[[nodiscard]] std::string BoardRailName(int board, RailSide side);
/// Texture "board-frame:<board>": the frame's hardwood, also on the stand.
[[nodiscard]] std::string BoardFrameName(int board);
/// Mesh and texture "pocket-net:<board>".
[[nodiscard]] std::string PocketNetName(int board);
/// Mesh and texture of the room's floor.
inline constexpr const char* kRoomFloorName = "room-floor";

/// Mesh and UI sprite "striker:<striker>"; texture "striker-face:<striker>" on the mesh.
[[nodiscard]] std::string StrikerName(int striker);
[[nodiscard]] std::string StrikerFaceName(int striker);
/// Mesh and UI sprite "puck-<white|black|red>:<set>"; texture "puck-face-<colour>:<set>" on the mesh.
[[nodiscard]] std::string PuckName(PuckColour colour, int set);
[[nodiscard]] std::string PuckFaceName(PuckColour colour, int set);

/// Plain white UI shapes the widgets tint.
inline constexpr const char* kUiRoundName = "ui-round";
inline constexpr const char* kUiPanelName = "ui-panel";
/// A pointing hand, its fingertip at the middle of the picture's top edge (the tutorial's hints).
inline constexpr const char* kUiHandName = "ui-hand";
inline constexpr const char* kUiButtonName = "ui-button";

}  // namespace content::visuals
