#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"

namespace platform {

class Engine;

/// A template is a builder, not a copy: cloning it creates a root object at a pose and calls
/// `build` on it to add components and children. The clone is built detached from the scene, so
/// its components start only once it is complete and attached.
struct Template {
  std::string name;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::function<void(Object& root)> build;
};

/// A scene in the build: its build steps run in order when it is loaded (one step a frame when
/// loading asynchronously, which is what the progress reports).
struct SceneDef {
  std::string name;
  std::vector<std::function<void(Scene&)>> steps;
};

/// A forest of objects. The scene owns them; it is replaced as a whole by a scene load.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] Engine& GetEngine() const { return engine_; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] int BuildIndex() const { return buildIndex_; }
  /// The scene is the engine's current one (objects in a scene still loading are never active).
  [[nodiscard]] bool IsLive() const { return live_; }

  /// Creates an object under `parent` (nullptr: a root). During a frame the new object joins the
  /// forest at the next change point; until then it is inactive in the hierarchy and unseen by lookups.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  /// Clones a template at its own pose, or at the given one.
  Object& Clone(const Template& source, Object* parent = nullptr);
  Object& Clone(const Template& source, glm::vec3 position, glm::quat rotation, Object* parent = nullptr);

  [[nodiscard]] size_t RootCount() const { return roots_.size(); }
  [[nodiscard]] Object& Root(size_t index) const { return *roots_[index]; }

  /// The first active object with this tag, depth-first over the roots in order; nullptr if none.
  [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
  /// Every active object with this tag, depth-first.
  [[nodiscard]] std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  /// The first object with this name, depth-first, inactive ones included.
  [[nodiscard]] Object* FindByName(std::string_view name) const;
  /// Every component of type T in the scene, depth-first.
  template <class T>
  [[nodiscard]] std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& root : roots_) {
      auto part = root->GetComponentsInChildren<T>(includeInactive);
      found.insert(found.end(), part.begin(), part.end());
    }
    return found;
  }

  /// Calls `visit` on every attached object, depth-first, skipping inactive subtrees unless asked.
  void ForEachObject(const std::function<void(Object&)>& visit, bool includeInactive = false) const;

 private:
  friend class Object;
  friend class Engine;

  /// Makes a detached root part of the forest (under `parent` or as a root) and starts it.
  void Attach(std::unique_ptr<Object> object, Object* parent);
  std::unique_ptr<Object> TakeDetached(Object& object);
  std::unique_ptr<Object> TakeFromForest(Object& object);
  /// Ends an object and its subtree: OnDisable, OnDestroy, routines stopped, handles emptied.
  void Destroy(Object& object);
  void DestroyAll();
  void SetLive(bool live);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<std::unique_ptr<Object>> detached_;  // created during a frame, waiting to be attached
};

}  // namespace platform
