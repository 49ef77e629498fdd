#pragma once

#include <glm/glm.hpp>
#include <string>

#include "match/table_heights.hpp"
#include "platform/core/component.hpp"

namespace match {

/// The values of one board, on the root of the board (tag "FullBoard"). Set by the board template.
class BoardFeatures : public platform::Component {
 public:
  std::string boardDimen;         // shown on the equipment screen
  std::string difficulty = "0%";  // shown on the equipment screen
  float pocketDiameter = 0.0f;    // centimetres, shown on the equipment screen
  float scoreBonus = 1.0f;        // multiplies the points a won match adds to the cumulative score
  float sweepOffset = 0.1f;       // world units: the opponent's search step along its baseline
  glm::vec3 boardPos{0.0f, kBoardHeight, 0.0f};  // the board's resting position
  int sweepAngle = 1;                            // degrees: the angle step of the opponent's search
  float forceAccuracy = 100.0f;                  // percent: the opponent's accuracy
};

}  // namespace match
