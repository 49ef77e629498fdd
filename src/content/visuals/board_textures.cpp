// Sections: the surface's wood · the printed markings · the centre designs · frame, net and floor.

#include "content/visuals/board_textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/visuals/angles.hpp"
#include "content/visuals/canvas.hpp"
#include "content/visuals/noise.hpp"

namespace content::visuals {

namespace {

/// Bilinear samples of a coarse grid, for noise too costly to evaluate at every pixel.
class CoarseField {
 public:
  /// `value(x, y)` at each grid point, x in 0..cellsX and y in 0..cellsY.
  template <class Value>
  CoarseField(int cellsX, int cellsY, Value value)
      : cellsX_(cellsX), cellsY_(cellsY), values_(static_cast<size_t>((cellsX + 1) * (cellsY + 1))) {
    for (int y = 0; y <= cellsY; ++y) {
      for (int x = 0; x <= cellsX; ++x)
        values_[Index(x, y)] = value(static_cast<float>(x), static_cast<float>(y));
    }
  }
  /// The field at (x, y) in grid units.
  [[nodiscard]] float At(float x, float y) const {
    x = glm::clamp(x, 0.0f, static_cast<float>(cellsX_) - 1e-3f);
    y = glm::clamp(y, 0.0f, static_cast<float>(cellsY_) - 1e-3f);
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const float tx = x - static_cast<float>(x0);
    const float ty = y - static_cast<float>(y0);
    const float top = glm::mix(values_[Index(x0, y0)], values_[Index(x0 + 1, y0)], tx);
    const float bottom = glm::mix(values_[Index(x0, y0 + 1)], values_[Index(x0 + 1, y0 + 1)], tx);
    return glm::mix(top, bottom, ty);
  }

 private:
  [[nodiscard]] size_t Index(int x, int y) const { return static_cast<size_t>(y * (cellsX_ + 1) + x); }
  int cellsX_;
  int cellsY_;
  std::vector<float> values_;
};

// ---- The surface's wood ---------------------------------------------------------------------------

/// Light plywood: fine late-wood lines about `spacing` cm apart running along x, drifting in long
/// gentle curves, each line of its own strength, with faint fibres and broad changes of tone.
/// `strength` 0..1 scales all of it.
void PaintSurfaceWood(Canvas& canvas, const BoardLook& look, float pixelsPerCm, uint32_t seed) {
  const Noise noise(seed);
  const int size = canvas.Width();
  const float sizeCm = static_cast<float>(size) / pixelsPerCm;
  constexpr int kCells = 96;
  const float cellCm = sizeCm / kCells;
  // How far (cm) a grain line strays from straight, and the tone's slow swell (0..1).
  const CoarseField warp(kCells, kCells, [&](float x, float y) {
    const float xCm = x * cellCm;
    const float yCm = y * cellCm;
    return 4.0f * (noise.Fractal(xCm / 35.0f, yCm / 12.0f, 3) - 0.5f) +
           0.35f * (noise.Smooth(xCm / 5.0f + 50.0f, yCm / 2.0f) - 0.5f);
  });
  const CoarseField tone(kCells, kCells, [&](float x, float y) {
    return noise.Fractal(x * cellCm / 20.0f + 37.0f, y * cellCm / 6.0f, 2);
  });
  // Fibres: streaks about 12 pixels long and one across, sampled every 6 pixels along.
  constexpr int kFibreStep = 6;
  const CoarseField fibres(size / kFibreStep + 1, size,
                           [&](float x, float y) { return noise.Smooth(x * kFibreStep * 0.08f, y * 1.3f); });
  // A ring's darkness by where a pixel falls in it (0..1): a thin dark line at the start of each
  // ring, fading into the next, late wood then early.
  constexpr int kProfile = 256;
  std::array<float, kProfile + 1> profile{};
  for (int i = 0; i <= kProfile; ++i) {
    const float ring = static_cast<float>(i) / kProfile;
    profile[static_cast<size_t>(i)] = std::exp(-ring * 9.0f) + 0.35f * std::exp(-(1.0f - ring) * 20.0f);
  }
  const float spacing = std::max(look.grainSpacing, 0.1f);
  const float strength = glm::clamp(look.grainStrength, 0.0f, 1.0f);
  // Each line's own strength (some bold, some barely there), by its index across the picture.
  const int lines = static_cast<int>(sizeCm / spacing) + 8;
  std::vector<float> weights(static_cast<size_t>(lines + 8));
  for (size_t i = 0; i < weights.size(); ++i)
    weights[i] = 0.3f + 0.7f * noise.Lattice(static_cast<int>(i) - 4, 11);
  const glm::vec3 base = look.surfaceColour;
  const float cellsPerPixel = 1.0f / (pixelsPerCm * cellCm);
  for (int y = 0; y < size; ++y) {
    const float yCm = (static_cast<float>(y) + 0.5f) / pixelsPerCm;
    const float fy = (static_cast<float>(y) + 0.5f) * cellsPerPixel;
    for (int x = 0; x < size; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) * cellsPerPixel;
      const float phase = (yCm + warp.At(fx, fy)) / spacing;
      const float ringIndex = std::floor(phase);
      const float ring = phase - ringIndex;
      const auto lineIndex = static_cast<size_t>(std::clamp(static_cast<int>(ringIndex) + 4, 0, lines + 7));
      const float line = profile[static_cast<size_t>(ring * kProfile)] * weights[lineIndex];
      const float fibre = fibres.At(static_cast<float>(x) / kFibreStep, static_cast<float>(y));
      const float darkness = strength * (0.26f * line + 0.07f * fibre + 0.14f * (tone.At(fx, fy) - 0.5f));
      canvas.At(x, y) = glm::vec4(base * (1.0f - darkness), 1.0f);
    }
  }
}

// ---- The printed markings -------------------------------------------------------------------------

/// Draws in the board's centimetres (origin at the centre, x to the player's right, z toward the
/// opponent) onto the picture's pixels.
struct Marker {
  Canvas& canvas;
  float halfCm;
  float pixelsPerCm;

