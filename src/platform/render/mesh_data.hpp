#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::render {

/// A triangle mesh on the CPU, as the game's content generates it: one vertex per index of
/// `positions` (world units, the object's own coordinates), with a normal, a texture coordinate
/// and a colour each; triangles wind counter-clockwise seen from their front.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;  // empty: white
  std::vector<uint32_t> indices;
};

/// An RGBA picture, 8 bits a channel, rows from the top.
struct ImageRgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width × height × 4

  [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
};

/// The generated meshes, textures and UI sprites by name, filled by the game's content at start-up
/// and read by the renderer and the UI (which upload what they use). Registered as an engine service.
class AssetLibrary {
 public:
  void AddMesh(const std::string& name, MeshData mesh) {
    meshes_[name] = std::make_shared<const MeshData>(std::move(mesh));
  }
  void AddTexture(const std::string& name, ImageRgba image) {
    textures_[name] = std::make_shared<const ImageRgba>(std::move(image));
  }
  /// The mesh or texture, or null when none has that name.
  [[nodiscard]] std::shared_ptr<const MeshData> FindMesh(const std::string& name) const {
    auto found = meshes_.find(name);
    return found == meshes_.end() ? nullptr : found->second;
  }
  [[nodiscard]] std::shared_ptr<const ImageRgba> FindTexture(const std::string& name) const {
    auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second;
  }
  [[nodiscard]] const std::map<std::string, std::shared_ptr<const MeshData>>& Meshes() const {
    return meshes_;
  }
  [[nodiscard]] const std::map<std::string, std::shared_ptr<const ImageRgba>>& Textures() const {
    return textures_;
  }

 private:
  std::map<std::string, std::shared_ptr<const MeshData>> meshes_;
  std::map<std::string, std::shared_ptr<const ImageRgba>> textures_;
};

}  // namespace platform::render
