#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/db/embedded_backend.hpp"
#include "platform/db/http_backend.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"
#include "support/fake_http_server.hpp"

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
  explicit Panel(
      std::unique_ptr<platform::db::Backend> backend = platform::db::OpenEmbeddedBackend({}).backend)
      : database(std::move(backend)) {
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
  platform::db::Database database;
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

// ---------------------------------------------------------------------------------------------------
// The panel and the game's submissions on a server with each fault (tests/support/fake_http_server):
// the frames go on, the loading text or the last good rows stay, nothing is retried, the rank keeps
// its value, and "PlayerKey" is deleted for a failed first write only.

struct FaultyServerHolder {
  explicit FaultyServerHolder(test::HttpFault fault) : server(fault) {}
  test::FakeHttpServer server;
};

std::unique_ptr<platform::db::Backend> OnServer(const std::string& url) {
  platform::db::HttpOptions options;
  options.url = url;
  options.requestTimeout = std::chrono::milliseconds(300);  // a silent server costs that, not 10 s
  options.changesTimeout = std::chrono::milliseconds(300);
  std::string error;
  return platform::db::OpenHttpBackend(options, error);
}

class PanelOnAFaultyServer : public ::testing::WithParamInterface<test::HttpFault>,
                             public FaultyServerHolder,
                             public Panel {
 protected:
  PanelOnAFaultyServer() : FaultyServerHolder(GetParam()), Panel(OnServer(server.Url())) {}
};

TEST_P(PanelOnAFaultyServer, KeepsWhatItShowsTheRankAndAKeyThatWasWrittenBefore) {
  SetPref(prefs, kPlayerName, std::string("Me"));
  SetPref(prefs, kTarravelScore, 50);
  root->SetActive(true);  // the first submission, then the listener
  Settle();
  EXPECT_TRUE(loading->ActiveSelf());
  EXPECT_FALSE(own->ActiveSelf());
  EXPECT_EQ(Texts(*rowObjects[0]), (std::vector<std::string>{"1", "name", "0"}));
  EXPECT_FALSE(prefs.HasKey(kPlayerKey.name));  // the first write failed: the next one starts over
  EXPECT_FALSE(prefs.HasKey(kPlayerPassword.name));

  // Rows from an earlier good answer stay; a key written before stays; the rank keeps its value.
  platform::db::Snapshot good;
  good.children.push_back({"k1", User{"Ann", 70}.ToJson()});
  script->HandleValueChanged(platform::db::ValueEvent{{}, good});
  SetPref(prefs, kPlayerKey, std::string("-Written000000000000"));
  SetPref(prefs, kPlayerPassword, std::string("secret"));
  rank = std::string("12");
  const int requestsBefore = server.Requests();
  board.SubmitScore();
  board.RequestRank();
  Settle();
  EXPECT_EQ(Texts(*rowObjects[0]), (std::vector<std::string>{"1", "Ann", "70"}));
  EXPECT_EQ(GetPref(prefs, kPlayerKey), "-Written000000000000");
  EXPECT_EQ(rank.Get(), "12");
  if (GetParam() == test::HttpFault::kServerError) {
    // One write (refused once: no retry of it) and one read of the record for the rank; the
    // listener's feed may ask again after its pause, never sooner.
    EXPECT_LE(server.Requests() - requestsBefore, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(EachFault, PanelOnAFaultyServer,
                         ::testing::Values(test::HttpFault::kDown, test::HttpFault::kRefusing,
                                           test::HttpFault::kSilent, test::HttpFault::kServerError,
                                           test::HttpFault::kGarbage, test::HttpFault::kHuge,
                                           test::HttpFault::kDropsHalfway),
                         [](const ::testing::TestParamInfo<test::HttpFault>& param) {
                           return std::string(test::FaultName(param.param));
                         });

}  // namespace
}  // namespace record
