#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "app/common/game_services.hpp"
#include "app/sim/scenario.hpp"
#include "match/equipment_choice.hpp"
#include "match/match_observer.hpp"

namespace match {
class GameManager;
}

namespace app {

/// Runs one match headless and prints every observable event as a JSON line with the game time.
class ScenarioRunner : public match::MatchObserver {
 public:
  /// `services` holds a game whose scenes are in the build but not loaded.
  ScenarioRunner(const Scenario& scenario, GameServices& services, std::ostream& out,
                 float frameSeconds = 1.0f / 60.0f);
  ~ScenarioRunner() override;

  /// Every `seconds` of game time, print the position and speed of every moving body of the table
  /// (0: never). For measuring shots.
  void SetTrace(double seconds) { traceInterval_ = seconds; }
  /// Draws the table from above as text on `out` whenever it comes to rest (null: never).
  void SetBoardPictures(std::ostream* out) { pictures_ = out; }

  /// Runs until the scenario's end; returns the process exit code (0, or 1 when the end was not
  /// reached within the time limit).
  int Run();

  /// The boards decided so far (a Tournament's each; one for the modes of a single board).
  [[nodiscard]] int BoardsDecided() const { return boardsDecided_; }
  /// The match has been decided (the gameOver event), and its result.
  [[nodiscard]] bool GameIsOver() const { return gameOver_; }
  [[nodiscard]] bool HasWon() const { return hasWon_; }

  /// The final state as the last event prints it.
  [[nodiscard]] nlohmann::json State() const;

  // MatchObserver.
  void OnBanner(const std::string& text) override;
  void OnTurn(const std::string& turn, const std::string& previousTurn) override;
  void OnPocketed(const std::string& name) override;
  void OnReturned(const std::string& name, float x, float z) override;
  void OnFloor(const std::string& name) override;
  void OnRest() override;
  void OnForcedRest(const std::vector<match::MovingBody>& moving) override;
  void OnBodyRecovered(const std::string& name) override;
  void OnBoardDecided() override;
  void OnGameOver(bool hasWon, const std::string& title) override;
  void OnScoreShown(int value) override;
  void OnPoints(const std::string& player, const std::string& bot) override;
  void OnBoardBanner(const std::string& text) override;
  void OnClock(const std::string& text) override;
  void OnTip(bool shown) override;
  void OnStroke(const std::string& turn) override;
  void OnStrokeDue(const std::string& turn) override;
  std::optional<match::ScriptedStroke> NextBotStroke() override;

 private:
  void Emit(nlohmann::json event);
  void Trace();
  void ApplySetup();
  void PlayPlayerStroke();
  void DropPendingPucks();
  [[nodiscard]] bool Finished() const;
  [[nodiscard]] match::GameManager* Manager() const;
  /// The built-in player's aiming time before each of the player's strokes (game seconds).
  [[nodiscard]] double AimSeconds() const;
  /// The built-in player's aiming time in a mode whose clock runs while the player aims.
  static constexpr double kTimedAimSeconds = 3.0;

  Scenario scenario_;
  GameServices& services_;
  std::ostream& out_;
  float frameSeconds_;
  std::deque<ScenarioStroke> strokes_;
  /// The scenario's board, striker and puck set: the table is built from them, never from the store.
  match::EquipmentChoice equipment_;
  bool setupDone_ = false;
  bool playerStrokeDue_ = false;
  double strokeDueAt_ = 0.0;  // game time at which the player's stroke became due
  int strokesPlayed_ = 0;
  int placements_ = 0;
  std::ostream* pictures_ = nullptr;
  double traceInterval_ = 0.0;
  double nextTrace_ = 0.0;  // strokes made ready: the striker placed for the side to play
  int boardsDecided_ = 0;
  bool gameOver_ = false;
  bool hasWon_ = false;  // the game-over's result, once gameOver_
  bool scoreShown_ = false;
  std::vector<std::pair<std::string, int>> pendingPocketDrops_;
  /// Tournament: the setup's breaker, set once the toss's TossComplete has counted the board (it
  /// takes the breaker from the first turn).
  std::optional<std::string> pendingBreaker_;
};

}  // namespace app
