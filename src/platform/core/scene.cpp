/*
 * Builds, attaches, searches and tears down the forest of objects that a scene owns. A new object
 * takes one of three ways: straight into a parent that is itself not attached yet, into
 * `detached_` with an attach queued on the engine while changes are deferred in a live scene, or
 * at once through `Attach`. `Attach` marks the whole subtree as attached and, in a live scene,
 * syncs its active state. `Destroy` runs the other way and depends on its order: flags, disabling,
 * OnDestroy, routines, waiting objects, and only then the memory.
 */
#include "platform/core/scene.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/core/engine.hpp"

namespace platform {

namespace {

/// Calls `visit` on `object` and everything under it, depth-first.
template <class Visit>
void ForSubtree(Object& object, const Visit& visit) {
  visit(object);
  // The count is read again on each pass and no iterator is held, so `visit` may append children;
  // they are then walked too.
  for (size_t i = 0; i < object.ChildCount(); ++i)
    ForSubtree(object.Child(i), visit);
}

/// Depth-first over active objects; stops at the first object for which `visit` returns true.
template <class Visit>
Object* FirstActive(Object& object, const Visit& visit) {
  // An inactive object cuts off its whole subtree, even children that are active themselves.
  if (!object.ActiveSelf())
    return nullptr;
  if (visit(object))
    return &object;
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    if (Object* found = FirstActive(object.Child(i), visit))
      return found;
  }
  return nullptr;
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Runs while the members still exist, so OnDestroy handlers can still reach the scene.
  DestroyAll();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(*this, std::move(name));
  // Taken before the pointer is moved away; the object itself stays at the same address whichever
  // list ends up owning it.
  Object& created = *object;
  if (parent != nullptr && !parent->attached_) {
    // Under an object that is still being built: nothing walks it, add it straight away.
    object->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else if (live_ && engine_.Deferring()) {
    object->parent_ = parent;  // so that world poses read right before it is attached
    detached_.push_back(std::move(object));
    engine_.QueueAttach(created, parent);
  } else {
    Attach(std::move(object), parent);
  }
  return created;
}

Object& Scene::Clone(const Template& source, Object* parent) {
  return Clone(source, source.position, source.rotation, parent);
}

// With a parent the pose is local, without one it is world. Position (1,0,0) under an unrotated,
// unscaled parent at (5,0,0) therefore ends up at (6,0,0) in the world.
Object& Scene::Clone(const Template& source, glm::vec3 position, glm::quat rotation, Object* parent) {
  auto root = std::make_unique<Object>(*this, source.name);
  Object& clone = *root;
  root->parent_ = parent;
  if (parent != nullptr) {
    root->GetTransform().SetLocalPosition(position);
    root->GetTransform().SetLocalRotation(rotation);
  } else {
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
  }
  // Built detached: its components start only once the whole clone stands.
  detached_.push_back(std::move(root));
  // The clone is not attached yet, so children that `build` creates under it are added directly
  // instead of being queued one by one. A template without a builder gives a bare object.
  if (source.build)
    source.build(clone);
  // The parent is still being built, as with a clone made inside another `build`: ownership moves
  // to it, and the clone starts when the outermost object is attached.
  if (parent != nullptr && !parent->attached_) {
    auto self = TakeDetached(clone);
    parent->children_.push_back(std::move(self));
  } else if (live_ && engine_.Deferring()) {
    engine_.QueueAttach(clone, parent);
  } else {
    Attach(TakeDetached(clone), parent);
    if (!engine_.Deferring())
      engine_.ApplyQueuedChanges();
  }
  return clone;
}

void Scene::Attach(std::unique_ptr<Object> object, Object* parent) {
  Object& attached = *object;
  attached.parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  const bool inForest = parent == nullptr || parent->attached_;
  // The whole subtree is marked, because children added during building were pushed without
  // passing through here.
  ForSubtree(attached, [inForest](Object& o) { o.attached_ = inForest; });
  // In a scene that is not live the object is only stored; `SetLive` syncs it later.
  if (inForest && live_) {
    Engine::WalkGuard walk(engine_);
    attached.SyncActiveTree();
  }
}

std::unique_ptr<Object> Scene::TakeDetached(Object& object) {
  auto found =
      std::find_if(detached_.begin(), detached_.end(), [&](const auto& o) { return o.get() == &object; });
  if (found == detached_.end())
    return nullptr;
  // Moved out before the erase, which would otherwise delete the object.
  auto taken = std::move(*found);
  detached_.erase(found);
  return taken;
}

std::unique_ptr<Object> Scene::TakeFromForest(Object& object) {
  auto& siblings = object.parent_ != nullptr ? object.parent_->children_ : roots_;
  auto found =
      std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == &object; });
  // An object waiting for its attach already has `parent_` set but is not among that parent's
  // children, so a miss here means looking in `detached_`.
  if (found == siblings.end())
    return TakeDetached(object);
  auto taken = std::move(*found);
  siblings.erase(found);
  return taken;
}

