#pragma once

// Storage of records behind generational handles: a slot keeps its place for its whole life, and
// its generation grows each time it is freed, so old handles to it read as stale.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::physics::internal {

template <typename Record, typename Id>
class SlotPool {
 public:
  /// Stores the record and returns its handle. Freed slots are reused, most recently freed first.
  Id Add(std::unique_ptr<Record> record) {
    std::uint32_t index = 0;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back(Slot{});
    }
    slots_[index].record = std::move(record);
    return Id{index, slots_[index].generation};
  }

  /// The record of a live handle, or null for a null or stale one.
  [[nodiscard]] Record* Get(Id id) const {
    if (id.index >= slots_.size()) {
      return nullptr;
    }
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.record.get() : nullptr;
  }

  /// The record in a slot whatever its generation (null when the slot is free).
  [[nodiscard]] Record* AtIndex(std::uint32_t index) const {
    return index < slots_.size() ? slots_[index].record.get() : nullptr;
  }

  /// The live handle of a slot (null handle when the slot is free).
  [[nodiscard]] Id IdAt(std::uint32_t index) const {
    if (index >= slots_.size() || !slots_[index].record) {
      return Id{};
    }
    return Id{index, slots_[index].generation};
  }

  /// Frees the slot of a live handle; returns the record so the caller can tear it down.
  std::unique_ptr<Record> Remove(Id id) {
    if (Get(id) == nullptr) {
      return nullptr;
    }
    Slot& slot = slots_[id.index];
    std::unique_ptr<Record> record = std::move(slot.record);
    // Generation 0 is the null handle's, so it is skipped when the counter wraps.
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    free_.push_back(id.index);
    return record;
  }

  [[nodiscard]] std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }

  /// Calls `visit(id, record)` for every live record in slot order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::uint32_t index = 0; index < slots_.size(); ++index) {
      if (slots_[index].record) {
        visit(Id{index, slots_[index].generation}, *slots_[index].record);
      }
    }
  }

 private:
  struct Slot {
    std::unique_ptr<Record> record;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace platform::physics::internal
