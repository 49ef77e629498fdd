#pragma once

#include "content/catalogue.hpp"
#include "content/table_materials.hpp"
#include "platform/core/scene.hpp"

namespace content {

/// A striker of the catalogue: the rigid body on the root with the striker's features, sound, look
/// and the match controllers (disabled; the menu enables one), its collider on a child tagged
/// "Striker", and the aim line as a descendant. The template rests on the player's baseline.
[[nodiscard]] platform::Template MakeStrikerTemplate(const StrikerSpec& entry, int index,
                                                     const TableMaterials& materials);

/// A puck set of the catalogue: the root tagged "AllPucks" with its features, over the board's
/// centre, and 19 pucks racked on their places: the red first (it takes the centre), then the
/// white and black pucks. Each puck is a rigid body tagged with its colour whose collider, on a
/// child, bears the same tag. Names are "RedPuck", "WhitePuck1" … "WhitePuck9", "BlackPuck1" …
/// "BlackPuck9".
[[nodiscard]] platform::Template MakePuckSetTemplate(const PuckSetSpec& entry, int index,
                                                     const TableMaterials& materials);

/// The colour of the puck on each rack place ('R' red, 'W' white, 'B' black): the rack as players
/// set it (docs/physics.md, "The rack").
[[nodiscard]] const std::array<char, 19>& RackColours();

/// The puck names in rack order: "RedPuck", then "WhitePuck<n>" and "BlackPuck<n>" numbered in the
/// order of their places.
[[nodiscard]] const std::array<std::string, 19>& PuckNamesInRackOrder();

}  // namespace content
