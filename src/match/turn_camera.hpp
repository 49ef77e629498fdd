#pragma once

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_types.hpp"

namespace match {

/// The menu side, on the main camera: it assembles the table from the chosen equipment each time
/// the scene comes up, keeps the camera orbiting behind the menu, and when a mode is picked glides
/// the camera down to the table and enables that mode's controller on the striker.
class TurnCamera : public platform::Component {
 public:
  platform::Ref<platform::Object> menuCanvas;
  platform::Ref<platform::Object> transitionCanvas;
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
  platform::Ref<platform::Object> dummyCamera;
  platform::RoutineHandle rotateCamera;
  std::vector<platform::Template> allBoards;
  std::vector<platform::Template> strikers;
  std::vector<platform::Template> puckSets;
  platform::physics::MaterialId boardPhysics;

  void OnClickTournament() { isTournament = true; }
  void OnClickPractice() { isPractice = true; }
  void OnClickFreestyle() { isFreestyle = true; }
  void OnClickTimetrial() { isTimetrial = true; }
  /// Starts the glide to the table (after a mode's flag was set). A second call while a glide runs
  /// is ignored: one mode per visit to the menu.
  void startTurnMet();
  void OnClickTutorial();

  /// Makes the dummy striker from a striker template: invisible, no controllers, no sound, frozen,
  /// tagged "DummyStriker", its "Striker" colliders untagged. The equipment screen uses it too.
  static platform::Object& MakeDummyStriker(platform::Scene& scene, const platform::Template& strikerTemplate);

  /// Whether a glide to the table has been started.
  [[nodiscard]] bool Gliding() const { return gliding_; }

 protected:
  void OnEnable() override;

 private:
  platform::Routine SetUpBoard();
  platform::Routine RotateCamera();
  platform::Routine CheckPanelAlpha();
  platform::Routine verticalMovement();
  [[nodiscard]] bool FirstRunOnPhone() const;

  bool gliding_ = false;
};

}  // namespace match
