#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/ui_rect.hpp"

namespace platform::ui {

/// A rectangle on the screen in pixels, origin at the bottom left, y upward.
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  [[nodiscard]] glm::vec2 Size() const { return max - min; }
  [[nodiscard]] glm::vec2 Centre() const { return (min + max) * 0.5f; }
  /// Inclusive of the edges, so a touch on a widget's border counts.
  [[nodiscard]] bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// One active object under a canvas, placed on the screen. The pointer is valid during the stage
/// that made the layout only (nothing holds it across frames).
struct UiElement {
  Object* object = nullptr;
  ScreenRect rect;
  float alpha = 1.0f;        // the product of the opacity groups at and above it
  bool interactable = true;  // no opacity group at or above it refuses touches (or is invisible)
};

/// A canvas and its elements in drawing order: parents before their children, earlier siblings
/// before later ones (so what comes later is drawn on top and takes a touch first).
struct UiCanvasLayout {
  Canvas* canvas = nullptr;
  float scale = 1.0f;  // screen pixels per reference pixel
  ScreenRect rect;     // the whole screen
  std::vector<UiElement> elements;
};

/// Where widgets go on the screen: pure arithmetic over the scene's canvases, with no drawing, so
/// headless runs lay out exactly as the window does.
class UiLayout {
 public:
  /// Text is never drawn smaller than this, whatever the canvas scale (pixels), so labels stay
  /// legible on a 360 × 640 phone.
  static constexpr float kMinTextPixels = 12.0f;

  /// Screen pixels per reference pixel: widthRatio^(1 − match) × heightRatio^match.
  [[nodiscard]] static float CanvasScale(glm::vec2 referenceSize, glm::vec2 screenSize,
                                         float matchWidthOrHeight);
  /// A widget's rect inside its parent's (see UiRect): the anchors span a part of the parent, the
  /// size (reference pixels × scale) is added to that span, and the pivot lands `position × scale`
  /// from the anchors' point at the pivot's fractions.
  [[nodiscard]] static ScreenRect Resolve(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                          glm::vec2 position, glm::vec2 size, const ScreenRect& parent,
                                          float scale);
  [[nodiscard]] static ScreenRect Resolve(const UiRect& rect, const ScreenRect& parent, float scale);
  /// The text size on screen for a size in reference pixels.
  [[nodiscard]] static float TextPixels(float referencePixels, float scale);
  /// The entries of an open dropdown list: under the widget, or over it when they would leave the
  /// bottom of the screen. `itemHeight` in pixels.
  [[nodiscard]] static std::vector<ScreenRect> DropdownEntries(const ScreenRect& widget, size_t count,
                                                               float itemHeight);
  /// The entries of a dropdown's open list, one per option (its itemHeight, or the widget's height).
  [[nodiscard]] static std::vector<ScreenRect> DropdownEntries(const Dropdown& dropdown,
                                                               const ScreenRect& widget, float scale);

  /// Lays out every active canvas at the root of a canvas tree (a canvas under another canvas is
  /// an ordinary widget of it), lowest sortOrder first; canvases of equal order keep scene order.
  /// Objects without a UiRect take their parent's rect. Inactive objects are left out with
  /// everything under them.
  [[nodiscard]] static std::vector<UiCanvasLayout> Build(const Scene& scene, glm::vec2 screenSize);
};

/// Where a widget is laid out on a screen of `screenSize` pixels this frame; nothing when it is not
/// shown (inactive, or not under an active canvas). For tools and tests that press widgets by touch.
[[nodiscard]] std::optional<ScreenRect> ScreenRectOf(const Object& widget, glm::vec2 screenSize);

}  // namespace platform::ui
