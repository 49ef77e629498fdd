#include "content/surface_mesh.hpp"

#include <cmath>
#include <vector>

namespace content {

namespace {

constexpr int kCells = 26;        // grid cells across the mesh
constexpr int kPatchCells = 3;    // a pocket's patch is this many cells square
constexpr int kCircleSegments = 24;

}  // namespace

platform::physics::TriangleMeshShape MakeSurfaceMesh(const TableLayout& layout) {
  platform::physics::TriangleMeshShape mesh;
  const float m = layout.surfaceHalf + layout.meshOverhang;
  const float g = 2.0f * m / static_cast<float>(kCells);
  const auto gridIndex = [](int i, int j) { return static_cast<uint32_t>(j * (kCells + 1) + i); };
  for (int j = 0; j <= kCells; ++j) {
    for (int i = 0; i <= kCells; ++i) {
      mesh.vertices.push_back({-m + g * static_cast<float>(i), 0.0f, -m + g * static_cast<float>(j)});
    }
  }
  // Each pocket's patch: the kPatchCells x kPatchCells cells in its corner of the grid.
  const auto inPatch = [](int i, int j) {
    const bool lowI = i < kPatchCells;
    const bool highI = i >= kCells - kPatchCells;
    const bool lowJ = j < kPatchCells;
    const bool highJ = j >= kCells - kPatchCells;
    return (lowI || highI) && (lowJ || highJ);
  };
  // Counter-clockwise seen from above (+y): in x-z with y up, (a, b, c) is CCW when
  // (b - a) x (c - a) points to +y, i.e. the z-x cross is positive.
  const auto emit = [&mesh](uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 pa = mesh.vertices[a];
    const glm::vec3 n = glm::cross(mesh.vertices[b] - pa, mesh.vertices[c] - pa);
    if (n.y >= 0.0f) {
      mesh.indices.insert(mesh.indices.end(), {a, b, c});
    } else {
      mesh.indices.insert(mesh.indices.end(), {a, c, b});
    }
  };
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      if (inPatch(i, j)) continue;
      emit(gridIndex(i, j), gridIndex(i, j + 1), gridIndex(i + 1, j + 1));
      emit(gridIndex(i, j), gridIndex(i + 1, j + 1), gridIndex(i + 1, j));
    }
  }
  for (int pocket = 0; pocket < 4; ++pocket) {
    const glm::vec2 centre = layout.PocketCentre(pocket);
    const int i0 = centre.x < 0.0f ? 0 : kCells - kPatchCells;
    const int j0 = centre.y < 0.0f ? 0 : kCells - kPatchCells;
    // The patch border's grid vertices, sorted by angle about the pocket's centre.
    std::vector<uint32_t> border;
    for (int k = 0; k < kPatchCells; ++k) border.push_back(gridIndex(i0 + k, j0));
    for (int k = 0; k < kPatchCells; ++k) border.push_back(gridIndex(i0 + kPatchCells, j0 + k));
    for (int k = kPatchCells; k > 0; --k) border.push_back(gridIndex(i0 + k, j0 + kPatchCells));
    for (int k = kPatchCells; k > 0; --k) border.push_back(gridIndex(i0, j0 + k));
    const auto angleOf = [&](glm::vec3 p) { return std::atan2(p.z - centre.y, p.x - centre.x); };
    std::sort(border.begin(), border.end(),
              [&](uint32_t a, uint32_t b) { return angleOf(mesh.vertices[a]) < angleOf(mesh.vertices[b]); });
    std::vector<uint32_t> circle;
    for (int k = 0; k < kCircleSegments; ++k) {
      const float a = -3.14159265f + 6.28318531f * (static_cast<float>(k) + 0.5f) / kCircleSegments;
      circle.push_back(static_cast<uint32_t>(mesh.vertices.size()));
      mesh.vertices.push_back({centre.x + layout.pocketRadius * std::cos(a), 0.0f,
                               centre.y + layout.pocketRadius * std::sin(a)});
    }
    // Zip the two loops together in order of angle about the pocket's centre: both loops are
    // star-shaped about it, so every triangle covers its own slice of angle and none overlap.
    const size_t on = border.size();
    const size_t cn = circle.size();
    const auto unwrapped = [&](const std::vector<uint32_t>& loop, size_t k) {
      return angleOf(mesh.vertices[loop[k % loop.size()]]) + (k >= loop.size() ? 6.28318531f : 0.0f);
    };
    size_t o = 0;
    size_t c = 0;
    while (o < on || c < cn) {
      const uint32_t outer = border[o % on];
      const uint32_t inner = circle[c % cn];
      const bool advanceOuter = c >= cn || (o < on && unwrapped(border, o + 1) < unwrapped(circle, c + 1));
      if (advanceOuter) {
        emit(outer, border[(o + 1) % on], inner);
        ++o;
      } else {
        emit(outer, circle[(c + 1) % cn], inner);
        ++c;
      }
    }
  }
  return mesh;
}

}  // namespace content
