#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "match/board_features.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "record/pref_keys.hpp"

namespace platform::ui {
class TextLabel;
}

namespace meta {

/// The equipment screen, active while the screen is open over the menu table: the player browses
/// the boards (dropped onto the table), the strikers (enlarged and spinning above it) and the puck
/// sets (racked on it), and the use button stores the one shown as the choice the table is built
/// from ("MyCarromBoard", "MyStriker", "MyPuckSet"). Nothing is stored until the use button is
/// pressed; leaving always rebuilds the table from the stored choice.
///
/// The display's moves are per frame, so their speed follows the frame rate: a fifth of the distance
/// left each frame, 4 degrees of spin each frame.
class ShopManager : public platform::Component {
 public:
  /// The category shown.
  enum Category { kBoards = 0, kStrikers = 1, kPuckSets = 2 };

  /// The status label of the item in use.
  static constexpr std::string_view kActive = "ACTIVE";
  /// The status label of an item that may be chosen but is not in use.
  static constexpr std::string_view kAvailable = "AVAILABLE";
  /// The category button's labels: each names the category its next press shows.
  static constexpr std::string_view kStrikersLabel = "STRIKERS";
  static constexpr std::string_view kPuckSetsLabel = "PUCK SETS";
  static constexpr std::string_view kBoardsLabel = "BOARDS";
  /// Every striker and every puck set is of one size and weight.
  static constexpr std::string_view kStrikerDetails = "Dimension:\n 4.2x4.2x.7 cm\n\nWeight: 15 gm";
  static constexpr std::string_view kPuckSetDetails = "Dimension:\n 3.2x3.2x.7 cm\n\nWeight: 6 gm";
  /// Where a striker on display rises to from the table's centre (world units).
  static constexpr glm::vec3 kStrikerRise{0.0f, 4.0f, 0.0f};

  /// The board, striker and puck-set templates, in catalogue order.
  std::vector<platform::Template> allCarromBoards;
  std::vector<platform::Template> allStrikers;
  std::vector<platform::Template> puckSets;
  platform::Ref<platform::Object> useButton;
  /// An object with a text label: the status of the item shown.
  platform::Ref<platform::Object> statusText;
  /// An object with a text label: the details of the item shown.
  platform::Ref<platform::Object> specTxt;
  /// The panel that holds the details (not this component's object).
  platform::Ref<platform::Object> specParent;
  /// The category button's text label, set back to kStrikersLabel each time the screen opens (the
  /// screen always opens on the boards).
  platform::Ref<platform::Object> categoryText;
  /// The running striker spin (RotateStriker), if any.
  platform::RoutineHandle strikerRotate;
  /// The category shown (a Category).
  int itemShow = kBoards;
  /// The index of the item shown in each category: -1 until the screen first opens, then kept while
  /// it stays open.
  int shownCarromBoard = -1;
  int shownStriker = -1;
  int shownPuckSet = -1;

  /// The category button, `txt` its own text label: boards, then strikers, then puck sets, then
  /// boards again.
  void OnClickBoard(platform::ui::TextLabel& txt);
  /// Browse within the category, without wrapping round at either end.
  void OnClickLeftArrow();
  void OnClickRightArrow();
  /// Stores the item shown as the category's choice.
  void OnClickUseButton();
  /// Leaving the screen: rebuilds the table from the stored choice (board, puck set, playing striker
  /// and a fresh dummy striker at (0, 5, 0)). The caller closes the screen.
  void OnClickMenu();
  /// Shows the striker category's item (called by OnClickBoard).
  void OnClickStriker();
  /// Shows the puck-set category's item (called by OnClickBoard).
  void OnClickPuckSet();

  /// The details of a board; `capitalised` gives "Pocket Diameter" and "Estimated Difficulty"
  /// (as the screen opens), else "Pocket diameter" and "Estimated difficulty".
  [[nodiscard]] static std::string BoardDetails(const match::BoardFeatures& features, bool capitalised);
  /// A number of the details: general decimal form, at most 7 significant digits, no trailing
  /// zeros, a point as the separator whatever the device's language (4.45, 1, 0.5).
  [[nodiscard]] static std::string DetailsNumber(float value);
  /// The striker on display: the nearest object with a mesh renderer at or above the first object
  /// tagged "Striker"; null when there is none.
  [[nodiscard]] static platform::Object* StrikerOnDisplay(platform::Scene& scene);

 protected:
  /// Opening: the board category with the chosen board on the table, no striker and no pucks.
  void OnEnable() override;

 private:
  platform::Routine StrikerAnimation(platform::Template gm1);
  platform::Routine RotateStriker();
  platform::Routine CarromBoardAnimation(platform::Template gm1);

  void Browse(int step);
  /// Removes the striker on display and forgets a striker animation that has not shown its striker
  /// yet, so that however fast the arrows are pressed one striker at most is shown.
  void RemoveStrikerOnDisplay();
  void RemoveTagged(std::string_view tag);
  void StopStrikerRotate();
  void StartStrikerAnimation();
  void StartBoardAnimation();
  void UpdateStatus(int shown, record::IntPrefKey key);
  void WriteDetails(std::string_view text);
  void WriteBoardDetails(bool capitalised);
  void SetStatusLabel(std::string_view text);
  [[nodiscard]] int StoredIndex(record::IntPrefKey key, size_t count) const;

  platform::RoutineHandle strikerAnimation_;
  platform::RoutineHandle boardAnimation_;
};

}  // namespace meta
