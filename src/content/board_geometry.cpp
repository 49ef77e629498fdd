// The table's physical geometry.
//
// Sections:
//   1. Checks of the dimensions
//   2. Delaunay triangulation of a point set (Bowyer-Watson)
//   3. The playing surface: points graded from fine at the pocket rims to the coarse grid
//   4. Rails, pockets, bottom and floor
//   5. Assembly

#include "content/board_geometry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Pocket walls start this far (world units) under the surface, so a piece sliding over a rim never
// touches their tops; a piece that drops in meets them at once.
constexpr float kWallGap = 0.005f;
// Thickness of the pocket walls, of the bottom and of the sensor plates (world units). Thick on
// purpose: a tilted puck landing hard sinks a hair into the bottom or a wall, and the physics pushes
// a shape out of a box through its nearest face, which for a thin box was soon the far one (the
// puck then went down through the plate or out through the wall).
constexpr float kWallThickness = 0.2f;
constexpr float kBottomThickness = 0.2f;
constexpr float kSensorThickness = 0.2f;
// Boxes lining one pocket hole.
constexpr int kWallSegments = 16;

// ---- 1. Checks of the dimensions ------------------------------------------------------------------

std::string CheckPositive(float value, const char* field) {
  if (!(value > 0.0f) || !std::isfinite(value)) {
    return fmt::format("board dimension '{}' must be a positive number (got {})", field, value);
  }
  return {};
}

}  // namespace

std::string CheckBoardDimensions(const BoardDimensions& d) {
  const std::pair<float, const char*> positive[] = {
      {d.surfaceSize, "surfaceSize"},       {d.pocketDiameter, "pocketDiameter"},
      {d.pocketInset, "pocketInset"},       {d.pocketDepth, "pocketDepth"},
      {d.railWidth, "railWidth"},           {d.railHeight, "railHeight"},
      {d.railDepth, "railDepth"},           {d.baselineLength, "baselineLength"},
      {d.baselineWidth, "baselineWidth"},   {d.baselineDistance, "baselineDistance"},
      {d.puckDiameter, "puckDiameter"},     {d.strikerDiameter, "strikerDiameter"},
      {d.pieceThickness, "pieceThickness"}, {d.floorHalfSize, "floorHalfSize"},
  };
  for (const auto& [value, field] : positive) {
    if (std::string problem = CheckPositive(value, field); !problem.empty()) {
      return problem;
    }
  }
  if (!std::isfinite(d.surfaceTop) || !std::isfinite(d.floorTop)) {
    return "board dimensions 'surfaceTop' and 'floorTop' must be finite numbers";
  }
  const float radius = 0.5f * d.pocketDiameter;
  const float puck = 0.5f * d.puckDiameter;
  if (radius <= puck) {
    return fmt::format("board dimension 'pocketDiameter' ({}) must be larger than a puck ({})",
                       d.pocketDiameter, d.puckDiameter);
  }
  // The hole must take in the corner of the surface, and a puck pressed into the corner must lie
  // wholly over it.
  if (d.pocketInset * std::sqrt(2.0f) >= radius) {
    return fmt::format(
        "board dimension 'pocketInset' ({}) must be below {} so the pocket takes in the corner",
        d.pocketInset, radius / std::sqrt(2.0f));
  }
  if (std::sqrt(2.0f) * std::abs(puck - d.pocketInset) > radius - puck) {
    return fmt::format(
        "board dimension 'pocketInset' ({}) leaves a puck in the corner on the pocket's rim; use {} to {}",
        d.pocketInset, puck - (radius - puck) / std::sqrt(2.0f), radius / std::sqrt(2.0f));
  }
  if (d.pocketDepth <= d.pieceThickness || d.railDepth >= d.pocketDepth) {
    return "board dimension 'pocketDepth' must exceed both the pieces' thickness and 'railDepth'";
  }
  if (d.surfaceTop - d.pocketDepth - kBottomThickness <= d.floorTop) {
    return "board dimensions put the pocket bottom below the floor ('surfaceTop', 'pocketDepth', 'floorTop')";
  }
  if (d.floorHalfSize <= 0.5f * d.surfaceSize + d.railWidth) {
    return fmt::format("board dimension 'floorHalfSize' ({}) must reach beyond the table's frame ({})",
                       d.floorHalfSize, 0.5f * d.surfaceSize + d.railWidth);
  }
  if (0.5f * d.baselineLength > 0.5f * d.surfaceSize - d.pocketInset - radius) {
    return fmt::format("board dimension 'baselineLength' ({}) runs into the pockets", d.baselineLength);
  }
  if (d.baselineDistance + d.baselineWidth >= 0.5f * d.surfaceSize) {
    return "board dimensions 'baselineDistance' and 'baselineWidth' put the baseline beyond the centre";
  }
  if (d.surfaceCells < 2 || d.surfaceCells > 64) {
    return fmt::format("board dimension 'surfaceCells' must lie in 2 to 64 (got {})", d.surfaceCells);
  }
  if (d.pocketSegments < 8 || d.pocketSegments > 256) {
    return fmt::format("board dimension 'pocketSegments' must lie in 8 to 256 (got {})", d.pocketSegments);
  }
  if (d.surfaceSize / static_cast<float>(d.surfaceCells) < 2.0f * radius) {
    return "board dimension 'surfaceCells' makes grid cells smaller than a pocket";
  }
  return {};
}

