/*
 * Builds the screen where the player picks a board, striker or puck set, and hands back a function
 * that opens it. BuildEquipmentScreen creates one canvas with its widgets and a ShopManager,
 * passes the content lists to the manager and gives it references to the widgets it works with.
 * Clicks are forwarded to the manager, whose current category the layout component reads on each
 * update to set the heading. Handlers and layout hold Refs, look them up at each use and skip the
 * work when a lookup gives null. The canvas starts inactive; the opener and the MENU button switch
 * it and the menu in opposite directions.
 */
#include "content/equipment_screen.hpp"

#include <array>
#include <string>
#include <utility>

#include "content/menu_screens.hpp"
#include "content/ui_boxes.hpp"
#include "meta/shop_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

constexpr glm::vec4 kShopButtonColour{0.55f, 0.32f, 0.12f, 1.0f};
constexpr glm::vec4 kShopPanelColour{0.08f, 0.06f, 0.05f, 0.82f};
constexpr glm::vec4 kShopStatusColour{0.98f, 0.78f, 0.42f, 1.0f};
/// The details panel's text: 14 pixels on a 360 × 640 phone, and in a landscape window small enough
/// for its longest line ("Estimated Difficulty: ...") to fit the panel beside the table.
constexpr float kDetailsPortraitFont = 42.0f;
constexpr float kDetailsLandscapeFont = 36.0f;
/// The names of the categories as the heading shows them, by meta::ShopManager::Category.
constexpr std::array<const char*, 3> kCategoryHeadings{"BOARDS", "STRIKERS", "PUCK SETS"};

// The UiRect is added here because ShopPlace silently does nothing for an object that lacks one.
Object& ShopWidget(platform::Scene& scene, const char* name, Object& parent) {
  Object& object = scene.CreateObject(name, &parent);
  object.AddComponent<ui::UiRect>();
  return object;
}

/// A button that calls `action` on the screen's ShopManager.
Object& ShopButton(platform::Scene& scene, const char* name, Object& parent, const char* text, float fontSize,
                   platform::Ref<meta::ShopManager> shop, void (meta::ShopManager::*action)()) {
  // Image, label and Button all go through this one object, so a handler can later find the
  // button's own label with GetComponent, as the category button does.
  Object& object = ShopWidget(scene, name, parent);
  object.AddComponent<ui::Image>().color = kShopButtonColour;
  AddLabel(object, text, fontSize, true);
  auto& button = object.AddComponent<ui::Button>();
  // With a null `action` the button gets no handler and the caller must push its own. The category
  // button needs this because OnClickBoard takes a label, which the argument-free member pointer
  // can't carry.
  if (action != nullptr) {
    button.onClick.push_back([shop, action] {
      if (auto* manager = shop.Get())
        (manager->*action)();
    });
  }
  return object;
}

// Pins a widget to a single point of its parent. Both anchors are set to the same value, so `size`
// is the widget's full size and doesn't stretch with the parent. Positions count upwards: anchor
// and pivot {0.5, 1} with y = -30 put the top edge 30 units below the parent's top.
void ShopPlace(const platform::Ref<Object>& ref, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
               glm::vec2 size) {
  Object* object = ref.Get();
  auto* rect = object != nullptr ? object->GetComponent<ui::UiRect>() : nullptr;
  if (rect == nullptr)
    return;
  rect->anchorMin = anchor;
  rect->anchorMax = anchor;
  rect->pivot = pivot;
  rect->position = position;
  rect->size = size;
}

/// Arranges the screen for the window's shape each frame (portrait: the details panel above the
/// table, the buttons in two rows below it, the arrows at the sides; landscape: the details panel
/// left of the table, the buttons in a column right of it, the arrows under it) and keeps the
/// heading on the category shown.
class EquipmentLayout : public platform::Component {
 public:
  // BuildEquipmentScreen fills these in only after AddComponent has returned.
  platform::Ref<meta::ShopManager> shop;
  platform::Ref<Object> heading, leftArrow, rightArrow, detailsPanel, detailsText, status, use, category,
      leave;

