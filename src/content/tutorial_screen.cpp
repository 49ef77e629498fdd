#include "content/tutorial_screen.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "audio/game_canvas_script.hpp"
#include "content/board_template.hpp"
#include "content/ui_boxes.hpp"
#include "content/visuals/visual_names.hpp"
#include "match/game_manager.hpp"
#include "match/striker_refs.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"

namespace content {

namespace ui = platform::ui;
using platform::Object;

namespace {

/// The hands' size (layout pixels): the picture's 4 : 5.
constexpr glm::vec2 kHandSize{150.0f, 188.0f};
/// How far the sweeping and spreading hands move along their gestures, how far apart the pinch's
/// two start, and how high a pressing hand lifts (layout pixels).
constexpr float kHandSweep = 70.0f;
constexpr float kPinchApart = 110.0f;
constexpr float kHandPress = 14.0f;
/// The instruction's plate: across the top on a phone; in a landscape window in the column left of
/// the table, clear of the board (layout pixels).
constexpr glm::vec2 kPortraitInfoAt{0.0f, -24.0f};
constexpr glm::vec2 kPortraitInfoSize{1000.0f, 230.0f};
constexpr glm::vec2 kLandscapeInfoAt{30.0f, -30.0f};
constexpr glm::vec2 kLandscapeInfoSize{440.0f, 420.0f};
constexpr float kInfoMargin = 40.0f;
/// The canvas's order: over the match screen, under the loading screen.
constexpr int kTutorialCanvasOrder = 2;

}  // namespace

float TutorialSliderMaximum() {
  const float viewAlongTable = std::cos(kTableViewPitchDegrees * std::numbers::pi_v<float> / 180.0f);
  return match::GameManager::kMaxStrokeStrength * (0.009f / platform::Time::kFixedStep) / viewAlongTable;
}

void TutorialLayout::ArrangeInfo(bool landscape) {
  Object* plate = infoPlate.Get();
  Object* text = infoText.Get();
  auto* plateRect = plate != nullptr ? plate->GetComponent<ui::UiRect>() : nullptr;
  auto* textRect = text != nullptr ? text->GetComponent<ui::UiRect>() : nullptr;
  if (plateRect == nullptr || textRect == nullptr)
    return;
  const glm::vec2 anchor = landscape ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.5f, 1.0f);
  plateRect->anchorMin = plateRect->anchorMax = plateRect->pivot = anchor;
  plateRect->position = landscape ? kLandscapeInfoAt : kPortraitInfoAt;
  plateRect->size = landscape ? kLandscapeInfoSize : kPortraitInfoSize;
  textRect->size = plateRect->size - glm::vec2(kInfoMargin);
}

void TutorialLayout::Update() {
  platform::Engine& engine = GetEngine();
  const auto* input = engine.FindService<platform::input::Input>();
  const auto* canvas = GetObject().GetComponentInParent<ui::Canvas>();
  if (input == nullptr || canvas == nullptr)
    return;
  const glm::vec2 screen = input->ScreenSize();
  const float scale = ui::UiLayout::CanvasScale(canvas->referenceSize, screen, canvas->matchWidthOrHeight);
  if (!(scale > 0.0f))
    return;
  ArrangeInfo(screen.x > screen.y);
  platform::render::Camera* camera = platform::render::FindMainCamera(GetScene());
  platform::Scene& scene = GetScene();
  Object* strikerTagged = scene.FindWithTag(match::tags::kStriker);
  auto* strikerBody =
      strikerTagged != nullptr ? strikerTagged->GetComponentInParent<platform::RigidBody>() : nullptr;
  Object* pucks = scene.FindWithTag(match::tags::kAllPucks);

  // Where each gesture is made, on the table (world) or on the screen, and how the hand moves there.
  const float phase =
      static_cast<float>(std::fmod(engine.GetTime().realTime, kGesturePeriod)) / kGesturePeriod;
  const float swing = std::sin(2.0f * std::numbers::pi_v<float> * phase);  // −1 to 1 and back
  const float press = std::abs(swing);                                     // 0 to 1, twice a period
  const float pull = std::clamp((phase - 0.4f) / 0.6f, 0.0f, 1.0f);        // rests, then pulls
  targets = {};
  const auto place = [&](size_t hand, std::optional<glm::vec2> target, glm::vec2 offset) {
    targets[hand] = target;
    Object* object = hands[hand].Get();
    auto* rect = object != nullptr ? object->GetComponent<ui::UiRect>() : nullptr;
    if (rect != nullptr && target)
      rect->position = *target / scale + offset;
  };
  const auto onTable = [&](glm::vec3 world) -> std::optional<glm::vec2> {
    if (camera == nullptr)
      return std::nullopt;
    const glm::vec3 point = platform::render::WorldToScreenPoint(*camera, screen, world);
    if (!(point.z > 0.0f) || point.x < 0.0f || point.y < 0.0f || point.x > screen.x || point.y > screen.y)
      return std::nullopt;
    return glm::vec2(point);
  };
  const glm::vec3 striker =
      strikerBody != nullptr ? strikerBody->GetObject().GetTransform().Position() : glm::vec3(0.0f);
  const glm::vec2 lift{0.0f, kHandPress};
  place(0, onTable(striker), (1.0f - press) * lift);
  if (pucks != nullptr)
    place(1, onTable(pucks->GetTransform().Position()), (1.0f - press) * lift);
  // Open board beside the rack, on the side away from the striker.
  const float side = striker.x > 0.0f ? -1.0f : 1.0f;
  place(2, onTable({1.9f * side, match::kBoardHeight, -0.8f}), {kHandSweep * swing, 0.0f});
  if (const auto middle = onTable({0.0f, match::kBoardHeight, 0.0f})) {
    const float apart = kPinchApart + 0.5f * kHandSweep * (1.0f + swing);
    const glm::vec2 start{kPinchApart * scale, 0.0f};
    place(3, *middle - start, {kPinchApart - apart, 0.0f});
    place(4, *middle + start, {apart - kPinchApart, 0.0f});
  }
  if (Object* knob = sliderKnob.Get(); knob != nullptr && slider.Get() != nullptr) {
    const auto knobRect = ui::ScreenRectOf(*knob, screen);
    const auto track = ui::ScreenRectOf(*slider.Get(), screen);
    if (knobRect && track) {
      knobAtRest_ = glm::vec2(track->Centre().x, track->max.y);  // the knob at 0, on the track's top
      place(5, knobRect->Centre(), {0.0f, -pull * 0.5f * track->Size().y / scale});
    } else if (knobAtRest_) {
      // The slider is gone with the stroke: the hand rests where its knob stood at 0.
      place(5, knobAtRest_, {0.0f, 0.0f});
    }
  }
}

