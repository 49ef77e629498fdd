#include "content/game_content.hpp"

#include <algorithm>

#include "audio/game_canvas_script.hpp"
#include "content/board_template.hpp"
#include "content/piece_templates.hpp"
#include "match/game_manager.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/opacity_group.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

GameContent GameContent::Make(const Catalogue& catalogue, platform::PhysicsSystem& physics) {
  GameContent content;
  content.catalogue = catalogue;
  content.materials = TableMaterials::Create(physics);
  for (size_t i = 0; i < catalogue.boards.size(); ++i) {
    content.boards.push_back(MakeBoardTemplate(catalogue.boards[i], static_cast<int>(i), content.materials));
  }
  for (size_t i = 0; i < catalogue.strikers.size(); ++i) {
    content.strikers.push_back(MakeStrikerTemplate(catalogue.strikers[i], static_cast<int>(i), content.materials));
  }
  for (size_t i = 0; i < catalogue.puckSets.size(); ++i) {
    content.puckSets.push_back(MakePuckSetTemplate(catalogue.puckSets[i], static_cast<int>(i), content.materials));
  }
  return content;
}

void AddScenes(platform::Engine& engine, const GameContent& content) {
  engine.AddScene({"Main", {[&content](platform::Scene& scene) { BuildMainScene(scene, content); }}});
}

namespace {

/// The overlay that covers the screen while the scene comes up, and fades out by itself.
class FadeOut : public platform::Component {
 public:
  float seconds = 0.6f;

 protected:
  void Update() override {
    auto* group = GetObject().GetComponent<ui::OpacityGroup>();
    if (group == nullptr) return;
    group->alpha = std::max(0.0f, group->alpha - GetEngine().GetTime().unscaledDeltaTime / seconds);
  }
};

Object& Widget(platform::Scene& scene, const char* name, Object* parent, glm::vec2 anchor, glm::vec2 position,
               glm::vec2 size) {
  Object& object = scene.CreateObject(name, parent);
  auto& rect = object.AddComponent<ui::UiRect>();
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.position = position;
  rect.size = size;
  return object;
}

ui::TextLabel& Label(Object& object, std::string text, float fontSize) {
  auto& label = object.AddComponent<ui::TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return label;
}

}  // namespace

