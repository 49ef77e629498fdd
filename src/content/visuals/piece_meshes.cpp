#include "content/visuals/piece_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/catalogue.hpp"
#include "content/visuals/mesh_builder.hpp"
#include "content/visuals/piece_textures.hpp"

namespace content::visuals {

PieceShape PuckShape() {
  PieceShape shape;
  shape.diameter = kPuckDiameterCm / kCentimetresPerWorldUnit;
  shape.thickness = kPuckThicknessCm / kCentimetresPerWorldUnit;
  return shape;
}

PieceShape StrikerShape() {
  PieceShape shape;
  shape.diameter = kStrikerDiameterCm / kCentimetresPerWorldUnit;
  shape.thickness = kStrikerThicknessCm / kCentimetresPerWorldUnit;
  shape.bevel = 0.014f;
  return shape;
}

platform::render::MeshData BuildPieceMesh(const PieceShape& shape) {
  constexpr float kQuarter = 1.57079632679f;
  const float radius = 0.5f * shape.diameter;
  const float half = 0.5f * shape.thickness;
  const float bevel = std::clamp(shape.bevel, 0.0f, std::min(radius, half) * 0.9f);
  const int steps = std::max(shape.bevelSteps, 1);
  const int segments = std::max(shape.segments, 8);

  // The profile from the bottom face's edge round the lower bevel, up the side, round the upper bevel
  // to the top face's edge; normals turn smoothly all the way.
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= steps; ++i) {
    const float a = -kQuarter + kQuarter * static_cast<float>(i) / static_cast<float>(steps);
    const glm::vec2 n{std::cos(a), std::sin(a)};
    profile.push_back({radius - bevel + bevel * n.x, -half + bevel + bevel * n.y, n});
  }
  for (int i = 0; i <= steps; ++i) {
    const float a = kQuarter * static_cast<float>(i) / static_cast<float>(steps);
    const glm::vec2 n{std::cos(a), std::sin(a)};
    profile.push_back({radius - bevel + bevel * n.x, half - bevel + bevel * n.y, n});
  }

  // The face picture seen straight on: uv from the position, the top of the picture toward +z.
  const auto faceUv = [radius](float x, float z) {
    return glm::vec2(0.5f + 0.5f * x / radius, 0.5f - 0.5f * z / radius);
  };
  MeshBuilder builder;
  builder.AddLathe(profile, segments, [&](float angle, int point) {
    const float r = std::min(kFaceEdgeRadius, 0.5f * profile[static_cast<size_t>(point)].radius / radius);
    return glm::vec2(0.5f + r * std::cos(angle), 0.5f - r * std::sin(angle));
  });
  builder.AddDisc(radius - bevel, half, true, segments, faceUv);
  builder.AddDisc(radius - bevel, -half, false, segments, faceUv);
  platform::render::MeshData mesh = builder.Take();
  mesh.closed = true;
  return mesh;
}

}  // namespace content::visuals
