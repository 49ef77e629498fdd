// The simulator's tools for the computer opponent.
//
// Sections:
//   1. A table to work on: the game's services with the main scene loaded, the events of a shot,
//      frames run until something holds, rest.
//   2. The rebound test bench (--bench-rebound).
//   3. Duels between two searches (--duel).
//   4. How well the chosen shots pocket (--measure-opponent).

#include "app/sim/opponent_tools.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/fresh_game.hpp"
#include "app/common/game_queries.hpp"
#include "app/sim/sim_output.hpp"
#include "bot/break_shot.hpp"
#include "bot/computer_opponent.hpp"
#include "bot/force_model.hpp"
#include "bot/striker_test.hpp"
#include "content/piece_sizes.hpp"
#include "content/table_materials.hpp"
#include "match/at_rest.hpp"
#include "match/board_features.hpp"
#include "match/equipment_choice.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/pucks_on_board.hpp"
#include "match/rack.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"
#include "record/pref_keys.hpp"
#include "record/setting_values.hpp"

namespace app {

namespace {

using nlohmann::json;
using platform::Object;
using platform::RigidBody;
using platform::physics::Constraints;
namespace tags = match::tags;

/// The mode in which the opponent's tools play their boards, by its name in the table of modes.
constexpr std::string_view kOpponentToolsMode = "QuickPlay";

// ---- 1. A table to work on -------------------------------------------------------------------------

void Print(std::ostream& out, const json& line) {
  out << line.dump() << '\n';
}

/// What fell where during a shot.
class ShotEvents : public match::MatchObserver {
 public:
  void OnPocketed(const std::string& name) override { pocketed.push_back(name); }
  void OnFloor(const std::string& name) override { floor.push_back(name); }
  void Clear() {
    pocketed.clear();
    floor.clear();
  }
  [[nodiscard]] bool Pocketed(const std::string& name) const {
    return std::find(pocketed.begin(), pocketed.end(), name) != pocketed.end();
  }
  [[nodiscard]] int PocketedOf(const std::vector<std::string>& side) const {
    int count = 0;
    for (const std::string& name : pocketed) {
      if (std::find(side.begin(), side.end(), TagOfName(name)) != side.end())
        ++count;
    }
    return count;
  }
  [[nodiscard]] int PucksPocketed() const {
    return static_cast<int>(std::count_if(pocketed.begin(), pocketed.end(), [](const std::string& name) {
      return tags::IsPuck(TagOfName(name));
    }));
  }

  std::vector<std::string> pocketed;
  std::vector<std::string> floor;
};

/// The game with its main scene, run a frame at a time.
class Table {
 public:
  Table(GameServices& services, float frameSeconds) : services_(services), frameSeconds_(frameSeconds) {}
  ~Table() { Engine().ProvideService<match::EquipmentChoice>(nullptr); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  [[nodiscard]] platform::Engine& Engine() { return *services_.engine; }

  /// Loads the main scene; the menu side builds the table during the first frame.
  void Load(int board) {
    // The tool's board for this run; the player's stored choice stays as it is.
    equipment_.board = board;
    Engine().ProvideService<match::EquipmentChoice>(&equipment_);
    Engine().LoadScene(content::kMainSceneIndex);
    Frame();
  }

  /// Starts the mode (Quick Play unless named) from the menu, as the player would, and runs until
  /// the toss has been made.
  bool Launch(std::string_view mode = kOpponentToolsMode) {
    if (!LaunchMode(Engine(), mode))
      return false;
    return RunUntil([this] { return Manager() != nullptr && !Manager()->turn.empty(); }, 30.0);
  }

  /// The enabled match controller, or nullptr before the match starts.
  [[nodiscard]] match::GameManager* Manager() { return EnabledMatch(Engine()); }

  void Frame() { Engine().RunFrame(frameSeconds_); }

  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double end = Engine().GetTime().gameTime + seconds;
    while (!done()) {
      if (Engine().GetTime().gameTime > end)
        return false;
      Frame();
    }
    return true;
  }

  void RunFor(double seconds) {
    const double end = Engine().GetTime().gameTime + seconds;
    RunUntil([&] { return Engine().GetTime().gameTime + 1e-9 >= end; }, seconds + 1.0);
  }

  /// Starts `routine` on `owner` and runs frames until it ends.
  bool RunRoutine(platform::Component& owner, platform::Routine routine, double seconds) {
    const platform::RoutineHandle handle = owner.StartRoutine(std::move(routine));
    return RunUntil([&] { return !owner.IsRoutineRunning(handle); }, seconds);
  }

  /// After a stroke: a second, then until the striker and every puck on the board have been at rest
  /// for half a second (as the rules wait), or `seconds` have passed.
  bool WaitForRest(const match::GameManager& manager, double seconds,
                   const std::function<void()>& eachFrame = {}) {
    const double settle = Engine().GetTime().gameTime + 1.0;
    RunUntil(
        [&] {
          if (eachFrame)
            eachFrame();
          return Engine().GetTime().gameTime + 1e-9 >= settle;
        },
        2.0);
    double still = -1.0;
    return RunUntil(
        [&] {
          if (eachFrame)
            eachFrame();
          bool moving = false;
          if (const RigidBody* striker = manager.StrikerBody())
            moving = !match::AtRest(*striker);
          for (const RigidBody* puck : manager.PuckBodies(false))
            moving = moving || !match::AtRest(*puck);
          const double now = Engine().GetTime().gameTime;
          if (moving) {
            still = -1.0;
          } else if (still < 0.0) {
            still = now;
          }
          return still >= 0.0 && now - still >= 0.5;
        },
        seconds);
  }

