#include "content/game_content.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "audio/fps_script.hpp"
#include "audio/game_canvas_script.hpp"
#include "audio/menu_script.hpp"
#include "audio/music_script.hpp"
#include "audio/sound_clips.hpp"
#include "content/board_template.hpp"
#include "content/equipment_screen.hpp"
#include "content/free_style_panels.hpp"
#include "content/json_file.hpp"
#include "content/leaderboard_panels.hpp"
#include "content/match_hud.hpp"
#include "content/menu_screens.hpp"
#include "content/mode_table.hpp"
#include "content/piece_templates.hpp"
#include "content/stats_screen.hpp"
#include "content/time_trial_panels.hpp"
#include "content/tournament_panels.hpp"
#include "content/tutorial_screen.hpp"
#include "content/ui_boxes.hpp"
#include "controls/touch_controls.hpp"
#include "controls/view_framing.hpp"
#include "match/game_manager.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "meta/banner_ad_script.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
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

namespace {

/// "privacyPolicy" from the links file beside the catalogue (assets/links.json); empty, logged, when
/// the file or the member is not as it should be.
std::string ReadPrivacyPolicyAddress() {
  const char* variable = std::getenv("CARROM_ASSET_DIR");
  const std::filesystem::path file =
      CatalogueDirectory(variable != nullptr ? std::optional<std::string>(variable) : std::nullopt)
          .parent_path() /
      "links.json";
  const JsonFileResult read = ReadJsonFile(file);
  if (!read.Ok()) {
    spdlog::warn("{}: {}; the settings screen opens no privacy policy", file.string(),
                 read.readFailure ? *read.readFailure : read.syntax->message);
    return {};
  }
  const auto member = read.value.is_object() ? read.value.find("privacyPolicy") : read.value.end();
  if (!read.value.is_object() || member == read.value.end() || !member->is_string() ||
      member->get<std::string>().empty()) {
    spdlog::warn(
        "{}: \"privacyPolicy\" should be the page's address as a text; the settings screen opens none",
        file.string());
    return {};
  }
  return member->get<std::string>();
}

}  // namespace

GameContent GameContent::Make(const Catalogue& catalogue, platform::PhysicsSystem& physics) {
  GameContent content;
  content.catalogue = catalogue;
  content.materials = TableMaterials::Create(physics);
  for (size_t i = 0; i < catalogue.boards.size(); ++i) {
    content.boards.push_back(MakeBoardTemplate(catalogue.boards[i], static_cast<int>(i), content.materials));
  }
  for (size_t i = 0; i < catalogue.strikers.size(); ++i) {
    content.strikers.push_back(
        MakeStrikerTemplate(catalogue.strikers[i], static_cast<int>(i), content.materials));
  }
  for (size_t i = 0; i < catalogue.puckSets.size(); ++i) {
    content.puckSets.push_back(
        MakePuckSetTemplate(catalogue.puckSets[i], static_cast<int>(i), content.materials));
  }
  content.privacyPolicyAddress = ReadPrivacyPolicyAddress();
  return content;
}

namespace {

/// How far across the camera's view a sound is panned fully to one side: about the half side of the
/// playing surface (7.4 units square), so a contact at a side rail is heard from that side.
constexpr float kListenerPanWidth = 4.0f;

/// What the main scene's steps hand on to each other: the camera (which gets the menu side last),
/// the menu, the overlay, the frame-rate probe and the mode buttons for the menu side to wire.
struct MainSceneParts {
  platform::Ref<Object> camera;
  platform::Ref<Object> menu;
  platform::Ref<Object> transition;
  platform::Ref<Object> fpsCounter;
  std::vector<std::pair<const ModeEntry*, platform::Ref<ui::Button>>> modeButtons;
};

/// The overlay that covers the screen while the scene comes up, and fades out by itself.
class FadeOut : public platform::Component {
 public:
  float seconds = 0.6f;

