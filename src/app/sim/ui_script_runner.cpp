// A UI script's parsing and its run. Sections: the parser (ParseUiScript, LoadUiScript); the hooks
// that report the game's writes (the usage log and database, the address opener); the run.

#include "app/sim/ui_script_runner.hpp"

#include <cmath>
#include <iostream>
#include <set>

#include "app/common/game_queries.hpp"
#include "app/sim/scenario.hpp"
#include "content/game_content.hpp"
#include "content/json_file.hpp"
#include "content/menu_screens.hpp"
#include "match/turn_camera.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "record/user.hpp"

namespace app {

using nlohmann::json;

namespace {

/// The screen the runner's touches land on: the layouts' reference size, a portrait phone.
constexpr glm::vec2 kUiScreen{1080.0f, 1920.0f};

std::string UiShown(const json& value) {
  return content::JsonExcerpt(value);
}

/// The one action key of an action object and its companions.
struct ActionShape {
  const char* key;
  UiAction::Kind kind;
  std::set<std::string> companions;
};

const std::vector<ActionShape>& ActionShapes() {
  static const std::vector<ActionShape> shapes = {
      {"tap", UiAction::Kind::Tap, {}},
      {"slider", UiAction::Kind::Slider, {"value"}},
      {"dropdown", UiAction::Kind::Dropdown, {"index"}},
      {"type", UiAction::Kind::Type, {"text"}},
      {"wait", UiAction::Kind::Wait, {}},
      {"dump", UiAction::Kind::Dump, {}},
  };
  return shapes;
}

void ParseAction(const json& item, const std::string& path, UiScript& script,
                 std::vector<std::string>& errors) {
  if (!item.is_object()) {
    errors.push_back(path + ": expected an object, got " + UiShown(item));
    return;
  }
  const ActionShape* shape = nullptr;
  for (const ActionShape& candidate : ActionShapes()) {
    if (!item.contains(candidate.key))
      continue;
    if (shape != nullptr) {
      errors.push_back(path + ": one action an object; it has both \"" + shape->key + "\" and \"" +
                       candidate.key + "\"");
      return;
    }
    shape = &candidate;
  }
  if (shape == nullptr) {
    errors.push_back(path +
                     ": expected one of \"tap\", \"slider\", \"dropdown\", \"type\", \"wait\", \"dump\"");
    return;
  }
  bool ok = true;
  for (const auto& [key, value] : item.items()) {
    if (key != shape->key && !shape->companions.contains(key)) {
      errors.push_back(path + "." + key + ": unknown field for a \"" + shape->key + "\" action");
      ok = false;
    }
  }
  for (const std::string& companion : shape->companions) {
    if (!item.contains(companion)) {
      errors.push_back(path + "." + companion + ": missing");
      ok = false;
    }
  }
  if (!ok)
    return;
  UiAction action;
  action.kind = shape->kind;
  const json& main = item.at(shape->key);
  const std::string mainPath = path + "." + shape->key;
  switch (shape->kind) {
    case UiAction::Kind::Tap:
    case UiAction::Kind::Slider:
    case UiAction::Kind::Dropdown:
    case UiAction::Kind::Type:
      if (!main.is_string() || main.get<std::string>().empty()) {
        errors.push_back(mainPath + ": expected a name or a shown text, got " + UiShown(main));
        return;
      }
      action.target = main.get<std::string>();
      break;
    case UiAction::Kind::Wait:
      if (!main.is_number() || !(main.get<double>() > 0.0 && main.get<double>() <= 3600.0)) {
        errors.push_back(mainPath + ": expected game seconds above 0 and at most 3600, got " + UiShown(main));
        return;
      }
      action.seconds = main.get<double>();
      break;
    case UiAction::Kind::Dump:
      if (main != json(true)) {
        errors.push_back(mainPath + ": expected true, got " + UiShown(main));
        return;
      }
      break;
  }
  if (shape->kind == UiAction::Kind::Slider) {
    const json& value = item.at("value");
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
      errors.push_back(path + ".value: expected a number, got " + UiShown(value));
      return;
    }
    action.value = value.get<float>();
  }
  if (shape->kind == UiAction::Kind::Dropdown) {
    const json& index = item.at("index");
    if (!index.is_number_integer() || index.get<std::int64_t>() < 0 || index.get<std::int64_t>() > 1000) {
      errors.push_back(path + ".index: expected a whole number from 0, got " + UiShown(index));
      return;
    }
    action.index = index.get<int>();
  }
  if (shape->kind == UiAction::Kind::Type) {
    const json& text = item.at("text");
    if (!text.is_string()) {
      errors.push_back(path + ".text: expected a text, got " + UiShown(text));
      return;
    }
    action.text = text.get<std::string>();
  }
  script.actions.push_back(std::move(action));
}

}  // namespace