 private:
  GameServices& services_;
  float frameSeconds_;
  match::EquipmentChoice equipment_;
};

/// Puts a puck on the board at rest, free.
void PlacePuck(RigidBody& puck, glm::vec3 at) {
  puck.GetObject().SetActive(true);
  puck.SetConstraints(Constraints::kFree);
  puck.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  puck.SetPosition(at);
  puck.SetVelocity(glm::vec3(0.0f));
  puck.SetAngularVelocity(glm::vec3(0.0f));
}

/// The striker waiting above the opponent's spot, frozen, as the placement leaves it.
void ParkStriker(match::GameManager& manager) {
  RigidBody* striker = manager.StrikerBody();
  Object* spot = manager.botRegion.Get();
  if (striker == nullptr || spot == nullptr)
    return;
  const glm::vec3 at = spot->GetTransform().Position();
  striker->SetConstraints(Constraints::kFree);
  striker->SetVelocity(glm::vec3(0.0f));
  striker->SetAngularVelocity(glm::vec3(0.0f));
  striker->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  striker->SetConstraints(Constraints::kFrozen);
  striker->SetPosition({at.x, match::kCarryHeight, at.z});
}

/// The 2-D direction angle of a vector, degrees from +x toward +z.
double AngleOf(glm::vec3 v) {
  return glm::degrees(std::atan2(static_cast<double>(v.z), static_cast<double>(v.x)));
}

// ---- 2. The rebound test bench -------------------------------------------------------------------

}  // namespace

int RunReboundBench(GameServices& services, const ReboundBenchOptions& options, std::ostream& out,
                    float frameSeconds) {
  Table table(services, frameSeconds);
  table.Load(options.board);
  platform::Scene& scene = table.Engine().CurrentScene();
  Object* board = scene.FindWithTag(tags::kFullBoard);
  Object* pucks = scene.FindWithTag(tags::kAllPucks);
  Object* strikerTag = scene.FindWithTag(tags::kStriker);
  Object* dummyTag = scene.FindWithTag(tags::kDummyStriker);
  RigidBody* strikerBody = strikerTag != nullptr ? strikerTag->GetComponentInParent<RigidBody>() : nullptr;
  RigidBody* dummyBody = dummyTag != nullptr ? dummyTag->GetComponentInParent<RigidBody>() : nullptr;
  if (board == nullptr || pucks == nullptr || strikerBody == nullptr || dummyBody == nullptr) {
    spdlog::error("bench-rebound: the table is incomplete (board, pucks, striker or dummy striker missing)");
    return 1;
  }

  // The table: the red where asked, one more puck if asked, nothing else.
  RigidBody* red = nullptr;
  RigidBody* other = nullptr;
  for (RigidBody* puck : pucks->GetComponentsInChildren<RigidBody>(true)) {
    puck->GetObject().SetActive(false);
    if (puck->GetObject().HasTag(tags::kRedPuck) && red == nullptr)
      red = puck;
    if (puck->GetObject().HasTag(tags::kBlackPuck) && other == nullptr)
      other = puck;
  }
  if (red == nullptr) {
    spdlog::error("bench-rebound: the puck set has no red");
    return 1;
  }
  PlacePuck(*red, {options.red.x, match::kRestHeight, options.red.y});
  if (options.blocker && other != nullptr)
    PlacePuck(*other, {options.blocker->x, match::kRestHeight, options.blocker->y});

  // The bench on the playing striker, its references set here as a scene of its own would.
  bot::StrikerTest* bench = nullptr;
  {
    Object& striker = strikerBody->GetObject();
    striker.SetActive(false);
    bench = &striker.AddComponent<bot::StrikerTest>();
    bench->dummyStriker = dummyBody->GetObject().SelfRef();
    bench->allPucks = pucks->SelfRef();
    const std::function<void(Object&)> visit = [&](Object& object) {
      const std::string& tag = object.Tag();
      if (tag == tags::kPlayingSurface)
        bench->mainBoard = object.SelfRef();
      if (tag == tags::kBoardThickness)
        bench->boardBottom = object.SelfRef();
      if (tag == tags::kDummyPockets)
        bench->dummyPockets = object.SelfRef();
      if (tag == tags::kPlayerRegion)
        bench->playerRegion = object.SelfRef();
      if (tag == tags::kBotRegion)
        bench->botRegion = object.SelfRef();
      if (tag == tags::kBoundaries && object.ChildCount() >= 2) {
        bench->boundaries = {object.Child(0).SelfRef(), object.Child(1).SelfRef()};
      }
      for (size_t i = 0; i < object.ChildCount(); ++i)
        visit(object.Child(i));
    };
    visit(*board);
    Object* spot = bench->botRegion.Get();
    if (spot != nullptr)
      striker.GetTransform().SetPosition(spot->GetTransform().Position());
    striker.SetActive(true);  // the bench starts: it searches at once
  }
  const platform::Ref<bot::StrikerTest> benchRef = bench->SelfRef<bot::StrikerTest>();
  ShotEvents events;
  table.Engine().ProvideService<match::MatchObserver>(&events);
  const bool finished = table.RunUntil([&] { return benchRef.Get() == nullptr || benchRef.Get()->finished; },
                                       options.timeLimit);
  bench = benchRef.Get();
  if (!finished || bench == nullptr) {
    table.Engine().ProvideService<match::MatchObserver>(nullptr);
    spdlog::error("bench-rebound: the bench did not finish within {} game seconds", options.timeLimit);
    return 1;
  }
  json line = {{"event", "benchRebound"},
               {"t", Round4(table.Engine().GetTime().gameTime)},
               {"positions", bench->stats.positions},
               {"freePositions", bench->stats.freePositions},
               {"sweepTests", bench->stats.sweepTests},
               {"found", bench->played.has_value()}};
  if (bench->played) {
    const bot::SweepData2& shot = *bench->played;
    line["record"] = {{"strikerX", Round4(shot.strikerPos.x)},
                      {"angle", Round4(AngleOf(shot.to))},
                      {"strikerToPuck", Round4(shot.hit.distance)},
                      {"puckToRail", Round4(shot.hit2.distance)},
                      {"railToPocket", Round4(shot.hit3.distance)},
                      {"cut", Round4(bot::CutAngle(shot.to, shot.hit.normal))}};
    // The bench hands nothing over to any rules: the shot is watched here.
    const auto atRest = [&] {
      if (!match::AtRest(*strikerBody))
        return false;
      return !red->GetObject().ActiveSelf() || match::AtRest(*red);
    };
    table.RunFor(1.0);
    table.RunUntil(atRest, 30.0);
    line["redPocketed"] = events.Pocketed(red->GetObject().Name());
    line["strikerPocketed"] = events.Pocketed("Striker");
    const glm::vec3 at = red->GetTransform().Position();
    line["red"] = {{"x", Round4(at.x)}, {"z", Round4(at.z)}};
  }
  table.Engine().ProvideService<match::MatchObserver>(nullptr);
  Print(out, line);
  return 0;
}

// ---- 3. Duels between two searches -------------------------------------------------------------

namespace {

/// Turns every puck on the board half round about the board's centre: the player's baseline takes
/// the opponent's place and the table stays the same table.
void MirrorPucks(match::GameManager& manager) {
  for (RigidBody* puck : manager.PuckBodies(false)) {
    const glm::vec3 p = puck->GetTransform().Position();
    puck->SetPosition({-p.x, p.y, -p.z});
  }
}

glm::vec3 Mirrored(glm::vec3 v) {
  return {-v.x, v.y, -v.z};
}

/// One board of a duel: the opponent plays as always; the player's side runs the same search on
/// the mirrored table and strikes the chosen record from its own baseline.
class DuelBoard : public match::MatchObserver {
 public:
  DuelBoard(GameServices& services, float frameSeconds) : table_(services, frameSeconds) {}