 protected:
  void Update() override {
    auto* group = GetObject().GetComponent<ui::OpacityGroup>();
    if (group == nullptr)
      return;
    group->alpha = std::max(0.0f, group->alpha - GetEngine().GetTime().unscaledDeltaTime / seconds);
  }
};

/// A labelled button on a plain panel that calls `action` on the match screen's script.
Object& ScriptButton(platform::Scene& scene, const char* name, Object* parent, glm::vec2 anchor,
                     glm::vec2 size, const char* text, platform::Ref<audio::GameCanvasScript> script,
                     void (audio::GameCanvasScript::*action)()) {
  Object& object = AnchoredBox(scene, name, parent, anchor, {0.0f, 0.0f}, size);
  object.AddComponent<ui::Image>().color = {0.55f, 0.32f, 0.12f, 1.0f};
  AddLabel(object, text, 54.0f);
  object.AddComponent<ui::Button>().onClick.push_back([script, action] {
    if (auto* target = script.Get())
      (target->*action)();
  });
  return object;
}

/// Shows the pause button (and the straight ahead button) only while a match runs with nothing over
/// it: not on the menu side, not while the pause menu is open (a paused game is resumed from there),
/// not on the game-over panel and not on the loading screen. The modes' opening panels hide the pause
/// button alone: the player may already aim under them, with the straight ahead button.
class PauseButtonShower : public platform::Component {
 public:
  platform::Ref<Object> pauseButton;
  platform::Ref<Object> pauseMenu;
  /// Screens that take the pause button's place while they are up.
  std::vector<platform::Ref<Object>> coveredBy;
  /// The panels a mode shows as its match begins (Tournament's board banner, Free Style's info
  /// panel, Time Trial's tip): no pause button while one is up.
  std::vector<platform::Ref<Object>> openingPanels;
  platform::Ref<Object> straightButton;  // shown and hidden with the pause button, but for the openings

  /// Shows or hides the buttons as things stand.
  void Refresh() {
    Object* button = pauseButton.Get();
    if (button == nullptr)
      return;
    const auto anyUp = [](const std::vector<platform::Ref<Object>>& panels) {
      return std::any_of(panels.begin(), panels.end(), [](const auto& ref) { return Up(ref); });
    };
    const bool screenFree = MatchRuns() && !Up(pauseMenu) && !anyUp(coveredBy);
    const bool pause = screenFree && !anyUp(openingPanels);
    for (auto [shown, show] : {std::pair{button, pause}, std::pair{straightButton.Get(), screenFree}}) {
      if (shown != nullptr && shown->ActiveSelf() != show)
        shown->SetActive(show);
    }
  }

 protected:
  void Update() override { Refresh(); }

 private:
  [[nodiscard]] static bool Up(const platform::Ref<Object>& ref) {
    const Object* object = ref.Get();
    return object != nullptr && object->ActiveInHierarchy();
  }

  [[nodiscard]] bool MatchRuns() {
    Object* striker = striker_.Get();
    if (striker == nullptr) {
      Object* tagged = GetScene().FindWithTag(match::tags::kStriker);
      auto* body = tagged != nullptr ? tagged->GetComponentInParent<platform::RigidBody>() : nullptr;
      if (body == nullptr)
        return false;
      striker = &body->GetObject();
      striker_ = striker->SelfRef();
    }
    for (auto* controller : striker->GetComponents<match::GameManager>()) {
      if (controller->IsRunning())
        return true;
    }
    return false;
  }

  platform::Ref<Object> striker_;  // the striker's root, which carries the match controllers
};

/// On a screen that covers the pause button (the game-over panel, the loading screen, a mode's
/// opening panel): hides the button the moment the screen comes up and brings it back the moment
/// the screen goes, not a frame later.
class PauseButtonCover : public platform::Component {
 public:
  platform::Ref<PauseButtonShower> shower;

 protected:
  void OnEnable() override { Refresh(); }
  void OnDisable() override {
    // Only when the screen itself is taken down: not as the scene is torn down around it.
    if (!GetObject().ActiveSelf())
      Refresh();
  }

 private:
  void Refresh() {
    if (auto* target = shower.Get())
      target->Refresh();
  }
};

}  // namespace

