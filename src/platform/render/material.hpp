#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform::render {

/// The shaders a material can name.
inline constexpr const char* kLitShader = "lit";
inline constexpr const char* kUnlitShader = "unlit";
inline constexpr const char* kAimArrowShader = "aim-arrow";
/// Vector properties the shaders read: "Shine" x (0 matte ... 1 glossy, lit only), "Tiling" xy (how
/// often the texture repeats), and the aim-arrow tiling (x: arrows along the line, y: across), which
/// is read only while the keyword of the same name is enabled.
inline constexpr const char* kShineProperty = "Shine";
inline constexpr const char* kTilingProperty = "Tiling";
inline constexpr const char* kAimArrowTiling = "Vector2_e77b53755d144db08dcb9aa1afaaa78a";
/// The aim-arrow shader's rim round each arrow and along the line's edges: xyz its colour (sRGB),
/// w its width in pixels. Not set (or w 0): no rim, the arrows as they always were.
inline constexpr const char* kAimOutlineProperty = "AimOutline";

/// How a surface is drawn: a shader by name, a base colour, a texture by name, named vector
/// properties and keywords that the shader reads. Shared by every renderer that holds it.
class Material {
 public:
  std::string shader = "lit";
  glm::vec4 color{1.0f};
  std::string texture;  // name of a generated texture; empty for none

  void SetVector(const std::string& name, glm::vec4 value) { vectors_[name] = value; }
  /// The property's value, or `fallback` when it was never set.
  [[nodiscard]] glm::vec4 GetVector(const std::string& name, glm::vec4 fallback = glm::vec4(0.0f)) const {
    auto found = vectors_.find(name);
    return found == vectors_.end() ? fallback : found->second;
  }
  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  [[nodiscard]] bool IsKeywordEnabled(const std::string& keyword) const {
    return keywords_.contains(keyword);
  }

 private:
  std::map<std::string, glm::vec4> vectors_;
  std::set<std::string> keywords_;
};

using MaterialHandle = std::shared_ptr<Material>;

}  // namespace platform::render