UiScriptParse ParseUiScript(const json& document) {
  UiScriptParse parsed;
  if (!document.is_object())
    return {std::nullopt, {"the UI script must be a JSON object"}};
  UiScript script;
  std::vector<std::string>& errors = parsed.errors;
  for (const auto& [key, value] : document.items()) {
    if (key != "start" && key != "seed" && key != "prefs" && key != "actions")
      errors.push_back(key + ": unknown field");
  }
  if (document.contains("start")) {
    const json& start = document.at("start");
    if (start != json("splash") && start != json("menu"))
      errors.push_back("start: expected \"splash\" or \"menu\", got " + UiShown(start));
    else
      script.fromMenu = start == json("menu");
  }
  if (document.contains("seed")) {
    const json& seed = document.at("seed");
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
      errors.push_back("seed: expected a whole number of 0 or more, got " + UiShown(seed));
    else
      script.seed = seed.get<uint64_t>();
  }
  if (document.contains("prefs"))
    script.prefs = ParsePrefs(document.at("prefs"), errors);
  if (!document.contains("actions")) {
    errors.push_back("actions: missing (a list of actions)");
  } else if (const json& actions = document.at("actions"); !actions.is_array()) {
    errors.push_back("actions: expected a list, got " + UiShown(actions));
  } else {
    for (size_t i = 0; i < actions.size(); ++i)
      ParseAction(actions[i], "actions[" + std::to_string(i) + "]", script, errors);
  }
  if (errors.empty())
    parsed.script = std::move(script);
  return parsed;
}

UiScriptParse LoadUiScript(const std::string& path) {
  const content::JsonFileResult file = content::ReadJsonFile(path);
  if (file.readFailure)
    return {std::nullopt, {path + ": cannot be read: " + *file.readFailure}};
  if (file.syntax) {
    return {
        std::nullopt,
        {path + ":" + std::to_string(file.syntax->line) + ": not valid JSON (" + file.syntax->message + ")"}};
  }
  UiScriptParse parsed = ParseUiScript(file.value);
  for (std::string& error : parsed.errors)
    error = path + ": " + error;
  return parsed;
}

// The hooks: what the game writes and opens, reported as lines, and the touches and UI the run drives.
struct UiScriptRunner::Hooks {
  /// The leaderboard's writes, reported as `db` lines and passed on to the game's own.
  class Writes : public record::LeaderBoardBackend {
   public:
    Writes(record::LeaderBoardBackend& inner, platform::Prefs& prefs, std::function<void(json)> emit)
        : inner_(inner), prefs_(prefs), emit_(std::move(emit)) {}
    void AppendUsage(const std::string& text) override {
      inner_.AppendUsage(text);
      emit_({{"event", "db"}, {"node", record::kPlayerDataNode}, {"value", text}});
    }
    void SubmitScore() override {
      const std::string name = record::GetPref(prefs_, record::kPlayerName, record::kAnonymous);
      if (name != record::kAnonymous) {
        record::User user;
        user.userName = name;
        user.score = record::GetPref(prefs_, record::kTarravelScore);
        emit_({{"event", "db"}, {"node", record::kLeaderBoardNode}, {"value", json::parse(user.ToJson())}});
      }
      inner_.SubmitScore();
    }
    void RequestRank() override { inner_.RequestRank(); }
    void SendFeedBack(const std::string& answer) override {
      emit_({{"event", "db"}, {"node", record::kPlayerFeedBacksNode}, {"value", answer}});
      inner_.SendFeedBack(answer);
    }

   private:
    record::LeaderBoardBackend& inner_;
    platform::Prefs& prefs_;
    std::function<void(json)> emit_;
  };
  /// Addresses the game asks to open: reported, never opened.
  class Addresses : public platform::AddressOpener {
   public:
    explicit Addresses(std::function<void(json)> emit) : emit_(std::move(emit)) {}
    bool Open(const std::string& address) override {
      emit_({{"event", "open"}, {"address", address}});
      return true;
    }

