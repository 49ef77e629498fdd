#pragma once

#include "content/board_geometry.hpp"
#include "content/catalogue.hpp"
#include "content/table_materials.hpp"
#include "platform/core/scene.hpp"

namespace content {

/// How far the camera's resting view at the table looks down (degrees below the horizon), on every
/// board; the view's turns and the zoom keep it.
inline constexpr float kTableViewPitchDegrees = 70.0f;

/// The board of a catalogue entry, as a template: the root tagged "FullBoard" with its
/// BoardFeatures at the board's resting position, and beneath it, in this order:
///   PlayingSurface (mesh collider with the four pocket holes), BoardThickness (the board's body,
///   with the walls lining the holes as its children, so that hiding it clears them), PlayerRegion,
///   BotRegion, Boundaries (the player's baseline ends, smaller x first), DummyPockets (standing on
///   the first marker; a marker with a trigger per pocket, each with a break sensor), CameraControls
///   (the five camera-control objects), four "Pocket" objects (each with the mouth the opponent's
///   search looks for, and two untagged guards), four rails tagged "BoardBorder", the tray under the pockets
///   tagged "BoardBottom" with a pocket sensor per pocket, and the floor below the table.
[[nodiscard]] platform::Template MakeBoardTemplate(const BoardSpec& entry, int index,
                                                   const TableMaterials& materials);

/// The table a catalogue board makes: the standard one with the board's pocket size and frame width.
[[nodiscard]] BoardDimensions BoardDimensionsOf(const BoardSpec& entry);

/// Where the player's striker is placed on every board, at resting height.
[[nodiscard]] glm::vec3 PlayerSpot();

}  // namespace content
