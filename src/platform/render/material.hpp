#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include <glm/glm.hpp>

namespace platform::render {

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
  [[nodiscard]] bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.contains(keyword); }

 private:
  std::map<std::string, glm::vec4> vectors_;
  std::set<std::string> keywords_;
};

using MaterialHandle = std::shared_ptr<Material>;

}  // namespace platform::render