namespace {

// ---- 2. Delaunay triangulation ------------------------------------------------------------------

using Point = glm::dvec2;
using Triangle = std::array<int, 3>;

struct Circumcircle {
  Point centre;
  double radius2;
};

Circumcircle CircleOf(const Point& a, const Point& b, const Point& c) {
  const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  const double a2 = a.x * a.x + a.y * a.y;
  const double b2 = b.x * b.x + b.y * b.y;
  const double c2 = c.x * c.x + c.y * c.y;
  const Point centre{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                     (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
  const Point offset = a - centre;
  return Circumcircle{centre, offset.x * offset.x + offset.y * offset.y};
}

// Bowyer-Watson: add the points one by one, re-triangulating the cavity of triangles whose
// circumcircle holds the new point. Points on a circumcircle leave it alone, so the square cells of
// a grid split along one diagonal.
std::vector<Triangle> Triangulate(const std::vector<Point>& input) {
  std::vector<Point> points = input;
  Point low = points.front();
  Point high = points.front();
  for (const Point& p : points) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const Point centre = 0.5 * (low + high);
  const double reach = 100.0 * std::max(high.x - low.x, high.y - low.y);
  const int first = static_cast<int>(points.size());
  points.push_back(centre + Point{-reach, -reach});
  points.push_back(centre + Point{reach, -reach});
  points.push_back(centre + Point{0.0, reach});

  struct Live {
    Triangle corners;
    Circumcircle circle;
  };
  std::vector<Live> triangles;
  triangles.push_back(
      {{first, first + 1, first + 2}, CircleOf(points[first], points[first + 1], points[first + 2])});
  std::vector<std::pair<int, int>> cavity;
  for (int index = 0; index < first; ++index) {
    const Point& p = points[static_cast<std::size_t>(index)];
    cavity.clear();
    std::vector<Live> kept;
    kept.reserve(triangles.size() + 4);
    for (const Live& t : triangles) {
      const Point offset = p - t.circle.centre;
      if (offset.x * offset.x + offset.y * offset.y < t.circle.radius2 * (1.0 - 1e-12)) {
        for (int e = 0; e < 3; ++e) {
          cavity.emplace_back(t.corners[static_cast<std::size_t>(e)],
                              t.corners[static_cast<std::size_t>((e + 1) % 3)]);
        }
      } else {
        kept.push_back(t);
      }
    }
    // The cavity's outline: edges that belong to one removed triangle only.
    std::map<std::pair<int, int>, int> count;
    for (const auto& [a, b] : cavity) {
      ++count[{std::min(a, b), std::max(a, b)}];
    }
    for (const auto& [a, b] : cavity) {
      if (count[{std::min(a, b), std::max(a, b)}] == 1) {
        kept.push_back(
            {{a, b, index},
             CircleOf(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)], p)});
      }
    }
    triangles = std::move(kept);
  }
  std::vector<Triangle> result;
  for (const Live& t : triangles) {
    if (t.corners[0] < first && t.corners[1] < first && t.corners[2] < first) {
      result.push_back(t.corners);
    }
  }
  return result;
}

// ---- 3. The playing surface ---------------------------------------------------------------------

struct Hole {
  Point centre;
  double radius;
};

double DistanceToHoles(const Point& p, const std::vector<Hole>& holes) {
  double best = 1e30;
  for (const Hole& hole : holes) {
    best = std::min(best, glm::length(p - hole.centre) - hole.radius);
  }
  return best;
}

BoardMesh BuildSurface(const BoardDimensions& d, const std::vector<Hole>& holes) {
  const double half = 0.5 * d.surfaceSize;
  const double cell = d.surfaceSize / d.surfaceCells;
  const double radius = holes.front().radius;
  const double rimSpacing = 2.0 * kPi * radius / d.pocketSegments;
  std::vector<Point> points;
  const auto onSurface = [half](const Point& p, double margin) {
    return std::abs(p.x) <= half - margin && std::abs(p.y) <= half - margin;
  };

  // Point spacing grows with the distance from the nearest rim, from the rim's own (one pocket
  // segment) by half the distance, up to the coarse grid's. Rings around each hole follow it, each
  // about a near-equilateral triangle's height beyond the last; the border near a hole gets points
  // at the same spacing; the grid keeps clear of the graded zone.
  const double growth = 0.5;
  const auto spacingAt = [&](double fromRim) { return std::min(0.7 * cell, rimSpacing + growth * fromRim); };
  struct Ring {
    double radius;
    double spacing;
  };
  std::vector<Ring> rings{{radius, rimSpacing}};
  while (rings.back().spacing < 0.7 * cell) {
    const double fromRim = rings.back().radius - radius;
    const double step = 0.87 * spacingAt(fromRim + 0.5 * rings.back().spacing);
    rings.push_back({rings.back().radius + step, spacingAt(fromRim + step)});
  }
  const double gradedZone = rings.back().radius - radius;
  const double gridKeepOut = gradedZone + 0.6 * cell;

  for (int row = 0; row <= d.surfaceCells; ++row) {
    for (int col = 0; col <= d.surfaceCells; ++col) {
      const Point p{-half + col * cell, -half + row * cell};
      if (DistanceToHoles(p, holes) > gridKeepOut) {
        points.push_back(p);
      }
    }
  }
  for (const Hole& hole : holes) {
    for (std::size_t r = 0; r < rings.size(); ++r) {
      const Ring& ring = rings[r];
      const int count = std::max(8, static_cast<int>(std::lround(2.0 * kPi * ring.radius / ring.spacing)));
      for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * kPi * (i + 0.5 * static_cast<double>(r % 2)) / count;
        const Point p = hole.centre + ring.radius * Point{std::cos(angle), std::sin(angle)};
        // The rim lies exactly where it is; inner rings keep clear of the border, which gets its own
        // points below.
        if (onSurface(p, r == 0 ? 1e-9 : 0.45 * ring.spacing)) {
          points.push_back(p);
        }
      }
    }
    // Along the two sides the hole cuts: from the rim's end outward, at the graded spacing, until
    // the grid's own border points take over.
    const double inset = half - std::abs(hole.centre.x);
    const double sx = hole.centre.x > 0 ? 1.0 : -1.0;
    const double sy = hole.centre.y > 0 ? 1.0 : -1.0;
    const double rimEnd = std::sqrt(radius * radius - inset * inset);
    for (double along = rimEnd;;) {
      const Point alongX{hole.centre.x - sx * along, sy * half};
      const double fromRim = DistanceToHoles(alongX, holes);
      if (fromRim > gridKeepOut - 0.5 * cell) {
        break;
      }
      points.push_back(alongX);
      points.push_back({sx * half, hole.centre.y - sy * along});
      along += spacingAt(fromRim);
    }
  }
  // Border points of the grid between the pockets come with the grid; drop near-duplicates.
  std::vector<Point> unique;
  for (const Point& p : points) {
    const bool duplicate =
        std::any_of(unique.begin(), unique.end(), [&](const Point& q) { return glm::length(p - q) < 1e-6; });
    if (!duplicate) {
      unique.push_back(p);
    }
  }

