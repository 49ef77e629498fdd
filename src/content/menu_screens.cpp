/*
 * Builds the main menu, the settings screen, the feedback panel and the splash scene as trees of
 * UI objects, and opens other screens by name. The main menu comes first: its MainMenu result
 * carries the title and buttons that the feedback panel hands to its script, and the settings
 * button that a caller can pass on as the settings screen's opener. Buttons and sliders reach the
 * scripts through handlers that hold Refs and look the target up when they fire, so a handler that
 * outlives its target does nothing. The menu's buttons get their places from a layout component,
 * not from the builder.
 */
#include "content/menu_screens.hpp"

#include <spdlog/spdlog.h>

#include <cmath>
#include <mutex>
#include <set>

#include "audio/menu_script.hpp"
#include "content/ui_boxes.hpp"
#include "meta/banner_ad_script.hpp"
#include "meta/settings_script.hpp"
#include "meta/splash_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"
#include "record/setting_values.hpp"

namespace content {

using platform::Object;
namespace ui = platform::ui;

namespace {

constexpr glm::vec4 kScreenPanelColour{0.16f, 0.11f, 0.07f,
                                       1.0f};  // opaque: nothing of the menu shows through
constexpr glm::vec4 kScreenButtonColour{0.55f, 0.32f, 0.12f, 1.0f};
constexpr glm::vec4 kScreenShadeColour{0.0f, 0.0f, 0.0f, 0.55f};
constexpr glm::vec4 kCaptionColour{0.98f, 0.86f, 0.62f, 1.0f};

// The main menu's layout (reference pixels from the canvas's centre).
constexpr glm::vec2 kMenuButtonSize{620.0f, 124.0f};
// Centre to centre: with buttons 124 high this leaves a gap of 26.
constexpr float kMenuButtonPitch = 150.0f;
constexpr float kPortraitTitleY = 720.0f;
constexpr float kPortraitFirstButtonY = 500.0f;
constexpr float kLandscapeTitleY = 400.0f;
constexpr float kLandscapeFirstButtonY = 200.0f;
// Half a button is 310 wide, so each column ends 30 short of the centre line and the two stand 60
// apart.
constexpr float kLandscapeColumnX = 340.0f;

// The sensitivity slider's ends: a quarter of the default's pace to twice it (the default is 1.5).
constexpr float kMinTouchSensitivity = 0.25f;
constexpr float kMaxTouchSensitivity = 3.0f;

/// A box that fills its parent.
Object& ScreenFill(platform::Scene& scene, const char* name, Object* parent) {
  // The size counts on top of the span between the anchors. With the anchors moved to the parent's
  // corners, the zero size given here therefore means exactly the parent's size, and the box
  // follows when the parent changes.
  Object& object = AnchoredBox(scene, name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto& rect = *object.GetComponent<ui::UiRect>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  return object;
}

// Returns the label so that callers can colour it or keep a Ref to it, as the feedback panel does
// for its thanks text.
ui::TextLabel& ScreenText(platform::Scene& scene, Object& parent, const char* name, glm::vec2 position,
                          glm::vec2 size, std::string text, float fontSize, bool bold = false) {
  Object& object = AnchoredBox(scene, name, &parent, {0.5f, 0.5f}, position, size);
  auto& label = object.AddComponent<ui::TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.bold = bold;
  return label;
}

/// A labelled button on a plain plate, centred at `position` in its parent.
ui::Button& ScreenButton(platform::Scene& scene, Object& parent, const char* name, glm::vec2 position,
                         glm::vec2 size, const char* text, float fontSize = 52.0f) {
  // Plate, caption and control sit on one object. The control is returned without a handler, and
  // the callers push theirs onto its onClick.
  Object& object = AnchoredBox(scene, name, &parent, {0.5f, 0.5f}, position, size);
  object.AddComponent<ui::Image>().color = kScreenButtonColour;
  auto& label = object.AddComponent<ui::TextLabel>();
  label.text = text;
  label.fontSize = fontSize;
  return object.AddComponent<ui::Button>();
}

/// Lays the main menu out for the screen's shape each frame: one column on a portrait screen, two
/// side by side on a landscape one (the modes left, the other buttons right), so that every button
/// fits the height of a 1280 x 720 window.
class MainMenuLayout : public platform::Component {
 public:
  platform::Ref<Object> title;
  // The order in each list is the order on screen from the top. The tutorial button is kept in
  // this list too, after the modes.
  std::vector<platform::Ref<Object>> modes;
  std::vector<platform::Ref<Object>> others;

 protected:
  // Placing again each frame makes a resized or turned window take effect without any resize
  // event.
  void Update() override { Place(); }
  // Places a menu that is shown again without waiting for its next Update. If this runs as soon as
  // the component is added, the lists are still empty and the loops do nothing.
  void OnEnable() override { Place(); }

 private:
  void Place() {
    const auto* input = GetEngine().FindService<platform::input::Input>();
    const glm::vec2 screen = input != nullptr ? input->ScreenSize() : glm::vec2(0.0f);
    // Without an input service the size is 0 x 0, and 0 > 0 is false, so the portrait layout is
    // the fallback; a square screen gets it as well. 1280 x 720 counts as landscape.
    const bool landscape = screen.x > screen.y;
    SetY(title, landscape ? kLandscapeTitleY : kPortraitTitleY, 0.0f);
    if (!landscape) {
      // One y runs on through both lists, so the others continue where the modes end. With four
      // entries in modes these stand at 500, 350, 200 and 50, and the first of the others at -100.
      float y = kPortraitFirstButtonY;
      for (const auto* column : {&modes, &others}) {
        for (const auto& ref : *column) {
          SetY(ref, y, 0.0f);
          y -= kMenuButtonPitch;
        }
      }
      return;
    }
    // The two columns side by side, each from the same top.
    for (const auto& [column, x] :
         {std::pair{&modes, -kLandscapeColumnX}, std::pair{&others, kLandscapeColumnX}}) {
      // Reset for each column, unlike in portrait. The four other buttons stand at 200, 50, -100
      // and -250.
      float y = kLandscapeFirstButtonY;
      for (const auto& ref : *column) {
        SetY(ref, y, x);
        // Steps down even when the Ref is empty, so a button that is gone leaves a gap and the
        // ones below it keep their places.
        y -= kMenuButtonPitch;
      }
    }
  }
  // Takes y before x, the reverse of the position it writes. Both are floats, so swapped arguments
  // would still compile.
  static void SetY(const platform::Ref<Object>& ref, float y, float x) {
    if (Object* object = ref.Get()) {
      if (auto* rect = object->GetComponent<ui::UiRect>())
        rect->position = {x, y};
    }
  }
};

/// Calls `operation` on the component of type T on `object` when both are still there.
template <class T, class Operation>
auto OnScript(platform::Ref<T> ref, Operation operation) {
  // Captures both by copy, because the handler is stored in a button and runs long after the
  // builder's locals are gone.
  return [ref, operation] {
    if (T* script = ref.Get())
      operation(*script);
  };
}

}  // namespace

// Only activates the screen that is found; it hides nothing else. The result tells the caller
// whether there was such a screen.
bool OpenMenuScreen(platform::Scene& scene, const std::string& name) {
  if (Object* screen = scene.FindByName(name)) {
    screen->SetActive(true);
    return true;
  }
  // Both statics last for the whole run, so the names already reported are remembered across
  // scenes and menus. The mutex guards the set against calls from several threads.
  static std::mutex mutex;
  static std::set<std::string> told;
  std::lock_guard lock(mutex);
  // insert reports true only for a name not yet in the set. The first press on a button with a
  // missing screen logs a warning, later ones stay silent, and each returns false.
  if (told.insert(name).second)
    spdlog::warn("menu: this build has no {} to open", name);
  return false;
}

// The menu must already carry a MenuScript and a BannerAdScript, as both are dereferenced without
// a check. The entries of parts.buttons come in the order modes, tutorial, other screens, quit.
MainMenu BuildMainMenu(platform::Scene& scene, Object& menu) {
  MainMenu parts;
  auto& layout = menu.AddComponent<MainMenuLayout>();
  // The title on a band of shade, readable over the orbiting table.
  Object& title =
      AnchoredBox(scene, "MenuTitle", &menu, {0.5f, 0.5f}, {0.0f, kPortraitTitleY}, {900.0f, 180.0f});
  title.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.45f};
  auto& titleText = title.AddComponent<ui::TextLabel>();
  titleText.text = "CARROM";
  titleText.fontSize = 130.0f;
  titleText.bold = true;
  titleText.color = kCaptionColour;
  parts.title = title.SelfRef();
  layout.title = title.SelfRef();

