#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

/// A slot table that gives out weak handles: an index plus a generation. A handle to a removed
/// entry reads as empty, even after its slot has been reused. One registry serves a whole engine, so
/// handles stay valid across frames, routine suspensions and scene loads (they read empty once the
/// target is gone). Handles must not outlive the engine that made them.
class Registry {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live entry
  };

  Id Add(void* target) {
    uint32_t index;
    if (!freeSlots_.empty()) {
      index = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.target = target;
    slot.generation = nextGeneration_++;
    if (nextGeneration_ == 0)
      nextGeneration_ = 1;
    return {index, slot.generation};
  }

  void Remove(Id id) {
    assert(Get(id) != nullptr && "Registry::Remove: the entry is not live");
    Slot& slot = slots_[id.index];
    slot.target = nullptr;
    slot.generation = 0;
    freeSlots_.push_back(id.index);
  }

  [[nodiscard]] void* Get(Id id) const {
    if (id.generation == 0 || id.index >= slots_.size())
      return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
  }

  [[nodiscard]] size_t LiveCount() const { return slots_.size() - freeSlots_.size(); }

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  uint32_t nextGeneration_ = 1;
};

/// A weak handle to an object or a component. Read it with Get() every time you use it: it is empty
/// once the target has been removed. Never keep the raw pointer across frames or suspensions.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const Registry* registry, Registry::Id id) : registry_(registry), id_(id) {}

  /// The target, or nullptr once it has been removed (or for an empty handle).
  [[nodiscard]] T* Get() const {
    if (registry_ == nullptr)
      return nullptr;
    return static_cast<T*>(static_cast<typename T::RegistryBase*>(registry_->Get(id_)));
  }
  T* operator->() const {
    T* target = Get();
    assert(target != nullptr && "Ref: the target has been removed; check the handle before use");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  /// Two handles are equal when they name the same entry (both may be empty).
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.id_.index == b.id_.index && a.id_.generation == b.id_.generation;
  }

  /// A handle to a base class of the target.
  template <class Base>
  [[nodiscard]] Ref<Base> As() const {
    static_assert(std::is_base_of_v<Base, T>);
    return Ref<Base>(registry_, id_);
  }

  [[nodiscard]] Registry::Id Id() const { return id_; }

 private:
  const Registry* registry_ = nullptr;
  Registry::Id id_;
};

}  // namespace platform