  struct Result {
    bool finished = false;
    bool playerWon = false;
    int playerStrokes = 0;
    int botStrokes = 0;
    int playerPocketed = 0;  // own colour and the red, over the board
    int botPocketed = 0;
    int playerFouls = 0;
    int botFouls = 0;
    int whiteLeft = 0;
    int blackLeft = 0;
    bool playerWhite = false;
    double seconds = 0.0;
  };

  Result Play(int board, double timeLimit) {
    table_.Engine().ProvideService<match::MatchObserver>(this);
    table_.Load(board);
    if (table_.Launch()) {
      const double end = table_.Engine().GetTime().gameTime + timeLimit;
      while (!gameOver_ && table_.Engine().GetTime().gameTime < end) {
        if (playerDue_) {
          playerDue_ = false;
          PlayPlayerTurn();
        }
        table_.Frame();
      }
    }
    result_.finished = gameOver_;
    result_.seconds = table_.Engine().GetTime().gameTime;
    if (match::GameManager* manager = table_.Manager()) {
      result_.playerWhite = manager->HasTag(manager->playerPucksTag, tags::kWhitePuck);
      const match::PucksOnBoard left = match::CountPucksOnBoard(*manager);
      result_.whiteLeft = left.white;
      result_.blackLeft = left.black;
    }
    table_.Engine().ProvideService<match::MatchObserver>(nullptr);
    return result_;
  }

  // MatchObserver.
  void OnStrokeDue(const std::string& turn) override {
    if (turn == match::kPlayerTurn)
      playerDue_ = true;
  }
  void OnStroke(const std::string& turn) override {
    inFlight_ = turn;
    ownThisStroke_ = 0;
    if (turn == match::kPlayerTurn)
      ++result_.playerStrokes;
    if (turn == match::kBotTurn)
      ++result_.botStrokes;
  }
  void OnPocketed(const std::string& name) override {
    match::GameManager* manager = table_.Manager();
    if (manager == nullptr)
      return;
    const bool player = inFlight_ == match::kPlayerTurn;
    if (name == "Striker") {
      ++(player ? result_.playerFouls : result_.botFouls);
      return;
    }
    const std::vector<std::string>& own = player ? manager->playerPucksTag : manager->botPucksTag;
    if (manager->HasTag(own, TagOfName(name))) {
      ++(player ? result_.playerPocketed : result_.botPocketed);
      ++ownThisStroke_;
    }
  }
  void OnRest() override {
    // The rules keep the opponent's missedBefore; the player's side keeps its own the same way.
    if (inFlight_ == match::kPlayerTurn)
      playerMissedBefore_ = ownThisStroke_ == 0;
  }
  void OnGameOver(bool hasWon, const std::string& /*title*/) override {
    gameOver_ = true;
    result_.playerWon = hasWon;
  }

 private:
  /// The striker is pushed as the player's stroke pushes it, and the stroke handed over to the rules
  /// (this duel hears it as the match's observer).
  void Strike(match::GameManager& manager, glm::vec3 spot, glm::vec3 force, Constraints constraints) {
    RigidBody* striker = manager.StrikerBody();
    if (striker == nullptr)
      return;
    striker->SetConstraints(Constraints::kFree);
    striker->SetVelocity(glm::vec3(0.0f));
    striker->SetPosition(spot);
    striker->SetConstraints(constraints);
    manager.PlayStrikerSound();
    manager.moveStriker = false;
    striker->AddForce(force);
    if (Object* line = manager.strikerDir.Get())
      line->SetActive(false);
    if (Object* slider = manager.speedSlider.Get()) {
      if (auto* control = slider->GetComponentInChildren<platform::ui::Slider>(true))
        control->SetValue(0.0f);
      slider->SetActive(false);
    }
    manager.HandOverStroke();
  }

  /// The opening shot from the player's baseline: the opponent's, turned half round.
  void PlayPlayerBreak(match::GameManager& manager) {
    platform::Random& random = table_.Engine().GetRandom();
    const int k = bot::DrawBreakPattern(random);
    const bot::BreakPattern& pattern = bot::kBreakPatterns[static_cast<size_t>(k)];
    if (Object* pucks = manager.allPucks.Get()) {
      pucks->GetTransform().SetEulerAngles({0.0f, bot::kDefaultRackYaw, 0.0f});
      pucks->GetTransform().SetEulerAngles({0.0f, pattern.rackYaw, 0.0f});
    }
    const float force = bot::DrawBreakForce(random, k);
    Object* end = manager.boundaries[pattern.end].Get();
    Object* spot = manager.botRegion.Get();
    if (end == nullptr || spot == nullptr)
      return;
    const glm::vec3 from(end->GetTransform().Position().x, match::kRestHeight,
                         spot->GetTransform().Position().z);
    const float radians = pattern.angle * 0.017453292f;
    const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
    const float s = (record::BoardSmoothness(manager.Prefs()) - 0.5f) + 1.0f;
    const glm::vec3 push = s * (to * force) * (0.01f / platform::Time::kFixedStep);
    Strike(manager, Mirrored(from), Mirrored(push), Constraints::kUpright);
  }

