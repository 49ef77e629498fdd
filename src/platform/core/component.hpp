#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <type_traits>

#include "platform/core/registry.hpp"
#include "platform/core/routine.hpp"

namespace platform {

namespace detail {
/// One address per type: the key under which a component keeps the answer of its cast to it.
template <class T>
inline constexpr char kCastKey = 0;
}  // namespace detail

class Component;
class Engine;
class Object;
class Scene;
class Transform;

/// What a component hears when its object's collider touches another (filled by the physics layer).
/// The pointers are valid during the call only; keep a Ref if you need them later.
struct Contact {
  Component* otherCollider = nullptr;  // the collider component that was touched
  Object* otherObject = nullptr;       // its object
  Component* ownCollider = nullptr;    // this object's collider that took part
  float impulse = 0.0f;                // total impulse of the contact over the step (kg·units/s)
  glm::vec3 point{0.0f};               // a contact point in world units
  glm::vec3 normal{0.0f};              // world-space normal, pointing from the other collider toward ours
};

/// What a component hears when a collider enters one of its object's trigger volumes, or when its
/// own collider enters someone's trigger.
struct TriggerEntry {
  Component* otherCollider = nullptr;
  Object* otherObject = nullptr;
  Component* ownCollider = nullptr;
};

/// A behaviour attached to an object. The engine calls:
///   Start()          once, the first time the component is enabled on an active object;
///   OnEnable()       each time it becomes enabled on an active object (right after Start the first time);
///   Update()         every frame while enabled on an active object;
///   FixedUpdate()    every fixed step (0.02 s of game time), likewise;
///   OnDisable()      when it stops being enabled-and-active (deactivation, disabling, removal);
///   OnDestroy()      when a started component is removed or its scene unloaded;
///   OnContact() / OnTriggerEnter() from the physics layer.
/// Never delete a component yourself: Remove() queues its removal for the end of the frame.
class Component {
 public:
  using RegistryBase = Component;

  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  [[nodiscard]] Object& GetObject() const { return *object_; }
  [[nodiscard]] Transform& GetTransform() const;
  [[nodiscard]] Scene& GetScene() const;
  [[nodiscard]] Engine& GetEngine() const;

  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy: the component gets its calls.
  [[nodiscard]] bool IsActiveAndEnabled() const { return activeState_; }

  /// A weak handle to this component, typed as the caller asks.
  template <class T = Component>
  [[nodiscard]] Ref<T> SelfRef() {
    static_assert(std::is_base_of_v<Component, T>);
    assert(dynamic_cast<T*>(this) != nullptr && "SelfRef: the component is not of that type");
    return Ref<T>(registry_, id_);
  }

  /// This component as a T, or null when it is none: what dynamic_cast answers, kept for the last
  /// four types asked. A component's type never changes while it is on an object, and the lookups
  /// by type of every frame (GetComponent, GetComponentsInChildren) ask the same few types of the
  /// same components over and over; a cast that fails compares type names all the way up.
  template <class T>
  [[nodiscard]] T* As() {
    static_assert(std::is_base_of_v<Component, T>);
    const void* key = &detail::kCastKey<std::remove_cv_t<T>>;
    for (const CastAnswer& answer : casts_) {
      if (answer.type == key)
        return static_cast<T*>(answer.result);
    }
    T* result = dynamic_cast<T*>(this);
    casts_[nextCast_] = CastAnswer{key, const_cast<std::remove_cv_t<T>*>(result)};
    nextCast_ = (nextCast_ + 1) % casts_.size();
    return result;
  }

  /// Starts a stepped routine owned by this component's object (see routine.hpp). On an inactive
  /// object nothing runs: the call logs the misuse and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  /// Stops the routines this component started.
  void StopAllRoutines();
  [[nodiscard]] bool IsRoutineRunning(RoutineHandle handle) const;
  /// Calls `operation` after `seconds` of game time, as a routine of this component.
  RoutineHandle Invoke(std::function<void()> operation, float seconds);

  /// Queues this component's removal for the end of the frame.
  void Remove();

  // Called by the engine and the physics layer; game code does not call these.
  void DispatchContact(const Contact& contact) {
    if (activeState_)
      OnContact(contact);
  }
  void DispatchTriggerEnter(const TriggerEntry& entry) {
    if (activeState_)
      OnTriggerEnter(entry);
  }

 protected:
  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnContact(const Contact& /*contact*/) {}
  virtual void OnTriggerEnter(const TriggerEntry& /*entry*/) {}

 private:
  friend class Object;
  friend class Scene;
  friend class Engine;

  /// Brings the enabled-and-active state in line with the object's, calling Start/OnEnable/OnDisable.
  void SyncActive();

  Object* object_ = nullptr;
  const Registry* registry_ = nullptr;
  Registry::Id id_;
  bool enabled_ = true;
  bool started_ = false;
  bool activeState_ = false;  // OnEnable has run without a matching OnDisable
  bool removalQueued_ = false;
  struct CastAnswer {
    const void* type = nullptr;  // the key of the type asked (detail::kCastKey), null: none yet
    void* result = nullptr;      // this component as that type, or null
  };
  std::array<CastAnswer, 4> casts_{};
  std::size_t nextCast_ = 0;
};

}  // namespace platform