void BuildTutorialScreen(platform::Scene& scene, audio::GameCanvasScript& canvasScript,
                         match::StrikerRefs& refs) {
  Object& canvas = scene.CreateObject("TutorialCanvas");
  canvas.AddComponent<ui::Canvas>().sortOrder = kTutorialCanvasOrder;
  // The panel fills the screen and takes no touch: the table under it is the lesson.
  Object& panel = AnchoredBox(scene, "TutorialPanel", &canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  panel.GetComponent<ui::UiRect>()->anchorMin = {0.0f, 0.0f};
  panel.GetComponent<ui::UiRect>()->anchorMax = {1.0f, 1.0f};

  // The instruction, on a dark plate at the top edge, broken into lines to fit.
  Object& info = AnchoredBox(scene, "TutorialInfo", &panel, {0.5f, 1.0f}, {0.0f, -24.0f}, {1000.0f, 230.0f});
  info.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.62f};
  Object& infoText =
      AnchoredBox(scene, "TutorialInfoText", &info, {0.5f, 0.5f}, {0.0f, 0.0f}, {920.0f, 210.0f});
  auto& text = AddLabel(infoText, "", 54.0f);
  text.wrap = true;
  text.bold = true;
  info.SetActive(false);

  // The tutorial's force slider, where the match's is, its knob the striker's picture.
  Object& slider =
      AnchoredBox(scene, "TutorialSpeedSlider", &panel, {0.9f, 0.35f}, {0.0f, 0.0f}, {120.0f, 700.0f});
  auto& speed = slider.AddComponent<ui::Slider>();
  speed.minValue = 0.0f;
  speed.maxValue = TutorialSliderMaximum();
  speed.vertical = true;
  speed.topIsMinimum = true;  // pulled down for more force
  speed.onPointerUp.push_back([ref = canvasScript.SelfRef<audio::GameCanvasScript>()](float value) {
    if (auto* script = ref.Get())
      script->OnSliderPointerUp(value);
  });
  Object& knob =
      AnchoredBox(scene, "TutorialSliderHandle", &slider, {0.5f, 1.0f}, {0.0f, 0.0f}, {140.0f, 140.0f});
  auto& knobImage = knob.AddComponent<ui::Image>();
  knobImage.round = true;
  speed.handleRect = knob.GetComponent<ui::UiRect>()->SelfRef<ui::UiRect>();
  slider.SetActive(false);

  // The hands, over everything else of the panel; their fingertip (the top middle) is their place.
  auto& placer = panel.AddComponent<TutorialLayout>();
  for (size_t i = 0; i < placer.hands.size(); ++i) {
    const std::string name = "TutorialHand" + std::to_string(i + 1);
    Object& hand = AnchoredBox(scene, name.c_str(), &panel, {0.0f, 0.0f}, {0.0f, 0.0f}, kHandSize);
    hand.GetComponent<ui::UiRect>()->pivot = {0.5f, 1.0f};
    hand.AddComponent<ui::Image>().sprite = visuals::kUiHandName;
    hand.SetActive(false);
    placer.hands[i] = hand.SelfRef();
  }
  placer.infoPlate = info.SelfRef();
  placer.infoText = infoText.SelfRef();
  placer.sliderKnob = knob.SelfRef();
  placer.slider = slider.SelfRef();
  canvas.SetActive(false);

  refs.hand1 = placer.hands[0];
  refs.hand2 = placer.hands[1];
  refs.hand3 = placer.hands[2];
  refs.hand4 = placer.hands[3];
  refs.hand5 = placer.hands[4];
  refs.hand6 = placer.hands[5];
  refs.tutorialInfo = info.SelfRef();
  refs.tutorialCanvas = canvas.SelfRef();
  refs.tutorialPanel = panel.SelfRef();
  refs.speedSliderTut = slider.SelfRef();
  refs.sliderHandle2 = knobImage.SelfRef<ui::Image>();
}

}  // namespace content
