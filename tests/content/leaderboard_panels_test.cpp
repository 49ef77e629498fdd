// The statistics screen's LEADERBOARD button in the whole game: the name entry first, then the board, which
// lists what a win published.

#include <gtest/gtest.h>

#include "app/common/game_services.hpp"
#include "content/game_content.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"
#include "record/pref_keys.hpp"

namespace {

using platform::Object;

class LeaderBoardMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    setup = app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory, app::Looks::kNone);
    ASSERT_TRUE(setup.services) << setup.error;
    engine().LoadScene(content::kMainSceneIndex);
    // The menu's buttons answer once the menu is up.
    for (int i = 0; i < 600 && !Find("MenuCanvas").ActiveInHierarchy(); ++i)
      engine().RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(Find("MenuCanvas").ActiveInHierarchy());
  }
  platform::Engine& engine() { return *setup.services->engine; }
  Object& Find(const char* name) {
    Object* object = engine().CurrentScene().FindByName(name);
    EXPECT_NE(object, nullptr) << name;
    return *object;
  }
  void Click(const char* name) { Find(name).GetComponent<platform::ui::Button>()->Click(); }
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      setup.services->database->Flush();
      engine().RunFrame(1.0f / 60.0f);
    }
  }
  app::GameSetup setup;
};

TEST_F(LeaderBoardMenu, WithoutANameTheButtonAsksForOneAndAConfirmedNameOpensTheBoardWithTheOwnRow) {
  record::SetPref(*setup.services->prefs, record::kTarravelScore, 340);
  Click("StatsButton");
  Click("LeaderBoardButton");
  EXPECT_TRUE(Find("NamePanel").ActiveSelf());
  EXPECT_FALSE(Find("LeaderBoardPanel").ActiveSelf());
  Find("NameField").GetComponent<platform::ui::TextInput>()->text = "Robin";
  Click("NameOk");
  Settle();
  EXPECT_FALSE(Find("NamePanel").ActiveSelf());
  EXPECT_TRUE(Find("LeaderBoardPanel").ActiveSelf());
  EXPECT_FALSE(Find("LeaderBoardLoading").ActiveSelf());
  std::vector<std::string> own;
  for (auto* label : Find("MyScore").GetComponentsInChildren<platform::ui::TextLabel>(true))
    own.push_back(label->text);
  EXPECT_EQ(own, (std::vector<std::string>{"1", "Robin(YOU)", "340"}));

  Click("LeaderBoardClose");
  EXPECT_FALSE(Find("LeaderBoardPanel").ActiveSelf());
  Click("StatsButton");
  Click("LeaderBoardButton");  // a name is stored now: straight to the board
  EXPECT_TRUE(Find("LeaderBoardPanel").ActiveSelf());
  EXPECT_FALSE(Find("NamePanel").ActiveSelf());
}

}  // namespace