  [[nodiscard]] glm::vec2 Px(glm::vec2 cm) const {
    return {(cm.x + halfCm) * pixelsPerCm, (halfCm - cm.y) * pixelsPerCm};
  }
  [[nodiscard]] float Len(float cm) const { return cm * pixelsPerCm; }

  void Segment(glm::vec2 a, glm::vec2 b, float width, glm::vec3 colour) const {
    canvas.StrokeSegment(Px(a), Px(b), Len(width), Opaque(colour));
  }
  void Disc(glm::vec2 centre, float radius, glm::vec3 colour, float alpha = 1.0f) const {
    canvas.FillCircle(Px(centre), Len(radius), {colour, alpha});
  }
  void Ring(glm::vec2 centre, float radius, float width, glm::vec3 colour) const {
    canvas.StrokeCircle(Px(centre), Len(radius), Len(width), Opaque(colour));
  }
  /// An arc from the direction `start` (radians, in the board's x-z axes) turning `sweep` toward +z.
  void Arc(glm::vec2 centre, float radius, float start, float sweep, float width, glm::vec3 colour) const {
    // The picture's y runs against z, so a turn toward +z is a turn toward −y there.
    canvas.StrokeArc(Px(centre), Len(radius), -(start + sweep), sweep, Len(width), Opaque(colour));
  }
  void Polygon(const std::vector<glm::vec2>& cm, glm::vec3 colour, float alpha = 1.0f) const {
    canvas.FillPolygon(Pxs(cm), {colour, alpha});
  }
  void Outline(const std::vector<glm::vec2>& cm, float width, glm::vec3 colour) const {
    canvas.StrokePolygon(Pxs(cm), Len(width), Opaque(colour));
  }
  [[nodiscard]] std::vector<glm::vec2> Pxs(const std::vector<glm::vec2>& cm) const {
    std::vector<glm::vec2> points;
    points.reserve(cm.size());
    for (const glm::vec2& p : cm)
      points.push_back(Px(p));
    return points;
  }
};

/// A quarter turn of the board: side 0 is the player's (−z), then the left (−x), the opponent's, the right.
glm::vec2 Turned(glm::vec2 p, int quarter) {
  for (int i = 0; i < quarter; ++i)
    p = {-p.y, p.x};
  return p;
}

void PaintBaselines(const Marker& m, const BoardLook& look, const BoardDimensions& d,
                    const BoardMarkings& k) {
  const float half = 0.5f * d.surfaceSize * kCentimetresPerWorldUnit;
  const float length = d.baselineLength * kCentimetresPerWorldUnit;
  const float width = d.baselineWidth * kCentimetresPerWorldUnit;
  const float outer = half - d.baselineDistance * kCentimetresPerWorldUnit;  // |z| of the outer edge
  const float line = k.lineWidth;
  const float endX = 0.5f * (length - width);
  const float circleZ = outer - 0.5f * width;
  for (int side = 0; side < 4; ++side) {
    // The lines' outer edges lie on the baseline's edges; the end circles touch both.
    for (float z : {outer - 0.5f * line, outer - width + 0.5f * line}) {
      m.Segment(Turned({-endX, -z}, side), Turned({endX, -z}, side), line, look.lineColour);
    }
    for (float x : {-endX, endX}) {
      const glm::vec2 centre = Turned({x, -circleZ}, side);
      m.Disc(centre, 0.5f * width - 0.5f * line, look.accentColour);
      m.Ring(centre, 0.5f * width - 0.5f * line, line, look.lineColour);
    }
  }
}

void PaintArrows(const Marker& m, const BoardLook& look, const BoardDimensions& d, const BoardMarkings& k) {
  const float half = 0.5f * d.surfaceSize * kCentimetresPerWorldUnit;
  const float inset = d.pocketInset * kCentimetresPerWorldUnit;
  const float pocketRadius = 0.5f * d.pocketDiameter * kCentimetresPerWorldUnit;
  const float pocketDistance = (half - inset) * std::sqrt(2.0f);
  const float headEnd = pocketDistance - pocketRadius - k.arrowFromPocket;
  const float innerEnd = headEnd - k.arrowLength;
  const float arcRadius = 0.5f * k.arrowArcDiameter;
  for (int corner = 0; corner < 4; ++corner) {
    const float angle = kPi * (0.25f + 0.5f * static_cast<float>(corner));
    const glm::vec2 along{std::cos(angle), std::sin(angle)};
    const glm::vec2 across{-along.y, along.x};
    const glm::vec2 tip = along * headEnd;
    const glm::vec2 headBase = along * (headEnd - k.arrowHeadLength);
    const glm::vec2 start = along * innerEnd;
    m.Segment(start, headBase + along * 0.3f, k.lineWidth, look.lineColour);
    const std::vector<glm::vec2> head{tip, headBase + across * (0.5f * k.arrowHeadWidth),
                                      along * (headEnd - 0.7f * k.arrowHeadLength),
                                      headBase - across * (0.5f * k.arrowHeadWidth)};
    m.Polygon(head, look.accentColour);
    m.Outline(head, 0.6f * k.lineWidth, look.lineColour);
    // The arc cups the arrow's inner end, open toward the pocket.
    const glm::vec2 arcCentre = start + along * arcRadius;
    m.Arc(arcCentre, arcRadius, angle + kPi * 0.25f, kPi * 1.5f, k.lineWidth, look.lineColour);
  }
}

/// A lip round each hole: a band of the frame's hardwood, edged by a fine line, so that the holes
/// read as round cut-outs rather than dark notches in the corners.
void PaintPocketRims(const Marker& m, const BoardLook& look, const BoardDimensions& d,
                     const BoardMarkings& k) {
  if (k.pocketRimWidth <= 0.0f)
    return;
  const float half = 0.5f * d.surfaceSize * kCentimetresPerWorldUnit;
  const float at = half - d.pocketInset * kCentimetresPerWorldUnit;
  const float radius = 0.5f * d.pocketDiameter * kCentimetresPerWorldUnit;
  const glm::vec3 lip = look.frameColour * 0.75f;
  const glm::vec3 edge = glm::mix(look.lineColour, look.frameColour, 0.25f);
  for (float x : {-at, at}) {
    for (float z : {-at, at}) {
      m.Ring({x, z}, radius + 0.5f * k.pocketRimWidth, k.pocketRimWidth + 0.1f, lip);
      m.Ring({x, z}, radius + k.pocketRimWidth + 0.08f, 0.16f, edge);
    }
  }
}

// ---- The centre designs ---------------------------------------------------------------------------

std::vector<glm::vec2> Star(int points, float outer, float inner, float turn) {
  std::vector<glm::vec2> star;
  for (int i = 0; i < 2 * points; ++i) {
    const float a = turn + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return star;
}

/// A petal along the direction `angle`, from radius `from` to `to`, `width` across at its widest
/// (at `widest`, 0..1 along it); `pointed` gives it a sharp tip.
std::vector<glm::vec2> Petal(float angle, float from, float to, float width, float widest, bool pointed) {
  const glm::vec2 along{std::cos(angle), std::sin(angle)};
  const glm::vec2 across{-along.y, along.x};
  std::vector<glm::vec2> side1;
  std::vector<glm::vec2> side2;
  constexpr int kSteps = 16;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    // Swells from the root to the widest point, then narrows to the tip (round or sharp).
    float w = t < widest ? std::sin(0.5f * kPi * t / widest)
                         : std::cos(0.5f * kPi * (t - widest) / (1.0f - widest));
    if (pointed && t > widest)
      w = 1.0f - (t - widest) / (1.0f - widest);
    const glm::vec2 centre = along * (from + (to - from) * t);
    side1.push_back(centre + across * (0.5f * width * w));
    side2.push_back(centre - across * (0.5f * width * w));
  }
  side1.insert(side1.end(), side2.rbegin(), side2.rend());
  return side1;
}

void PaintCentre(const Marker& m, const BoardLook& look, const BoardMarkings& k) {
  const glm::vec2 centre{0.0f};
  const float outer = 0.5f * k.centreCircleDiameter - 0.5f * k.lineWidth;
  const float inner = 0.5f * k.innerCircleDiameter - 0.5f * k.lineWidth;
  const float design = outer - 0.9f;  // the inlay keeps clear of the circle
  const glm::vec3 accent = look.accentColour;
  const glm::vec3 line = look.lineColour;
  const glm::vec3 paleAccent = glm::mix(accent, look.surfaceColour, 0.45f);
  switch (look.centreDesign) {
    case CentreDesign::kPlain:
      break;
    case CentreDesign::kRings:
      for (float r : {design, 0.72f * design, 0.46f * design})
        m.Ring(centre, r, 1.4f * k.lineWidth, accent);
      m.Ring(centre, 0.59f * design, 0.6f * k.lineWidth, line);
      break;
    case CentreDesign::kStar:
      m.Polygon(Star(8, design, 0.45f * design, 0.5f * kPi), accent);
      m.Outline(Star(8, design, 0.45f * design, 0.5f * kPi), 0.5f * k.lineWidth, line);
      m.Polygon(Star(8, 0.62f * design, 0.3f * design, 0.5f * kPi + kPi / 8.0f), paleAccent);
      break;
    case CentreDesign::kRose:
      for (int i = 0; i < 8; ++i) {
        const auto petal =
            Petal(kTurn * static_cast<float>(i) / 8.0f, inner, design, 0.42f * design, 0.6f, false);
        m.Polygon(petal, accent, 0.85f);
        m.Outline(petal, 0.5f * k.lineWidth, line);
      }
      for (int i = 0; i < 8; ++i) {
        const auto petal = Petal(kTurn * (static_cast<float>(i) + 0.5f) / 8.0f, inner, 0.62f * design,
                                 0.3f * design, 0.55f, false);
        m.Polygon(petal, paleAccent);
        m.Outline(petal, 0.4f * k.lineWidth, line);
      }
      break;
    case CentreDesign::kLotus:
      for (int i = 0; i < 8; ++i) {
        const auto petal =
            Petal(kTurn * (static_cast<float>(i) + 0.5f) / 8.0f, inner, design, 0.36f * design, 0.45f, true);
        m.Polygon(petal, paleAccent);
        m.Outline(petal, 0.4f * k.lineWidth, line);
      }
      for (int i = 0; i < 8; ++i) {
        const auto petal =
            Petal(kTurn * static_cast<float>(i) / 8.0f, inner, 0.8f * design, 0.34f * design, 0.45f, true);
        m.Polygon(petal, accent);
        m.Outline(petal, 0.5f * k.lineWidth, line);
      }
      break;
    case CentreDesign::kCompass:
      // Eight points, each split down its middle into a light and a dark half.
      for (int i = 0; i < 8; ++i) {
        const float a = kTurn * static_cast<float>(i) / 8.0f;
        const float reach = i % 2 == 0 ? design : 0.62f * design;
        const float width = i % 2 == 0 ? 0.2f * design : 0.15f * design;
        const glm::vec2 along{std::cos(a), std::sin(a)};
        const glm::vec2 across{-along.y, along.x};
        const glm::vec2 tip = along * reach;
        const glm::vec2 root = along * inner;
        m.Polygon({root, root + along * (0.25f * reach) + across * width, tip},
                  i % 2 == 0 ? accent : paleAccent);
        m.Polygon({root, tip, root + along * (0.25f * reach) - across * width}, line);
      }
      m.Ring(centre, 0.5f * design, 0.6f * k.lineWidth, line);
      break;
  }
  m.Ring(centre, outer, k.lineWidth, line);
  if (look.centreDesign != CentreDesign::kPlain)
    m.Disc(centre, inner, accent);
  m.Ring(centre, inner, k.lineWidth, line);
}

}  // namespace

