/*
 * Checks how a piece's centre point is sorted into a place on, in or around a table of given
 * dimensions. One test walks a list of rows, each pairing dimensions and a centre with the
 * expected answer, and passes them to ClassifyPiecePlace. PiecePlaceName serves only the failure
 * text, where each row's description says which situation went wrong.
 */
#include "content/piece_place.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace content {
namespace {

TEST(PiecePlace, ClassifiesThePlacesOfTheTable) {
  // The standard table: surface 7.4 across at height 2.661, holes 0.445 wide centred 0.14 in from
  // both rails, rails 0.6 wide and 0.25 high, the bottom 0.4 down, the floor at 0 and 25 out.
  const BoardDimensions standard;
  // Differs from the standard table in rail width alone, so the frame's outer edge must follow the
  // dimensions passed in. Rails 0.6 wide end at 3.7 + 0.6 = 4.3, which leaves x = 4.4 outside;
  // rails 1.0 wide end at 4.7, so x = 4.5 is still on the frame.
  BoardDimensions wideFrame;
  wideFrame.railWidth = 1.0f;
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    const BoardDimensions& dimensions;
    glm::vec3 centre;
    PiecePlace expected;
  };
  // A flat piece's centre is 0.035 above what carries it: 2.661 + 0.035 = 2.696 on the surface,
  // 2.261 + 0.035 = 2.296 on the bottom. At 2.296 only x and z tell a pocket from the tray; a
  // hole's centre is at 3.7 - 0.14 = 3.56.
  const Case cases[] = {
      {"flat at the centre", standard, {0.0f, 2.696f, 0.0f}, PiecePlace::kOnSurface},
      {"flat against a rail", standard, {3.54f, 2.696f, 0.0f}, PiecePlace::kOnSurface},
      {"lying on another piece", standard, {1.0f, 2.766f, -1.0f}, PiecePlace::kOnSurface},
      {"tilted on a pocket's lip", standard, {3.45f, 2.64f, 3.45f}, PiecePlace::kOnSurface},
      {"on the lip, past the rails' line", standard, {3.72f, 2.62f, -3.5f}, PiecePlace::kOnSurface},
      {"falling into a hole", standard, {3.56f, 2.45f, -3.56f}, PiecePlace::kInPocket},
      {"on a pocket's sensor plate", standard, {-3.56f, 2.296f, 3.56f}, PiecePlace::kInPocket},
      {"under the surface, away from the holes", standard, {0.5f, 2.421f, 0.2f}, PiecePlace::kInsideTable},
      {"on the tray, under the rails", standard, {3.9f, 2.296f, 0.0f}, PiecePlace::kInsideTable},
      {"on the side rail's top", standard, {4.0f, 2.946f, 0.0f}, PiecePlace::kOnFrame},
      {"on the player's rail's top", standard, {0.0f, 2.946f, -3.9f}, PiecePlace::kOnFrame},
      {"on the frame's corner", standard, {-4.1f, 2.946f, -4.1f}, PiecePlace::kOnFrame},
      {"on its edge on the frame", standard, {-4.0f, 3.07f, 1.0f}, PiecePlace::kOnFrame},
      {"inside the frame, under its top", standard, {4.0f, 2.75f, 0.0f}, PiecePlace::kInsideTable},
      {"under the tray", standard, {0.0f, 2.0f, 0.0f}, PiecePlace::kElsewhere},
      {"past the frame's outer edge", standard, {4.4f, 2.946f, 0.0f}, PiecePlace::kElsewhere},
      {"on a wide frame's top", wideFrame, {4.5f, 2.946f, 0.0f}, PiecePlace::kOnFrame},
      {"in the air over the board", standard, {0.0f, 3.5f, 0.0f}, PiecePlace::kElsewhere},
      {"on the floor", standard, {10.0f, 0.035f, -3.0f}, PiecePlace::kOnFloor},
      {"on its edge on the floor", standard, {0.0f, 0.16f, 24.0f}, PiecePlace::kOnFloor},
      {"on the floor under the table", standard, {1.0f, 0.035f, 1.0f}, PiecePlace::kOnFloor},
      {"in the air over the floor", standard, {8.0f, 1.5f, 0.0f}, PiecePlace::kElsewhere},
      {"past the floor's edge", standard, {26.0f, 0.035f, 0.0f}, PiecePlace::kElsewhere},
      {"far below the floor", standard, {0.0f, -6e8f, 0.0f}, PiecePlace::kElsewhere},
      {"NaN height", standard, {0.0f, kNaN, 0.0f}, PiecePlace::kNonFinite},
      {"infinite x", standard, {-kInf, 2.696f, 0.0f}, PiecePlace::kNonFinite},
  };
  for (const Case& c : cases) {
    // A failed EXPECT lets the loop go on, so one wrong row does not hide the others.
    EXPECT_EQ(ClassifyPiecePlace(c.dimensions, c.centre), c.expected)
        << c.what << ": got " << PiecePlaceName(ClassifyPiecePlace(c.dimensions, c.centre)) << ", expected "
        << PiecePlaceName(c.expected);
  }
}

}  // namespace
}  // namespace content
