// The soak tool: independent boards whatever ran before them or beside them, its summary and exit
// status, and its check of where the pieces are.

#include "app/sim/soak_tool.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/board_template.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using nlohmann::json;

struct SoakRun {
  int exitCode = 0;
  std::vector<json> boards;  // without their wall seconds
  json summary;
};

SoakRun Soak(uint64_t seed, int boards, int jobs, double timeLimit, std::optional<int> board = std::nullopt) {
  app::CommonOptions options;
  options.seed = seed;
  app::SoakOptions soak;
  soak.boards = boards;
  soak.jobs = jobs;
  soak.timeLimit = timeLimit;
  soak.board = board;
  std::ostringstream out;
  SoakRun run;
  run.exitCode = app::RunSoak(options, soak, 10, out, 1.0f / 60.0f);
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    json parsed = json::parse(line);
    if (parsed["event"] == "board") {
      parsed.erase("wall");
      run.boards.push_back(parsed);
    } else {
      run.summary = parsed;
    }
  }
  return run;
}

TEST(Soak, BoardsAreIndependentInOneProcessAndInChildProcesses) {
  // Seed 1 on board 0 ends at 111 s and completes its break; the next board may or may not end
  // within the limit.
  constexpr double kLimit = 150.0;
  constexpr int kBoards = 2;
  const SoakRun here = Soak(1, kBoards, 1, kLimit);
  const SoakRun children = Soak(1, kBoards, 2, kLimit);
  ASSERT_EQ(here.boards.size(), static_cast<size_t>(kBoards));
  EXPECT_EQ(children.boards, here.boards);
  for (int k = 0; k < kBoards; ++k) {
    const json& line = here.boards[static_cast<size_t>(k)];
    EXPECT_EQ(line["index"], k);
    EXPECT_EQ(line["seed"], 1 + k);
    EXPECT_EQ(line["board"], k);
    SoakRun alone = Soak(1 + static_cast<uint64_t>(k), 1, 1, kLimit, k);
    ASSERT_EQ(alone.boards.size(), 1u);
    alone.boards[0]["index"] = k;
    EXPECT_EQ(alone.boards[0], line) << "board " << k;
  }
  EXPECT_EQ(children.summary["boards"], kBoards);
  EXPECT_EQ(children.summary["finished"], here.summary["finished"]);
  // The summary counts each board's winner: the built-in player's wins against the opponent.
  std::map<std::string, int> winners{{"Player", 0}, {"Bot", 0}, {"none", 0}};
  for (const json& line : here.boards)
    ++winners[line["winner"].get<std::string>()];
  for (const auto& [side, count] : winners) {
    EXPECT_EQ(here.summary["winners"][side], count) << side;
    EXPECT_EQ(children.summary["winners"][side], count) << side;
  }
}

TEST(Soak, ABoardPastItsTimeLimitIsStuckAndFailsTheRun) {
  struct Case {
    double timeLimit;
    int exitCode;
    bool stuck;
  };
  for (const Case& c : {Case{600.0, 0, false}, Case{20.0, 1, true}}) {
    SCOPED_TRACE("time limit " + std::to_string(c.timeLimit));
    const SoakRun run = Soak(1, 1, 1, c.timeLimit);
    ASSERT_EQ(run.boards.size(), 1u);
    const json& board = run.boards[0];
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(board["finished"], !c.stuck);
    EXPECT_EQ(board.contains("stuck"), c.stuck);
    EXPECT_EQ(board["faults"], c.stuck ? json::array({"stuck"}) : json::array());
    if (c.stuck) {
      EXPECT_EQ(board["winner"], "none");
    } else {
      EXPECT_TRUE(board["winner"] == "Player" || board["winner"] == "Bot") << board["winner"];
    }
    EXPECT_LE(board["t"].get<double>(), c.timeLimit + 0.1);
    EXPECT_EQ(run.summary["finished"], c.stuck ? 0 : 1);
    EXPECT_EQ(run.summary["stuck"]["boards"], c.stuck ? 1 : 0);
    EXPECT_EQ(run.summary["faultyBoards"], c.stuck ? json::array({0}) : json::array());
    EXPECT_EQ(run.summary["longest"]["t"], board["t"]);
    EXPECT_EQ(run.summary["winners"]["none"], c.stuck ? 1 : 0);
    EXPECT_EQ(run.summary["winners"]["Player"].get<int>() + run.summary["winners"]["Bot"].get<int>(),
              c.stuck ? 0 : 1);
  }
}