glm::vec2 SurfaceUv(const BoardDimensions& dimensions, float x, float z) {
  const float half = 0.5f * dimensions.surfaceSize;
  return {(x + half) / dimensions.surfaceSize, (half - z) / dimensions.surfaceSize};
}

platform::render::ImageRgba PaintBoardSurface(const BoardSpec& board, const BoardDimensions& dimensions,
                                              int size, const BoardMarkings& markings) {
  Canvas canvas(size, size);
  const float sizeCm = dimensions.surfaceSize * kCentimetresPerWorldUnit;
  const float pixelsPerCm = static_cast<float>(size) / sizeCm;
  PaintSurfaceWood(canvas, board.look, pixelsPerCm, SeedOf(board.name.c_str(), 1));
  const Marker marker{canvas, 0.5f * sizeCm, pixelsPerCm};
  PaintBaselines(marker, board.look, dimensions, markings);
  PaintArrows(marker, board.look, dimensions, markings);
  PaintCentre(marker, board.look, markings);
  PaintPocketRims(marker, board.look, dimensions, markings);
  return canvas.ToImage();
}

// ---- Frame, net and floor -------------------------------------------------------------------------

platform::render::ImageRgba PaintFrameWood(const BoardLook& look, uint32_t seed, int size) {
  Canvas canvas(size, size);
  const Noise noise(seed);
  // Whole numbers of grain lines and noise cells across the picture, so that it tiles; the noise
  // is sampled on grids that span the picture exactly, so their edges match too.
  constexpr int kLines = 40;
  constexpr int kWarpAlong = 2;  // noise cells along the grain: long, gentle sweeps
  constexpr int kWarpAcross = 6;
  constexpr int kGrid = 48;  // samples of the slow fields across the picture
  constexpr int kFibreStep = 4;
  const float lineSpacing = static_cast<float>(size) / kLines;
  const float toCells = 1.0f / kGrid;
  const CoarseField warp(kGrid, kGrid, [&](float x, float y) {
    return 2.5f * lineSpacing *
           (noise.Fractal(x * toCells * kWarpAlong, y * toCells * kWarpAcross, 3, kWarpAlong, kWarpAcross) -
            0.5f);
  });
  const CoarseField figure(kGrid, kGrid, [&](float x, float y) {
    return noise.Smooth(x * toCells * 3.0f + 11.0f, y * toCells * 12.0f, 3, 12) - 0.5f;
  });
  const CoarseField fibres(size / kFibreStep, size, [&](float x, float y) {
    return noise.Smooth(x * kFibreStep / 16.0f, y, size / 16, size);
  });
  const float pixelToGrid = static_cast<float>(kGrid) / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float gx = static_cast<float>(x) * pixelToGrid;
      const float gy = static_cast<float>(y) * pixelToGrid;
      const float phase = (static_cast<float>(y) + warp.At(gx, gy)) / lineSpacing;
      const float ringIndex = std::floor(phase);
      const float ring = phase - ringIndex;
      // Each line its own strength; the index wraps with the picture so that it tiles.
      const int wrapped = (static_cast<int>(ringIndex) % kLines + kLines) % kLines;
      const float weight = 0.35f + 0.65f * noise.Lattice(wrapped, 5);
      const float fade = 1.0f - ring * (1.0f - 0.2f * ring) * 1.25f;  // dark at the ring's start, fading
      const float fibre = fibres.At(static_cast<float>(x) / kFibreStep, static_cast<float>(y));
      const float darkness = 0.32f * weight * fade * fade + 0.12f * fibre + 0.24f * figure.At(gx, gy);
      canvas.At(x, y) = glm::vec4(look.frameColour * (1.0f - darkness), 1.0f);
    }
  }
  return canvas.ToImage();
}

