#include "platform/core/object.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace platform {

Object::Object(Scene& scene, std::string name)
    : scene_(scene), registry_(&scene.GetEngine().GetRegistry()), name_(std::move(name)) {
  id_ = scene.GetEngine().GetRegistry().Add(this);
}

Object::~Object() {
  Registry& registry = scene_.GetEngine().GetRegistry();
  children_.clear();
  for (auto& component : components_)
    registry.Remove(component->id_);
  components_.clear();
  registry.Remove(id_);
}

Engine& Object::GetEngine() const {
  return scene_.GetEngine();
}

bool Object::ActiveInHierarchy() const {
  for (const Object* object = this; object != nullptr; object = object->parent_) {
    if (!object->activeSelf_ || !object->attached_)
      return false;
  }
  return scene_.IsLive();
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active)
    return;
  activeSelf_ = active;
  if (!attached_ || !scene_.IsLive())
    return;
  {
    Engine::WalkGuard walk(GetEngine());
    SyncActiveTree();
  }
  if (!active)
    GetEngine().StopRoutinesOfInactiveObjects();
}

void Object::SyncActiveTree() {
  // Indexes, not iterators: a component may add components while we walk; children cannot change
  // during the walk because structural changes are queued.
  for (size_t i = 0; i < components_.size(); ++i)
    components_[i]->SyncActive();
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->SyncActiveTree();
}

bool Object::IsSelfOrAncestorOf(const Object& other) const {
  for (const Object* object = &other; object != nullptr; object = object->parent_) {
    if (object == this)
      return true;
  }
  return false;
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_)
    return;
  if (parent != nullptr && IsSelfOrAncestorOf(*parent)) {
    spdlog::error("SetParent: '{}' cannot go under its own descendant '{}'; choose another parent", name_,
                  parent->Name());
    return;
  }
  if (parent != nullptr && &parent->scene_ != &scene_) {
    spdlog::error("SetParent: '{}' and '{}' are in different scenes", name_, parent->Name());
    return;
  }
  if (GetEngine().Deferring() || !attached_ || (parent != nullptr && !parent->attached_)) {
    // Something may be walking the forest, or one side is not part of it yet: move it at the
    // next change point, when both are in place.
    GetEngine().QueueReparent(*this, parent, keepWorldPose);
    return;
  }
  MoveUnder(parent, keepWorldPose);
}

void Object::MoveUnder(Object* parent, bool keepWorldPose) {
  const glm::vec3 position = transform_.Position();
  const glm::quat rotation = transform_.Rotation();
  auto self = scene_.TakeFromForest(*this);
  parent_ = parent;
  transform_.NoteChange();
  if (keepWorldPose)
    transform_.SetPositionAndRotation(position, rotation);
  scene_.Attach(std::move(self), parent);
}

void Object::AdoptComponent(std::unique_ptr<Component> component) {
  Registry& registry = scene_.GetEngine().GetRegistry();
  component->object_ = this;
  component->registry_ = &registry;
  component->id_ = registry.Add(component.get());
  Component& added = *component;
  components_.push_back(std::move(component));
  added.SyncActive();
}

Object* Object::FindDescendant(std::string_view name) {
  if (name_ == name)
    return this;
  for (auto& child : children_) {
    if (Object* found = child->FindDescendant(name))
      return found;
  }
  return nullptr;
}

void Object::Remove() {
  if (removalQueued_)
    return;
  GetEngine().QueueRemoval(*this);
}

void Object::NotifyContact(const Contact& contact) {
  for (size_t i = 0; i < components_.size(); ++i)
    components_[i]->DispatchContact(contact);
}

void Object::NotifyTriggerEnter(const TriggerEntry& entry) {
  for (size_t i = 0; i < components_.size(); ++i)
    components_[i]->DispatchTriggerEnter(entry);
}

}  // namespace platform