void BuildMainScene(platform::Scene& scene, const GameContent& content) {
  // The camera and the menu side.
  Object& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.GetTransform().SetPosition({0.0f, 13.0f, -12.0f});
  cameraObject.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  cameraObject.AddComponent<platform::render::Camera>();

  // The menu.
  Object& menu = scene.CreateObject("MenuCanvas");
  menu.AddComponent<ui::Canvas>();
  Object& quickPlay = Widget(scene, "QuickPlayButton", &menu, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 140.0f});
  Label(quickPlay, "QUICK PLAY", 56.0f);
  auto& quickPlayButton = quickPlay.AddComponent<ui::Button>();
  menu.SetActive(false);

  Object& transition = scene.CreateObject("TransitionCanvas");
  transition.AddComponent<ui::Canvas>().sortOrder = 10;
  Object& cover = Widget(scene, "Cover", &transition, {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f});
  cover.AddComponent<ui::Image>().color = {0.05f, 0.04f, 0.03f, 1.0f};
  cover.AddComponent<ui::OpacityGroup>();
  cover.AddComponent<FadeOut>();

  // The match screen.
  Object& game = scene.CreateObject("GameCanvas");
  game.AddComponent<ui::Canvas>();
  auto& canvasScript = game.AddComponent<audio::GameCanvasScript>();
  Object& banner = Widget(scene, "GameInfo", &game, {0.5f, 0.8f}, {0.0f, 0.0f}, {900.0f, 120.0f});
  banner.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};
  Object& bannerText = Widget(scene, "GameInfoText", &banner, {0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, 100.0f});
  Label(bannerText, "", 54.0f);
  banner.SetActive(false);

  Object& slider = Widget(scene, "SpeedSlider", &game, {0.9f, 0.35f}, {0.0f, 0.0f}, {120.0f, 700.0f});
  auto& speed = slider.AddComponent<ui::Slider>();
  speed.minValue = 0.0f;
  speed.maxValue = match::GameManager::kMaxStrokeStrength;
  speed.vertical = true;
  speed.topIsMinimum = true;  // pulled down for more force
  speed.onPointerUp.push_back([ref = canvasScript.SelfRef<audio::GameCanvasScript>()](float value) {
    if (auto* script = ref.Get()) script->OnSliderPointerUp(value);
  });
  Object& handle = Widget(scene, "SliderHandle", &slider, {0.5f, 1.0f}, {0.0f, 0.0f}, {140.0f, 140.0f});
  auto& handleImage = handle.AddComponent<ui::Image>();
  slider.SetActive(false);

  Object& puckImage = Widget(scene, "PuckImage", &game, {0.1f, 0.9f}, {0.0f, 0.0f}, {110.0f, 110.0f});
  puckImage.AddComponent<ui::Image>();
  puckImage.SetActive(false);

  Object& over = Widget(scene, "GameOverPanel", &game, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 900.0f});
  over.AddComponent<ui::Image>().color = {0.08f, 0.06f, 0.05f, 0.9f};
  Object& title = Widget(scene, "Title", &over, {0.5f, 0.85f}, {0.0f, 0.0f}, {800.0f, 130.0f});
  Label(title, "", 90.0f);
  Object& underline = Widget(scene, "Underline", &over, {0.5f, 0.75f}, {0.0f, 0.0f}, {600.0f, 12.0f});
  underline.AddComponent<ui::Image>();
  Object& scoreText = Widget(scene, "Score", &over, {0.5f, 0.55f}, {0.0f, 0.0f}, {800.0f, 100.0f});
  Label(scoreText, "", 64.0f);
  Object& rankText = Widget(scene, "Rank", &over, {0.5f, 0.42f}, {0.0f, 0.0f}, {800.0f, 80.0f});
  Label(rankText, "", 44.0f);
  Object& again = Widget(scene, "PlayAgain", &over, {0.5f, 0.18f}, {0.0f, 0.0f}, {520.0f, 130.0f});
  Label(again, "PLAY AGAIN", 54.0f);
  again.AddComponent<ui::Button>().onClick.push_back([ref = canvasScript.SelfRef<audio::GameCanvasScript>()] {
    if (auto* script = ref.Get()) script->OnClickPlayAgain();
  });
  over.SetActive(false);

  Object& refsObject = scene.CreateObject("DummyStrikerRefs", &game);
  refsObject.SetTag(std::string(match::tags::kDummyStrikerRefs));
  auto& refs = refsObject.AddComponent<match::StrikerRefs>();
  refs.gameInfoText = banner.SelfRef();
  refs.gameOverTitle = title.SelfRef();
  refs.gameOverPanel = over.SelfRef();
  refs.gameOverunderline = underline.SelfRef();
  refs.gameOverScore = scoreText.SelfRef();
  refs.gameOverRank = rankText.SelfRef();
  refs.speedSlider = slider.SelfRef();
  refs.sliderHandle = handleImage.SelfRef<ui::Image>();
  refs.puckImg = puckImage.SelfRef();

  // The menu side last: its activation builds the table.
  auto& turnCamera = cameraObject.AddComponent<match::TurnCamera>();
  turnCamera.menuCanvas = menu.SelfRef();
  turnCamera.transitionCanvas = transition.SelfRef();
  turnCamera.allBoards = content.boards;
  turnCamera.strikers = content.strikers;
  turnCamera.puckSets = content.puckSets;
  turnCamera.boardPhysics = content.materials.board;
  quickPlayButton.onClick.push_back([ref = turnCamera.SelfRef<match::TurnCamera>()] {
    if (auto* menuSide = ref.Get(); menuSide != nullptr && !menuSide->Gliding()) {
      menuSide->OnClickPractice();
      menuSide->startTurnMet();
    }
  });
}

}  // namespace content
