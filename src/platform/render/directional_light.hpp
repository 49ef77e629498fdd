#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace platform::render {

/// What a directional light gives: light of `color` × `intensity`, with a hemisphere of ambient
/// light (`ambientColor` from above, `groundColor` from below). Colours are sRGB, as a colour picker
/// gives them.
struct DirectionalLightSettings {
  glm::vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
  glm::vec3 ambientColor{0.42f, 0.44f, 0.5f};
  glm::vec3 groundColor{0.22f, 0.2f, 0.18f};
  bool castShadows = true;
  /// The world box the shadow map covers (world units): the table and what stands on it. Only
  /// shadows inside it are drawn; a smaller box gives sharper shadows.
  glm::vec3 shadowRegionMin{-6.0f, 0.0f, -6.0f};
  glm::vec3 shadowRegionMax{6.0f, 4.0f, 6.0f};
  /// How dark a full shadow is: 1 removes all direct light, 0 draws no shadow.
  float shadowStrength = 0.85f;
};

/// The scene's sun, travelling along its object's forward (+z). The renderer uses the first active,
/// enabled one of the scene.
class DirectionalLight : public Component, public DirectionalLightSettings {};

}  // namespace platform::render