  void PlayPlayerTurn() {
    match::GameManager* manager = table_.Manager();
    if (manager == nullptr || manager->turn != match::kPlayerTurn)
      return;
    if (manager->isBreak) {
      PlayPlayerBreak(*manager);
      return;
    }
    bot::ComputerOpponent* opponent = bot::OpponentOf(*manager);
    if (opponent == nullptr) {
      spdlog::error("duel: the striker has no computer opponent to play the player's side");
      return;
    }
    // The search as the opponent runs it, on the table turned half round, with the player's colours.
    MirrorPucks(*manager);
    std::swap(manager->botPucksTag, manager->playerPucksTag);
    std::swap(manager->missedBefore, playerMissedBefore_);
    ParkStriker(*manager);
    table_.RunRoutine(*manager, opponent->SearchShots(*manager), 60.0);
    glm::vec3 spot(0.0f);
    glm::vec3 force(0.0f);
    if (const std::optional<bot::SweepData2> best = manager->GetBestShot()) {
      spot = best->strikerPos;
      spot.x += opponent->PlacementMiss(*manager, spot);
      manager->StrikerBody()->SetPosition(spot);
      force = opponent->ShotForce(*manager, *best);
    } else {
      table_.RunFor(0.1);
      const std::optional<bot::SweepData3> aimed = opponent->ChoosePocketAimedShot(*manager);
      const bot::SweepData3 shot = aimed ? *aimed : opponent->LastResortShot(*manager);
      spot = shot.strikerPos;
      manager->StrikerBody()->SetPosition(spot);
      force = opponent->ShotForce(*manager, shot);
    }
    manager->HidePocketMarkersAfterBreak();
    manager->sweepData2s = {};
    manager->sweepData3s = {};
    manager->primarySweeps = {};
    std::swap(manager->missedBefore, playerMissedBefore_);
    std::swap(manager->botPucksTag, manager->playerPucksTag);
    MirrorPucks(*manager);
    Strike(*manager, Mirrored(spot), Mirrored(force), Constraints::kFree);
  }

  Table table_;
  Result result_;
  bool gameOver_ = false;
  bool playerDue_ = false;
  bool playerMissedBefore_ = false;
  std::string inFlight_;
  int ownThisStroke_ = 0;
};

}  // namespace

int RunDuel(const CommonOptions& options, const DuelOptions& duel, std::ostream& out, float frameSeconds) {
  int playerWins = 0;
  int botWins = 0;
  int unfinished = 0;
  int strokes = 0;
  for (int i = 0; i < duel.boards; ++i) {
    CommonOptions boardOptions = options;
    boardOptions.seed = options.seed + static_cast<uint64_t>(i);
    // Every board as a program of its own would play it: nothing of the board before carries over.
    StartFreshGame();
    GameSetup setup = MakeGameServices(boardOptions, PrefsPlace::kInMemory, Looks::kNone);
    if (!setup.services) {
      spdlog::error("duel: {}", setup.error);
      return 1;
    }
    setup.services->engine->GetRandom().Seed(boardOptions.seed);
    DuelBoard board(*setup.services, frameSeconds);
    const DuelBoard::Result r = board.Play(duel.board, duel.timeLimit);
    const char* winner = !r.finished ? "none" : r.playerWon ? "Player" : "Bot";
    if (!r.finished) {
      ++unfinished;
    } else if (r.playerWon) {
      ++playerWins;
    } else {
      ++botWins;
    }
    strokes += r.playerStrokes + r.botStrokes;
    Print(out, {{"event", "board"},
                {"board", i + 1},
                {"seed", boardOptions.seed},
                {"winner", winner},
                {"playerColour", r.playerWhite ? "White" : "Black"},
                {"strokes", {{"player", r.playerStrokes}, {"bot", r.botStrokes}}},
                {"pocketed", {{"player", r.playerPocketed}, {"bot", r.botPocketed}}},
                {"strikerFouls", {{"player", r.playerFouls}, {"bot", r.botFouls}}},
                {"left", {{"white", r.whiteLeft}, {"black", r.blackLeft}}},
                {"t", Round4(r.seconds)}});
  }
  Print(out,
        {{"event", "duel"},
         {"boards", duel.boards},
         {"playerWins", playerWins},
         {"botWins", botWins},
         {"unfinished", unfinished},
         {"strokesPerBoard", duel.boards > 0 ? Round4(static_cast<double>(strokes) / duel.boards) : 0.0}});
  return unfinished == duel.boards && duel.boards > 0 ? 1 : 0;
}

// ---- 4. How well the chosen shots pocket -------------------------------------------------------

namespace {

enum class Kind { kDirect, kCombination, kRebound, kPocketAimed, kLastResort };
constexpr std::array<Kind, 5> kKinds{Kind::kDirect, Kind::kCombination, Kind::kRebound, Kind::kPocketAimed,
                                     Kind::kLastResort};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kDirect:
      return "direct";
    case Kind::kCombination:
      return "combination";
    case Kind::kRebound:
      return "rebound";
    case Kind::kPocketAimed:
      return "pocketAimed";
    case Kind::kLastResort:
      return "lastResort";
  }
  return "";
}

/// The kind of chain record a kind of shot is chosen from; none for the shots made from SweepData3.
std::optional<bot::ShotKind> ChainKind(Kind kind) {
  switch (kind) {
    case Kind::kDirect:
      return bot::ShotKind::kDirect;
    case Kind::kCombination:
      return bot::ShotKind::kCombination;
    case Kind::kRebound:
      return bot::ShotKind::kRebound;
    case Kind::kPocketAimed:
    case Kind::kLastResort:
      return std::nullopt;
  }
  return std::nullopt;
}

struct Tally {
  int shots = 0;
  int tablesWithout = 0;  // searched tables that offered no shot of the kind
  int missedInARow = 0;   // the last tables in a row that offered none
  int intended = 0;       // the puck the shot was meant for fell
  int own = 0;            // anything of the opponent's own fell
  int opponents = 0;      // a puck of the other side fell
  int fouls = 0;          // the striker fell
  int offTable = 0;       // shots that sent a puck off the table
  int unsettled = 0;      // shots whose table did not come to rest in time
  // Where the intended puck went: the misses that reached the hole (its centre over it) and came
  // out again or stayed on the lip, and the ones that passed wide of it; its speed as it came
  // nearest to the pocket's centre, summed over the pucks that fell and over those that came out.
  int missedAtHole = 0;
  int missedWide = 0;
  double speedIn = 0.0;
  double speedOut = 0.0;
};