platform::render::ImageRgba PaintPocketNet(const BoardLook& look, int size) {
  // Down in the hole's shadow: the cords are drawn pale so the mesh shows against the dark gaps.
  const glm::vec3 cordColour = glm::mix(look.pocketNetColour, glm::vec3(0.95f, 0.93f, 0.88f), 0.75f);
  const glm::vec3 gap = look.pocketNetColour * 0.45f;
  Canvas canvas(size, size, Opaque(gap));
  // Strings on both diagonals, a whole number of meshes across so that it tiles.
  constexpr int kMeshes = 4;
  const float period = static_cast<float>(size) / kMeshes;
  const float cord = std::max(1.5f, period * 0.12f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      float best = 1e9f;
      for (float diagonal : {px + py, px - py + static_cast<float>(size)}) {
        const float along = diagonal / period;
        best = std::min(best, std::abs(along - std::round(along)) * period / std::sqrt(2.0f));
      }
      const float cover = glm::clamp(0.5f * cord - best + 0.5f, 0.0f, 1.0f);
      // Knots where strings cross catch a little more light.
      const float shade = 0.85f + 0.15f * cover;
      canvas.At(x, y) = glm::vec4(glm::mix(gap, cordColour * shade, cover), 1.0f);
    }
  }
  return canvas.ToImage();
}