namespace {

/// The camera, the menu with its screens and the overlay that fades as the scene comes up.
void BuildMenuScreens(platform::Scene& scene, const GameContent& content, MainSceneParts& parts) {
  // The camera and the menu side.
  Object& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.GetTransform().SetPosition({0.0f, 13.0f, -12.0f});
  cameraObject.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  cameraObject.AddComponent<platform::render::Camera>();
  cameraObject.AddComponent<controls::ViewFraming>();  // the lens for the screen's shape
  // The player hears from the camera: a contact at a rail's end is heard fully on that side.
  cameraObject.AddComponent<platform::audio::AudioListener>().panWidth = kListenerPanWidth;

  // The menu: its title and buttons, the quit click, the feedback offer, and the screens it opens.
  Object& menu = scene.CreateObject("MenuCanvas");
  menu.AddComponent<ui::Canvas>();
  auto& menuScript = menu.AddComponent<audio::MenuScript>();
  auto& click = menu.AddComponent<platform::audio::AudioSource>();
  click.clip = audio::kClickClip;
  click.mixerGroup = "ClickSound";
  menuScript.click = click.SelfRef<platform::audio::AudioSource>();
  menu.AddComponent<meta::BannerAdScript>();
  MainMenu mainMenu = BuildMainMenu(scene, menu);
  // EQUIPMENT and STATISTICS open their screens by name; the equipment screen also hides the menu
  // while it is up. The world leaderboard's panels open from the statistics screen.
  const LeaderBoardPanels leaderBoard = BuildLeaderBoardPanels(scene);
  const std::function<void()> openEquipment = BuildEquipmentScreen(scene, content, menu.SelfRef());
  if (Object* shop = menu.FindDescendant("ShopButton"))
    shop->GetComponent<ui::Button>()->onClick.push_back(openEquipment);
  (void)BuildStatsScreen(scene, leaderBoard.namePanel, leaderBoard.board);
  if (Object* leaderBoardButton = scene.FindByName("LeaderBoardButton")) {
    leaderBoardButton->GetComponent<ui::Button>()->onClick.insert(
        leaderBoardButton->GetComponent<ui::Button>()->onClick.begin(),
        [ref = menu.GetComponent<meta::BannerAdScript>()->SelfRef<meta::BannerAdScript>()] {
          if (auto* script = ref.Get())
            script->IncreasePlayerEngagement(kMenuScreenButtonPoints);
        });
  }
  BuildSettingsScreen(scene, *mainMenu.settingsButton.Get(), content.materials.board,
                      content.privacyPolicyAddress);
  BuildFeedBackPanel(scene, menu, mainMenu);
  menu.SetActive(false);
  parts.menu = menu.SelfRef();
  parts.modeButtons = mainMenu.modeButtons;

  Object& transition = scene.CreateObject("TransitionCanvas");
  transition.AddComponent<ui::Canvas>().sortOrder = 10;
  Object& cover = AnchoredBox(scene, "Cover", &transition, {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f});
  cover.AddComponent<ui::Image>().color = {0.05f, 0.04f, 0.03f, 1.0f};
  cover.AddComponent<ui::OpacityGroup>();
  cover.AddComponent<FadeOut>();
  parts.camera = cameraObject.SelfRef();
  parts.transition = transition.SelfRef();
}

/// The match screen (the HUD, the panels of every mode, pause, game over, the loading screen) and the
/// frame-rate probe.
void BuildMatchScreen(platform::Scene& scene, MainSceneParts& parts) {
  // The match screen.
  Object& game = scene.CreateObject("GameCanvas");
  game.AddComponent<ui::Canvas>();
  auto& canvasScript = game.AddComponent<audio::GameCanvasScript>();
  const auto canvasRef = canvasScript.SelfRef<audio::GameCanvasScript>();
  audio::AddMusic(scene, canvasScript);  // the music's object, which the way back to the menu fades
  // The match's own panel, filling the screen: every widget of the match screen is under it, so that
  // the tutorial can hide them all at once. The music's object and the references' holder stay on the
  // canvas: hiding the panel must neither silence the one nor hide the other from the lookups by tag.
  Object& panel = AnchoredBox(scene, "GamePanel", &game, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  panel.GetComponent<ui::UiRect>()->anchorMin = {0.0f, 0.0f};
  panel.GetComponent<ui::UiRect>()->anchorMax = {1.0f, 1.0f};
  // The banners (this info banner and Tournament's board banner) under one holder, whose opacity
  // the HUD takes to 0 while the game is paused; the HUD places them at the top edge.
  Object& banners = scene.CreateObject("Banners", &panel);
  banners.AddComponent<ui::OpacityGroup>();
  Object& banner = AnchoredBox(scene, "GameInfo", &banners, {0.5f, 1.0f}, {0.0f, -6.0f}, {640.0f, 58.0f});
  banner.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};
  Object& bannerText = AnchoredBox(scene, "GameInfoText", &banner, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  bannerText.GetComponent<ui::UiRect>()->anchorMin = {0.0f, 0.0f};
  bannerText.GetComponent<ui::UiRect>()->anchorMax = {1.0f, 1.0f};
  AddLabel(bannerText, "", 40.0f);
  banner.SetActive(false);

  Object& slider = AnchoredBox(scene, "SpeedSlider", &panel, {0.9f, 0.35f}, {0.0f, 0.0f}, {120.0f, 700.0f});
  auto& speed = slider.AddComponent<ui::Slider>();
  speed.minValue = 0.0f;
  speed.maxValue = match::GameManager::kMaxStrokeStrength;
  speed.vertical = true;
  speed.topIsMinimum = true;  // pulled down for more force
  speed.onPointerUp.push_back([ref = canvasScript.SelfRef<audio::GameCanvasScript>()](float value) {
    if (auto* script = ref.Get())
      script->OnSliderPointerUp(value);
  });
  Object& handle = AnchoredBox(scene, "SliderHandle", &slider, {0.5f, 1.0f}, {0.0f, 0.0f}, {140.0f, 140.0f});
  auto& handleImage = handle.AddComponent<ui::Image>();
  handleImage.round = true;
  speed.handleRect = handle.GetComponent<ui::UiRect>()->SelfRef<ui::UiRect>();
  slider.SetActive(false);

  Object& puckImage = AnchoredBox(scene, "PuckImage", &panel, {0.1f, 0.9f}, {0.0f, 0.0f}, {110.0f, 110.0f});
  puckImage.AddComponent<ui::Image>();
  puckImage.SetActive(false);
  const PointsPanels pointsPanels = BuildFreeStylePanels(scene, panel);  // drawn under the later panels
  MatchHud& hud = BuildMatchHud(scene, panel);  // under the game-over panel and the pause menu

  Object& over = AnchoredBox(scene, "GameOverPanel", &panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 900.0f});
  over.AddComponent<ui::Image>().color = {0.08f, 0.06f, 0.05f, 0.9f};
  Object& title = AnchoredBox(scene, "Title", &over, {0.5f, 0.85f}, {0.0f, 0.0f}, {800.0f, 130.0f});
  AddLabel(title, "", 90.0f);
  Object& underline = AnchoredBox(scene, "Underline", &over, {0.5f, 0.75f}, {0.0f, 0.0f}, {600.0f, 12.0f});
  underline.AddComponent<ui::Image>();
  Object& scoreText = AnchoredBox(scene, "Score", &over, {0.5f, 0.55f}, {0.0f, 0.0f}, {800.0f, 100.0f});
  AddLabel(scoreText, "", 64.0f);
  Object& rankText = AnchoredBox(scene, "Rank", &over, {0.5f, 0.42f}, {0.0f, 0.0f}, {800.0f, 80.0f});
  AddLabel(rankText, "", 44.0f);
  Object& again = AnchoredBox(scene, "PlayAgain", &over, {0.5f, 0.25f}, {0.0f, 0.0f}, {520.0f, 130.0f});
  AddLabel(again, "PLAY AGAIN", 54.0f);
  again.AddComponent<ui::Button>().onClick.push_back([ref = canvasScript.SelfRef<audio::GameCanvasScript>()] {
    if (auto* script = ref.Get())
      script->OnClickPlayAgain();
  });
  ScriptButton(scene, "GameOverMenu", &over, {0.5f, 0.05f}, {520.0f, 110.0f}, "MENU", canvasRef,
               &audio::GameCanvasScript::OnClickMenu);
  over.SetActive(false);
  // The modes' panels (the scoreboard, the clock, the tip, the board banner) over the game-over
  // panel, whose top the scoreboard's final points stand over in a landscape window, and under the
  // pause menu, whose panel reaches up over the scoreboard and the clock there.
  Object& refsObject = scene.CreateObject("DummyStrikerRefs", &game);
  refsObject.SetTag(std::string(match::tags::kDummyStrikerRefs));
  auto& refs = refsObject.AddComponent<match::StrikerRefs>();
  BuildTimeTrialPanels(scene, panel, refs);
  BuildTournamentPanels(scene, panel, banners, refs);

  // Pause: a button in the top corner, and the menu it opens (hidden until paused).
  Object& pauseButton =
      AnchoredBox(scene, "PauseButton", &panel, {0.95f, 0.97f}, {0.0f, 0.0f}, {120.0f, 120.0f});
  pauseButton.AddComponent<ui::Image>().color = {0.1f, 0.08f, 0.06f,
                                                 0.8f};  // takes touches: not on the table
  AddLabel(pauseButton, "II", 60.0f);
  auto& pauseClick = pauseButton.AddComponent<ui::Button>();
  pauseButton.SetActive(false);
  // The pause menu is a shade over the whole match screen that takes every touch, so that nothing
  // under it (the force slider, the table's gestures) is reached while paused, with its panel on it.
  Object& pauseMenu = AnchoredBox(scene, "PauseMenu", &panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  pauseMenu.GetComponent<ui::UiRect>()->anchorMin = {0.0f, 0.0f};
  pauseMenu.GetComponent<ui::UiRect>()->anchorMax = {1.0f, 1.0f};
  auto& pauseShade = pauseMenu.AddComponent<ui::Image>();
  pauseShade.color = {0.0f, 0.0f, 0.0f, 0.35f};
  pauseShade.raycastTarget = true;
  Object& pausePanel =
      AnchoredBox(scene, "PausePanel", &pauseMenu, {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 1000.0f});
  pausePanel.AddComponent<ui::Image>().color = {0.08f, 0.06f, 0.05f, 0.92f};
  AddLabel(AnchoredBox(scene, "PauseTitle", &pausePanel, {0.5f, 0.9f}, {0.0f, 0.0f}, {700.0f, 120.0f}),
           "PAUSED", 80.0f);
  Object& resume = ScriptButton(scene, "ResumeButton", &pausePanel, {0.5f, 0.7f}, {560.0f, 130.0f}, "RESUME",
                                canvasRef, &audio::GameCanvasScript::OnClickResume);
  Object& toMenu = ScriptButton(scene, "MenuButton", &pausePanel, {0.5f, 0.52f}, {560.0f, 130.0f}, "MENU",
                                canvasRef, &audio::GameCanvasScript::OnClickMenu);
  ScriptButton(scene, "QuitButton", &pausePanel, {0.5f, 0.34f}, {560.0f, 130.0f}, "QUIT", canvasRef,
               &audio::GameCanvasScript::Quit);
  ScriptButton(scene, "RateButton", &pausePanel, {0.5f, 0.16f}, {560.0f, 130.0f}, "RATE", canvasRef,
               &audio::GameCanvasScript::OnCLickRate);
  pauseMenu.SetActive(false);
  pauseClick.onClick.push_back([canvasRef, menuRef = pauseMenu.SelfRef()] {
    if (auto* target = canvasRef.Get())
      target->OnClickPause();
    if (Object* shown = menuRef.Get())
      shown->SetActive(true);
  });
  for (Object* closes : {&resume, &toMenu}) {
    closes->GetComponent<ui::Button>()->onClick.push_back([menuRef = pauseMenu.SelfRef()] {
      if (Object* shown = menuRef.Get())
        shown->SetActive(false);
    });
  }
  // Straight ahead: a button in the bottom left corner, below the board in portrait and beside it in
  // landscape, clear of the slider and the pause button. It turns the view back up the board.
  Object& straight =
      AnchoredBox(scene, "StraightAheadButton", &panel, {0.04f, 0.03f}, {0.0f, 0.0f}, {300.0f, 110.0f});
  straight.AddComponent<ui::Image>().color = {0.1f, 0.08f, 0.06f, 0.8f};
  AddLabel(straight, "STRAIGHT", 44.0f).bold = true;
  straight.AddComponent<ui::Button>().onClick.push_back([canvas = game.SelfRef()] {
    if (Object* screen = canvas.Get()) {
      for (auto* controller : screen->GetScene().FindComponents<match::GameManager>()) {
        if (controller->IsRunning())
          controls::LookStraightAhead(*controller);
      }
    }
  });
  straight.SetActive(false);
  auto& shower = game.AddComponent<PauseButtonShower>();
  shower.pauseButton = pauseButton.SelfRef();
  shower.pauseMenu = pauseMenu.SelfRef();
  shower.straightButton = straight.SelfRef();

  // The loading screen, over everything: an opaque panel and the loading bar. Its reference
  // resolution is that of a larger portrait screen so that the bar's full width fits with margins.
  Object& loading = scene.CreateObject("LoadingCanvas");
  auto& loadingLayer = loading.AddComponent<ui::Canvas>();
  loadingLayer.sortOrder = 20;
  loadingLayer.referenceSize = {1600.0f, 2844.44f};
  // Anchored on the canvas's corners with no size of its own: it fills the screen.
  Object& loadingPanel =
      AnchoredBox(scene, "LoadingPanel", &loading, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto& panelRect = *loadingPanel.GetComponent<ui::UiRect>();
  panelRect.anchorMin = {0.0f, 0.0f};
  panelRect.anchorMax = {1.0f, 1.0f};
  auto& loadingCover = loadingPanel.AddComponent<ui::Image>();
  loadingCover.color = {0.05f, 0.04f, 0.03f, 1.0f};
  loadingCover.raycastTarget = true;  // nothing under the loading screen takes a touch
  loadingPanel.AddComponent<ui::OpacityGroup>();
  AddLabel(AnchoredBox(scene, "LoadingText", &loadingPanel, {0.5f, 0.55f}, {0.0f, 0.0f}, {1200.0f, 120.0f}),
           "LOADING", 72.0f);
  const float barLeft =
      0.5f - 0.5f * audio::GameCanvasScript::kLoadingBarWidth / loadingLayer.referenceSize.x;
  Object& barBack = AnchoredBox(scene, "LoadingBarBack", &loadingPanel, {0.5f, 0.45f}, {0.0f, 0.0f},
                                {audio::GameCanvasScript::kLoadingBarWidth, 40.0f});
  barBack.AddComponent<ui::Image>().color = {0.25f, 0.2f, 0.15f, 1.0f};
  // Anchored and pivoted on its left end, so that its width grows to the right.
  Object& bar =
      AnchoredBox(scene, "LoadingBar", &loadingPanel, {barLeft, 0.45f}, {0.0f, 0.0f}, {0.0f, 40.0f});
  bar.GetComponent<ui::UiRect>()->pivot = {0.0f, 0.5f};
  auto& barImage = bar.AddComponent<ui::Image>();
  barImage.color = {0.95f, 0.7f, 0.3f, 1.0f};
  loading.SetActive(false);
  shower.coveredBy = {over.SelfRef(), loading.SelfRef()};
  for (Object* covering : {&over, &loading})
    covering->AddComponent<PauseButtonCover>().shower = shower.SelfRef<PauseButtonShower>();
  canvasScript.canvas = loading.SelfRef();
  canvasScript.loadingBar = barImage.SelfRef<ui::Image>();

  refs.gameInfoText = banner.SelfRef();
  refs.gameOverTitle = title.SelfRef();
  refs.gameOverPanel = over.SelfRef();
  refs.gameOverunderline = underline.SelfRef();
  refs.gameOverScore = scoreText.SelfRef();
  refs.gameOverRank = rankText.SelfRef();
  refs.speedSlider = slider.SelfRef();
  refs.sliderHandle = handleImage.SelfRef<ui::Image>();
  refs.puckImg = puckImage.SelfRef();
  pointsPanels.FillRefs(refs);
  shower.openingPanels = {refs.boardNoText, refs.freeStyleInfo, refs.timeTrialTip};
  for (const platform::Ref<Object>& opening : shower.openingPanels) {
    if (Object* shown = opening.Get())
      shown->AddComponent<PauseButtonCover>().shower = shower.SelfRef<PauseButtonShower>();
  }
  hud.banners = banners.SelfRef();
  hud.infoBanner = banner.SelfRef();
  hud.boardBanner = refs.boardNoText;
  hud.scoreboard = refs.gameInfoImage;
  hud.clock = refs.timeInfoImg;
  hud.pauseMenu = pauseMenu.SelfRef();
  hud.gameOverPanel = over.SelfRef();
  hud.openingPanel = refs.freeStyleInfo;

  refs.gameCanvas = game.SelfRef();
  refs.gamePanel = panel.SelfRef();
  BuildTutorialScreen(scene, canvasScript, refs);

  // The frame-rate probe, which the menu side switches on once the menu is up.
  Object& fpsCounter = scene.CreateObject("FpsCounter");
  fpsCounter.AddComponent<audio::FpsScript>();
  fpsCounter.SetActive(false);
  parts.fpsCounter = fpsCounter.SelfRef();
}

/// The menu side last: its activation builds the table.
void BuildMenuSide(const GameContent& content, MainSceneParts& parts) {
  Object* cameraObject = parts.camera.Get();
  if (cameraObject == nullptr)
    return;
  auto& turnCamera = cameraObject->AddComponent<match::TurnCamera>();
  turnCamera.menuCanvas = parts.menu;
  turnCamera.transitionCanvas = parts.transition;
  turnCamera.fpsCounter = parts.fpsCounter;
  turnCamera.allBoards = content.boards;
  turnCamera.strikers = content.strikers;
  turnCamera.puckSets = content.puckSets;
  turnCamera.boardPhysics = content.materials.board;
  turnCamera.modeLaunches = ModeLaunches();
  // A mode's button picks it and starts the glide to the table; once a glide has begun, every mode
  // button is ignored (the mode of the first press is the one that starts).
  for (const auto& [mode, buttonRef] : parts.modeButtons) {
    ui::Button* button = buttonRef.Get();
    if (button == nullptr)
      continue;
    button->onClick.push_back([ref = turnCamera.SelfRef<match::TurnCamera>(), pick = mode->pick] {
      if (auto* menuSide = ref.Get(); menuSide != nullptr && !menuSide->Gliding()) {
        (menuSide->*pick)();
        menuSide->startTurnMet();
      }
    });
  }
}

}  // namespace

void BuildMainScene(platform::Scene& scene, const GameContent& content) {
  MainSceneParts parts;
  BuildMenuScreens(scene, content, parts);
  BuildMatchScreen(scene, parts);
  BuildMenuSide(content, parts);
}

void AddScenes(platform::Engine& engine, const GameContent& content) {
  engine.AddScene({"Splash", {[](platform::Scene& scene) { BuildSplashScene(scene); }}});
  // The main scene in three steps, so that a load in the background (the splash's, the way back to
  // the menu) shows its progress. The parts one step hands the next are kept by the scene being
  // built, so that a load at once during a load in the background keeps each build's own.
  auto parts = std::make_shared<std::map<const platform::Scene*, MainSceneParts>>();
  engine.AddScene({"Main",
                   {[&content, parts](platform::Scene& scene) {
                      BuildMenuScreens(scene, content, (*parts)[&scene] = {});
                    },
                    [parts](platform::Scene& scene) { BuildMatchScreen(scene, (*parts)[&scene]); },
                    [&content, parts](platform::Scene& scene) {
                      BuildMenuSide(content, (*parts)[&scene]);
                      parts->erase(&scene);
                    }}});
}

}  // namespace content