/// The pocket a record sends its puck to: the hole (its marker) nearest to the collider met at the
/// end of its chain, or the marker a pocket-aimed record aims at.
std::optional<glm::vec3> TargetPocket(Kind kind, const bot::SweepData2* chain, const bot::SweepData3* aimed,
                                      const std::vector<glm::vec3>& pockets) {
  const auto at = [&pockets](const bot::RayHit& hit) -> std::optional<glm::vec3> {
    const platform::Collider* collider = hit.collider.Get();
    if (collider == nullptr || pockets.empty())
      return std::nullopt;
    const glm::vec3 met = collider->GetTransform().Position();
    const auto nearer = [met](const glm::vec3& a, const glm::vec3& b) {
      return glm::distance(glm::vec2(a.x, a.z), glm::vec2(met.x, met.z)) <
             glm::distance(glm::vec2(b.x, b.z), glm::vec2(met.x, met.z));
    };
    return *std::min_element(pockets.begin(), pockets.end(), nearer);
  };
  switch (kind) {
    case Kind::kDirect:
      return chain != nullptr ? at(chain->hit2) : std::nullopt;
    case Kind::kCombination:
    case Kind::kRebound:
      return chain != nullptr ? at(chain->hit3) : std::nullopt;
    case Kind::kPocketAimed:
      if (aimed != nullptr)
        return aimed->hit.point - aimed->pocketDir;
      return std::nullopt;
    case Kind::kLastResort:
      return std::nullopt;
  }
  return std::nullopt;
}

/// Where every puck was when the table was made, to play several shots from the same table.
struct Snapshot {
  std::vector<std::pair<platform::Ref<RigidBody>, std::optional<glm::vec3>>> pucks;  // nullopt: off the board

  void Take(match::GameManager& manager) {
    pucks.clear();
    for (RigidBody* puck : manager.PuckBodies(true)) {
      std::optional<glm::vec3> at;
      if (puck->GetObject().ActiveSelf())
        at = puck->GetTransform().Position();
      pucks.emplace_back(puck->SelfRef<RigidBody>(), at);
    }
  }
  void Restore() const {
    for (const auto& [ref, at] : pucks) {
      RigidBody* puck = ref.Get();
      if (puck == nullptr)
        continue;
      if (at) {
        PlacePuck(*puck, *at);
      } else {
        puck->GetObject().SetActive(false);
      }
    }
  }
};

/// A random table of the middle of a board: 3 to 19 pucks, at least one of the opponent's (white),
/// none overlapping another or lying at a pocket.
void RandomTable(match::GameManager& manager, platform::Random& random,
                 const std::vector<glm::vec3>& pockets) {
  std::vector<RigidBody*> all = manager.PuckBodies(true);
  for (RigidBody* puck : all)
    puck->GetObject().SetActive(false);
  // A shuffle by the tool's own generator.
  for (size_t i = all.size(); i > 1; --i)
    std::swap(all[i - 1], all[static_cast<size_t>(random.Range(0, static_cast<int>(i)))]);
  const int count = random.Range(3, 20);
  std::vector<RigidBody*> chosen(all.begin(), all.begin() + count);
  if (std::none_of(chosen.begin(), chosen.end(),
                   [](RigidBody* p) { return p->GetObject().HasTag(tags::kWhitePuck); })) {
    for (RigidBody* puck : all) {
      if (puck->GetObject().HasTag(tags::kWhitePuck)) {
        chosen.front() = puck;
        break;
      }
    }
  }
  constexpr float kReach = 3.3f;         // the board's inner faces are 3.7 from the centre
  constexpr float kApart = 0.34f;        // puck centres: a diameter and a little
  constexpr float kPocketClear = 0.55f;  // from a pocket's centre
  std::vector<glm::vec3> placed;
  for (RigidBody* puck : chosen) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const glm::vec3 at(random.Range(-kReach, kReach), match::kRestHeight, random.Range(-kReach, kReach));
      const auto near = [&](const glm::vec3& other, float d) { return glm::distance(at, other) < d; };
      if (std::any_of(placed.begin(), placed.end(), [&](const glm::vec3& o) { return near(o, kApart); }))
        continue;
      if (std::any_of(pockets.begin(), pockets.end(),
                      [&](const glm::vec3& o) { return near(o, kPocketClear); }))
        continue;
      PlacePuck(*puck, at);
      placed.push_back(at);
      break;
    }
  }
}

/// The rack as a reset leaves it: every puck at its place, upright, the set not turned.
void Rack(match::GameManager& manager) {
  Object* root = manager.allPucks.Get();
  if (root == nullptr)
    return;
  root->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const glm::vec3 centre = root->GetTransform().Position();
  const std::vector<RigidBody*> pucks = manager.PuckBodies(true);
  for (size_t i = 0; i < pucks.size(); ++i) {
    PlacePuck(*pucks[i], centre + match::RackPlace(i));
    pucks[i]->SetConstraints(Constraints::kUpright);
  }
}

/// The puck a shot of the kind is meant to pocket (empty: any of the opponent's).
std::string IntendedPuck(Kind kind, const bot::SweepData2* chain, const bot::SweepData3* aimed) {
  const auto nameOf = [](const bot::RayHit& hit) {
    const RigidBody* body = hit.body.Get();
    return body != nullptr ? body->GetObject().Name() : std::string();
  };
  switch (kind) {
    case Kind::kDirect:
    case Kind::kRebound:
      return chain != nullptr ? nameOf(chain->hit) : "";
    case Kind::kCombination:
      return chain != nullptr ? nameOf(chain->hit2) : "";
    case Kind::kPocketAimed:
      return aimed != nullptr && aimed->puck.Get() != nullptr ? aimed->puck.Get()->Name() : "";
    case Kind::kLastResort:
      return "";
  }
  return "";
}

/// How far from the pocket's centre the line of the puck that a chain sends in passes (2-D).
std::optional<float> LineOffset(const bot::SweepData2& record) {
  const bool direct = record.hitCount == bot::ShotKind::kDirect;
  const bot::RayHit& push = direct ? record.hit : record.hit2;
  const bot::RayHit& end = direct ? record.hit2 : record.hit3;
  const RigidBody* puck = push.body.Get();
  const platform::Collider* mouth = end.collider.Get();
  if (puck == nullptr || mouth == nullptr)
    return std::nullopt;
  const glm::vec3 from = puck->GetTransform().Position();
  const glm::vec3 to = mouth->GetTransform().Position();
  const glm::vec2 dir = glm::normalize(glm::vec2(-push.normal.x, -push.normal.z));
  const glm::vec2 rel(to.x - from.x, to.z - from.z);
  return std::abs(rel.x * dir.y - rel.y * dir.x);
}