void Scene::Destroy(Object& object) {
  {
    Engine::WalkGuard walk(engine_);
    ForSubtree(object, [](Object& o) { o.destroying_ = true; });
    // Off first, OnDisable for everything that was on; then OnDestroy for what had started.
    ForSubtree(object, [](Object& o) {
      for (size_t i = 0; i < o.components_.size(); ++i) {
        o.components_[i]->removalQueued_ = true;
        o.components_[i]->SyncActive();
      }
    });
    // A second walk, so that every component in the subtree has been through the disabling pass
    // before the first OnDestroy runs.
    ForSubtree(object, [](Object& o) {
      for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.components_[i]->started_)
          o.components_[i]->OnDestroy();
      }
    });
  }
  // Must come before the objects are freed: the filter finds each routine's owner through the
  // registry and reads its `destroying_` flag.
  engine_.routines_.StopWhere([this](Registry::Id owner, Registry::Id) {
    const auto* target = static_cast<const Object*>(engine_.registry_.Get(owner));
    return target != nullptr && target->destroying_;
  });
  // Objects waiting to be attached under something that goes away become roots.
  for (auto& waiting : detached_) {
    if (waiting.get() != &object && waiting->parent_ != nullptr &&
        object.IsSelfOrAncestorOf(*waiting->parent_)) {
      spdlog::warn("'{}' was to be attached under '{}', which was removed; it becomes a root",
                   waiting->Name(), waiting->parent_->Name());
      waiting->parent_ = nullptr;
    }
  }
  // Unlinked first and deleted afterwards, so the forest no longer lists the object while its
  // destructor runs.
  auto taken = TakeFromForest(object);
  taken.reset();
}

// Waiting objects go first, while the parents they point to still exist. Both loops test for
// emptiness again after each removal, since `Destroy` changes the lists and OnDestroy may create
// more objects.
void Scene::DestroyAll() {
  while (!detached_.empty())
    Destroy(*detached_.back());
  while (!roots_.empty())
    Destroy(*roots_.front());
  live_ = false;
}

void Scene::SetLive(bool live) {
  if (live_ == live)
    return;
  // Set before the walk, so that the sync sees the new state.
  live_ = live;
  Engine::WalkGuard walk(engine_);
  for (size_t i = 0; i < roots_.size(); ++i)
    roots_[i]->SyncActiveTree();
}

Object* Scene::FindWithTag(std::string_view tag) const {
  if (!live_)
    return nullptr;
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (Object* found = FirstActive(*roots_[i], [tag](const Object& o) { return o.HasTag(tag); }))
      return found;
  }
  return nullptr;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> found;
  ForEachObject([&](Object& object) {
    if (object.HasTag(tag))
      found.push_back(&object);
  });
  return found;
}

// Unlike the tag lookups this has no `live_` check, so it also works on a scene that is still
// loading.
Object* Scene::FindByName(std::string_view name) const {
  for (const auto& root : roots_) {
    if (Object* found = root->FindDescendant(name))
      return found;
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(Object&)>& visit, bool includeInactive) const {
  if (!includeInactive && !live_)
    return;
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (includeInactive) {
      ForSubtree(*roots_[i], visit);
    } else {
      // A visitor that never returns true turns the search into a full walk of the active objects.
      FirstActive(*roots_[i], [&visit](Object& o) {
        visit(o);
        return false;
      });
    }
  }
}

}  // namespace platform