TEST(Soak, RefusesOptionsItCannotPlay) {
  struct Case {
    const char* what;
    app::SoakOptions soak;
    bool dataDir;
    const char* message;
  };
  const auto with = [](auto change) {
    app::SoakOptions soak;
    change(soak);
    return soak;
  };
  const Case cases[] = {
      {"a mode it does not play", with([](auto& s) { s.mode = "tournament"; }), false,
       "the modes it plays: quickplay"},
      {"a board not in the catalogue", with([](auto& s) { s.board = 10; }), false, "0 to 9"},
      {"a negative board", with([](auto& s) { s.board = -1; }), false, "0 to 9"},
      {"a time limit that is not a number",
       with([](auto& s) { s.timeLimit = std::numeric_limits<double>::quiet_NaN(); }), false, "--time-limit"},
      {"no jobs", with([](auto& s) { s.jobs = 0; }), false, "--jobs"},
      {"a store of the player's", app::SoakOptions{}, true, "--data-dir"},
  };
  for (const Case& c : cases) {
    app::CommonOptions options;
    if (c.dataDir)
      options.dataDir = "/tmp/somewhere";
    const std::string problem = app::CheckSoakOptions(options, c.soak, 10);
    EXPECT_NE(problem.find(c.message), std::string::npos) << c.what << ": " << problem;
    std::ostringstream out;
    EXPECT_EQ(app::RunSoak(options, c.soak, 10, out, 1.0f / 60.0f), 2) << c.what;
    EXPECT_EQ(out.str(), "") << c.what;
  }
  EXPECT_EQ(app::CheckSoakOptions(app::CommonOptions{}, app::SoakOptions{}, 10), "");
}

TEST(Soak, ChildProcessesKeepTheBoardOrderAndReportTheOnesThatDie) {
  std::vector<app::SoakBoard> boards;
  for (int i = 0; i < 6; ++i)
    boards.push_back({i, 100 + static_cast<uint64_t>(i), i});
  const auto play = [](const app::SoakBoard& b) -> json {
    if (b.index == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // ends last
    if (b.index == 2)
      raise(SIGKILL);
    if (b.index == 3)
      _exit(3);
    if (b.index == 4)
      throw std::runtime_error("a board that throws");
    return {{"event", "board"}, {"index", b.index}, {"played", true}};
  };
  std::vector<json> lines;
  app::PlayInChildProcesses(boards, 3, play, [&](const json& line) { lines.push_back(line); });
  ASSERT_EQ(lines.size(), 6u);
  const std::map<int, std::string> deaths = {
      {2, "killed by signal 9"}, {3, "ended with status 3"}, {4, "ended with status 4"}};
  for (int i = 0; i < 6; ++i) {
    const json& line = lines[static_cast<size_t>(i)];
    SCOPED_TRACE(line.dump());
    EXPECT_EQ(line["index"], i);
    const bool dies = deaths.contains(i);
    EXPECT_EQ(line.contains("played"), !dies);
    if (!dies)
      continue;
    EXPECT_EQ(line["seed"], 100 + i);
    EXPECT_EQ(line["faults"], json::array({"failed"}));
    EXPECT_NE(line["failed"].get<std::string>().find(deaths.at(i)), std::string::npos);
  }
}

class SoakTableCheck : public match_test::QuickPlayGame {};

TEST_F(SoakTableCheck, FindsThePucksOutOfPlayAndTheNonFinitePieces) {
  match::GameManager& manager = *Manager();
  const content::BoardDimensions dimensions =
      content::BoardDimensionsOf(setup.services->content->catalogue.boards[0]);
  std::vector<platform::RigidBody*> pucks = manager.PuckBodies(false);
  ASSERT_GE(pucks.size(), 8u);
  const auto put = [](platform::RigidBody* body, glm::vec3 at) { body->GetTransform().SetPosition(at); };
  put(pucks[0], {4.0f, 2.946f, 0.0f});    // on the frame
  put(pucks[1], {0.5f, 2.421f, 0.2f});    // inside the table, under the surface
  put(pucks[2], {3.56f, 2.296f, 3.56f});  // in a hole, on its sensor plate, not pocketed
  put(pucks[3], {0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f});
  put(pucks[4], {9.0f, 0.035f, 2.0f});   // on the floor: the floor's pass returns it
  put(pucks[5], {3.45f, 2.64f, 3.45f});  // tilted on a lip: still in play
  pucks[6]->GetTransform().SetPosition({0.0f, -100.0f, 0.0f});
  pucks[6]->GetObject().SetActive(false);  // pocketed: wherever it is
  put(manager.StrikerBody(), {std::numeric_limits<float>::infinity(), 3.0f, 0.0f});

  std::vector<std::pair<std::string, content::PiecePlace>> found;
  for (const app::MisplacedPiece& piece : app::FindMisplacedPieces(manager, dimensions)) {
    found.emplace_back(piece.name, piece.place);
  }
  const std::vector<std::pair<std::string, content::PiecePlace>> expected = {
      {"Striker", content::PiecePlace::kNonFinite},
      {pucks[0]->GetObject().Name(), content::PiecePlace::kOnFrame},
      {pucks[1]->GetObject().Name(), content::PiecePlace::kInsideTable},
      {pucks[2]->GetObject().Name(), content::PiecePlace::kInPocket},
      {pucks[3]->GetObject().Name(), content::PiecePlace::kNonFinite},
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
