#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/mesh_data.hpp"

namespace content::visuals {

/// The colour with full alpha.
inline glm::vec4 Opaque(glm::vec3 colour) {
  return {colour, 1.0f};
}

/// A picture being painted: RGBA in 0..1 (sRGB, as the catalogue's colours are written), rows from
/// the top, with anti-aliased shapes. Coordinates are pixels; pixel (x, y) covers [x, x + 1) ×
/// [y, y + 1), so its centre is (x + 0.5, y + 0.5).
class Canvas {
 public:
  Canvas(int width, int height, glm::vec4 fill = glm::vec4(0.0f));

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] glm::vec4& At(int x, int y) { return pixels_[Index(x, y)]; }
  [[nodiscard]] const glm::vec4& At(int x, int y) const { return pixels_[Index(x, y)]; }

  /// Paints `colour` over every pixel by how much of it lies inside the shape whose signed distance
  /// (pixels, negative inside) `distance(point)` gives, within the box [low, high]. The colour's
  /// alpha scales the cover: 1 paints over, 0.5 half-blends. The distance must never exceed the
  /// true one (it may be less): far from the shape, the pixels it vouches for are skipped.
  template <class Distance>
  void Fill(glm::vec2 low, glm::vec2 high, glm::vec4 colour, Distance distance);

  void FillCircle(glm::vec2 centre, float radius, glm::vec4 colour);
  /// A ring of `width` pixels whose middle runs along the circle.
  void StrokeCircle(glm::vec2 centre, float radius, float width, glm::vec4 colour);
  /// A bar of `width` pixels from a to b with round ends.
  void StrokeSegment(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour);
  /// An arc of the circle from `startAngle` turning `sweep` radians (counter-clockwise in the
  /// picture's x-y axes, y downward), `width` pixels wide, with round ends.
  void StrokeArc(glm::vec2 centre, float radius, float startAngle, float sweep, float width,
                 glm::vec4 colour);
  /// A polygon (either winding, may be concave; even-odd filling).
  void FillPolygon(const std::vector<glm::vec2>& points, glm::vec4 colour);
  /// The polygon's outline, `width` pixels wide.
  void StrokePolygon(const std::vector<glm::vec2>& points, float width, glm::vec4 colour);

  /// The picture in 8 bits a channel.
  [[nodiscard]] platform::render::ImageRgba ToImage() const;

 private:
  [[nodiscard]] size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_;
  int height_;
  std::vector<glm::vec4> pixels_;
};

/// Signed distance from p to a polygon's outline (pixels): negative inside (even-odd).
[[nodiscard]] float PolygonDistance(const std::vector<glm::vec2>& points, glm::vec2 p);
/// Distance from p to the segment a-b.
[[nodiscard]] float SegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 p);

template <class Distance>
void Canvas::Fill(glm::vec2 low, glm::vec2 high, glm::vec4 colour, Distance distance) {
  const int x0 = std::max(0, static_cast<int>(std::floor(low.x - 1.0f)));
  const int y0 = std::max(0, static_cast<int>(std::floor(low.y - 1.0f)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(high.x + 1.0f)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(high.y + 1.0f)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = distance(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      if (d > 2.0f) {
        x += static_cast<int>(d - 1.0f);  // none of those pixels can reach the shape
        continue;
      }
      const float cover = glm::clamp(0.5f - d, 0.0f, 1.0f) * colour.a;
      if (cover <= 0.0f)
        continue;
      glm::vec4& pixel = At(x, y);
      pixel =
          glm::vec4(glm::mix(glm::vec3(pixel), glm::vec3(colour), cover), pixel.a + (1.0f - pixel.a) * cover);
    }
  }
}

}  // namespace content::visuals
