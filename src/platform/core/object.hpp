#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/transform.hpp"

namespace platform {

class Engine;
class Scene;

/// The tag every object starts with.
inline constexpr std::string_view kUntagged = "Untagged";

/// A scene object: a name, a tag, an active flag, a transform, ordered children and components.
/// The scene owns its objects; everyone else holds a Ref<Object>. Structural changes made during a
/// frame (new objects, reparenting, removal) are queued and applied at fixed points of the frame
/// (see docs/frame.md); outside a frame they apply at once, except removal, which always waits for
/// the next removal point (the end of a frame, or Engine::ApplyRemovals()).
class Object {
 public:
  using RegistryBase = Object;

  Object(Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool HasTag(std::string_view tag) const { return tag_ == tag; }

  /// The object's own flag.
  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  /// Active itself, every ancestor active, and part of a loaded scene.
  [[nodiscard]] bool ActiveInHierarchy() const;
  /// Activating calls Start/OnEnable on the components that become active, depth-first;
  /// deactivating calls OnDisable and ends the routines owned by every object that stops being active.
  void SetActive(bool active);

  [[nodiscard]] Object* Parent() const { return parent_; }
  [[nodiscard]] size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] Object& Child(size_t index) const {
    assert(index < children_.size() && "Object::Child: index out of range");
    return *children_[index];
  }
  /// Moves this object under `parent` (nullptr: a root of the scene), appended after the others.
  /// With keepWorldPose the world position and rotation stay as they were.
  void SetParent(Object* parent, bool keepWorldPose = true);
  /// Whether `other` is this object or below it.
  [[nodiscard]] bool IsSelfOrAncestorOf(const Object& other) const;

  [[nodiscard]] Transform& GetTransform() { return transform_; }
  [[nodiscard]] const Transform& GetTransform() const { return transform_; }
  [[nodiscard]] Scene& GetScene() const { return scene_; }
  [[nodiscard]] Engine& GetEngine() const;
  [[nodiscard]] Ref<Object> SelfRef() const { return Ref<Object>(registry_, id_); }

  /// Adds a component; if the object is active, the component starts at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent: T must derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AdoptComponent(std::move(component));
    return ref;
  }

  /// The first component of type T on this object, or nullptr.
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* typed = component->template As<T>())
        return typed;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* typed = component->template As<T>())
        found.push_back(typed);
    }
    return found;
  }
  /// The nearest component of type T on this object or its ancestors, active or not.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const Object* object = this; object != nullptr; object = object->parent_) {
      if (T* found = object->GetComponent<T>())
        return found;
    }
    return nullptr;
  }
  /// Every component of type T on this object and its descendants, depth-first, this object first.
  /// Inactive objects (and everything under them) are skipped unless includeInactive.
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    if (includeInactive || ActiveInHierarchy())
      CollectInChildren(found, includeInactive);
    return found;
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy())
      return nullptr;
    return FirstInChildren<T>(includeInactive);
  }
  [[nodiscard]] size_t ComponentCount() const { return components_.size(); }
  [[nodiscard]] Component& ComponentAt(size_t index) const { return *components_[index]; }

  /// The first object named `name` at or below this one, depth-first, inactive ones included.
  [[nodiscard]] Object* FindDescendant(std::string_view name);

  /// Queues this object (and everything under it) for removal at the end of the frame.
  void Remove();
  [[nodiscard]] bool RemovalQueued() const { return removalQueued_; }

  /// Calls OnContact / OnTriggerEnter on this object's active components.
  void NotifyContact(const Contact& contact);
  void NotifyTriggerEnter(const TriggerEntry& entry);

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;

  void AdoptComponent(std::unique_ptr<Component> component);
  /// The reparenting itself, once nothing walks the forest.
  void MoveUnder(Object* parent, bool keepWorldPose);
  /// Brings every component below this object in line with its active state, depth-first.
  void SyncActiveTree();
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    for (const auto& component : components_) {
      if (auto* typed = component->template As<T>())
        found.push_back(typed);
    }
    for (const auto& child : children_) {
      if (includeInactive || child->activeSelf_)
        child->CollectInChildren(found, includeInactive);
    }
  }
  template <class T>
  T* FirstInChildren(bool includeInactive) const {
    if (T* own = GetComponent<T>())
      return own;
    for (const auto& child : children_) {
      if (!includeInactive && !child->activeSelf_)
        continue;
      if (T* found = child->template FirstInChildren<T>(includeInactive))
        return found;
    }
    return nullptr;
  }

  Scene& scene_;
  const Registry* registry_;
  Registry::Id id_;
  std::string name_;
  std::string tag_{kUntagged};
  bool activeSelf_ = true;
  bool attached_ = false;  // part of the scene's forest (not waiting to be attached)
  bool removalQueued_ = false;
  bool destroying_ = false;  // being torn down right now
  Object* parent_ = nullptr;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