  auto& menuScript = *menu.GetComponent<audio::MenuScript>();
  auto& feedBack = *menu.GetComponent<meta::BannerAdScript>();
  const auto feedBackRef = feedBack.SelfRef<meta::BannerAdScript>();
  // A maker of handlers: engagement(n) returns a click handler that adds n points at each press,
  // and does nothing once the script is gone.
  const auto engagement = [feedBackRef](int points) {
    return OnScript(feedBackRef,
                    [points](meta::BannerAdScript& script) { script.IncreasePlayerEngagement(points); });
  };

  // A button for each mode of the table that has a button text, in the table's order; each is named
  // after its mode, e.g. "QuickPlayButton". The menu side wires what they start.
  for (const ModeEntry& mode : ModeTable()) {
    if (mode.buttonText.empty())
      continue;
    // Created at the centre like every button of this menu; MainMenuLayout moves it to its place.
    // A button left out of the layout's lists would stay at the centre, over the others.
    Object& button = AnchoredBox(scene, (mode.name + "Button").c_str(), &menu, {0.5f, 0.5f}, {0.0f, 0.0f},
                                 kMenuButtonSize);
    auto& label = button.AddComponent<ui::TextLabel>();
    label.text = mode.buttonText;
    label.fontSize = 56.0f;
    auto& control = button.AddComponent<ui::Button>();
    control.onClick.push_back(engagement(kModeButtonPoints));
    // Keeps the address of the table's own entry, not a copy, so the table has to outlive the
    // returned MainMenu.
    parts.modeButtons.emplace_back(&mode, control.SelfRef<ui::Button>());
    parts.buttons.push_back(button.SelfRef());
    layout.modes.push_back(button.SelfRef());
  }

