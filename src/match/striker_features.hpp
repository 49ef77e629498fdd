#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace platform {
class Collider;
class Object;
}  // namespace platform

namespace match {

/// On the striker's rigid-body object: the striker's picture, shown as the force slider's handle.
class StrikerFeatures : public platform::Component {
 public:
  std::string img;  // name of the striker's generated picture
};

/// The striker's own collider under `striker` (inactive ones included): the one tagged "Striker",
/// else the first there is; null without any.
[[nodiscard]] platform::Collider* FindStrikerCollider(const platform::Object& striker);
/// The striker's radius: half the width of its collider's bounds; 0 without a collider.
[[nodiscard]] float StrikerRadiusOf(const platform::Object& striker);

}  // namespace match
