#include "content/visuals/board_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/visuals/angles.hpp"
#include "content/visuals/board_textures.hpp"
#include "content/visuals/mesh_builder.hpp"

namespace content::visuals {

namespace {

constexpr glm::vec4 kWhite{1.0f};
// The hole walls' end grain, in shadow.
constexpr glm::vec4 kHoleWall{0.42f, 0.36f, 0.3f, 1.0f};

/// A profile point across a rail: outward distance from the inner face and height above the
/// surface (world units), and the normal in that plane.
struct Across {
  float out;
  float up;
  glm::vec2 normal;
};

void AddArc(std::vector<Across>& profile, glm::vec2 centre, float radius, float from, float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    const glm::vec2 n{std::cos(a), std::sin(a)};
    profile.push_back({centre.x + radius * n.x, centre.y + radius * n.y, n});
  }
}

}  // namespace

platform::render::MeshData BuildSurfaceMesh(const BoardGeometry& geometry,
                                            const BoardDimensions& dimensions) {
  MeshBuilder builder;
  const glm::vec3 origin{0.0f, dimensions.surfaceTop, 0.0f};
  for (const glm::vec3& vertex : geometry.surface.vertices) {
    builder.AddVertex(vertex - origin, {0.0f, 1.0f, 0.0f}, SurfaceUv(dimensions, vertex.x, vertex.z));
  }
  for (size_t i = 0; i + 2 < geometry.surface.indices.size(); i += 3) {
    builder.AddTriangle(geometry.surface.indices[i], geometry.surface.indices[i + 1],
                        geometry.surface.indices[i + 2]);
  }
  const size_t surfaceVertices = builder.Mesh().positions.size();
  const float radius = 0.5f * dimensions.pocketDiameter;
  const float half = 0.5f * dimensions.surfaceSize;
  const int segments = dimensions.pocketSegments;
  for (const BoardPocket& pocket : geometry.pockets) {
    const auto rimAt = [&](int step) {
      const float a = kTurn * static_cast<float>(step) / static_cast<float>(segments);
      return glm::vec3(std::cos(a), 0.0f, std::sin(a));
    };
    for (int s = 0; s < segments; ++s) {
      const glm::vec3 out0 = rimAt(s);
      const glm::vec3 out1 = rimAt(s + 1);
      const glm::vec3 rim0 = pocket.centre + out0 * radius - origin;
      const glm::vec3 rim1 = pocket.centre + out1 * radius - origin;
      // The wall where the hole cuts the surface; the rest of the circle lies under the frame.
      const auto inside = [half](const glm::vec3& p) {
        return std::max(std::abs(p.x), std::abs(p.z)) <= half + 1e-4f;
      };
      if (!inside(rim0) || !inside(rim1))
        continue;
      const glm::vec3 down{0.0f, -kSurfaceSlab, 0.0f};
      const uint32_t a = builder.AddVertex(rim0, -out0, SurfaceUv(dimensions, rim0.x, rim0.z));
      const uint32_t b = builder.AddVertex(rim1, -out1, SurfaceUv(dimensions, rim1.x, rim1.z));
      const uint32_t c = builder.AddVertex(rim1 + down, -out1, SurfaceUv(dimensions, rim1.x, rim1.z));
      const uint32_t d = builder.AddVertex(rim0 + down, -out0, SurfaceUv(dimensions, rim0.x, rim0.z));
      builder.AddQuadFacing(a, b, c, d);
    }
  }
  platform::render::MeshData mesh = builder.Take();
  mesh.colors.assign(mesh.positions.size(), kHoleWall);
  std::fill(mesh.colors.begin(), mesh.colors.begin() + static_cast<std::ptrdiff_t>(surfaceVertices), kWhite);
  return mesh;
}

