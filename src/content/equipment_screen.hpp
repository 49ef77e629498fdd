#pragma once

#include <functional>

#include "content/game_content.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace content {

/// The equipment screen over the menu table, hidden until opened: on its own canvas
/// ("EquipmentScreen", which carries meta::ShopManager and is active while the screen is open), the
/// title and the category shown ("EquipmentCategory"), the arrows "LeftArrow" and "RightArrow", the
/// details panel "DetailsPanel" with "DetailsText", the status label "StatusText", "UseButton", the
/// category button "CategoryButton" and "EquipmentMenuButton", which rebuilds the table from the
/// stored choice and goes back to `menu`. Portrait screens get the details panel above the table
/// and the buttons below it; landscape windows get them beside it. Returns the call that opens it
/// (the menu's EQUIPMENT button): it hides `menu` while the screen is up.
[[nodiscard]] std::function<void()> BuildEquipmentScreen(platform::Scene& scene, const GameContent& content,
                                                         platform::Ref<platform::Object> menu);

}  // namespace content
