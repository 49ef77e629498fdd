#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

namespace platform::render {

/// Draws a generated mesh at its object's pose. `mesh` names the mesh in the renderer's library
/// ("puck", "striker", "board-surface:3", ...), which the game's content registers.
class MeshRenderer : public Component {
 public:
  std::string mesh;
  MaterialHandle material;
  bool castShadows = true;
  bool receiveShadows = true;
};

}  // namespace platform::render
