// The soak tool.
//
// Sections:
//   1. Checking the table: where every piece is, at each stroke and at the end of the board.
//   2. One board: a Quick Play board from the toss to the game-over count-up, watched.
//   3. Many boards, in this process or in child processes, and the summary.

#include "app/sim/soak_tool.hpp"

#include <fmt/format.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/common/fresh_game.hpp"
#include "app/common/game_queries.hpp"
#include "app/sim/scenario_runner.hpp"
#include "app/sim/sim_output.hpp"
#include "content/board_template.hpp"
#include "content/piece_place.hpp"
#include "match/at_rest.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace app {

namespace {

using nlohmann::json;
using platform::RigidBody;

/// A coordinate for JSON, which has no NaN or infinity: those are written as text.
json Coordinate(float value) {
  if (std::isfinite(value))
    return Round4(static_cast<double>(value));
  return fmt::format("{}", value);
}

json PositionJson(glm::vec3 at) {
  return {{"x", Coordinate(at.x)}, {"y", Coordinate(at.y)}, {"z", Coordinate(at.z)}};
}

// ---- 1. Checking the table -------------------------------------------------------------------------

/// What is wrong with the pieces of one board, each piece listed once, where it was first found.
struct TableFaults {
  json lost = json::array();       // pucks out of play for good: inside the table, in a hole, away
  json onFrame = json::array();    // pucks at rest on the frame
  json nonFinite = json::array();  // pieces with a NaN or infinite coordinate
  std::set<std::string> seen;      // "<list>:<name>" already listed

  void Add(json& list, const char* which, const std::string& name, content::PiecePlace place, glm::vec3 at,
           double t) {
    if (!seen.insert(std::string(which) + ":" + name).second)
      return;
    list.push_back({{"name", name},
                    {"place", content::PiecePlaceName(place)},
                    {"at", PositionJson(at)},
                    {"t", Round4(t)}});
  }
};

/// Watches one board: counts what the soak reports and passes every event on to the runner that
/// plays the board.
class SoakWatch : public match::MatchObserver {
 public:
  SoakWatch(match::MatchObserver& runner, platform::Engine& engine,
            const content::BoardDimensions& dimensions)
      : runner_(runner), engine_(engine), dimensions_(dimensions) {}

  /// The enabled match controller, or nullptr before the match starts.
  [[nodiscard]] match::GameManager* Manager() const { return EnabledMatch(engine_); }

  /// Looks at every piece and lists each one out of place, once, where it was first found. On a
  /// table still moving (a board stopped at its time limit) only the pieces at rest count: one in
  /// flight is where it is for a moment.
  void CheckTable(bool restingOnly = false) {
    match::GameManager* manager = Manager();
    if (manager == nullptr)
      return;
    const double t = engine_.GetTime().gameTime;
    for (const MisplacedPiece& piece : FindMisplacedPieces(*manager, dimensions_)) {
      const bool resting = std::isfinite(piece.speed) && piece.speed < match::kRestSpeed;
      if (restingOnly && !resting && piece.place != content::PiecePlace::kNonFinite)
        continue;
      switch (piece.place) {
        case content::PiecePlace::kOnFrame:
          faults_.Add(faults_.onFrame, "onFrame", piece.name, piece.place, piece.at, t);
          break;
        case content::PiecePlace::kNonFinite:
          faults_.Add(faults_.nonFinite, "nonFinite", piece.name, piece.place, piece.at, t);
          break;
        default:
          faults_.Add(faults_.lost, "lost", piece.name, piece.place, piece.at, t);
          break;
      }
    }
  }

  /// The bodies moving now, each with its speed and where it is.
  [[nodiscard]] json MovingBodies() const {
    json moving = json::array();
    match::GameManager* manager = Manager();
    if (manager == nullptr)
      return moving;
    std::vector<std::pair<std::string, RigidBody*>> bodies;
    if (RigidBody* striker = manager->StrikerBody())
      bodies.emplace_back("Striker", striker);
    for (RigidBody* puck : manager->PuckBodies(false))
      bodies.emplace_back(puck->GetObject().Name(), puck);
    for (const auto& [name, body] : bodies) {
      const float speed = glm::length(body->Velocity());
      if (std::isfinite(speed) && speed < match::kRestSpeed)
        continue;
      moving.push_back(BodyJson(name, speed));
    }
    return moving;
  }

