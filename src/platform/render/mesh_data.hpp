#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <mutex>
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
  /// A closed surface wound outward (a piece, a box): from outside, its triangles that face away
  /// lie behind those that face the camera, so the renderer skips them. Leave it false for a mesh
  /// with open edges or one that may be seen from inside.
  bool closed = false;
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
/// An entry is either made at once (AddMesh, AddTexture) or given as a maker that runs the first time
/// its name is looked up (AddMeshMaker, AddTextureMaker): a run that draws nothing (a test, the
/// simulator) never paints a picture, and a window paints only what it shows. A maker may look up
/// other names of the library. Lookups may come from any thread.
class AssetLibrary {
 public:
  using MeshMaker = std::function<MeshData()>;
  using TextureMaker = std::function<ImageRgba()>;

  void AddMesh(const std::string& name, MeshData mesh) {
    const std::lock_guard lock(mutex_);
    meshMakers_.erase(name);
    meshes_[name] = std::make_shared<const MeshData>(std::move(mesh));
  }
  void AddTexture(const std::string& name, ImageRgba image) {
    const std::lock_guard lock(mutex_);
    textureMakers_.erase(name);
    textures_[name] = std::make_shared<const ImageRgba>(std::move(image));
  }
  /// `make` is run once, on the first lookup of `name`; it replaces what the name held.
  void AddMeshMaker(const std::string& name, MeshMaker make) {
    const std::lock_guard lock(mutex_);
    meshes_.erase(name);
    meshMakers_[name] = std::move(make);
  }
  void AddTextureMaker(const std::string& name, TextureMaker make) {
    const std::lock_guard lock(mutex_);
    textures_.erase(name);
    textureMakers_[name] = std::move(make);
  }
  /// Whether the library has, or can make, that name (nothing is made).
  [[nodiscard]] bool HasMesh(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    return meshes_.count(name) > 0 || meshMakers_.count(name) > 0;
  }
  [[nodiscard]] bool HasTexture(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    return textures_.count(name) > 0 || textureMakers_.count(name) > 0;
  }
  /// The mesh or texture (made now if its maker has not run yet), or null when none has that name.
  [[nodiscard]] std::shared_ptr<const MeshData> FindMesh(const std::string& name) const {
    return Find(name, meshes_, meshMakers_);
  }
  [[nodiscard]] std::shared_ptr<const ImageRgba> FindTexture(const std::string& name) const {
    return Find(name, textures_, textureMakers_);
  }
  /// Every mesh or texture, each maker run first.
  [[nodiscard]] std::map<std::string, std::shared_ptr<const MeshData>> Meshes() const {
    return All(meshes_, meshMakers_);
  }
  [[nodiscard]] std::map<std::string, std::shared_ptr<const ImageRgba>> Textures() const {
    return All(textures_, textureMakers_);
  }

 private:
  template <class Item, class Maker>
  std::shared_ptr<const Item> Find(const std::string& name,
                                   std::map<std::string, std::shared_ptr<const Item>>& made,
                                   std::map<std::string, Maker>& makers) const {
    Maker make;
    {
      const std::lock_guard lock(mutex_);
      if (auto found = made.find(name); found != made.end())
        return found->second;
      auto maker = makers.find(name);
      if (maker == makers.end())
        return nullptr;
      make = maker->second;
    }
    // Made without the lock, so that a maker may look up what it is made from.
    auto item = std::make_shared<const Item>(make());
    const std::lock_guard lock(mutex_);
    makers.erase(name);
    // Two threads may have made it at once: the first one stored wins.
    return made.emplace(name, std::move(item)).first->second;
  }
  template <class Item, class Maker>
  std::map<std::string, std::shared_ptr<const Item>> All(
      std::map<std::string, std::shared_ptr<const Item>>& made, std::map<std::string, Maker>& makers) const {
    std::vector<std::string> pending;
    {
      const std::lock_guard lock(mutex_);
      for (const auto& [name, maker] : makers)
        pending.push_back(name);
    }
    for (const std::string& name : pending)
      (void)Find(name, made, makers);
    const std::lock_guard lock(mutex_);
    return made;
  }

  mutable std::mutex mutex_;
  mutable std::map<std::string, std::shared_ptr<const MeshData>> meshes_;
  mutable std::map<std::string, std::shared_ptr<const ImageRgba>> textures_;
  mutable std::map<std::string, MeshMaker> meshMakers_;
  mutable std::map<std::string, TextureMaker> textureMakers_;
};

}  // namespace platform::render