  // The tutorial, with the ways to play: it stores the tutorial as not seen and glides to the table.
  {
    Object& button = AnchoredBox(scene, "TutorialButton", &menu, {0.5f, 0.5f}, {0.0f, 0.0f}, kMenuButtonSize);
    auto& label = button.AddComponent<ui::TextLabel>();
    label.text = "TUTORIAL";
    label.fontSize = 56.0f;
    auto& control = button.AddComponent<ui::Button>();
    control.onClick.push_back(engagement(kModeButtonPoints));
    // A second handler beside the points: onClick is a list, so a button can do several things and
    // other code can add more later.
    control.onClick.push_back(OnScript(menuScript.SelfRef<audio::MenuScript>(),
                                       [](audio::MenuScript& script) { script.OnClickTutorial(); }));
    parts.buttons.push_back(button.SelfRef());
    layout.modes.push_back(button.SelfRef());
  }

  // The other screens and quitting.
  struct Entry {
    const char* name;
    const char* text;
    std::function<void()> action;
  };
  // The scene is reached through the menu's Ref at the click instead of being captured by
  // reference, so no handler holds on to a scene that may be gone.
  const platform::Ref<Object> menuRef = menu.SelfRef();
  const auto opens = [menuRef](const char* screen) {
    // Copies only the pointer to the name, so `screen` must be text that lives as long as the
    // button, such as a constant.
    return [menuRef, screen] {
      if (Object* canvas = menuRef.Get())
        OpenMenuScreen(canvas->GetScene(), screen);
    };
  };
  const std::vector<Entry> entries = {
      {"ShopButton", "EQUIPMENT", opens(kEquipmentScreenName)},
      {"StatsButton", "STATISTICS", opens(kStatsScreenName)},
      {"SettingsButton", "SETTINGS", {}},  // BuildSettingsScreen wires it
      {"MenuQuitButton", "QUIT",
       OnScript(menuScript.SelfRef<audio::MenuScript>(),
                [](audio::MenuScript& script) { script.invokeQuit(); })},
  };
  for (const Entry& entry : entries) {
    Object& button = AnchoredBox(scene, entry.name, &menu, {0.5f, 0.5f}, {0.0f, 0.0f}, kMenuButtonSize);
    auto& label = button.AddComponent<ui::TextLabel>();
    label.text = entry.text;
    label.fontSize = 56.0f;
    auto& control = button.AddComponent<ui::Button>();
    // Compared as a string_view because == on two const char* would compare addresses, not text.
    // Quitting is the one entry here that earns no points.
    if (std::string_view(entry.name) != "MenuQuitButton")
      control.onClick.push_back(engagement(kMenuScreenButtonPoints));
    // Calling an empty std::function throws, so an entry without an action must not be pushed. The
    // settings button thus leaves this function with its points handler alone.
    if (entry.action)
      control.onClick.push_back(entry.action);
    parts.buttons.push_back(button.SelfRef());
    layout.others.push_back(button.SelfRef());
    // The names in the table above double as keys here and in the quit checks. Renaming an entry
    // without these comparisons would leave its Ref in parts unset.
    if (std::string_view(entry.name) == "SettingsButton")
      parts.settingsButton = button.SelfRef();
    if (std::string_view(entry.name) == "MenuQuitButton")
      parts.quitButton = button.SelfRef();
  }
  return parts;
}

void BuildSettingsScreen(platform::Scene& scene, Object& openButton, platform::physics::MaterialId board,
                         const std::string& privacyPolicyAddress) {
  Object& canvas = scene.CreateObject("SettingsCanvas");
  auto& layer = canvas.AddComponent<ui::Canvas>();
  layer.sortOrder = 5;
  layer.matchWidthOrHeight = 1.0f;  // the tall panel fits a landscape screen's height too
  // A shade over the whole screen that takes every touch, so nothing of the menu under it is reached.
  Object& screen = ScreenFill(scene, "SettingsScreen", &canvas);
  auto& shade = screen.AddComponent<ui::Image>();
  shade.color = kScreenShadeColour;
  shade.raycastTarget = true;
  Object& panel = AnchoredBox(scene, "SettingsPanel", &screen, {0.5f, 0.5f}, {0.0f, 0.0f}, {980.0f, 1700.0f});
  auto& panelImage = panel.AddComponent<ui::Image>();
  panelImage.color = kScreenPanelColour;
  panelImage.raycastTarget = true;
  ScreenText(scene, panel, "SettingsTitle", {0.0f, 740.0f}, {900.0f, 120.0f}, "SETTINGS", 80.0f, true).color =
      kCaptionColour;

  auto& script = panel.AddComponent<meta::SettingsScript>();
  script.boardPhysics = board;
  script.privacyPolicyAddress = privacyPolicyAddress;
  // The widgets and the script point at each other: the script holds Refs to the dropdown and
  // sliders, and their handlers call back through this one.
  const auto scriptRef = script.SelfRef<meta::SettingsScript>();

  // Graphics quality: the renderer's levels, filled by the script.
  ScreenText(scene, panel, "QualityCaption", {0.0f, 600.0f}, {860.0f, 70.0f}, "GRAPHICS QUALITY", 44.0f);
  Object& quality =
      AnchoredBox(scene, "QualityDropdown", &panel, {0.5f, 0.5f}, {0.0f, 505.0f}, {700.0f, 100.0f});
  quality.AddComponent<ui::Image>().color = {0.96f, 0.94f, 0.90f, 1.0f};
  auto& dropdown = quality.AddComponent<ui::Dropdown>();
  dropdown.fontSize = 44.0f;
  dropdown.onValueChanged.push_back([scriptRef](int index) {
    if (auto* target = scriptRef.Get())
      target->ChangeGraphicsQuality(index);
  });
  script.qualityDropdown = dropdown.SelfRef<ui::Dropdown>();

  // One row describes a slider completely. `field` is the script's member that receives the Ref to
  // the slider, and `set` is the script's method that takes its new value, so another setting
  // needs only another row and the room for it.
  struct SliderRow {
    const char* name;
    const char* caption;
    float min;
    float max;
    platform::Ref<ui::Slider> meta::SettingsScript::*field;
    void (meta::SettingsScript::*set)(float);
  };
  const std::vector<SliderRow> rows = {
      {"MusicSlider", "MUSIC", 0.0f, 1.0f, &meta::SettingsScript::mvolSlider,
       &meta::SettingsScript::SetMusicVolume},
      {"SoundSlider", "SOUND", 0.0f, 1.0f, &meta::SettingsScript::svolSlider,
       &meta::SettingsScript::SetSoundVolume},
      {"SmoothnessSlider", "BOARD SMOOTHNESS", record::kMinBoardSmoothness, record::kMaxBoardSmoothness,
       &meta::SettingsScript::smoothnessSlider, &meta::SettingsScript::SetBoardSmoothness},
      {"SensitivitySlider", "TOUCH SENSITIVITY", kMinTouchSensitivity, kMaxTouchSensitivity,
       &meta::SettingsScript::sensitivitySlider, &meta::SettingsScript::SetTouchSensitivity},
  };
  // The captions stand at 370, 160, -50 and -260 with each slider 85 lower, the last at -345. A
  // fifth row would put its caption at -470 and its slider at -555, onto the privacy button at
  // -540.
  float y = 370.0f;
  for (const SliderRow& row : rows) {
    ScreenText(scene, panel, (std::string(row.name) + "Caption").c_str(), {0.0f, y}, {860.0f, 70.0f},
               row.caption, 44.0f);
    Object& object = AnchoredBox(scene, row.name, &panel, {0.5f, 0.5f}, {0.0f, y - 85.0f}, {760.0f, 70.0f});
    auto& slider = object.AddComponent<ui::Slider>();
    // The range is set before the handler is attached, so setting it cannot call the script's
    // setter.
    slider.minValue = row.min;
    slider.maxValue = row.max;
    // `set` is copied out of the row because `rows` is a local vector; a reference to it would
    // dangle once the function returns.
    slider.onValueChanged.push_back([scriptRef, set = row.set](float value) {
      if (auto* target = scriptRef.Get())
        (target->*set)(value);
    });
    // Writes through the member pointer: for the first row this is script.mvolSlider = the Ref to
    // the music slider.
    script.*(row.field) = slider.SelfRef<ui::Slider>();
    y -= 210.0f;
  }

  ScreenButton(scene, panel, "PrivacyPolicyButton", {0.0f, -540.0f}, {640.0f, 110.0f}, "PRIVACY POLICY",
               48.0f)
      .onClick.push_back(
          OnScript(scriptRef, [](meta::SettingsScript& target) { target.OpenPrivacyPolicy(); }));
  // Hides the whole screen, shade included. Hiding just the panel would leave the shade taking
  // every touch.
  ScreenButton(scene, panel, "SettingsBack", {0.0f, -710.0f}, {420.0f, 110.0f}, "BACK")
      .onClick.push_back([ref = screen.SelfRef()] {
        if (Object* shown = ref.Get())
          shown->SetActive(false);
      });
  screen.SetActive(false);
  // An opener without a ui::Button gets no handler; the screen is still built, but hidden and with
  // nothing here to show it.
  if (auto* open = openButton.GetComponent<ui::Button>()) {
    open->onClick.push_back([ref = screen.SelfRef()] {
      if (Object* shown = ref.Get())
        shown->SetActive(true);
    });
  }
}

// Needs the result of BuildMainMenu for the same menu, and the BannerAdScript on that menu, which
// is dereferenced without a check.
void BuildFeedBackPanel(platform::Scene& scene, Object& menu, const MainMenu& parts) {
  auto& script = *menu.GetComponent<meta::BannerAdScript>();
  // A canvas of its own, over the menu, scaled by the height so that the tall panel fits a landscape
  // screen too. The menu's script offers it as the menu is shown.
  Object& holder = scene.CreateObject("FeedBackCanvas");
  auto& layer = holder.AddComponent<ui::Canvas>();
  layer.sortOrder = 6;
  layer.matchWidthOrHeight = 1.0f;
  Object& panel = AnchoredBox(scene, "FeedBackPanel", &holder, {0.5f, 0.5f}, {0.0f, 0.0f}, {980.0f, 1500.0f});
  auto& image = panel.AddComponent<ui::Image>();
  image.color = kScreenPanelColour;
  image.raycastTarget = true;
  ScreenText(scene, panel, "FeedBackTitle", {0.0f, 620.0f}, {900.0f, 110.0f}, "HOW DO YOU LIKE IT?", 68.0f,
             true)
      .color = kCaptionColour;
  ScreenText(scene, panel, "FeedBackHint", {0.0f, 520.0f}, {900.0f, 110.0f},
             "Tap every answer that fits,\nthen CLOSE", 40.0f);
  const auto scriptRef = script.SelfRef<meta::BannerAdScript>();
  // Starts empty and is made before the answers, because their handlers capture a Ref to it.
  ui::TextLabel& thanks =
      ScreenText(scene, panel, "FeedBackThanks", {0.0f, -430.0f}, {900.0f, 80.0f}, "", 44.0f);
  const std::vector<const char*> answers = {"I LOVE IT", "IT IS FUN", "TOO HARD", "TOO EASY", "NOT FOR ME"};
  // The five answers stand at 370, 220, 70, -80 and -230, which keeps them clear of the thanks
  // text at -430.
  float y = 370.0f;
  for (const char* answer : answers) {
    // The five buttons share one name, so only the caption and the text copied into the handler
    // tell them apart. A tap leaves the panel open, so several answers can be given.
    ScreenButton(scene, panel, "FeedBackAnswer", {0.0f, y}, {700.0f, 120.0f}, answer)
        .onClick.push_back(
            [scriptRef, text = std::string(answer), thanksRef = thanks.SelfRef<ui::TextLabel>()] {
              if (auto* target = scriptRef.Get()) {
                target->SendFeedBack(text);
                target->IncreasePlayerEngagement(kFeedBackAnswerPoints);
              }
              if (auto* label = thanksRef.Get())
                label->text = "THANK YOU!";
            });
    y -= 150.0f;
  }
  // Closing goes through the script instead of hiding the panel directly as the settings screen's
  // BACK does, so whatever the script ties to closing is run.
  ScreenButton(scene, panel, "FeedBackClose", {0.0f, -600.0f}, {420.0f, 110.0f}, "CLOSE")
      .onClick.push_back(
          OnScript(scriptRef, [](meta::BannerAdScript& target) { target.CloseFeedBackPanel(); }));
  panel.SetActive(false);
  script.feedBackPanel = panel.SelfRef();
  script.title = parts.title;
  script.buttons = parts.buttons;
}

void BuildSplashScene(platform::Scene& scene) {
  Object& canvas = scene.CreateObject("SplashCanvas");
  auto& layer = canvas.AddComponent<ui::Canvas>();
  // A larger portrait reference, as the loading screen's: the bar's full width fits with margins. Scaled
  // by the height, so that the column fits a landscape window too.
  layer.referenceSize = {1600.0f, 2844.44f};
  layer.matchWidthOrHeight = 1.0f;
  Object& back = ScreenFill(scene, "SplashBack", &canvas);
  back.AddComponent<ui::Image>().color = {0.2f, 0.12f, 0.06f, 1.0f};
  Object& board = AnchoredBox(scene, "SplashBoard", &canvas, {0.5f, 0.5f}, {0.0f, 260.0f}, {900.0f, 900.0f});
  board.AddComponent<ui::Image>().color = {0.93f, 0.8f, 0.57f, 1.0f};
  // Each corner is a pair of signs scaled by 380. A pocket's radius is 55, so it reaches 435 of
  // the board's half width of 450 and stays 15 inside the edge.
  for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
    Object& pocket =
        AnchoredBox(scene, "SplashPocket", &board, {0.5f, 0.5f}, corner * 380.0f, {110.0f, 110.0f});
    auto& disc = pocket.AddComponent<ui::Image>();
    disc.color = {0.08f, 0.05f, 0.03f, 1.0f};
    disc.round = true;
  }
  // The rack: six pucks round the red, white and black in turn.
  for (int i = 0; i < 6; ++i) {
    // The angles run 30, 90, 150 and so on to 330. Six points on a circle are as far apart as its
    // radius, here 132, so pucks 126 wide leave gaps of 6. The red reaches 65 and a puck 63 of the
    // same 132, which leaves 4 between them.
    const float angle = glm::radians(30.0f + 60.0f * static_cast<float>(i));
    Object& puck = AnchoredBox(scene, "SplashPuck", &board, {0.5f, 0.5f},
                               glm::vec2(std::cos(angle), std::sin(angle)) * 132.0f, {126.0f, 126.0f});
    auto& disc = puck.AddComponent<ui::Image>();
    // Even i is white: 30, 150 and 270 degrees, with the black pucks between them.
    disc.color = i % 2 == 0 ? glm::vec4(0.97f, 0.94f, 0.86f, 1.0f) : glm::vec4(0.12f, 0.1f, 0.09f, 1.0f);
    disc.round = true;
  }
  Object& red = AnchoredBox(scene, "SplashRed", &board, {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f});
  red.AddComponent<ui::Image>().color = {0.78f, 0.1f, 0.1f, 1.0f};
  red.GetComponent<ui::Image>()->round = true;
  ScreenText(scene, canvas, "SplashTitle", {0.0f, -420.0f}, {1400.0f, 220.0f}, "CARROM", 200.0f, true).color =
      kCaptionColour;
  ScreenText(scene, canvas, "SplashLoadingText", {0.0f, -640.0f}, {1200.0f, 100.0f}, "LOADING", 64.0f);
  const float barLeft = 0.5f - 0.5f * meta::SplashScript::kLoadingBarWidth / layer.referenceSize.x;
  Object& barBack = AnchoredBox(scene, "SplashBarBack", &canvas, {0.5f, 0.5f}, {0.0f, -760.0f},
                                {meta::SplashScript::kLoadingBarWidth, 40.0f});
  barBack.AddComponent<ui::Image>().color = {0.35f, 0.24f, 0.14f, 1.0f};
  // Anchored and pivoted on its left end, so that its width grows to the right.
  Object& bar =
      AnchoredBox(scene, "SplashLoadingBar", &canvas, {barLeft, 0.5f}, {0.0f, -760.0f}, {0.0f, 40.0f});
  bar.GetComponent<ui::UiRect>()->pivot = {0.0f, 0.5f};
  auto& barImage = bar.AddComponent<ui::Image>();
  barImage.color = {0.95f, 0.7f, 0.3f, 1.0f};
  auto& splash = canvas.AddComponent<meta::SplashScript>();
  splash.loadingBar = barImage.SelfRef<ui::Image>();
}

}  // namespace content
