#pragma once

#include <optional>

namespace match {

/// The board, striker and puck set a run is played with when a tool picks them for itself (the
/// simulator's scenarios and tools). Given to the engine as a service, it wins over the player's
/// stored choice ("MyCarromBoard", "MyStriker", "MyPuckSet") when the menu side builds the table, and
/// leaves that choice as it was. A field left empty falls back to the stored choice.
struct EquipmentChoice {
  std::optional<int> board;
  std::optional<int> striker;
  std::optional<int> puckSet;
};

}  // namespace match
