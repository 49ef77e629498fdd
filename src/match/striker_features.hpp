#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace match {

/// On the striker's rigid-body object: the striker's picture, shown as the force slider's handle.
class StrikerFeatures : public platform::Component {
 public:
  std::string img;  // name of the striker's generated picture
};

}  // namespace match