  [[nodiscard]] const TableFaults& Faults() const { return faults_; }
  [[nodiscard]] int Strokes() const { return strokes_; }
  [[nodiscard]] const std::optional<bool>& PlayerWon() const { return playerWon_; }
  [[nodiscard]] const json& ForcedStops() const { return forcedStops_; }
  [[nodiscard]] const json& Recovered() const { return recovered_; }

  // MatchObserver: the soak's counts, then the runner's own handling.
  void OnStroke(const std::string& turn) override {
    // Everything the last shot moved has settled and been returned: the table as the stroke finds it.
    CheckTable();
    ++strokes_;
    runner_.OnStroke(turn);
  }
  void OnGameOver(bool hasWon, const std::string& title) override {
    playerWon_ = hasWon;
    runner_.OnGameOver(hasWon, title);
  }
  void OnForcedRest(const std::vector<match::MovingBody>& moving) override {
    json bodies = json::array();
    for (const match::MovingBody& body : moving)
      bodies.push_back(BodyJson(body.name, body.speed));
    forcedStops_.push_back(
        {{"stroke", strokes_}, {"t", Round4(engine_.GetTime().gameTime)}, {"moving", bodies}});
    runner_.OnForcedRest(moving);
  }
  void OnBodyRecovered(const std::string& name) override {
    recovered_.push_back({{"name", name}, {"t", Round4(engine_.GetTime().gameTime)}});
    runner_.OnBodyRecovered(name);
  }
  void OnBanner(const std::string& text) override { runner_.OnBanner(text); }
  void OnTurn(const std::string& turn, const std::string& previousTurn) override {
    runner_.OnTurn(turn, previousTurn);
  }
  void OnPocketed(const std::string& name) override { runner_.OnPocketed(name); }
  void OnReturned(const std::string& name, float x, float z) override { runner_.OnReturned(name, x, z); }
  void OnFloor(const std::string& name) override { runner_.OnFloor(name); }
  void OnRest() override { runner_.OnRest(); }
  void OnScoreShown(int value) override { runner_.OnScoreShown(value); }
  void OnPoints(const std::string& player, const std::string& bot) override { runner_.OnPoints(player, bot); }
  void OnBoardBanner(const std::string& text) override { runner_.OnBoardBanner(text); }
  void OnClock(const std::string& text) override { runner_.OnClock(text); }
  void OnTip(bool shown) override { runner_.OnTip(shown); }
  void OnStrokeDue(const std::string& turn) override { runner_.OnStrokeDue(turn); }
  std::optional<match::ScriptedStroke> NextBotStroke() override { return runner_.NextBotStroke(); }

 private:
  /// A body by the name the game gives it ("Striker" or a puck's object name), with its place.
  [[nodiscard]] json BodyJson(const std::string& name, float speed) const {
    json line = {{"name", name},
                 {"speed", std::isfinite(speed) ? json(Round4(speed)) : json(fmt::format("{}", speed))}};
    if (const RigidBody* body = Find(name)) {
      const glm::vec3 at = body->GetTransform().Position();
      line["place"] = content::PiecePlaceName(content::ClassifyPiecePlace(dimensions_, at));
      line["at"] = PositionJson(at);
    }
    return line;
  }

  [[nodiscard]] const RigidBody* Find(const std::string& name) const {
    match::GameManager* manager = Manager();
    if (manager == nullptr)
      return nullptr;
    for (RigidBody* puck : manager->PuckBodies(true)) {
      if (puck->GetObject().Name() == name)
        return puck;
    }
    RigidBody* striker = manager->StrikerBody();
    if (striker != nullptr && (name == "Striker" || striker->GetObject().Name() == name))
      return striker;
    return nullptr;
  }