  BoardMesh mesh;
  for (const Point& p : unique) {
    mesh.vertices.push_back({static_cast<float>(p.x), d.surfaceTop, static_cast<float>(p.y)});
  }
  for (Triangle t : Triangulate(unique)) {
    const Point& a = unique[static_cast<std::size_t>(t[0])];
    const Point& b = unique[static_cast<std::size_t>(t[1])];
    const Point& c = unique[static_cast<std::size_t>(t[2])];
    const Point centroid = (a + b + c) / 3.0;
    if (DistanceToHoles(centroid, holes) < 0.0) {
      continue;  // inside a pocket
    }
    // Counter-clockwise seen from above (+y): in the (x, z) plane that is a negative turn.
    const double turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(turn) < 1e-12) {
      continue;
    }
    if (turn > 0) {
      std::swap(t[1], t[2]);
    }
    for (int corner : t) {
      mesh.indices.push_back(static_cast<std::uint32_t>(corner));
    }
  }
  return mesh;
}

// ---- 4. Rails, pockets, bottom and floor ----------------------------------------------------------

BoardPocket BuildPocket(const BoardDimensions& d, float sx, float sz) {
  const float half = 0.5f * d.surfaceSize;
  const float radius = 0.5f * d.pocketDiameter;
  const float bottomTop = d.surfaceTop - d.pocketDepth;
  BoardPocket pocket;
  pocket.centre = {sx * (half - d.pocketInset), d.surfaceTop, sz * (half - d.pocketInset)};

  const float wallTop = d.surfaceTop - kWallGap;
  // The walls reach down through the bottom, so a piece pressed a little into the bottom still
  // meets them.
  const float wallBottom = bottomTop - kBottomThickness;
  const float wallHalfHeight = 0.5f * (wallTop - wallBottom);
  const float tangentHalf =
      radius * static_cast<float>(std::tan(kPi / kWallSegments)) + 0.5f * kWallThickness;
  for (int i = 0; i < kWallSegments; ++i) {
    const float angle = static_cast<float>(2.0 * kPi * (i + 0.5) / kWallSegments);
    const glm::vec3 outward{std::cos(angle), 0.0f, std::sin(angle)};
    BoardBox wall;
    wall.centre = pocket.centre + outward * (radius + 0.5f * kWallThickness);
    wall.centre.y = wallBottom + wallHalfHeight;
    // Local z points outward: a turn about y takes +z toward +x.
    wall.yaw = 0.5f * static_cast<float>(kPi) - angle;
    wall.halfExtents = {tangentHalf, wallHalfHeight, 0.5f * kWallThickness};
    pocket.walls.push_back(wall);
  }

  // The rail faces behind the hole: from the corner to where the hole ends along each side. The
  // stretch along the z-facing rail also covers the frame's corner.
  const float zone = d.pocketInset + radius;
  const float railCentreY = d.surfaceTop + 0.5f * (d.railHeight - d.railDepth);
  const float railHalfHeight = 0.5f * (d.railHeight + d.railDepth);
  const float alongZRail = 0.5f * (zone + d.railWidth);
  pocket.backs[0] =
      BoardBox{{sx * (half + d.railWidth - alongZRail), railCentreY, sz * (half + 0.5f * d.railWidth)},
               {alongZRail, railHalfHeight, 0.5f * d.railWidth}};
  pocket.backs[1] = BoardBox{{sx * (half + 0.5f * d.railWidth), railCentreY, sz * (half - 0.5f * zone)},
                             {0.5f * d.railWidth, railHalfHeight, 0.5f * zone}};

  pocket.sensor = BoardBox{{pocket.centre.x, bottomTop - 0.5f * kSensorThickness, pocket.centre.z},
                           {radius, 0.5f * kSensorThickness, radius}};
  return pocket;
}

}  // namespace