/// The line a record sends the puck along toward its pocket: where it starts and its direction in
/// the table's plane (the rebound's from the rail on).
struct PuckLine {
  glm::vec2 from{0.0f};
  glm::vec2 dir{0.0f};
};
std::optional<PuckLine> LineOf(Kind kind, const bot::SweepData2* chain, const bot::SweepData3* aimed) {
  const auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
  const auto pushed = [&](const bot::RayHit& hit) -> std::optional<PuckLine> {
    const RigidBody* puck = hit.body.Get();
    if (puck == nullptr)
      return std::nullopt;
    return PuckLine{flat(puck->GetTransform().Position()), -flat(hit.normal)};
  };
  switch (kind) {
    case Kind::kDirect:
      return chain != nullptr ? pushed(chain->hit) : std::nullopt;
    case Kind::kCombination:
      return chain != nullptr ? pushed(chain->hit2) : std::nullopt;
    case Kind::kRebound:
      if (chain == nullptr)
        return std::nullopt;
      return PuckLine{flat(chain->hit2.point), flat(chain->hit3.point - chain->hit2.point)};
    case Kind::kPocketAimed:
      return aimed != nullptr ? pushed(aimed->hit) : std::nullopt;
    case Kind::kLastResort:
      return std::nullopt;
  }
  return std::nullopt;
}

/// How far from `pocket` the line passes (signed: positive when the pocket lies to the left of its
/// direction, x right and z up) and the angle (degrees, counter-clockwise positive) from the
/// pocket's diagonal, from the board's centre out, to its direction.
struct LineAtPocket {
  float offset = 0.0f;
  float entryAngle = 0.0f;
};
std::optional<LineAtPocket> AtPocket(const PuckLine& line, glm::vec3 pocket) {
  if (!(glm::length(line.dir) > 0.0f))
    return std::nullopt;
  const glm::vec2 dir = glm::normalize(line.dir);
  const glm::vec2 rel = glm::vec2(pocket.x, pocket.z) - line.from;
  const glm::vec2 diagonal = glm::normalize(glm::vec2(pocket.x, pocket.z));
  return LineAtPocket{
      dir.x * rel.y - dir.y * rel.x,
      glm::degrees(std::atan2(diagonal.x * dir.y - diagonal.y * dir.x, glm::dot(diagonal, dir)))};
}

json Rate(int count, int of) {
  return of > 0 ? json(Round4(static_cast<double>(count) / of)) : json(nullptr);
}

}  // namespace

const std::vector<std::string>& MeasuredModes() {
  static const std::vector<std::string> modes{std::string(kOpponentToolsMode), "FreeStyle"};
  return modes;
}

