#pragma once

#include <string_view>

// Every tag the game looks objects up by, compared exactly.
namespace match::tags {

inline constexpr std::string_view kFullBoard = "FullBoard";
inline constexpr std::string_view kPlayingSurface = "PlayingSurface";
/// Not a measure: the board's body under the playing surface.
inline constexpr std::string_view kBoardThickness = "BoardThickness";
/// The player's spot on its baseline, where its striker is set down.
inline constexpr std::string_view kPlayerRegion = "PlayerRegion";
/// The opponent's spot on its baseline.
inline constexpr std::string_view kBotRegion = "BotRegion";
/// The group that holds the two ends of the player's baseline.
inline constexpr std::string_view kBoundaries = "Boundaries";
/// The group of pocket markers the opponent aims at; they are no pockets themselves.
inline constexpr std::string_view kDummyPockets = "DummyPockets";
inline constexpr std::string_view kCameraControls = "CameraControls";
/// A pocket's mouth: the trigger that the opponent's search reads as "goes in".
inline constexpr std::string_view kPocket = "Pocket";
/// A rail.
inline constexpr std::string_view kBoardBorder = "BoardBorder";
/// Not the board's body (that is kBoardThickness): the tray under the pockets.
inline constexpr std::string_view kBoardBottom = "BoardBottom";
inline constexpr std::string_view kAllPucks = "AllPucks";
inline constexpr std::string_view kWhitePuck = "WhitePuck";
inline constexpr std::string_view kBlackPuck = "BlackPuck";
inline constexpr std::string_view kRedPuck = "RedPuck";
inline constexpr std::string_view kStriker = "Striker";
inline constexpr std::string_view kDummyStriker = "DummyStriker";
inline constexpr std::string_view kUntagged = "Untagged";
/// Nothing of the dummy striker: the object that holds the match screen's StrikerRefs.
inline constexpr std::string_view kDummyStrikerRefs = "DummyStrikerRefs";

/// Whether a tag is one of the three puck colours.
[[nodiscard]] constexpr bool IsPuck(std::string_view tag) {
  return tag == kWhitePuck || tag == kBlackPuck || tag == kRedPuck;
}

}  // namespace match::tags
