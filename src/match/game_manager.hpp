#pragma once

// The match controller: one component on the striker that runs a board from the toss to its end,
// shot after shot. The four mode controllers derive from it and replace some of its overridable
// operations. Its operations are defined in these files of match/ (the player's controls and the
// opponent's work are parts on the striker, in controls/ and bot/, that the forwards reach):
//   game_manager.cpp            activation, toss, info banner, per-frame step
//   game_manager_placement.cpp  striker placement and carrying
//   game_manager_rules.cpp      waiting for rest, the rules and the foul check
//   game_manager_reset.cpp      returning pucks and the rack reset
//   game_manager_end.cpp        end of board, game over, count-up, review request
//   game_manager_controls.cpp   the player's controls: forwards to the ControlsPart
//                               (controls::TouchControls: aim line, stroke, camera glides, touches)
//   game_manager_opponent.cpp   the hand-over of every stroke, the opponent's operations
//                               forwarded to its part (bot/computer_opponent.hpp)

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/match_observer.hpp"
#include "match/search_stats.hpp"
#include "match/shot_records.hpp"
#include "match/striker_controller.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/material.hpp"

namespace platform {
class PhysicsSystem;
class Prefs;
class ReviewManager;
class RigidBody;
class Collider;
}  // namespace platform

namespace record {
class LeaderBoardScript;
}

