#include "content/visuals/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "content/visuals/angles.hpp"

namespace content::visuals {

namespace {

/// The smallest box holding all the points (at least one).
std::pair<glm::vec2, glm::vec2> Bounds(const std::vector<glm::vec2>& points) {
  glm::vec2 low = points.front();
  glm::vec2 high = points.front();
  for (const glm::vec2& p : points) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return {low, high};
}

}  // namespace

Canvas::Canvas(int width, int height, glm::vec4 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

void Canvas::FillCircle(glm::vec2 centre, float radius, glm::vec4 colour) {
  Fill(centre - radius, centre + radius, colour,
       [=](glm::vec2 p) { return glm::length(p - centre) - radius; });
}

void Canvas::StrokeCircle(glm::vec2 centre, float radius, float width, glm::vec4 colour) {
  const float reach = radius + 0.5f * width;
  Fill(centre - reach, centre + reach, colour,
       [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - 0.5f * width; });
}

void Canvas::StrokeSegment(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour) {
  const float half = 0.5f * width;
  Fill(glm::min(a, b) - half, glm::max(a, b) + half, colour,
       [=](glm::vec2 p) { return SegmentDistance(a, b, p) - half; });
}

void Canvas::StrokeArc(glm::vec2 centre, float radius, float startAngle, float sweep, float width,
                       glm::vec4 colour) {
  const float half = 0.5f * width;
  const float reach = radius + half;
  const glm::vec2 first = centre + radius * glm::vec2(std::cos(startAngle), std::sin(startAngle));
  const glm::vec2 last =
      centre + radius * glm::vec2(std::cos(startAngle + sweep), std::sin(startAngle + sweep));
  Fill(centre - reach, centre + reach, colour, [=](glm::vec2 p) {
    const glm::vec2 offset = p - centre;
    float along = std::atan2(offset.y, offset.x) - startAngle;
    along -= kTurn * std::floor(along / kTurn);
    if (along <= sweep)
      return std::abs(glm::length(offset) - radius) - half;
    return std::min(glm::length(p - first), glm::length(p - last)) - half;
  });
}

void Canvas::FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 colour) {
  if (points.size() < 3)
    return;
  const auto [low, high] = Bounds(points);
  Fill(low, high, colour, [&points](glm::vec2 p) { return PolygonDistance(points, p); });
}

void Canvas::StrokePolygon(const std::vector<glm::vec2>& points, float width, glm::vec4 colour) {
  if (points.size() < 2)
    return;
  const auto [low, high] = Bounds(points);
  const float half = 0.5f * width;
  Fill(low - half, high + half, colour,
       [&points, half](glm::vec2 p) { return std::abs(PolygonDistance(points, p)) - half; });
}

platform::render::ImageRgba Canvas::ToImage() const {
  platform::render::ImageRgba image;
  image.width = width_;
  image.height = height_;
  image.pixels.resize(pixels_.size() * 4u);
  static_assert(sizeof(glm::vec4) == 4 * sizeof(float), "a pixel is four packed floats");
  const float* from = &pixels_.front().x;
  uint8_t* to = image.pixels.data();
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const float v = std::min(std::max(from[i], 0.0f), 1.0f);
    to[i] = static_cast<uint8_t>(v * 255.0f + 0.5f);
  }
  return image;
}

float SegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  const glm::vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  const float t = length2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

float PolygonDistance(const std::vector<glm::vec2>& points, glm::vec2 p) {
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const glm::vec2 a = points[j];
    const glm::vec2 b = points[i];
    best = std::min(best, SegmentDistance(a, b, p));
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
      inside = !inside;
  }
  return inside ? -best : best;
}

}  // namespace content::visuals