  match::MatchObserver& runner_;
  platform::Engine& engine_;
  content::BoardDimensions dimensions_;
  TableFaults faults_;
  int strokes_ = 0;
  std::optional<bool> playerWon_;
  json forcedStops_ = json::array();
  json recovered_ = json::array();
};

// ---- 2. One board ----------------------------------------------------------------------------------

/// The line of a board that could not be played or whose process died.
json FailedBoard(const SoakBoard& b, const std::string& what) {
  return {{"event", "board"},  {"index", b.index}, {"seed", b.seed}, {"board", b.board},
          {"finished", false}, {"winner", "none"}, {"failed", what}, {"faults", json::array({"failed"})}};
}

/// Plays one Quick Play board as a program of its own would, the computer opponent against the
/// built-in player, and returns its line.
json PlayBoard(const CommonOptions& common, const SoakOptions& soak, const SoakBoard& b, float frameSeconds) {
  const auto start = std::chrono::steady_clock::now();
  StartFreshGame();
  CommonOptions options = common;
  options.seed = b.seed;
  GameSetup setup = MakeGameServices(options, PrefsPlace::kInMemory, Looks::kNone);
  if (!setup.services)
    return FailedBoard(b, setup.error);
  GameServices& services = *setup.services;
  const std::vector<content::BoardSpec>& catalogue = services.content->catalogue.boards;
  if (b.board < 0 || static_cast<size_t>(b.board) >= catalogue.size())
    return FailedBoard(b, "no such board");
  const content::BoardDimensions dimensions =
      content::BoardDimensionsOf(catalogue[static_cast<size_t>(b.board)]);

  Scenario scenario;
  scenario.seed = b.seed;
  scenario.board = b.board;
  scenario.until.kind = ScenarioUntil::Kind::GameOver;
  scenario.timeLimit = soak.timeLimit;
  std::ostream discard(nullptr);  // the runner's event lines are not wanted here
  ScenarioRunner runner(scenario, services, discard, frameSeconds);
  platform::Engine& engine = *services.engine;
  SoakWatch watch(runner, engine, dimensions);
  engine.ProvideService<match::MatchObserver>(&watch);
  const bool finished = runner.Run() == 0;
  watch.CheckTable(!finished);
  const json stuckBodies = finished ? json() : watch.MovingBodies();
  engine.ProvideService<match::MatchObserver>(nullptr);

  const TableFaults& faults = watch.Faults();
  json faultList = json::array();
  if (!finished)
    faultList.push_back("stuck");
  if (!faults.lost.empty())
    faultList.push_back("lost");
  if (!faults.onFrame.empty())
    faultList.push_back("onFrame");
  if (!faults.nonFinite.empty())
    faultList.push_back("nonFinite");
  const std::optional<bool>& won = watch.PlayerWon();
  json line = {{"event", "board"},
               {"index", b.index},
               {"seed", b.seed},
               {"board", b.board},
               {"finished", finished},
               {"winner", !won   ? "none"
                          : *won ? "Player"
                                 : "Bot"},
               {"t", Round4(engine.GetTime().gameTime)},
               {"strokes", watch.Strokes()},
               {"forcedStops", watch.ForcedStops()},
               {"recovered", watch.Recovered()},
               {"lost", faults.lost},
               {"onFrame", faults.onFrame},
               {"nonFinite", faults.nonFinite},
               {"faults", faultList}};
  if (!finished)
    line["stuck"] = {{"moving", stuckBodies}};
  line["wall"] = Round4(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return line;
}

// ---- 3. Many boards --------------------------------------------------------------------------------

/// The totals of the boards' lines.
class Summary {
 public:
  void Add(const json& line) {
    ++boards_;
    const bool finished = line.value("finished", false);
    if (finished)
      ++finished_;
    if (line.contains("failed"))
      ++failed_;
    if (line.contains("stuck")) {
      ++stuck_;
      for (const json& body : line["stuck"]["moving"])
        ++stuckReasons_[Reason(body)];
    }
    const json& stops = line.value("forcedStops", json::array());
    if (!stops.empty())
      ++boardsStopped_;
    for (const json& stop : stops) {
      ++stops_;
      for (const json& body : stop["moving"])
        ++stopReasons_[Reason(body)];
    }
    lost_ += static_cast<int>(line.value("lost", json::array()).size());
    onFrame_ += static_cast<int>(line.value("onFrame", json::array()).size());
    nonFinite_ += static_cast<int>(line.value("nonFinite", json::array()).size());
    recovered_ += static_cast<int>(line.value("recovered", json::array()).size());
    ++winners_[line.value("winner", std::string("none"))];
    if (!line.value("faults", json::array()).empty())
      faulty_.push_back(line.value("index", -1));
    const double t = line.value("t", 0.0);
    gameSeconds_ += t;
    wallSeconds_ += line.value("wall", 0.0);
    if (!longest_ || t > (*longest_)["t"].get<double>()) {
      longest_ = json{{"index", line.value("index", -1)},
                      {"seed", line.value("seed", uint64_t{0})},
                      {"board", line.value("board", -1)},
                      {"t", t}};
    }
  }

  [[nodiscard]] bool AnyFault() const { return !faulty_.empty(); }

  [[nodiscard]] json Line(double elapsed) const {
    return {{"event", "soak"},
            {"boards", boards_},
            {"finished", finished_},
            {"stuck", {{"boards", stuck_}, {"moving", stuckReasons_}}},
            {"failed", failed_},
            {"forcedStops", {{"boards", boardsStopped_}, {"stops", stops_}, {"moving", stopReasons_}}},
            {"lost", lost_},
            {"onFrame", onFrame_},
            {"nonFinite", nonFinite_},
            {"recovered", recovered_},
            {"faultyBoards", faulty_},
            {"winners", {{"Player", Winners("Player")}, {"Bot", Winners("Bot")}, {"none", Winners("none")}}},
            {"longest", longest_ ? *longest_ : json()},
            {"gameSeconds", Round4(gameSeconds_)},
            {"wallSeconds", Round4(wallSeconds_)},
            {"elapsed", Round4(elapsed)},
            {"gameSecondsPerWallSecond", wallSeconds_ > 0.0 ? Round4(gameSeconds_ / wallSeconds_) : 0.0}};
  }

 private:
  /// What was moving, and where: "Striker on the surface", "WhitePuck elsewhere".
  static std::string Reason(const json& body) {
    const std::string kind = TagOfName(body.value("name", std::string("?")));
    const std::string place = body.value("place", std::string("unknown"));
    return kind + " " + place;
  }

  [[nodiscard]] int Winners(const std::string& side) const {
    const auto found = winners_.find(side);
    return found != winners_.end() ? found->second : 0;
  }

  int boards_ = 0;
  int finished_ = 0;
  int failed_ = 0;
  int stuck_ = 0;
  int boardsStopped_ = 0;
  int stops_ = 0;
  std::map<std::string, int> stuckReasons_;
  std::map<std::string, int> stopReasons_;
  std::map<std::string, int> winners_;  // boards won by "Player" (the built-in player), "Bot", "none"
  int lost_ = 0;
  int onFrame_ = 0;
  int nonFinite_ = 0;
  int recovered_ = 0;
  std::vector<int> faulty_;
  std::optional<json> longest_;
  double gameSeconds_ = 0.0;
  double wallSeconds_ = 0.0;
};

}  // namespace

void PlayInChildProcesses(const std::vector<SoakBoard>& boards, int jobs,
                          const std::function<json(const SoakBoard&)>& play,
                          const std::function<void(const json&)>& done) {
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    size_t slot = 0;
    std::string text;
  };
  std::vector<std::optional<json>> lines(boards.size());
  std::vector<Child> running;
  size_t next = 0;
  size_t printed = 0;
  const auto flushReady = [&] {
    while (printed < lines.size() && lines[printed])
      done(*lines[printed++]);
  };
  while (printed < boards.size()) {
    while (next < boards.size() && running.size() < static_cast<size_t>(jobs)) {
      int pipeFds[2];
      if (pipe(pipeFds) != 0) {
        lines[next] = FailedBoard(boards[next], fmt::format("cannot make a pipe: {}", std::strerror(errno)));
        ++next;
        continue;
      }
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        close(pipeFds[0]);
        // The child plays its board and ends here, whatever happens: it never goes on with the loop.
        std::string text;
        try {
          text = play(boards[next]).dump() + "\n";
        } catch (const std::exception& e) {
          spdlog::error("soak: board {}: {}", boards[next].index, e.what());
          _exit(4);
        } catch (...) {
          _exit(4);
        }
        size_t written = 0;
        while (written < text.size()) {
          const ssize_t n = write(pipeFds[1], text.data() + written, text.size() - written);
          if (n < 0 && errno == EINTR)
            continue;
          if (n <= 0)
            _exit(3);
          written += static_cast<size_t>(n);
        }
        _exit(0);
      }
      close(pipeFds[1]);
      if (pid < 0) {
        close(pipeFds[0]);
        lines[next] =
            FailedBoard(boards[next], fmt::format("cannot start a process: {}", std::strerror(errno)));
        ++next;
        continue;
      }
      running.push_back({pid, pipeFds[0], next, {}});
      ++next;
    }
    flushReady();
    if (running.empty())
      continue;
    std::vector<pollfd> fds;
    for (const Child& child : running)
      fds.push_back({child.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      spdlog::error("soak: waiting for the boards' processes failed: {}", std::strerror(errno));
      break;
    }
    for (size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0)
        continue;
      Child& child = running[i];
      char buffer[4096];
      const ssize_t n = read(child.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      if (n > 0) {
        child.text.append(buffer, static_cast<size_t>(n));
        continue;
      }
      // The end of the child's output: the line it wrote, or why it wrote none.
      close(child.fd);
      int status = 0;
      while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      const SoakBoard& b = boards[child.slot];
      json line = json::parse(child.text, nullptr, false);
      if (line.is_discarded() || !line.is_object()) {
        const std::string how =
            WIFSIGNALED(status)
                ? fmt::format("killed by signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)))
                : fmt::format("ended with status {} and no result",
                              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        line = FailedBoard(b, "the board's process " + how);
      }
      lines[child.slot] = std::move(line);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
    flushReady();
  }
  // Only after a failure of poll: whatever has not come is reported as failed.
  for (Child& child : running) {
    close(child.fd);
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    lines[child.slot] = FailedBoard(boards[child.slot], "left when waiting for its process failed");
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i])
      lines[i] = FailedBoard(boards[i], "not played");
  }
  flushReady();
}

std::vector<MisplacedPiece> FindMisplacedPieces(const match::GameManager& manager,
                                                const content::BoardDimensions& dimensions) {
  std::vector<MisplacedPiece> found;
  if (const RigidBody* striker = manager.StrikerBody()) {
    const glm::vec3 at = striker->GetTransform().Position();
    const content::PiecePlace place = content::ClassifyPiecePlace(dimensions, at);
    if (place == content::PiecePlace::kNonFinite)
      found.push_back({"Striker", place, at, glm::length(striker->Velocity())});
  }
  for (const RigidBody* puck : manager.PuckBodies(false)) {
    const glm::vec3 at = puck->GetTransform().Position();
    const content::PiecePlace place = content::ClassifyPiecePlace(dimensions, at);
    if (place != content::PiecePlace::kOnSurface && place != content::PiecePlace::kOnFloor) {
      found.push_back({puck->GetObject().Name(), place, at, glm::length(puck->Velocity())});
    }
  }
  return found;
}

const std::vector<std::string>& SoakModes() {
  static const std::vector<std::string> modes{"quickplay"};
  return modes;
}

std::string CheckSoakOptions(const CommonOptions& options, const SoakOptions& soak, int boardCount) {
  const std::vector<std::string>& modes = SoakModes();
  if (std::find(modes.begin(), modes.end(), soak.mode) == modes.end()) {
    std::string accepted;
    for (const std::string& mode : modes)
      accepted += (accepted.empty() ? "" : ", ") + mode;
    return fmt::format("--soak plays no mode '{}'; the modes it plays: {}", soak.mode, accepted);
  }
  if (soak.boards < 1)
    return fmt::format("--boards must be at least 1 (got {})", soak.boards);
  if (soak.jobs < 1)
    return fmt::format("--jobs must be at least 1 (got {})", soak.jobs);
  if (!std::isfinite(soak.timeLimit) || soak.timeLimit <= 0.0) {
    return fmt::format("--time-limit must be a positive number of game seconds (got {})", soak.timeLimit);
  }
  if (boardCount < 1)
    return "the catalogue has no boards to play";
  if (soak.board && (*soak.board < 0 || *soak.board >= boardCount)) {
    return fmt::format("--board {} is not a board of the catalogue (0 to {})", *soak.board, boardCount - 1);
  }
  if (options.dataDir) {
    return "--soak plays every board with a fresh store of its own; --data-dir does not go with it";
  }
  return {};
}

int RunSoak(const CommonOptions& options, const SoakOptions& soak, int boardCount, std::ostream& out,
            float frameSeconds) {
  if (const std::string problem = CheckSoakOptions(options, soak, boardCount); !problem.empty()) {
    spdlog::error("soak: {}", problem);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<SoakBoard> boards;
  for (int i = 0; i < soak.boards; ++i) {
    boards.push_back({i, options.seed + static_cast<uint64_t>(i), soak.board ? *soak.board : i % boardCount});
  }
  Summary summary;
  const auto done = [&](const json& line) {
    summary.Add(line);
    out << line.dump() << '\n' << std::flush;
  };
  const auto play = [&](const SoakBoard& b) { return PlayBoard(options, soak, b, frameSeconds); };
  if (soak.jobs == 1) {
    for (const SoakBoard& b : boards)
      done(play(b));
  } else {
    PlayInChildProcesses(boards, soak.jobs, play, done);
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << summary.Line(elapsed).dump() << '\n' << std::flush;
  return summary.AnyFault() ? 1 : 0;
}

}  // namespace app
