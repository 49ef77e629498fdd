#include "content/visuals/piece_textures.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/visuals/angles.hpp"
#include "content/visuals/canvas.hpp"

namespace content::visuals {

namespace {

/// Fills the canvas with the colour and adds concentric grooves, as a turned piece has.
void PaintTurnedFace(Canvas& canvas, glm::vec3 colour, float grooveStrength) {
  const float centre = 0.5f * static_cast<float>(canvas.Width());
  // The grooves' shade by distance from the centre (in picture radii, up to the corners).
  constexpr int kSteps = 1024;
  std::vector<float> shade(kSteps + 1);
  for (int i = 0; i <= kSteps; ++i) {
    const float r = 1.5f * static_cast<float>(i) / kSteps;
    shade[static_cast<size_t>(i)] = 1.0f - grooveStrength * (0.5f + 0.5f * std::cos(r * 90.0f));
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const float r = glm::length(glm::vec2(static_cast<float>(x) + 0.5f - centre,
                                            static_cast<float>(y) + 0.5f - centre)) /
                      centre;
      canvas.At(x, y) =
          glm::vec4(colour * shade[static_cast<size_t>(std::min(r / 1.5f, 1.0f) * kSteps)], 1.0f);
    }
  }
}

std::vector<glm::vec2> Star(glm::vec2 centre, int points, float outer, float inner) {
  std::vector<glm::vec2> star;
  for (int i = 0; i < 2 * points; ++i) {
    // The first point upward (the picture's −y).
    const float a = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    star.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return star;
}

float RoundedBoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p - centre) - (half - radius);
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

/// Relative luminance of an sRGB colour, 0 black to 1 white.
float Luminance(glm::vec3 srgb) {
  const auto linear = [](float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(srgb.r) + 0.7152f * linear(srgb.g) + 0.0722f * linear(srgb.b);
}

}  // namespace

glm::vec3 StrikerRimColour(const StrikerLook& look) {
  // Against the base: a light striker gets a deep tone of its accent, a dark one a light tone.
  if (Luminance(look.baseColour) > 0.18f)
    return look.accentColour * 0.42f;
  return glm::mix(look.accentColour, glm::vec3(1.0f), 0.25f);
}

platform::render::ImageRgba PaintStrikerFace(const StrikerLook& look, int size) {
  Canvas canvas(size, size);
  PaintTurnedFace(canvas, look.baseColour, 0.02f);
  const float s = static_cast<float>(size);
  const glm::vec2 c{0.5f * s};
  const float design = kFaceDesignRadius * s;
  const glm::vec4 accent = Opaque(look.accentColour);
  switch (look.pattern) {
    case StrikerPattern::kPlain:
      canvas.StrokeCircle(c, 0.72f * design, 0.03f * s, Opaque(StrikerRimColour(look)));
      canvas.StrokeCircle(c, 0.6f * design, 0.02f * s, accent);
      break;
    case StrikerPattern::kRings:
      for (float r : {0.95f, 0.68f, 0.41f})
        canvas.StrokeCircle(c, r * design, 0.06f * s, accent);
      canvas.FillCircle(c, 0.13f * design, accent);
      break;
    case StrikerPattern::kStar:
      canvas.StrokeCircle(c, 0.95f * design, 0.03f * s, accent);
      canvas.FillPolygon(Star(c, 5, 0.82f * design, 0.34f * design), accent);
      break;
    case StrikerPattern::kStripes: {
      // Three bands across the disc, clipped to the design's circle.
      for (float offset : {-0.5f, 0.0f, 0.5f}) {
        const float middle = offset * design;
        canvas.Fill(c - design, c + design, accent, [=](glm::vec2 p) {
          const glm::vec2 q = p - c;
          return std::max(std::abs(q.y - middle) - 0.14f * design, glm::length(q) - design);
        });
      }
      break;
    }
    case StrikerPattern::kFlower: {
      for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
        const glm::vec2 along{std::cos(a), std::sin(a)};
        const glm::vec2 petal = c + along * (0.5f * design);
        // An ellipse along the petal's direction.
        canvas.Fill(petal - design * 0.5f, petal + design * 0.5f, accent, [=](glm::vec2 p) {
          const glm::vec2 q = p - petal;
          const glm::vec2 local{glm::dot(q, along) / (0.42f * design),
                                glm::dot(q, glm::vec2(-along.y, along.x)) / (0.2f * design)};
          return (glm::length(local) - 1.0f) * 0.2f * design;
        });
      }
      canvas.FillCircle(c, 0.18f * design, Opaque(look.baseColour));
      canvas.FillCircle(c, 0.12f * design, accent);
      break;
    }
  }
  // The rim: a band of its own colour round the edge, which the bevel and the side wear too, set
  // off from the face by a fine line of the base colour.
  const glm::vec4 rim = Opaque(StrikerRimColour(look));
  canvas.Fill(glm::vec2(0.0f), glm::vec2(s), rim,
              [=](glm::vec2 p) { return kStrikerRimRadius * s - glm::length(p - c); });
  canvas.StrokeCircle(c, kStrikerRimRadius * s + 0.006f * s, 0.01f * s, Opaque(look.baseColour));
  return canvas.ToImage();
}