platform::render::ImageRgba PaintRoomFloor(int size) {
  Canvas canvas(size, size);
  const Noise noise(0x600dF100U);
  constexpr int kPlanks = 8;  // across the picture, each its own tone and with its own joints
  const float plank = static_cast<float>(size) / kPlanks;
  const glm::vec3 oak{0.42f, 0.3f, 0.2f};
  for (int y = 0; y < size; ++y) {
    const int row = std::min(static_cast<int>(static_cast<float>(y) / plank), kPlanks - 1);
    const float inPlank = static_cast<float>(y) - static_cast<float>(row) * plank;
    const float jointAt = noise.Lattice(row, 7) * static_cast<float>(size);
    const float tone = 0.8f + 0.3f * noise.Lattice(row, 3);
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x);
      // Long streaks along the plank; x repeats with the picture, y is broken by the seams anyway.
      const float streak = noise.Smooth(fx / 64.0f, static_cast<float>(row), size / 64, 0);
      const float grain =
          noise.Smooth(fx / 32.0f, (static_cast<float>(y) + 6.0f * streak) / 3.0f, size / 32, 0);
      float shade = tone * (0.9f + 0.2f * grain);
      // Dark seams between planks and at each plank's joint.
      const float seam = std::min(inPlank, plank - inPlank);
      const float joint =
          std::abs(std::fmod(fx - jointAt + static_cast<float>(size), static_cast<float>(size)));
      if (seam < 1.5f || std::min(joint, static_cast<float>(size) - joint) < 1.5f)
        shade *= 0.45f;
      canvas.At(x, y) = glm::vec4(oak * shade, 1.0f);
    }
  }
  return canvas.ToImage();
}

}  // namespace content::visuals