  void Arrange(bool landscape) {
    if (landscape) {
      ShopPlace(detailsPanel, {0.0f, 0.5f}, {0.0f, 0.5f}, {40.0f, 0.0f}, {600.0f, 330.0f});
      const glm::vec2 right{1.0f, 0.5f};
      const glm::vec2 size{420.0f, 110.0f};
      // With centred pivots 110 units high, y = 200, 70, -90 and -220 leave gaps of 20, 50 and 20,
      // which sets status and USE apart from category and MENU.
      ShopPlace(status, right, right, {-40.0f, 200.0f}, size);
      ShopPlace(use, right, right, {-40.0f, 70.0f}, size);
      ShopPlace(category, right, right, {-40.0f, -90.0f}, size);
      ShopPlace(leave, right, right, {-40.0f, -220.0f}, size);
      ShopPlace(leftArrow, {0.5f, 0.0f}, {0.5f, 0.0f}, {-200.0f, 30.0f}, {190.0f, 150.0f});
      ShopPlace(rightArrow, {0.5f, 0.0f}, {0.5f, 0.0f}, {200.0f, 30.0f}, {190.0f, 150.0f});
    } else {
      // The heading ends 210 units below the top (130 + 80), so starting at 230 leaves a gap of
      // 20.
      ShopPlace(detailsPanel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -230.0f}, {900.0f, 300.0f});
      const glm::vec2 bottom{0.5f, 0.0f};
      const glm::vec2 size{440.0f, 115.0f};
      // Two columns 440 wide centred on -240 and 240 span -460 to -20 and 20 to 460, a gap of 40.
      // The rows cover heights 55 to 170 and 200 to 315.
      ShopPlace(status, bottom, bottom, {-240.0f, 200.0f}, size);
      ShopPlace(use, bottom, bottom, {240.0f, 200.0f}, size);
      ShopPlace(category, bottom, bottom, {-240.0f, 55.0f}, size);
      ShopPlace(leave, bottom, bottom, {240.0f, 55.0f}, size);
      ShopPlace(leftArrow, {0.0f, 0.5f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {150.0f, 220.0f});
      ShopPlace(rightArrow, {1.0f, 0.5f}, {1.0f, 0.5f}, {-20.0f, 0.0f}, {150.0f, 220.0f});
    }
    if (Object* text = detailsText.Get()) {
      if (auto* label = text->GetComponent<ui::TextLabel>())
        label->fontSize = landscape ? kDetailsLandscapeFont : kDetailsPortraitFont;
    }
  }

 protected:
  // Running a full pass on enabling brings layout and heading up to date without waiting for the
  // next update.
  void OnEnable() override { Update(); }
  void Update() override {
    const auto* input = GetEngine().FindService<platform::input::Input>();
    // Without an Input service the size is 0 by 0, which the strict comparison below treats as
    // portrait; a square window is portrait too.
    const glm::vec2 screen = input != nullptr ? input->ScreenSize() : glm::vec2(0.0f);
    Arrange(screen.x > screen.y);
    const auto* manager = shop.Get();
    Object* text = heading.Get();
    auto* label = text != nullptr ? text->GetComponent<ui::TextLabel>() : nullptr;
    // Only 0 to 2 index the headings. For any other value the heading keeps its previous text.
    if (manager != nullptr && label != nullptr && manager->itemShow >= 0 &&
        static_cast<size_t>(manager->itemShow) < kCategoryHeadings.size()) {
      label->text = kCategoryHeadings[static_cast<size_t>(manager->itemShow)];
    }
  }
};

}  // namespace