   private:
    std::function<void(json)> emit_;
  };

  Hooks(GameServices& services, const std::function<void(json)>& emit)
      : writes(*services.leaderBoard, *services.prefs, emit),
        addresses(emit),
        touches(*services.input),
        ui(*services.input, *services.assets, nullptr) {}

  Writes writes;
  Addresses addresses;
  platform::input::ScriptedTouches touches;
  platform::ui::UiSystem ui;
};

namespace {

json UiPrefValue(const platform::PrefValue& value) {
  return std::visit(
      [](const auto& v) -> json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
          return nullptr;
        else
          return v;
      },
      value);
}

/// Every widget shown this frame, in drawing order (what comes later is on top).
std::vector<platform::ui::UiElement> ShownElements(platform::Engine& engine) {
  std::vector<platform::ui::UiElement> shown;
  for (const auto& canvas : platform::ui::UiLayout::Build(engine.CurrentScene(), kUiScreen)) {
    for (const auto& element : canvas.elements) {
      if (element.interactable && element.alpha > 0.0f)
        shown.push_back(element);
    }
  }
  return shown;
}

/// The topmost shown object with a component T named `name` (or, for buttons, showing the text).
template <class T>
T* FindShown(platform::Engine& engine, const std::string& name, bool byText) {
  T* found = nullptr;
  for (const auto& element : ShownElements(engine)) {
    auto* component = element.object->GetComponent<T>();
    if (component == nullptr || !component->IsActiveAndEnabled())
      continue;
    bool matches = element.object->Name() == name;
    if (!matches && byText) {
      for (auto* label : element.object->GetComponentsInChildren<platform::ui::TextLabel>(false))
        matches = matches || label->text == name;
    }
    if (matches)
      found = component;
  }
  return found;
}

const char* const kMixerGroups[] = {"ClickSound", "Music"};

}  // namespace

UiScriptRunner::UiScriptRunner(const UiScript& script, GameServices& services, std::ostream& out,
                               float frameSeconds)
    : script_(script), services_(services), out_(out), frameSeconds_(frameSeconds) {
  platform::Engine& engine = *services_.engine;
  platform::Prefs& prefs = *services_.prefs;
  for (const auto& [key, value] : script_.prefs) {
    if (value.is_number_integer())
      prefs.SetInt(key, value.get<int32_t>());
    else if (value.is_number())
      prefs.SetFloat(key, value.get<float>());
    else if (value.is_string())
      prefs.SetString(key, value.get<std::string>());
  }
  engine.GetRandom().Seed(script_.seed);
  hooks_ = std::make_unique<Hooks>(services_, [this](json event) { Emit(std::move(event)); });
  engine.ProvideService<record::LeaderBoardBackend>(&hooks_->writes);
  engine.ProvideService<platform::AddressOpener>(&hooks_->addresses);
  services_.input->SetScreenSize(kUiScreen);
  engine.AddSubsystem(hooks_->touches);
  engine.AddSubsystem(hooks_->ui);
  prefs.SetWriteListener([this](std::string_view key, const platform::PrefValue& value) {
    Emit({{"event", "pref"}, {"key", key}, {"value", UiPrefValue(value)}});
  });
  services_.leaderBoard->onUsage = [this](const std::string& text) {
    Emit({{"event", "usage"}, {"text", text}});
  };
  for (const char* group : kMixerGroups)
    mixerLevels_[group] = services_.mixer->GetFloat(group).value_or(0.0f);
  qualityLevel_ = services_.quality->CurrentLevel();
}

UiScriptRunner::~UiScriptRunner() {
  platform::Engine& engine = *services_.engine;
  services_.prefs->SetWriteListener({});
  services_.leaderBoard->onUsage = {};
  engine.RemoveSubsystem(hooks_->ui);
  engine.RemoveSubsystem(hooks_->touches);
  engine.ProvideService<record::LeaderBoardBackend>(services_.leaderBoard.get());
  engine.ProvideService<platform::AddressOpener>(services_.addresses.get());
}