platform::render::MeshData BuildRailMesh(const BoardGeometry& geometry, const BoardDimensions& dimensions,
                                         RailSide side) {
  const float half = 0.5f * dimensions.surfaceSize;
  const float width = dimensions.railWidth;
  const float height = dimensions.railHeight;
  const float innerRound = std::min(0.04f, 0.3f * height);
  const float outerRound = std::min({0.1f, 0.35f * width, 0.4f * (height + kFrameDrop)});

  std::vector<Across> profile;
  profile.push_back({0.0f, -kFrameDrop, {-1.0f, 0.0f}});
  AddArc(profile, {innerRound, height - innerRound}, innerRound, kPi, 0.5f * kPi, 5);
  AddArc(profile, {width - outerRound, height - outerRound}, outerRound, 0.5f * kPi, 0.0f, 8);
  profile.push_back({width, -kFrameDrop, {1.0f, 0.0f}});
  profile.push_back({width, -kFrameDrop, {0.0f, -1.0f}});
  profile.push_back({0.0f, -kFrameDrop, {0.0f, -1.0f}});

  const auto index = static_cast<size_t>(side);
  const glm::vec2 outward = std::array<glm::vec2, 4>{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}}[index];
  const glm::vec2 along{std::abs(outward.y), std::abs(outward.x)};
  const glm::vec3 origin = geometry.rails[index].centre;
  MeshBuilder builder;
  std::vector<std::array<uint32_t, 2>> rows;
  float travelled = 0.0f;  // along the profile, for the wood's v
  for (size_t p = 0; p < profile.size(); ++p) {
    const Across& point = profile[p];
    if (p > 0)
      travelled += glm::length(glm::vec2(point.out - profile[p - 1].out, point.up - profile[p - 1].up));
    const glm::vec3 normal{outward.x * point.normal.x, point.normal.y, outward.y * point.normal.x};
    std::array<uint32_t, 2> row{};
    for (int end = 0; end < 2; ++end) {
      // Mitred: a point further out reaches further along, so neighbouring rails meet exactly.
      const float reach = (end == 0 ? -1.0f : 1.0f) * (half + point.out);
      const glm::vec2 flat = outward * (half + point.out) + along * reach;
      const glm::vec3 position{flat.x, dimensions.surfaceTop + point.up, flat.y};
      row[static_cast<size_t>(end)] =
          builder.AddVertex(position - origin, normal, glm::vec2(reach, travelled) / kFrameTextureSpan);
    }
    rows.push_back(row);
  }
  for (size_t p = 0; p + 1 < profile.size(); ++p) {
    const Across& a = profile[p];
    const Across& b = profile[p + 1];
    if (a.out == b.out && a.up == b.up)
      continue;  // a crease
    builder.AddQuadFacing(rows[p][0], rows[p][1], rows[p + 1][1], rows[p + 1][0]);
  }
  return builder.Take();
}

platform::render::MeshData BuildBodyMesh(const BoardGeometry& geometry, const BoardDimensions& dimensions) {
  const float half = 0.5f * dimensions.surfaceSize;
  const float outer = half + dimensions.railWidth;
  const float bodyY = dimensions.surfaceTop - kBoardBodyDrop;
  const float floorY = geometry.floor.centre.y + geometry.floor.halfExtents.y - bodyY;
  MeshBuilder builder;

  // The underside: under the surface, an octagon whose cut corners (|x| + |z| = cut) keep a
  // quarter of a pocket's radius clear of each net.
  const float radius = 0.5f * dimensions.pocketDiameter;
  const float pocketAt = half - dimensions.pocketInset;
  const float cut = std::max(2.0f * pocketAt - 1.25f * std::sqrt(2.0f) * radius, half + 0.01f);
  const float underY = kBoardBodyDrop - kFrameDrop - 0.005f;
  const float e = cut - half;  // where a cut meets a side, from the side's middle
  const glm::vec2 loop[8] = {{half, -e}, {half, e},   {e, half},   {-e, half},
                             {-half, e}, {-half, -e}, {-e, -half}, {e, -half}};
  const uint32_t middle = builder.AddVertex({0.0f, underY, 0.0f}, {0, -1, 0}, {0.0f, 0.0f});
  std::vector<uint32_t> ring;
  for (const glm::vec2& p : loop)
    ring.push_back(builder.AddVertex({p.x, underY, p.y}, {0, -1, 0}, p / kFrameTextureSpan));
  for (size_t i = 0; i < ring.size(); ++i)
    builder.AddTriangleFacing(middle, ring[i], ring[(i + 1) % ring.size()]);

  // The stand: four legs under the frame's corners, joined by aprons just under the frame.
  const float legHalf = std::min(0.22f, 0.5f * dimensions.railWidth + 0.1f);
  const float legAt = outer - legHalf - 0.04f;
  const float top = kBoardBodyDrop - kFrameDrop;
  const float legHalfHeight = 0.5f * (top - floorY);
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      builder.AddBox({sx * legAt, floorY + legHalfHeight, sz * legAt}, {legHalf, legHalfHeight, legHalf},
                     kFrameTextureSpan);
    }
  }
  const float apronHalfHeight = 0.16f;
  const float apronHalfThick = 0.04f;
  const float apronAt = legAt + legHalf - apronHalfThick - 0.02f;
  const glm::vec3 apronY{0.0f, top - apronHalfHeight, 0.0f};
  builder.AddBox(apronY + glm::vec3(0, 0, -apronAt), {legAt, apronHalfHeight, apronHalfThick},
                 kFrameTextureSpan);
  builder.AddBox(apronY + glm::vec3(0, 0, apronAt), {legAt, apronHalfHeight, apronHalfThick},
                 kFrameTextureSpan);
  builder.AddBox(apronY + glm::vec3(-apronAt, 0, 0), {apronHalfThick, apronHalfHeight, legAt},
                 kFrameTextureSpan);
  builder.AddBox(apronY + glm::vec3(apronAt, 0, 0), {apronHalfThick, apronHalfHeight, legAt},
                 kFrameTextureSpan);
  return builder.Take();
}

