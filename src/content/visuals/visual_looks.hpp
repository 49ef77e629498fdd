#pragma once

// How the table's objects look: each gets a MeshRenderer with its generated mesh and a "lit"
// material (texture, shine, tiling). The board templates call these as they build each part.

#include "content/catalogue.hpp"
#include "content/visuals/visual_names.hpp"
#include "platform/core/object.hpp"
#include "platform/render/line_renderer.hpp"

namespace content::visuals {

/// Shine (0 matte ... 1 glossy) of the parts the catalogue gives none for.
inline constexpr float kSurfaceShine = 0.32f;  // a smooth, lacquered playing surface
inline constexpr float kFrameShine = 0.5f;     // varnished hardwood
inline constexpr float kBodyShine = 0.25f;
inline constexpr float kNetShine = 0.0f;
inline constexpr float kFloorShine = 0.08f;

void AddSurfaceLook(platform::Object& object, int board);
void AddBodyLook(platform::Object& object, int board);
void AddRailLook(platform::Object& object, int board, RailSide side);
void AddPocketNetLook(platform::Object& object, int board);
void AddFloorLook(platform::Object& object);
void AddStrikerLook(platform::Object& object, const StrikerSpec& striker, int index);
void AddPuckLook(platform::Object& object, const PuckSetSpec& set, int index, PuckColour colour);

/// The aim line on a striker: a white ribbon of chevrons, each with a dark rim a few pixels wide,
/// so that it reads on a light surface, a dark one and over the pieces alike.
inline constexpr float kAimLineWidth = 0.16f;  // world units: about a third of the striker
inline constexpr glm::vec4 kAimLineColour{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec3 kAimLineRimColour{0.1f, 0.07f, 0.05f};
inline constexpr float kAimLineRimPixels = 1.6f;

/// Gives the line the aim line's width and an "aim-arrow" material of its own (the match
/// controllers set the arrows' tiling on it).
void AddAimLineLook(platform::render::LineRenderer& line);

/// The table's light, a child of the board: from above and a little from the player's side and
/// left, with shadows over the table and the floor around it.
void AddTableLight(platform::Object& board);

}  // namespace content::visuals
