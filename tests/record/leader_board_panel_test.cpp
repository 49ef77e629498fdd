#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/db/embedded_backend.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace record {
namespace {

using platform::Object;
using platform::ui::Image;
using platform::ui::TextLabel;

Object& Row(platform::Scene& scene, Object* parent, const std::string& rank) {
  Object& row = scene.CreateObject("Row", parent);
  row.AddComponent<Image>();
  for (const std::string& text : {rank, std::string("name"), std::string("0")})
    scene.CreateObject("Label", &row).AddComponent<TextLabel>().text = text;
  return row;
}

std::vector<std::string> Texts(Object& row) {
  std::vector<std::string> texts;
  for (auto* label : row.GetComponentsInChildren<TextLabel>(true))
    texts.push_back(label->text);
  return texts;
}

// A leaderboard panel of 20 rows on the embedded database, with a player's own row and the loading
// text, as the game builds it.
class Panel : public ::testing::Test {
 protected:
  Panel() {
    engine.ProvideService(&prefs);
    engine.ProvideService(&database);
    engine.AddSubsystem(database);
    engine.ProvideService<LeaderBoardBackend>(&board);
    platform::Scene& scene = engine.CurrentScene();
    root = &scene.CreateObject("LeaderBoard");
    root->SetActive(false);
    rows = &scene.CreateObject("Rows", root);
    for (int i = 1; i <= 20; ++i)
      rowObjects.push_back(&Row(scene, rows, std::to_string(i)));
    own = &Row(scene, root, "");
    own->SetActive(false);
    loading = &scene.CreateObject("Loading", root);
    loading->AddComponent<TextLabel>().text = "Loading...";
    script = &root->AddComponent<LeaderBoardScript>();
    script->panel = rows->SelfRef();
    script->myScore = own->SelfRef();
    script->loadingTxt = loading->SelfRef();
  }
  void Put(const std::string& key, const std::string& json) {
    database.GetReference(kLeaderBoardNode).Child(key).SetRawJsonValue(json);
  }
  // Runs frames until the database has nothing left to tell.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      database.Flush();
      engine.RunFrame(1.0f / 60.0f);
    }
  }
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  platform::db::Database database{platform::db::OpenEmbeddedBackend({}).backend};
  SharedText rank{"UNKNOWN"};
  DatabaseLeaderBoard board{database, prefs, rank};
  platform::Engine engine;
  Object* root = nullptr;
  Object* rows = nullptr;
  Object* own = nullptr;
  Object* loading = nullptr;
  std::vector<Object*> rowObjects;
  LeaderBoardScript* script = nullptr;
};

TEST_F(Panel, FiftySevenRecordsWithThePlayerTwelfthFillTheOwnRowAndTheTwelfthRow) {
  for (int i = 0; i < 57; ++i)
    Put("k" + std::to_string(100 + i), User{"P" + std::to_string(i), 1000 - 10 * i}.ToJson());
  SetPref(prefs, kPlayerName, std::string("Me"));
  SetPref(prefs, kTarravelScore, 895);
  root->SetActive(true);  // submits, then listens
  Settle();
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_TRUE(own->ActiveSelf());
  EXPECT_EQ(Texts(*own), (std::vector<std::string>{"12", "Me(YOU)", "895"}));
  EXPECT_EQ(Texts(*rowObjects[11]), (std::vector<std::string>{"12", "Me", "895"}));
  EXPECT_EQ(Texts(*rowObjects[0]), (std::vector<std::string>{"1", "P0", "1000"}));
}

TEST_F(Panel, APlayerBelowTheTopListHasTheirCountedRankInTheOwnRow) {
  for (int i = 0; i < 30; ++i)
    Put("k" + std::to_string(100 + i), User{"P" + std::to_string(i), 1000 - 10 * i}.ToJson());
  SetPref(prefs, kPlayerName, std::string("Me"));
  SetPref(prefs, kTarravelScore, 5);
  root->SetActive(true);
  Settle();
  EXPECT_EQ(Texts(*own), (std::vector<std::string>{"31", "Me(YOU)", "5"}));
}

TEST_F(Panel, FiveRecordsFillFiveRowsAndTheOthersKeepTheirTextsAndAnUnnamedRecordShowsADash) {
  for (int i = 0; i < 4; ++i)
    Put("k" + std::to_string(i), User{"P" + std::to_string(i), 10 * (i + 1)}.ToJson());
  Put("nameless", R"({"score":25})");
  root->SetActive(true);
  Settle();
  EXPECT_EQ(Texts(*rowObjects[2]), (std::vector<std::string>{"3", "-", "25"}));
  for (std::size_t r = 5; r < 20; ++r) {
    EXPECT_TRUE(rowObjects[r]->ActiveSelf());
    EXPECT_EQ(Texts(*rowObjects[r]), (std::vector<std::string>{std::to_string(r + 1), "name", "0"}));
  }
  EXPECT_FALSE(own->ActiveSelf());  // "Anonymous": never listed
}

TEST_F(Panel, TheLoadingTextStaysUntilGoodDataAndTheRowsFollowChangesUntilDeactivated) {
  script->HandleValueChanged(platform::db::ValueEvent{"server down", std::nullopt});
  EXPECT_TRUE(loading->ActiveSelf());
  root->SetActive(true);
  Settle();
  EXPECT_FALSE(loading->ActiveSelf());  // an empty board is good data
  Put("a", User{"Ann", 50}.ToJson());
  Settle();
  EXPECT_EQ(Texts(*rowObjects[0])[1], "Ann");
  root->SetActive(false);
  Put("b", User{"Bob", 90}.ToJson());
  Settle();
  EXPECT_EQ(Texts(*rowObjects[0])[1], "Ann");  // no longer listening
}

TEST_F(Panel, TheNameEntryTakesTwoCharactersOrMoreThenOpensTheBoard) {
  platform::Scene& scene = engine.CurrentScene();
  Object& namePanel = scene.CreateObject("Name");
  Object& field = scene.CreateObject("Field", &namePanel);
  auto& input = field.AddComponent<platform::ui::TextInput>();
  auto& setName = namePanel.AddComponent<SetName>();
  setName.inputField = field.SelfRef();
  setName.leaderBoardPanel = root->SelfRef();
  input.text = "A";
  setName.SetPlayerName();
  EXPECT_FALSE(prefs.HasKey(kPlayerName.name));
  EXPECT_TRUE(namePanel.ActiveSelf());
  input.text = "Al";
  setName.SetPlayerName();
  EXPECT_EQ(GetPref(prefs, kPlayerName), "Al");
  EXPECT_FALSE(namePanel.ActiveSelf());
  EXPECT_TRUE(root->ActiveSelf());
}

}  // namespace
}  // namespace record
