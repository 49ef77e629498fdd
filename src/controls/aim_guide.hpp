#pragma once

// The aim guide, an optional help beyond the game's rules (the stored "AimGuide", off by default, or
// the command line's --aim-guide for one run): while the player aims, a ghost striker where the
// striker would first touch a piece and a short line from that piece's centre the way it will go
// (the line of centres at the contact). It asks the physics for a sweep test of the striker's own
// shape along the stroke's direction, the test the opponent's shot search makes with its copy of
// the striker, and only shows and hides its own two objects: it adds no body, no collider and no
// trigger, and nothing of the match reads it.

#include <glm/glm.hpp>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace match {
class GameManager;
}

namespace controls {

/// What the guide shows for one striker place and direction: where the striker would touch the
/// piece it meets first, and the way that piece will go. Empty when the sweep meets nothing or a
/// rail (or anything that is not a piece).
struct AimGuideSight {
  glm::vec3 ghostCentre{0.0f};   ///< the striker's centre at the first contact (world units)
  glm::vec3 pieceCentre{0.0f};   ///< the centre of the piece met
  glm::vec3 pieceHeading{0.0f};  ///< unit, in the table's plane: from the ghost's centre to the piece's
};

/// The sweep of the guide: the striker's shape from where it lies along `direction` (flattened onto
/// the table), trigger volumes not met. Empty for a zero direction.
[[nodiscard]] std::optional<AimGuideSight> SightAlong(match::GameManager& manager, glm::vec3 direction);

/// The component on the striker that shows the guide for whichever controller runs.
class AimGuide : public platform::Component {
 public:
  /// The translucent disc of the striker's size and the short line (a LineRenderer in world space),
  /// both under the striker's aim line, so never drawn without it; content puts them there, hidden.
  platform::Ref<platform::Object> ghost;
  platform::Ref<platform::Object> heading;
  /// The heading line's length (world units).
  static constexpr float kHeadingLength = 0.8f;

  void Update() override;

  /// True when the guide is to be drawn now for `manager`: the setting is on, the controller runs,
  /// it is the player's turn with the striker placed and the aim line showing, and the game runs
  /// at normal speed.
  [[nodiscard]] bool Wanted(const match::GameManager& manager) const;
  /// How many sweeps the guide has made (its cost: one per change of the striker or the direction).
  [[nodiscard]] int Sweeps() const { return sweeps_; }

 private:
  /// Hides the objects and forgets the last sweep.
  void Hide();
  void HideObjects();
  void Show(const AimGuideSight& sight);

  /// What the last sweep was made for: the striker's place, the direction and the pucks' root pose.
  struct Key {
    glm::vec3 striker{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 pucks{0.0f};
    glm::vec4 pucksTurn{0.0f};
    /// The same, within what the eye can tell (the striker settling on the board by a hair is
    /// not a new aim): 1e-4 world units, 1e-5 of a unit direction, 1e-5 of the rack's turn.
    [[nodiscard]] bool Near(const Key& other) const;
  };
  std::optional<Key> last_;
  std::optional<AimGuideSight> sight_;
  int sweeps_ = 0;
};

}  // namespace controls