platform::render::ImageRgba PaintPuckFace(const PuckLook& look, RingStyle rings, int size) {
  Canvas canvas(size, size);
  PaintTurnedFace(canvas, look.colour, 0.035f);
  const float s = static_cast<float>(size);
  const glm::vec2 c{0.5f * s};
  const float design = kFaceDesignRadius * s;
  const glm::vec4 ring = Opaque(look.ringColour);
  switch (rings) {
    case RingStyle::kNone:
      break;
    case RingStyle::kSingle:
      canvas.StrokeCircle(c, 0.62f * design, 0.09f * s, ring);
      break;
    case RingStyle::kDouble:
      canvas.StrokeCircle(c, 0.88f * design, 0.05f * s, ring);
      canvas.StrokeCircle(c, 0.52f * design, 0.05f * s, ring);
      break;
  }
  // A small turned dimple at the centre.
  canvas.StrokeCircle(c, 0.08f * design, 0.012f * s, Opaque(look.colour * 0.8f));
  return canvas.ToImage();
}

platform::render::ImageRgba MakeRoundSprite(const platform::render::ImageRgba& face, int size) {
  Canvas canvas(size, size);
  const float s = static_cast<float>(size);
  const float radius = 0.5f * s - 1.0f;
  const glm::vec2 c{0.5f * s};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float r = glm::length(p - c);
      const float cover = glm::clamp(radius - r + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f)
        continue;
      // The face seen straight on, nearest texel.
      const int fx =
          std::clamp(static_cast<int>(p.x / s * static_cast<float>(face.width)), 0, face.width - 1);
      const int fy =
          std::clamp(static_cast<int>(p.y / s * static_cast<float>(face.height)), 0, face.height - 1);
      const size_t at =
          (static_cast<size_t>(fy) * static_cast<size_t>(face.width) + static_cast<size_t>(fx)) * 4u;
      glm::vec3 colour{face.pixels[at] / 255.0f, face.pixels[at + 1] / 255.0f, face.pixels[at + 2] / 255.0f};
      // The bevel: darker toward the rim, lit from the top left.
      const float rim = glm::clamp((r / radius - 0.86f) / 0.14f, 0.0f, 1.0f);
      const glm::vec2 toward = (p - c) / std::max(r, 1.0f);
      const float facing = glm::dot(toward, glm::normalize(glm::vec2(-1.0f, -1.0f)));
      colour *= 1.0f - 0.35f * rim * rim + 0.25f * rim * facing;
      const float highlight = std::exp(-glm::dot(p - (c - 0.28f * s), p - (c - 0.28f * s)) / (0.02f * s * s));
      colour = glm::mix(colour, glm::vec3(1.0f), 0.22f * highlight);
      canvas.At(x, y) = glm::vec4(glm::clamp(colour, 0.0f, 1.0f), cover);
    }
  }
  return canvas.ToImage();
}

