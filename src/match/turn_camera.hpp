#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_types.hpp"

namespace match {

class StrikerController;
class TurnCamera;

/// How the menu side starts one mode (or the tutorial) when its glide arrives at the table: the flag
/// that picks it, and where its controller is on the playing striker.
struct ModeLaunch {
  /// The TurnCamera flag the mode's menu button sets.
  bool TurnCamera::*flag = nullptr;
  /// The mode's controller on the striker's root, or null when it has none.
  std::function<StrikerController*(platform::Object& striker)> controllerOn;
};

/// The menu side, on the main camera: it assembles the table from the chosen equipment each time
/// the scene comes up, keeps the camera orbiting behind the menu, and when a mode is picked glides
/// the camera down to the table and enables that mode's controller on the striker.
/// Despite its name it does much more than turn the camera: it is the whole menu side of the scene.
class TurnCamera : public platform::Component {
 public:
  platform::Ref<platform::Object> menuCanvas;
  platform::Ref<platform::Object> transitionCanvas;
  /// tutorialPanel, canvas, canvas1 and striker are set on the scene object but not read here.
  platform::Ref<platform::Object> tutorialPanel;
  platform::Ref<platform::Object> canvas;
  platform::Ref<platform::Object> canvas1;
  platform::Ref<platform::Object> fpsCounter;
  platform::Ref<platform::Object> striker;
  bool isTournament = false;
  bool isPractice = false;
  bool isFreestyle = false;
  bool isTimetrial = false;
  bool showTutorial = false;
  /// The flag of a mode that is none of the game's four but was added to the table of modes from
  /// outside the game (a test's mode); no menu button sets it. It comes after the four in priority.
  bool isRegisteredMode = false;
  /// Not a camera: the camera's pose at the table (the board's first camera-control object).
  platform::Ref<platform::Object> dummyCamera;
  /// Despite its name, the running menu orbit (verticalMovement), not the RotateCamera glide.
  platform::RoutineHandle rotateCamera;
  std::vector<platform::Template> allBoards;
  std::vector<platform::Template> strikers;
  std::vector<platform::Template> puckSets;
  platform::physics::MaterialId boardPhysics;
  /// The modes the glide can start, in their order of priority; set on the scene object from the
  /// game's table of modes.
  std::vector<ModeLaunch> modeLaunches;

  void OnClickTournament() { isTournament = true; }
  void OnClickPractice() { isPractice = true; }
  void OnClickFreestyle() { isFreestyle = true; }
  void OnClickTimetrial() { isTimetrial = true; }
  void OnClickRegisteredMode() { isRegisteredMode = true; }
  /// Starts the glide to the table (after a mode's flag was set). A second call while a glide runs
  /// is ignored: one mode per visit to the menu.
  void startTurnMet();
  void OnClickTutorial();

  /// Makes the dummy striker from a striker template: invisible, no controllers (neither the modes'
  /// nor the tutorial's), no sound, frozen,
  /// tagged "DummyStriker", its "Striker" colliders untagged. The equipment screen uses it too.
  static platform::Object& MakeDummyStriker(platform::Scene& scene,
                                            const platform::Template& strikerTemplate);

  /// Whether a glide to the table has been started.
  [[nodiscard]] bool Gliding() const { return gliding_; }

 protected:
  void OnEnable() override;

 private:
  /// Sets the board's friction from the stored smoothness, a frame after the table is built.
  platform::Routine SetUpBoard();
  /// Despite its name, the glide of the camera down to the table when a mode starts; it ends by
  /// enabling the chosen mode's controller on the striker and switching this component off.
  platform::Routine RotateCamera();
  /// Waits until the scene's overlay has faded out, then shows the menu and the frame-rate probe.
  platform::Routine CheckPanelAlpha();
  /// Despite its name, the menu's orbit: the camera turns about the vertical axis through the
  /// table's centre, 0.05 degrees a frame, until RotateCamera stops it.
  platform::Routine verticalMovement();
  [[nodiscard]] bool FirstRunOnPhone() const;

  bool gliding_ = false;
};

}  // namespace match