void UiScriptRunner::Emit(json event) {
  json line = {{"t", std::round(services_.engine->GetTime().gameTime * 1000.0) / 1000.0}};
  line.update(event);
  out_ << line.dump() << '\n';
}

void UiScriptRunner::Frame() {
  services_.engine->RunFrame(frameSeconds_);
  Watch();
}

void UiScriptRunner::Watch() {
  if (const std::string shown = ShownScreen(); shown != screen_) {
    screen_ = shown;
    Emit({{"event", "screen"}, {"screen", shown}});
  }
  for (const char* group : kMixerGroups) {
    const float level = services_.mixer->GetFloat(group).value_or(0.0f);
    if (level != mixerLevels_[group]) {
      mixerLevels_[group] = level;
      Emit({{"event", "mixer"}, {"group", group}, {"db", std::round(level * 1000.0) / 1000.0}});
    }
  }
  if (const int level = services_.quality->CurrentLevel(); level != qualityLevel_) {
    qualityLevel_ = level;
    Emit({{"event", "quality"}, {"level", level}, {"name", services_.quality->Current().name}});
  }
}

std::string UiScriptRunner::ShownScreen() {
  platform::Engine& engine = *services_.engine;
  if (engine.ActiveSceneIndex() == content::kSplashSceneIndex)
    return "splash";
  platform::Scene& scene = engine.CurrentScene();
  const auto up = [&scene](const char* name) {
    const platform::Object* object = scene.FindByName(name);
    return object != nullptr && object->ActiveInHierarchy();
  };
  // Topmost first.
  const std::pair<const char*, const char*> screens[] = {
      {"LoadingCanvas", "loading"},         {"FeedBackPanel", "feedback"},
      {"SettingsScreen", "settings"},       {"NamePanel", "name"},
      {"LeaderBoardPanel", "leaderboard"},  {content::kEquipmentScreenName, "equipment"},
      {content::kStatsScreenName, "stats"},
  };
  for (const auto& [object, screen] : screens) {
    if (up(object))
      return screen;
  }
  match::TurnCamera* menuSide = MenuSide(engine);
  if (EnabledMatch(engine) != nullptr || (menuSide != nullptr && menuSide->Gliding()))
    return "match";
  if (up("MenuCanvas"))
    return "menu";
  return "none";  // the cover fading as the scene comes up
}

json UiScriptRunner::State() {
  platform::Engine& engine = *services_.engine;
  json mixer = json::object();
  for (const char* group : kMixerGroups)
    mixer[group] = std::round(services_.mixer->GetFloat(group).value_or(0.0f) * 1000.0) / 1000.0;
  json music = nullptr;
  for (auto* source : engine.CurrentScene().FindComponents<platform::audio::AudioSource>(true)) {
    if (source->mixerGroup == "Music") {
      music = source->volume;
      break;
    }
  }
  // The values the shown sliders and dropdowns hold, by object name.
  json controls = json::object();
  for (const auto& element : ShownElements(engine)) {
    if (auto* slider = element.object->GetComponent<platform::ui::Slider>())
      controls[element.object->Name()] = std::round(slider->Value() * 10000.0) / 10000.0;
    if (auto* dropdown = element.object->GetComponent<platform::ui::Dropdown>())
      controls[element.object->Name()] = dropdown->SelectedText();
  }
  json state = {{"event", "state"},
                {"screen", ShownScreen()},
                {"scene", engine.CurrentScene().Name()},
                {"quit", engine.QuitRequested()},
                {"mixer", mixer},
                {"musicVolume", music},
                {"quality", services_.quality->Current().name},
                {"controls", controls}};
  if (!error_.empty())
    state["error"] = error_;
  return state;
}

template <class Find>
auto UiScriptRunner::WaitFor(Find find) -> decltype(find()) {
  const double until = services_.engine->GetTime().gameTime + kPatienceSeconds;
  while (true) {
    if (auto* found = find())
      return found;
    if (services_.engine->GetTime().gameTime >= until || services_.engine->QuitRequested())
      return nullptr;
    Frame();
  }
}