int RunOpponentMeasure(const CommonOptions& options, const MeasureOptions& measure, std::ostream& out,
                       float frameSeconds) {
  GameSetup setup = MakeGameServices(options, PrefsPlace::kInMemory, Looks::kNone);
  if (!setup.services) {
    spdlog::error("measure-opponent: {}", setup.error);
    return 1;
  }
  setup.services->engine->GetRandom().Seed(options.seed);
  Table table(*setup.services, frameSeconds);
  ShotEvents events;
  table.Engine().ProvideService<match::MatchObserver>(&events);
  table.Load(measure.board);
  if (!table.Launch(measure.mode) || table.Manager() == nullptr) {
    table.Engine().ProvideService<match::MatchObserver>(nullptr);
    spdlog::error("measure-opponent: the match did not start");
    return 1;
  }
  match::GameManager& manager = *table.Manager();
  bot::ComputerOpponent* opponent = bot::OpponentOf(manager);
  if (opponent == nullptr) {
    table.Engine().ProvideService<match::MatchObserver>(nullptr);
    spdlog::error("measure-opponent: the striker has no computer opponent");
    return 1;
  }
  // The controller stays idle: this tool plays the opponent's strokes itself, shot by shot.
  manager.StopAllRoutines();
  manager.turn = match::kBotTurn;
  manager.previousTurn = match::kBotTurn;
  // Under the shared rules the opponent plays white; a mode with lists of its own (Free Style: every
  // colour for either side) keeps the lists its toss gave.
  if (measure.mode == kOpponentToolsMode) {
    manager.botPucksTag = {std::string(tags::kWhitePuck), std::string(tags::kRedPuck)};
    manager.playerPucksTag = {std::string(tags::kBlackPuck), std::string(tags::kRedPuck)};
  }
  manager.isBreak = false;
  auto* features = manager.carromBoard.Get() != nullptr
                       ? manager.carromBoard.Get()->GetComponent<match::BoardFeatures>()
                       : nullptr;
  if (features != nullptr && !measure.boardAccuracy)
    features->forceAccuracy = measure.forceAccuracy.value_or(100.0f);
  const float accuracy =
      features != nullptr ? features->forceAccuracy : measure.forceAccuracy.value_or(100.0f);
  // What-if physics for this run: the pieces' damping and friction as asked.
  if (measure.linearDamping) {
    std::vector<RigidBody*> pieces = manager.PuckBodies(true);
    pieces.push_back(manager.StrikerBody());
    for (RigidBody* piece : pieces) {
      if (piece != nullptr) {
        setup.services->physics->World().SetDamping(piece->EnsureBody(), *measure.linearDamping,
                                                    content::kPieceAngularDamping);
      }
    }
  }
  if (measure.pieceFriction)
    setup.services->physics->World().SetFriction(setup.services->content->materials.piece,
                                                 *measure.pieceFriction);
  if (measure.pieceOnPieceFriction) {
    const platform::physics::MaterialId piece = setup.services->content->materials.piece;
    setup.services->physics->World().SetPairFriction(piece, piece, *measure.pieceOnPieceFriction);
  }
  if (measure.railRestitution)
    setup.services->physics->World().SetRestitution(setup.services->content->materials.rail,
                                                    *measure.railRestitution);
  if (measure.railFriction)
    setup.services->physics->World().SetFriction(setup.services->content->materials.rail,
                                                 *measure.railFriction);
  // The hole's radius (the board's pocket diameter is in centimetres, 10 to a world unit).
  const float holeRadius = features != nullptr ? features->pocketDiameter / 10.0f * 0.5f : 0.22f;
  std::vector<glm::vec3> pockets;
  if (Object* markers = manager.dummyPockets.Get()) {
    for (platform::Collider* marker : markers->GetComponentsInChildren<platform::Collider>(true)) {
      pockets.push_back(marker->GetTransform().Position());
    }
  }
  Print(out, {{"event", "measureStart"},
              {"mode", measure.mode},
              {"board", measure.board},
              {"linearDamping", Round4(measure.linearDamping.value_or(content::kPieceLinearDamping))},
              {"pieceFriction", Round4(measure.pieceFriction.value_or(content::kPieceFriction))},
              {"pieceOnPieceFriction",
               Round4(measure.pieceOnPieceFriction.value_or(content::kPieceOnPieceFriction))},
              {"railRestitution", Round4(measure.railRestitution.value_or(content::kRailRestitution))},
              {"railFriction", Round4(measure.railFriction.value_or(content::kRailFriction))},
              {"mouthRadius", measure.mouthRadius ? json(Round4(*measure.mouthRadius)) : json(nullptr)},
              {"sweepAngle", features != nullptr ? features->sweepAngle : 0},
              {"sweepOffset", features != nullptr ? Round4(features->sweepOffset) : 0.0},
              {"forceAccuracy", Round4(accuracy)},
              {"smoothness", Round4(record::BoardSmoothness(manager.Prefs()))},
              {"seed", options.seed}});

  platform::Random tables(options.seed * 7919u + 17u);
  std::map<Kind, Tally> tally;
  // A kind is done when it has its shots, or when the tables keep offering none of it.
  const auto done = [&](Kind kind) {
    return tally[kind].shots >= measure.shots || tally[kind].missedInARow >= measure.giveUpAfter;
  };
  int searched = 0;
  int totalSweeps = 0;
  while (!std::all_of(kKinds.begin(), kKinds.end(), done) && searched < measure.maxTables) {
    ++searched;
    match::PocketScript2::isBreakComplete = true;
    RandomTable(manager, tables, pockets);
    Snapshot snapshot;
    snapshot.Take(manager);
    ParkStriker(manager);
    manager.missedBefore = false;
    table.RunRoutine(manager, opponent->SearchShots(manager), 60.0);
    totalSweeps += manager.searchStats.sweepTests;
    const std::vector<bot::SweepData2> chains = manager.sweepData2s;
    const std::vector<bot::SweepData3> aimedRecords = manager.sweepData3s;
    bool tableUsed = false;
    for (const Kind kind : kKinds) {
      if (done(kind))
        continue;
      if (tableUsed) {
        snapshot.Restore();
        ParkStriker(manager);
      }
      if (Object* markers = manager.dummyPockets.Get())
        markers->SetActive(true);
      manager.sweepData3s = aimedRecords;
      manager.sweepData2s.clear();
      const std::optional<bot::ShotKind> hitCount = ChainKind(kind);
      for (const bot::SweepData2& record : chains) {
        if (record.hitCount != hitCount)
          continue;
        if (measure.mouthRadius && hitCount != bot::ShotKind::kRebound) {
          const std::optional<float> offset = LineOffset(record);
          if (!offset || *offset > *measure.mouthRadius + content::kPuckRadius)
            continue;
        }
        manager.sweepData2s.push_back(record);
      }
      std::optional<bot::SweepData2> chain;
      std::optional<bot::SweepData3> aimed;
      if (hitCount) {
        chain = manager.GetBestShot();
      } else if (kind == Kind::kPocketAimed) {
        aimed = opponent->ChoosePocketAimedShot(manager);
      } else {
        aimed = opponent->LastResortShot(manager);
      }
      if (!chain && !aimed) {
        ++tally[kind].tablesWithout;
        ++tally[kind].missedInARow;
        continue;
      }
      tally[kind].missedInARow = 0;
      manager.HidePocketMarkersAfterBreak();
      const std::string intended = IntendedPuck(kind, chain ? &*chain : nullptr, aimed ? &*aimed : nullptr);
      const std::optional<glm::vec3> pocket =
          TargetPocket(kind, chain ? &*chain : nullptr, aimed ? &*aimed : nullptr, pockets);
      Object* intendedObject = intended.empty() ? nullptr : manager.allPucks.Get()->FindDescendant(intended);
      RigidBody* intendedBody =
          intendedObject != nullptr ? intendedObject->GetComponent<RigidBody>() : nullptr;
      float nearest = 1000.0f;
      float speedThere = 0.0f;
      float strikerTop = 0.0f;
      float puckTop = 0.0f;
      glm::vec2 puckHeading(0.0f);  // the intended puck's velocity at its fastest
      const auto follow = [&] {
        if (const RigidBody* striker = manager.StrikerBody())
          strikerTop = std::max(strikerTop, glm::length(striker->Velocity()));
        if (intendedBody == nullptr || !pocket || !intendedObject->ActiveSelf())
          return;
        if (glm::length(intendedBody->Velocity()) > puckTop) {
          puckTop = glm::length(intendedBody->Velocity());
          puckHeading = glm::vec2(intendedBody->Velocity().x, intendedBody->Velocity().z);
        }
        const glm::vec3 p = intendedBody->GetTransform().Position();
        const float d = glm::length(glm::vec2(p.x - pocket->x, p.z - pocket->z));
        if (d < nearest) {
          nearest = d;
          speedThere = glm::length(intendedBody->Velocity());
        }
      };
      // The puck's line as the table lies before the stroke.
      const std::optional<PuckLine> puckLine =
          LineOf(kind, chain ? &*chain : nullptr, aimed ? &*aimed : nullptr);
      const std::optional<LineAtPocket> at = puckLine && pocket ? AtPocket(*puckLine, *pocket) : std::nullopt;
      events.Clear();
      match::PocketScript::ResetCounters();
      tableUsed = true;
      // Every shot is played as the opponent's first after a success: the placement miss and the
      // strength draw at the board's accuracy, not eased by a miss of the kind played before it.
      manager.missedBefore = false;
      if (chain) {
        table.RunRoutine(manager, opponent->PlayShot(manager, *chain), 30.0);
      } else {
        table.RunRoutine(manager, opponent->PlayShot(manager, *aimed), 30.0);
      }
      Tally& t = tally[kind];
      ++t.shots;
      if (!table.WaitForRest(manager, 40.0, follow))
        ++t.unsettled;
      if (!intended.empty() && events.Pocketed(intended)) {
        ++t.intended;
        t.speedIn += speedThere;
      } else if (!intended.empty() && pocket) {
        if (nearest < holeRadius) {
          ++t.missedAtHole;
          t.speedOut += speedThere;
        } else {
          ++t.missedWide;
        }
      }
      if (events.PocketedOf(manager.botPucksTag) > 0)
        ++t.own;
      if (events.PocketedOf({std::string(tags::kBlackPuck)}) > 0)
        ++t.opponents;
      if (events.Pocketed("Striker"))
        ++t.fouls;
      if (measure.shotLog) {
        json line = {{"event", "shot"},
                     {"kind", NameOf(kind)},
                     {"intended", intended},
                     {"intendedPocketed", !intended.empty() && events.Pocketed(intended)},
                     {"ownPocketed", events.PocketedOf(manager.botPucksTag)},
                     {"strikerFoul", events.Pocketed("Striker")},
                     {"nearest", Round4(nearest)},
                     {"speedNearest", Round4(speedThere)},
                     {"strikerTopSpeed", Round4(strikerTop)},
                     {"puckTopSpeed", Round4(puckTop)}};
        const bot::RayHit& first = chain ? chain->hit : aimed->hit;
        line["d1"] = Round4(first.distance);
        line["cut"] = Round4(bot::CutAngle(chain ? chain->to : aimed->to, first.normal));
        if (chain) {
          line["d2"] = Round4(chain->hit2.distance);
          line["d3"] = Round4(chain->hit3.distance);
        } else {
          line["pocketDist"] = Round4(aimed->pocketDist);
        }
        if (pocket)
          line["pocket"] = {Round4(pocket->x), Round4(pocket->z)};
        if (at) {
          line["offset"] = Round4(at->offset);
          line["entryAngle"] = Round4(at->entryAngle);
        }
        // How far the puck's real heading turned from the line the search followed (degrees,
        // positive counter-clockwise seen from above with x right and z up).
        if (puckLine && glm::length(puckHeading) > 0.0f && glm::length(puckLine->dir) > 0.0f) {
          const glm::vec2 u = glm::normalize(puckLine->dir);
          const glm::vec2 v = glm::normalize(puckHeading);
          line["headingError"] = Round4(glm::degrees(std::atan2(u.x * v.y - u.y * v.x, glm::dot(u, v))));
          const glm::vec3 stroke = chain ? chain->to : aimed->to;
          const glm::vec2 w = glm::normalize(glm::vec2(stroke.x, stroke.z));
          line["cutSide"] = Round4(glm::degrees(std::atan2(u.x * w.y - u.y * w.x, glm::dot(u, w))));
        }
        Print(out, line);
      }
      if (!events.floor.empty()) {
        ++t.offTable;
        table.RunFor(2.5);  // the floor's return pass
      }
    }
    manager.sweepData2s = {};
    manager.sweepData3s = {};
    manager.primarySweeps = {};
  }

  int shotsAll = 0;
  int foulsAll = 0;
  for (const Kind kind : kKinds) {
    const Tally& t = tally[kind];
    shotsAll += t.shots;
    foulsAll += t.fouls;
    json line = {{"event", "kind"},
                 {"kind", NameOf(kind)},
                 {"shots", t.shots},
                 {"tablesWithout", t.tablesWithout},
                 {"ownPocketed", Rate(t.own, t.shots)},
                 {"opponentsPocketed", Rate(t.opponents, t.shots)},
                 {"strikerFouls", Rate(t.fouls, t.shots)},
                 {"offTable", Rate(t.offTable, t.shots)},
                 {"unsettled", t.unsettled}};
    if (kind != Kind::kLastResort) {
      line["intendedPocketed"] = Rate(t.intended, t.shots);
      line["missedAtHole"] = Rate(t.missedAtHole, t.shots);
      line["missedWide"] = Rate(t.missedWide, t.shots);
      line["speedAtPocketIn"] = t.intended > 0 ? json(Round4(t.speedIn / t.intended)) : json(nullptr);
      line["speedAtPocketOut"] =
          t.missedAtHole > 0 ? json(Round4(t.speedOut / t.missedAtHole)) : json(nullptr);
    }
    Print(out, line);
  }

  // The openings, pattern by pattern, from a fresh rack.
  constexpr float kCentreCircle = 0.85f;  // world units: just outside the racked pucks (0.80)
  int breaksAll = 0;
  int breakFouls = 0;
  for (int pattern = 0; pattern < static_cast<int>(bot::kBreakPatterns.size()); ++pattern) {
    double leftCircle = 0.0;
    double pocketed = 0.0;
    double offTable = 0.0;
    int fouls = 0;
    int opened = 0;
    for (int i = 0; i < measure.breaks; ++i) {
      match::PocketScript2::isBreakComplete = false;
      if (Object* markers = manager.dummyPockets.Get())
        markers->SetActive(true);
      Rack(manager);
      ParkStriker(manager);
      events.Clear();
      match::PocketScript::ResetCounters();
      manager.isBreak = true;
      table.RunRoutine(manager, opponent->PlayBreak(manager, pattern), 30.0);
      table.WaitForRest(manager, 40.0);
      const glm::vec3 centre = manager.allPucks.Get()->GetTransform().Position();
      int outside = 0;
      for (const RigidBody* puck : manager.PuckBodies(true)) {
        const glm::vec3 p = puck->GetTransform().Position();
        const bool onBoard = puck->GetObject().ActiveSelf() && p.y > match::kRestHeight - 0.1f;
        if (!onBoard || glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)) > kCentreCircle)
          ++outside;
      }
      leftCircle += outside;
      pocketed += events.PucksPocketed();
      offTable += static_cast<double>(events.floor.size());
      if (events.Pocketed("Striker"))
        ++fouls;
      ++opened;
      if (!events.floor.empty())
        table.RunFor(2.5);
    }
    breaksAll += opened;
    breakFouls += fouls;
    const double n = std::max(1, opened);
    Print(out, {{"event", "opening"},
                {"pattern", pattern},
                {"shots", opened},
                {"leftCentreCircle", Round4(leftCircle / n)},
                {"pocketed", Round4(pocketed / n)},
                {"offTable", Round4(offTable / n)},
                {"strikerFouls", Rate(fouls, opened)}});
  }
  manager.isBreak = false;
  Print(out,
        {{"event", "measureEnd"},
         {"tablesSearched", searched},
         {"sweepTestsPerSearch", searched > 0 ? Round4(static_cast<double>(totalSweeps) / searched) : 0.0},
         {"strikerFoulsPerShot", Rate(foulsAll + breakFouls, shotsAll + breaksAll)},
         {"gameSeconds", Round4(table.Engine().GetTime().gameTime)}});
  table.Engine().ProvideService<match::MatchObserver>(nullptr);
  match::PocketScript2::isBreakComplete = false;
  return 0;
}

}  // namespace app