// ---- 5. Assembly ----------------------------------------------------------------------------------

BoardGeometryResult BuildBoardGeometry(const BoardDimensions& d) {
  BoardGeometryResult result;
  result.error = CheckBoardDimensions(d);
  if (!result.Ok()) {
    return result;
  }
  BoardGeometry& g = result.geometry;
  const float half = 0.5f * d.surfaceSize;
  const float radius = 0.5f * d.pocketDiameter;
  const float signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<Hole> holes;
  for (int i = 0; i < 4; ++i) {
    g.pockets[static_cast<std::size_t>(i)] = BuildPocket(d, signs[i][0], signs[i][1]);
    const glm::vec3& c = g.pockets[static_cast<std::size_t>(i)].centre;
    holes.push_back({{c.x, c.z}, radius});
  }
  g.surface = BuildSurface(d, holes);

  // Rails between the pockets' stretches of rail face.
  const float zone = d.pocketInset + radius;
  const float railCentreY = d.surfaceTop + 0.5f * (d.railHeight - d.railDepth);
  const float railHalfHeight = 0.5f * (d.railHeight + d.railDepth);
  const float railHalfLength = half - zone;
  const float railOffset = half + 0.5f * d.railWidth;
  g.rails[0] = BoardBox{{0, railCentreY, -railOffset}, {railHalfLength, railHalfHeight, 0.5f * d.railWidth}};
  g.rails[1] = BoardBox{{0, railCentreY, railOffset}, {railHalfLength, railHalfHeight, 0.5f * d.railWidth}};
  g.rails[2] = BoardBox{{-railOffset, railCentreY, 0}, {0.5f * d.railWidth, railHalfHeight, railHalfLength}};
  g.rails[3] = BoardBox{{railOffset, railCentreY, 0}, {0.5f * d.railWidth, railHalfHeight, railHalfLength}};

  const float bottomTop = d.surfaceTop - d.pocketDepth;
  g.bottom = BoardBox{{0, bottomTop - 0.5f * kBottomThickness, 0},
                      {half + d.railWidth, 0.5f * kBottomThickness, half + d.railWidth}};
  g.floor = BoardBox{{0, d.floorTop - 0.5f, 0}, {d.floorHalfSize, 0.5f, d.floorHalfSize}};
  // The walls stand on the floor just outside its edges and reach down to its bottom, a unit thick
  // (a piece at the hardest stroke's speed moves 0.24 in a sub-step); the ±x walls run past the
  // ±z walls' ends, so the room has no gap at its corners.
  const float wallHalfHeight = 0.5f * (kRoomWallHeight + 1.0f);
  const float wallCentreY = d.floorTop - 1.0f + wallHalfHeight;
  const float wallOffset = d.floorHalfSize + 0.5f;
  g.roomWalls[0] = BoardBox{{0, wallCentreY, -wallOffset}, {d.floorHalfSize, wallHalfHeight, 0.5f}};
  g.roomWalls[1] = BoardBox{{0, wallCentreY, wallOffset}, {d.floorHalfSize, wallHalfHeight, 0.5f}};
  g.roomWalls[2] = BoardBox{{-wallOffset, wallCentreY, 0}, {0.5f, wallHalfHeight, d.floorHalfSize + 1.0f}};
  g.roomWalls[3] = BoardBox{{wallOffset, wallCentreY, 0}, {0.5f, wallHalfHeight, d.floorHalfSize + 1.0f}};

  const float endX = 0.5f * (d.baselineLength - d.baselineWidth);
  const float offset = d.BaselineOffset();
  const float rest = d.RestHeight();
  g.playerBaselineEnds = {glm::vec3{-endX, rest, -offset}, glm::vec3{endX, rest, -offset}};
  g.opponentBaselineEnds = {glm::vec3{-endX, rest, offset}, glm::vec3{endX, rest, offset}};
  g.playerSpot = {0, rest, -offset};
  g.opponentSpot = {0, rest, offset};
  return result;
}

}  // namespace content