// Builds the whole screen once, hidden. The returned function only toggles visibility, so it can
// be called each time the screen is opened.
std::function<void()> BuildEquipmentScreen(platform::Scene& scene, const GameContent& content,
                                           platform::Ref<Object> menu) {
  Object& canvas = scene.CreateObject(kEquipmentScreenName);
  canvas.AddComponent<ui::Canvas>().sortOrder = 4;  // over the menu, under the leaderboard's panels
  auto& shop = canvas.AddComponent<meta::ShopManager>();
  // The click handlers outlive this function, so they capture this Ref instead of the local
  // reference.
  const auto shopRef = shop.SelfRef<meta::ShopManager>();
  shop.allCarromBoards = content.boards;
  shop.allStrikers = content.strikers;
  shop.puckSets = content.puckSets;

  Object& title = ShopWidget(scene, "EquipmentTitle", canvas);
  ShopPlace(title.SelfRef(), {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {900.0f, 100.0f});
  AddLabel(title, "EQUIPMENT", 72.0f, true);
  Object& heading = ShopWidget(scene, "EquipmentCategory", canvas);
  ShopPlace(heading.SelfRef(), {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -130.0f}, {900.0f, 80.0f});
  AddLabel(heading, kCategoryHeadings[0], 52.0f).color = kShopStatusColour;

  Object& left =
      ShopButton(scene, "LeftArrow", canvas, "<", 96.0f, shopRef, &meta::ShopManager::OnClickLeftArrow);
  Object& right =
      ShopButton(scene, "RightArrow", canvas, ">", 96.0f, shopRef, &meta::ShopManager::OnClickRightArrow);

  Object& detailsPanel = ShopWidget(scene, "DetailsPanel", canvas);
  detailsPanel.AddComponent<ui::Image>().color = kShopPanelColour;
  Object& detailsText = ShopWidget(scene, "DetailsText", detailsPanel);
  auto& detailsRect = *detailsText.GetComponent<ui::UiRect>();
  // Anchors on opposite corners make the text follow the panel, and `size` is then added to the
  // panel's own: 900 by 300 in portrait gives 860 by 270, 600 by 330 in landscape gives 560 by
  // 300.
  detailsRect.anchorMin = {0.0f, 0.0f};
  detailsRect.anchorMax = {1.0f, 1.0f};
  detailsRect.size = {-40.0f, -30.0f};  // inset from the panel's edges
  AddLabel(detailsText, "", kDetailsPortraitFont);

  Object& status = ShopWidget(scene, "StatusText", canvas);
  status.AddComponent<ui::Image>().color = kShopPanelColour;
  AddLabel(status, std::string(meta::ShopManager::kActive), 48.0f, true).color = kShopStatusColour;
  Object& use =
      ShopButton(scene, "UseButton", canvas, "USE", 52.0f, shopRef, &meta::ShopManager::OnClickUseButton);
  // data() passes no length, so the label constant must end in a null character.
  Object& category = ShopButton(scene, "CategoryButton", canvas, meta::ShopManager::kStrikersLabel.data(),
                                48.0f, shopRef, nullptr);
  category.GetComponent<ui::Button>()->onClick.push_back([shopRef, label = category.SelfRef()] {
    Object* object = label.Get();
    auto* text = object != nullptr ? object->GetComponent<ui::TextLabel>() : nullptr;
    if (auto* manager = shopRef.Get(); manager != nullptr && text != nullptr)
      manager->OnClickBoard(*text);
  });
  Object& leave = ShopButton(scene, "EquipmentMenuButton", canvas, "MENU", 52.0f, shopRef,
                             &meta::ShopManager::OnClickMenu);
  // This is added to the OnClickMenu handler ShopButton already installed, so the button carries
  // both.
  leave.GetComponent<ui::Button>()->onClick.push_back([screen = canvas.SelfRef(), menu] {
    if (Object* shown = screen.Get())
      shown->SetActive(false);
    if (Object* back = menu.Get())
      back->SetActive(true);
  });

  // The manager refers to the same objects the layout places, so replacing a widget means updating
  // both sets of references.
  shop.useButton = use.SelfRef();
  shop.statusText = status.SelfRef();
  shop.specTxt = detailsText.SelfRef();
  shop.specParent = detailsPanel.SelfRef();
  shop.categoryText = category.SelfRef();

  auto& layout = canvas.AddComponent<EquipmentLayout>();
  layout.shop = shopRef;
  layout.heading = heading.SelfRef();
  layout.leftArrow = left.SelfRef();
  layout.rightArrow = right.SelfRef();
  layout.detailsPanel = detailsPanel.SelfRef();
  layout.detailsText = detailsText.SelfRef();
  layout.status = status.SelfRef();
  layout.use = use.SelfRef();
  layout.category = category.SelfRef();
  layout.leave = leave.SelfRef();
  // Must follow the assignments above, since ShopPlace reaches widgets only through those Refs. It
  // gives the buttons and panels a portrait placement until an update sees the real window.
  layout.Arrange(false);
  canvas.SetActive(false);
  return [screen = canvas.SelfRef(), menu] {
    if (Object* back = menu.Get())
      back->SetActive(false);
    if (Object* shown = screen.Get())
      shown->SetActive(true);
  };
}

}  // namespace content