platform::render::MeshData BuildPocketNetMesh(const BoardGeometry& geometry,
                                              const BoardDimensions& dimensions) {
  const BoardBox& sensor = geometry.pockets[0].sensor;
  const float rimY = dimensions.surfaceTop - kSurfaceSlab - sensor.centre.y;
  const float bottomY = sensor.centre.y - sensor.halfExtents.y - 0.03f - sensor.centre.y;
  const float radius = 0.5f * dimensions.pocketDiameter * 1.01f;
  // The bag: straight under the rim, a slight swell, then rounding to the bottom's middle.
  std::vector<ProfilePoint> profile;
  constexpr int kSteps = 14;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    const float y = rimY + (bottomY - rimY) * t;
    float r = radius * (1.0f + 0.08f * std::sin(kPi * std::min(t / 0.75f, 1.0f)));
    if (t > 0.6f)
      r *= std::sqrt(std::max(0.0f, 1.0f - std::pow((t - 0.6f) / 0.4f, 2.0f)));
    profile.push_back({r, y, {0.0f, 0.0f}});
  }
  // Inward normals: perpendicular to the profile, toward the axis.
  for (size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& before = profile[i == 0 ? 0 : i - 1];
    const ProfilePoint& after = profile[std::min(i + 1, profile.size() - 1)];
    const glm::vec2 tangent{after.radius - before.radius, after.height - before.height};
    glm::vec2 n{tangent.y, -tangent.x};  // the tangent turned a quarter
    if (n.x > 0.0f)
      n = -n;
    profile[i].normal = n;
  }
  profile.back().normal = {0.0f, 1.0f};
  const int segments = dimensions.pocketSegments;
  float length = 0.0f;
  std::vector<float> v{0.0f};
  for (size_t i = 1; i < profile.size(); ++i) {
    length += glm::length(
        glm::vec2(profile[i].radius - profile[i - 1].radius, profile[i].height - profile[i - 1].height));
    v.push_back(length);
  }
  const float meshesAround = 6.0f;  // net meshes round the bag, each about 2.3 cm: they show from the chair
  const float circumference = kTurn * radius;
  MeshBuilder builder;
  builder.AddLathe(profile, segments, [&](float angle, int point) {
    return glm::vec2(angle / kTurn * meshesAround,
                     v[static_cast<size_t>(point)] / circumference * meshesAround);
  });
  return builder.Take();
}

platform::render::MeshData BuildRoomFloorMesh(const BoardGeometry& geometry) {
  // Wider than the floor collider: the view over the board reaches far across the room.
  constexpr float kHalf = 120.0f;
  const float top = geometry.floor.halfExtents.y;
  MeshBuilder builder;
  uint32_t corners[4];
  const glm::vec2 steps[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 p = steps[i] * kHalf;
    corners[i] = builder.AddVertex({p.x, top, p.y}, {0, 1, 0}, p / kFloorTextureSpan);
  }
  builder.AddQuadFacing(corners[0], corners[1], corners[2], corners[3]);
  return builder.Take();
}

}  // namespace content::visuals