namespace match {

class ControlsPart;
class MatchObserver;
class OpponentPart;
class StrikerRefs;

/// Turn identifiers and the sides that may cover the red.
inline constexpr const char* kPlayerTurn = "PlayerTurn";
inline constexpr const char* kBotTurn = "BotTurn";
inline constexpr const char* kPlayerSide = "Player";
inline constexpr const char* kBotSide = "Bot";
/// The game-over title's and underline's colour, as the game's rules give them: pure green for a
/// win, pure red for a loss.
inline constexpr glm::vec4 kGameWonColour{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kGameLostColour{1.0f, 0.0f, 0.0f, 1.0f};

class GameManager : public StrikerController {
 public:
  // The opponent's force model's six constants a, b, c, ca, cb, cc are bot::StrengthCurves (in
  // bot/force_model.hpp); the controller keeps no copy, as match/ includes nothing of bot/.

  // ---- Fields, in the order the controller declares them ------------------------------------
  /// Side to strike next: kPlayerTurn or kBotTurn. Set by the toss and by the rules after each shot.
  std::string turn;
  /// Side whose stroke was last prepared; decides the "YOUR TURN" banner and the camera's way home.
  std::string previousTurn;
  /// Side that last covered the red (kPlayerSide or kBotSide); read by the modes' scoring.
  std::string redCoveredBy;  // empty until a side has covered the red
  /// Puck tags the player may pocket: its colour from the toss, and "RedPuck".
  std::vector<std::string> playerPucksTag;
  /// Puck tags the opponent may pocket: the other colour, and "RedPuck".
  std::vector<std::string> botPucksTag;
  /// The playing surface ("PlayingSurface"); the shot search turns its collider off while it runs.
  platform::Ref<platform::Object> mainBoard;
  /// The board's body under the surface ("BoardThickness"); hidden while the opponent searches.
  platform::Ref<platform::Object> boardBottom;
  /// The aim line: the first line-drawing object under the striker, inactive ones included.
  platform::Ref<platform::Object> strikerDir;
  /// The pocket markers' group ("DummyPockets"), shown only while the opponent searches.
  platform::Ref<platform::Object> dummyPockets;
  /// The board's root ("FullBoard"); its BoardFeatures give the opponent's accuracy.
  platform::Ref<platform::Object> carromBoard;
  /// The invisible, frozen copy of the striker that the opponent's search moves and casts.
  platform::Ref<platform::Object> dummyStriker;
  /// The puck set's root ("AllPucks"); the player may turn it before the opening shot.
  platform::Ref<platform::Object> allPucks;
  /// The force slider, from strf: its release plays the player's stroke with its value.
  platform::Ref<platform::Object> speedSlider;
  /// The player's spot on the baseline ("PlayerRegion"); moves with the dragged striker.
  platform::Ref<platform::Object> playerRegion;
  /// The opponent's spot on its baseline ("BotRegion"), where its striker is carried.
  platform::Ref<platform::Object> botRegion;
  /// playerRegion's position at activation (world units, 1 = 10 cm); ResetCam puts it back.
  glm::vec3 orgPlayerRegion{0.0f};
  /// The two ends of the player's baseline, [0] at the lower x; the dragged striker stays between.
  std::array<platform::Ref<platform::Object>, 2> boundaries;
  /// The next or current shot opens a board: cleared once it has come to rest, set by the rack reset.
  bool isBreak = true;
  /// The aim line's material.
  platform::render::MaterialHandle movingArrow;  // set on the template
  /// Game-over display, from strf: the title (won or lost).
  platform::Ref<platform::Object> gameOverTitle;
  /// Game-over display, from strf: its panel, which GameOver shows.
  platform::Ref<platform::Object> gameOverPanel;
  /// Game-over display, from strf: the line under the title.
  platform::Ref<platform::Object> gameOverunderline;
  /// Game-over display, from strf: the score text that counts up.
  platform::Ref<platform::Object> gameOverScore;
  /// Game-over display, from strf: the world rank text.
  platform::Ref<platform::Object> gameOverRank;
  /// Cumulative score ("TarravelScore") when the match or the replayed board began: the count-up's start.
  int score = 0;
  /// The opponent's last shot pocketed nothing, or its placement just missed; its next draws err less.
  bool missedBefore = false;
  /// The match screen's references, found by the tag "DummyStrikerRefs" at activation.
  platform::Ref<StrikerRefs> strf;
  /// Opponent's direct, combination and rebound shot candidates: filled by its search, emptied by its stroke.
  std::vector<bot::SweepData2> sweepData2s;
  /// Opponent's pocket-aimed shot candidates, filled and emptied in the same way.
  std::vector<bot::SweepData3> sweepData3s;
  /// What the search's sweep along the opponent's baseline hit first, one record per hit.
  std::vector<bot::PrimarySweep> primarySweeps;
  /// The player may drag and aim: set when the striker arrives on the player's turn, cleared by the stroke.
  bool moveStriker = false;
  /// The finger now down landed on the striker, so it drags the striker.
  bool strikerTouched = false;
  /// The finger now down turns the view: orbit for a sideways movement, tilt for an upright one.
  bool moveCamera = false;
  /// The finger now down landed on a puck before the player's opening shot, so it turns the rack.
  bool pucksTouched = false;
  // The five camera-control objects under the board's "CameraControls", taken in the order
  // dummyCamera, zoomController, followStriker, verticalMovement, verticalMovement2.
  /// The zoom's anchor: the pinch keeps dummyCamera within 4 world units of it.
  platform::Ref<platform::Object> zoomController;
  /// The camera pose that rides with the dragged striker; the camera glides after it.
  platform::Ref<platform::Object> followStriker;
  /// Not a movement: the tilt's reference, riding with the striker; the view tilts about a point ahead of it.
  platform::Ref<platform::Object> verticalMovement;
  /// Not a movement: the stroke direction, turned with the view; the stroke pushes along its forward.
  platform::Ref<platform::Object> verticalMovement2;
  /// Not a camera: the camera's home pose at the table, turned and zoomed with the view; ResetCam's goal.
  platform::Ref<platform::Object> dummyCamera;
  /// Distance between the two pinching fingers at the last step (layout pixels); 0 once no finger is down.
  float zoomDist = 0.0f;
  /// followStrikerMet is running: the camera is gliding after the dragged striker.
  bool isFollowingStriker = false;
  /// The platform's in-app review service.
  std::shared_ptr<platform::ReviewManager> reviewManager;  // made when a review is asked for

  // ---- Overridable operations: each mode controller extends or replaces some of them --------
  virtual void BeginMatch();
  /// Not a length: sets how the arrows tile along the aim line's material.
  virtual void SetArrowLength();
  virtual void Toss();
  virtual void TossComplete();
  /// Runs when MoveStriker has set the striker down on its spot: the side to play may strike.
  virtual void StrikerMoved();
  /// The "coins" are the pucks: runs once the table is at rest after a stroke, and applies the rules.
  virtual void AllCoinsStopped();
  virtual bool IsBoardComplete();
  virtual void FrameStep();
  /// Turns the aim line to the view's direction every frame; `len` is its length in the line's units.
  virtual void ShowStrikerDirection(int len);
  /// The player's stroke with the force slider's value; the slider reaches it through StrikeFromSlider.
  virtual void PlayerStrike();
  /// Returns one puck that left the table to a free place near the centre (not the rack reset).
  virtual void ResetPuck(platform::Collider& other);
  /// The opponent's whole turn after the opening: search, choice and stroke (see below).
  virtual platform::Routine Sweep();
  virtual bool MustPocketRed();
  virtual platform::Routine ResetPucks();
  /// Runs when the rack reset has finished: the mode starts its next board from here.
  virtual void PucksResetted();
  virtual void CalculateScore();
  /// The board's `scoreBonus` (the `BoardFeatures` on the object tagged "FullBoard"), 1 without one:
  /// what every mode's award is multiplied by.
  [[nodiscard]] float BoardScoreBonus();
  /// Starts the next board from the game-over panel; the panel reaches it through PlayAgainFromPanel.
  virtual void OnClickPlayAgain();
  virtual void BoardComplete();

  // ---- Entries of the shared controls: every controller on the striker hears them ------------
  /// The force slider was let go: the running controller plays the player's stroke (PlayerStrike);
  /// a controller that is not running does nothing.
  void StrikeFromSlider();
  /// The game-over panel's play again: the running controller starts the next board
  /// (OnClickPlayAgain); a controller that is not running does nothing.
  void PlayAgainFromPanel();

  // ---- Other operations ----------------------------------------------------------------------
  /// The info banner: shows `st` for 2 seconds (a routine; start it and do not wait for it).
  platform::Routine ShowGameInfo(std::string st);
  /// A puck lies within the striker's radius of `pos`.
  [[nodiscard]] bool IsPosOccupied(glm::vec3 pos);
  /// A place near `pos` along the baseline, clear of pucks, tried to each side in turn; only for axis "X".
  [[nodiscard]] glm::vec3 GetAnEmptyPlace(glm::vec3 pos, const std::string& moveAxis);
  /// Carries the striker through the given points (world units) after a 1-second pause, then StrikerMoved.
  platform::Routine MoveStriker(std::vector<glm::vec3> allPositions);
  /// Not an end of the rules: prepares the next stroke for the side in `turn` once the board goes on.
  void AllCoinsStoppedDone();
  /// Waits until the striker and every puck on the board rest, then runs AllCoinsStopped.
  platform::Routine WaitForAllCoinsToStop();
  /// The wait's way out when the table never comes to rest: every body stopped where it is, and
  /// the log and the observer told which were still moving.
  void StopTableByForce();
  /// Puts every puck back on its rack place at once, with no waiting.
  void InstantReset();
  void GameOver(bool hasWon);
  /// Not a change of the stored score: the game-over display counts from `fromScore` up to `currentScore`.
  platform::Routine UpdateScore(int fromScore, int currentScore);
  /// Not a rating read: asks the platform for a store review once the player's record is good enough.
  platform::Routine GetRating();
  /// The camera's glide after followStriker while the player drags the striker.
  platform::Routine followStrikerMet();
  /// The camera's glide sideways to followStriker when the player's striker was placed off its spot.
  platform::Routine TranslateCam();
  /// The camera going home to dummyCamera when the turn passes from the player.
  platform::Routine ResetCam();
  /// Plays the stroke sound: the striker's own source at the stored "SoundVolume".
  void PlayStrikerSound();
  /// The opponent's opening shot: one of the opening patterns, then the hand-over.
  platform::Routine BotBreak();

  /// The opponent plays a stroke given from outside (the simulator, tests) through its own stroke
  /// path: down from above its spot to baseline x, a rest of 1 s, then the push, with the force
  /// slider's units of strength, along the given direction; or the striker is dropped into a pocket.
  platform::Routine PlayScriptedBotStroke(ScriptedStroke stroke);
  /// A foul stroke: the striker is put where it falls into pocket `pocket` (0 to 3, the order of the
  /// pocket markers) and the stroke is handed over as any other.
  void DropStrikerIntoPocket(int pocket);
  /// Where a body put at a pocket falls in: above the hole of pocket marker `pocket`.
  [[nodiscard]] glm::vec3 PocketDropPoint(int pocket) const;

  /// The largest value of the force slider: its top equals the hardest opening shot.
  static constexpr float kMaxStrokeStrength = 95.0f / 0.009f;

  /// Every stroke ends here once the striker has been pushed (or dropped): the stroke is reported to
  /// the observer, its resolution starts (WaitForAllCoinsToStop), and the opponent's shot
  /// candidates of the turn are emptied.
  void HandOverStroke();

  // ---- The computer opponent ---------------------------------------------------------------
  // The opponent's work is done by the OpponentPart on the striker (the game puts bot's
  // ComputerOpponent there): BotBreak, Sweep, GetBestShot, BotStrike, BotStrike2 and
  // PlayScriptedBotStroke forward to it, and do nothing without one (an empty routine, no shot).
  // Sweep() runs on each of the opponent's turns after the opening: the shot search, then
  // GetBestShot and BotStrike, or the pocket-aimed choice (or the last resort) and BotStrike2.

  /// The choice among sweepData2s (direct, then combination, then rebound shots, with the red and
  /// last-puck rules), or nothing. Changes nothing.
  [[nodiscard]] std::optional<bot::SweepData2> GetBestShot() const;
  /// Plays a direct, combination or rebound shot, then hands the stroke over to the rules.
  platform::Routine BotStrike(bot::SweepData2 bestShot);
  /// Plays a pocket-aimed or last-resort shot, then hands the stroke over to the rules.
  platform::Routine BotStrike2(bot::SweepData3 bestShot);
  /// The opponent's part on this striker, or nullptr.
  [[nodiscard]] OpponentPart* Opponent() const;
  /// The board's BoardFeatures.forceAccuracy (100 without a board), read at each use.
  [[nodiscard]] float ForceAccuracy() const;
  /// Hides the pocket markers once the opening is complete (they are shown only while searching).
  void HidePocketMarkersAfterBreak();

  /// What the last (or the running) search did, slice by slice.
  bot::SearchStats searchStats;

  // ---- Lookups shared by the subsystems -----------------------------------------------------
  [[nodiscard]] platform::Collider* StrikerCollider() const;
  /// Half the x size of the striker's collider bounds (world units).
  [[nodiscard]] float StrikerRadius() const;
  /// Every puck rigid body under the puck set, depth-first (inactive ones on request).
  [[nodiscard]] std::vector<platform::RigidBody*> PuckBodies(bool includeInactive) const;
  [[nodiscard]] bool HasTag(const std::vector<std::string>& list, std::string_view tag) const;
  [[nodiscard]] platform::Prefs& Prefs() const;
  [[nodiscard]] platform::PhysicsSystem& Physics() const;
  [[nodiscard]] MatchObserver* Observer() const;
  /// The controller that runs the match is the one enabled on an active striker.
  [[nodiscard]] bool IsRunning() const { return IsActiveAndEnabled(); }

 protected:
  void Start() override;
  void Update() override;

  /// The side-to-play placement shared by TossComplete and AllCoinsStoppedDone.
  void PlacePlayerStriker();
  void PlaceBotStriker();
  /// Returns the first inactive puck (in the set's order) that matches, or nullptr.
  [[nodiscard]] platform::RigidBody* FirstInactivePuck(const std::vector<std::string>& tags,
                                                       bool excludeRed) const;
  void ReturnPuck(platform::RigidBody& puck);
  [[nodiscard]] bool PuckWithin(glm::vec3 centre, float radius, int bufferSize);
  void SendUsage(const std::string& text);
  /// Tells the observer the side to strike next and the side before it (turn, previousTurn).
  void NoteTurn();

  // The steps of the toss. A mode that replaces Toss ends it with SetFirstTurn, then TossComplete.
  /// The toss's colours: the winner plays white (the player for kPlayerTurn, else the opponent),
  /// the other side black, and both may pocket the red.
  void AssignTossColours(std::string_view winner);
  /// The side that strikes a board's first stroke: turn and previousTurn become `side` (so that
  /// stroke gets no "YOUR TURN" banner), and the observer hears the turn.
  void SetFirstTurn(std::string_view side);

  // The steps of AllCoinsStopped, in the order it runs them. A mode that replaces the rules calls
  // the steps it keeps and ends with ContinueOrEndBoard.
  /// On the player's stroke, adds the shot's three pocket counters to the stored "TotalPucksPocketed".
  void RecordPlayerPocketed();
  /// The foul of a colour cleared while the red is on the board: its last puck comes back.
  void DetectFoul();
  /// The striker foul, when the striker was pocketed on either side's stroke: the banner, a waiting
  /// red and one own puck come back, the shot's counters clear and the turn passes. True if it applied.
  bool StrikerFoul();
  /// The rules of the own colour and the red's cover for a shot without a striker foul: what comes
  /// back, who covered the red, the opponent's missedBefore and who strikes next.
  void RedCoverRules();
  /// The puck tags of the side in `turn` (the opponent's for any text but kPlayerTurn).
  [[nodiscard]] const std::vector<std::string>& TurnSidePucksTag() const;
  /// The side in `turn` pocketed a white or black puck of its own in this shot.
  [[nodiscard]] bool OwnColourPocketed() const;
  /// Clears the shot's white, black and red pocket counters and the red's wait for a cover.
  void ClearShotCounters();
  /// Returns the red puck to the table, pocketed or not.
  void ReturnRed();
  /// Returns the first pocketed puck of the side in `turn` (in the set's order), never the red.
  void ReturnOwnPuck();
  /// The turn passes to the other side (a text that is neither side stays). The observer hears it
  /// when AllCoinsStoppedDone prepares the stroke.
  void PassTurn();
  /// The end of every shot's rules: the next stroke (AllCoinsStoppedDone) while the board goes on;
  /// otherwise the camera goes home if the player struck last, then BoardComplete.
  void ContinueOrEndBoard();

 private:
  // ---- The player's controls (forwards to the ControlsPart on the striker) -------------------
  /// The touch gestures of one frame, run by FrameStep at normal speed.
  void TouchManager();
  /// The player's controls on this controller's striker, or nullptr.
  [[nodiscard]] ControlsPart* Controls() const;

  /// The game was paused with fingers down or since: the gestures wait for a frame with none.
  bool touchesFromPause_ = false;
};

}  // namespace match
