#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>

namespace match {

/// The 19 rack places relative to the puck set's root (world units): a hexagonal packing with centre
/// spacing 0.32, place 0 in the middle. The i-th puck body of the set, depth-first, takes place i.
inline constexpr std::array<glm::vec3, 19> kRackPlaces{{
    {0.0f, 0.0f, 0.0f},          {0.0f, 0.0f, 0.32f},         {0.2771281f, 0.0f, -0.16f},
    {0.0f, 0.0f, -0.64f},        {-0.2771281f, 0.0f, -0.16f}, {0.5542562f, 0.0f, -0.32f},
    {-0.5542562f, 0.0f, -0.32f}, {-0.5542562f, 0.0f, 0.32f},  {0.5542562f, 0.0f, 0.32f},
    {0.0f, 0.0f, 0.64f},         {0.2771281f, 0.0f, -0.48f},  {-0.2771281f, 0.0f, -0.48f},
    {0.0f, 0.0f, -0.32f},        {-0.2771281f, 0.0f, 0.16f},  {-0.2771281f, 0.0f, 0.48f},
    {0.5542562f, 0.0f, 0.0f},    {0.2771281f, 0.0f, 0.16f},   {0.2771281f, 0.0f, 0.48f},
    {-0.5542562f, 0.0f, 0.0f},
}};

/// Rack place i; a puck beyond the 19th has no place of its own and shares the centre.
[[nodiscard]] constexpr glm::vec3 RackPlace(size_t i) {
  return i < kRackPlaces.size() ? kRackPlaces[i] : glm::vec3(0.0f);
}

}  // namespace match