bool UiScriptRunner::Do(const UiAction& action, std::string& error) {
  platform::Engine& engine = *services_.engine;
  switch (action.kind) {
    case UiAction::Kind::Wait: {
      const double until = engine.GetTime().gameTime + action.seconds - 1e-9;
      while (engine.GetTime().gameTime < until && !engine.QuitRequested())
        Frame();
      return true;
    }
    case UiAction::Kind::Dump:
      for (const auto& element : ShownElements(engine)) {
        auto* label = element.object->GetComponent<platform::ui::TextLabel>();
        if (label != nullptr && label->IsActiveAndEnabled() && !label->text.empty())
          Emit({{"event", "label"}, {"name", element.object->Name()}, {"text", label->text}});
      }
      return true;
    case UiAction::Kind::Tap: {
      auto* button = WaitFor([&] { return FindShown<platform::ui::Button>(engine, action.target, true); });
      if (button == nullptr) {
        error = "no button \"" + action.target + "\" is shown on the " + ShownScreen() + " screen";
        return false;
      }
      const std::optional<platform::ui::ScreenRect> rect =
          platform::ui::ScreenRectOf(button->GetObject(), kUiScreen);
      if (!rect) {
        error = "the button \"" + action.target + "\" is not laid out";
        return false;
      }
      // A real tap at its centre: pressed in one frame, lifted in the next. What lies over the button
      // takes the touch instead, and then the button never clicks.
      auto clicked = std::make_shared<bool>(false);
      const platform::Ref<platform::ui::Button> ref = button->SelfRef<platform::ui::Button>();
      button->onClick.push_back([clicked] { *clicked = true; });
      const size_t marker = button->onClick.size() - 1;
      hooks_->touches.Press(0, rect->Centre());
      Frame();
      hooks_->touches.Release(0);
      Frame();
      if (auto* still = ref.Get(); still != nullptr && marker < still->onClick.size())
        still->onClick.erase(still->onClick.begin() + static_cast<std::ptrdiff_t>(marker));
      if (!*clicked) {
        error = "the button \"" + action.target + "\" is covered: the tap did not reach it";
        return false;
      }
      return true;
    }
    case UiAction::Kind::Slider: {
      auto* slider = WaitFor([&] { return FindShown<platform::ui::Slider>(engine, action.target, false); });
      if (slider == nullptr) {
        error = "no slider \"" + action.target + "\" is shown on the " + ShownScreen() + " screen";
        return false;
      }
      // As a drag that ends on the value: the value, then the release.
      slider->SetValue(action.value);
      slider->PointerUp();
      Frame();
      return true;
    }
    case UiAction::Kind::Dropdown: {
      auto* dropdown =
          WaitFor([&] { return FindShown<platform::ui::Dropdown>(engine, action.target, false); });
      if (dropdown == nullptr) {
        error = "no dropdown \"" + action.target + "\" is shown on the " + ShownScreen() + " screen";
        return false;
      }
      if (action.index >= static_cast<int>(dropdown->options.size())) {
        error = "the dropdown \"" + action.target + "\" has entries 0 to " +
                std::to_string(static_cast<int>(dropdown->options.size()) - 1) + ", not " +
                std::to_string(action.index);
        return false;
      }
      dropdown->SetValue(action.index);
      Frame();
      return true;
    }
    case UiAction::Kind::Type: {
      auto* input = WaitFor([&] { return FindShown<platform::ui::TextInput>(engine, action.target, false); });
      if (input == nullptr) {
        error = "no text field \"" + action.target + "\" is shown on the " + ShownScreen() + " screen";
        return false;
      }
      input->Focus();
      while (!input->text.empty())
        input->Backspace();
      input->Type(action.text);
      input->EndEdit();
      Frame();
      return true;
    }
  }
  return true;
}

int UiScriptRunner::Run() {
  platform::Engine& engine = *services_.engine;
  engine.LoadScene(script_.fromMenu ? content::kMainSceneIndex : content::kSplashSceneIndex);
  Watch();
  int exitCode = 0;
  for (size_t i = 0; i < script_.actions.size() && !engine.QuitRequested(); ++i) {
    std::string error;
    if (!Do(script_.actions[i], error)) {
      if (engine.QuitRequested())
        break;  // the game quit while the action waited: what is left is not run
      error_ = "actions[" + std::to_string(i) + "]: " + error;
      std::cerr << "carrom-sim: " << error_ << '\n';
      exitCode = 2;
      break;
    }
  }
  Emit(State());
  return exitCode;
}

}  // namespace app
