#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "content/visuals/angles.hpp"
#include "platform/render/mesh_data.hpp"

namespace content::visuals {

/// One point of a profile turned about the y axis: its distance from the axis and height (world
/// units), the profile's outward normal in that (radius, height) plane, and the texture's v there.
struct ProfilePoint {
  float radius = 0.0f;
  float height = 0.0f;
  glm::vec2 normal{1.0f, 0.0f};  // (radial, up); need not be unit length
};

/// Appends vertices and triangles to a MeshData. Triangles are given counter-clockwise seen from the
/// side their normals face.
class MeshBuilder {
 public:
  /// Adds a vertex and returns its index. The normal is normalised here.
  uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  /// Two triangles a-b-c and a-c-d.
  void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  /// The quad a-b-c-d (a loop, either way round), wound so that its front faces the way its
  /// vertices' normals point.
  void AddQuadFacing(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  /// The triangle a-b-c wound so that its front faces the way its vertices' normals point.
  void AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c);
  /// A box of flat faces (centre and half extents in world units), uvs of each face in world units
  /// divided by `uvSpan`.
  void AddBox(glm::vec3 centre, glm::vec3 half, float uvSpan);

  /// Turns a profile (ordered from the outside toward the top, say) about the y axis in `segments`
  /// steps, the seam at +x. Each ring gets its own vertices (smooth around, creased along the
  /// profile only where two points share a place). `uvOf(angle, point index)` gives each vertex's
  /// texture coordinate. Faces point the way the profile normals do.
  template <class UvOf>
  void AddLathe(const std::vector<ProfilePoint>& profile, int segments, UvOf uvOf);

  /// A flat disc of `radius` at `height` facing up (+y) or down, uvs from `uvOf(x, z)`.
  template <class UvOf>
  void AddDisc(float radius, float height, bool facingUp, int segments, UvOf uvOf);

  [[nodiscard]] platform::render::MeshData Take() { return std::move(mesh_); }
  [[nodiscard]] const platform::render::MeshData& Mesh() const { return mesh_; }

 private:
  platform::render::MeshData mesh_;
};

// ---- Templates ---------------------------------------------------------------------------------

template <class UvOf>
void MeshBuilder::AddLathe(const std::vector<ProfilePoint>& profile, int segments, UvOf uvOf) {
  const auto first = static_cast<uint32_t>(mesh_.positions.size());
  const auto rows = static_cast<uint32_t>(profile.size());
  for (int s = 0; s <= segments; ++s) {
    const float angle = kTurn * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 out{std::cos(angle), 0.0f, std::sin(angle)};
    for (uint32_t p = 0; p < rows; ++p) {
      const ProfilePoint& point = profile[p];
      AddVertex(out * point.radius + glm::vec3(0.0f, point.height, 0.0f),
                out * point.normal.x + glm::vec3(0.0f, point.normal.y, 0.0f),
                uvOf(angle, static_cast<int>(p)));
    }
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t here = first + static_cast<uint32_t>(s) * rows;
    const uint32_t next = here + rows;
    for (uint32_t p = 0; p + 1 < rows; ++p) {
      const ProfilePoint& a = profile[p];
      const ProfilePoint& b = profile[p + 1];
      if (a.radius == b.radius && a.height == b.height)
        continue;  // a crease, not a band
      // The face (along the profile) × (around, +x toward +z) points along the profile's normal
      // when this is positive; then p, p + 1, next + 1 runs counter-clockwise seen from the front.
      const glm::vec2 along{b.radius - a.radius, b.height - a.height};
      const float facing = along.y * a.normal.x - along.x * a.normal.y;
      if (facing >= 0.0f) {
        AddQuad(here + p, here + p + 1, next + p + 1, next + p);
      } else {
        AddQuad(here + p, next + p, next + p + 1, here + p + 1);
      }
    }
  }
}

template <class UvOf>
void MeshBuilder::AddDisc(float radius, float height, bool facingUp, int segments, UvOf uvOf) {
  const glm::vec3 normal{0.0f, facingUp ? 1.0f : -1.0f, 0.0f};
  const uint32_t centre = AddVertex({0.0f, height, 0.0f}, normal, uvOf(0.0f, 0.0f));
  const auto first = static_cast<uint32_t>(mesh_.positions.size());
  for (int s = 0; s < segments; ++s) {
    const float angle = kTurn * static_cast<float>(s) / static_cast<float>(segments);
    const float x = radius * std::cos(angle);
    const float z = radius * std::sin(angle);
    AddVertex({x, height, z}, normal, uvOf(x, z));
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = first + static_cast<uint32_t>(s);
    const uint32_t b = first + static_cast<uint32_t>((s + 1) % segments);
    // Increasing angle turns +x toward +z: clockwise seen from above.
    if (facingUp) {
      AddTriangle(centre, b, a);
    } else {
      AddTriangle(centre, a, b);
    }
  }
}

}  // namespace content::visuals
