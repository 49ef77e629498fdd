#pragma once

// A fresh game (preferences in memory, nothing drawn) on its menu, worked through the menu's own
// buttons by name as a tap would press them: for the tests of the menu's screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/game_services.hpp"
#include "content/game_content.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"

namespace content_test {

/// Presses buttons by name in a frame's input stage, where the UI's taps press them.
class ButtonPresser : public platform::Subsystem {
 public:
  std::vector<std::string> pending;
  std::vector<std::string> missing;  // names that were not shown buttons when their turn came

  void Input(platform::Engine& engine) override {
    for (const std::string& name : pending) {
      platform::Object* object = engine.CurrentScene().FindByName(name);
      auto* button = object != nullptr ? object->GetComponent<platform::ui::Button>() : nullptr;
      if (button == nullptr || !object->ActiveInHierarchy())
        missing.push_back(name);
      else
        button->Click();
    }
    pending.clear();
  }
};

class MenuGame : public ::testing::Test {
 protected:
  /// Stored values the game starts with (before the scene is loaded).
  virtual void BeforeLoad(platform::Prefs& /*prefs*/) {}

  void SetUp() override {
    setup = app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory, app::Looks::kNone);
    ASSERT_TRUE(setup.services) << setup.error;
    BeforeLoad(prefs());
    engine().AddSubsystem(presser_);
    engine().LoadScene(content::kMainSceneIndex);
    // The menu's buttons answer once the menu is up.
    for (int i = 0; i < 600 && !Shown("MenuCanvas"); ++i)
      Frames(1);
    ASSERT_TRUE(Shown("MenuCanvas"));
  }

  platform::Engine& engine() { return *setup.services->engine; }
  platform::Prefs& prefs() { return *setup.services->prefs; }
  platform::Scene& scene() { return engine().CurrentScene(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      engine().RunFrame(1.0f / 60.0f);
  }
  platform::Object& Find(const char* name) {
    platform::Object* object = scene().FindByName(name);
    EXPECT_NE(object, nullptr) << name;
    return *object;
  }
  bool Shown(const char* name) {
    const platform::Object* object = scene().FindByName(name);
    return object != nullptr && object->ActiveInHierarchy();
  }
  void TearDown() override {
    if (setup.services)
      engine().RemoveSubsystem(presser_);
  }
  /// Presses the shown buttons named, one after another in one frame's input stage (as quick taps
  /// of one frame would), and runs that frame; a name that is not a shown button fails the test.
  void Tap(std::vector<std::string> names) {
    presser_.pending = std::move(names);
    Frames(1);
    EXPECT_TRUE(presser_.missing.empty()) << presser_.missing.front() << " is not a shown button";
    presser_.missing.clear();
  }
  void Tap(const char* name) { Tap(std::vector<std::string>{name}); }
  std::string TextOf(const char* name) {
    auto* label = Find(name).GetComponent<platform::ui::TextLabel>();
    return label != nullptr ? label->text : "<no label>";
  }

  ButtonPresser presser_;  // before setup: it outlives the engine it is added to
  app::GameSetup setup;
};

}  // namespace content_test
