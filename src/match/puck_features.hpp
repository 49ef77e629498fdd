#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace match {

/// On the root of a puck set (tag "AllPucks"): the pictures of its pucks, shown where a mode tells
/// which colour a side plays.
class PuckFeatures : public platform::Component {
 public:
  std::string whitePuck;  // names of generated pictures
  std::string blackPuck;
  std::string redPuck;
};

}  // namespace match
