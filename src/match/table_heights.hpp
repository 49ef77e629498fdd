#pragma once

#include <glm/glm.hpp>

// The fixed heights and spots of the table, in world units (1 unit = 10 cm).
namespace match {

/// Centre height of a striker or puck resting on the playing surface.
inline constexpr float kRestHeight = 2.696f;
/// The striker is carried, parked and brought to the opponent's spot at this height.
inline constexpr float kCarryHeight = 3.0f;
/// Default resting height of a board (the top of its playing surface).
inline constexpr float kBoardHeight = 2.661f;
/// Where the dummy striker is made.
inline constexpr glm::vec3 kDummyStrikerSpawn{0.0f, 5.0f, 0.0f};
/// The first spot tried for a puck returned to the table.
inline constexpr glm::vec3 kBoardCentreSpot{0.0f, kRestHeight, 0.0f};

}  // namespace match