platform::render::ImageRgba PaintUiRound(int size) {
  Canvas canvas(size, size, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  const float s = static_cast<float>(size);
  canvas.FillCircle(glm::vec2(0.5f * s), 0.5f * s - 1.0f, glm::vec4(1.0f));
  return canvas.ToImage();
}

platform::render::ImageRgba PaintUiPanel(int size) {
  Canvas canvas(size, size, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  const float s = static_cast<float>(size);
  const glm::vec2 c{0.5f * s};
  canvas.Fill(glm::vec2(0.0f), glm::vec2(s), glm::vec4(1.0f),
              [=](glm::vec2 p) { return RoundedBoxDistance(p, c, glm::vec2(0.5f * s - 1.0f), 0.2f * s); });
  return canvas.ToImage();
}

platform::render::ImageRgba PaintUiButton(int size) {
  Canvas canvas(size, size, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  const float s = static_cast<float>(size);
  const glm::vec2 c{0.5f * s};
  for (int y = 0; y < size; ++y) {
    // Lighter at the top, a little shaded toward the bottom edge.
    const float shade = 1.0f - 0.22f * static_cast<float>(y) / s;
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float cover =
          glm::clamp(0.5f - RoundedBoxDistance(p, c, glm::vec2(0.5f * s - 1.0f), 0.3f * s), 0.0f, 1.0f);
      canvas.At(x, y) = glm::vec4(glm::vec3(shade), cover);
    }
  }
  return canvas.ToImage();
}

platform::render::ImageRgba PaintUiHand(int width) {
  const float w = static_cast<float>(width);
  const int height = static_cast<int>(std::lround(1.25f * w));
  Canvas canvas(width, height, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  // In units of a 128-pixel-wide picture: the raised index finger, three curled fingers and the
  // thumb as round-ended bars, and the palm as a rounded box.
  const float u = w / 128.0f;
  struct Bar {
    glm::vec2 a;
    glm::vec2 b;
    float width;
  };
  const Bar bars[] = {
      {{64.0f, 17.0f}, {64.0f, 92.0f}, 24.0f},     // index finger, its tip 5 from the top
      {{86.0f, 78.0f}, {86.0f, 100.0f}, 22.0f},    // middle finger, curled
      {{104.0f, 84.0f}, {104.0f, 104.0f}, 20.0f},  // ring finger
      {{119.0f, 92.0f}, {119.0f, 108.0f}, 16.0f},  // little finger
      {{40.0f, 120.0f}, {20.0f, 96.0f}, 22.0f},    // thumb
  };
  const glm::vec2 palmCentre = glm::vec2(80.0f, 124.0f) * u;
  const glm::vec2 palmHalf = glm::vec2(42.0f, 30.0f) * u;
  const glm::vec4 outline{0.12f, 0.1f, 0.1f, 1.0f};
  const glm::vec4 glove{0.98f, 0.96f, 0.92f, 1.0f};
  const float edge = 5.0f * u;
  for (const auto& [colour, grow] : {std::pair{outline, edge}, std::pair{glove, 0.0f}}) {
    const glm::vec2 half = palmHalf + glm::vec2(grow);
    canvas.Fill(palmCentre - half, palmCentre + half, colour,
                [=](glm::vec2 p) { return RoundedBoxDistance(p, palmCentre, half, 14.0f * u + grow); });
    for (const Bar& bar : bars)
      canvas.StrokeSegment(bar.a * u, bar.b * u, bar.width * u + 2.0f * grow, colour);
  }
  // The creases between the curled fingers, so the fist reads as one.
  for (const float x : {75.0f, 95.0f, 112.0f})
    canvas.StrokeSegment(glm::vec2(x, 96.0f) * u, glm::vec2(x, 108.0f) * u, 2.0f * u, outline);
  return canvas.ToImage();
}

}  // namespace content::visuals
