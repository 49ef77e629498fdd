#pragma once

#include <string_view>

// Every tag the game looks objects up by, compared exactly.
namespace match::tags {

inline constexpr std::string_view kFullBoard = "FullBoard";
inline constexpr std::string_view kPlayingSurface = "PlayingSurface";
inline constexpr std::string_view kBoardThickness = "BoardThickness";
inline constexpr std::string_view kPlayerRegion = "PlayerRegion";
inline constexpr std::string_view kBotRegion = "BotRegion";
inline constexpr std::string_view kBoundaries = "Boundaries";
inline constexpr std::string_view kDummyPockets = "DummyPockets";
inline constexpr std::string_view kCameraControls = "CameraControls";
inline constexpr std::string_view kPocket = "Pocket";
inline constexpr std::string_view kBoardBorder = "BoardBorder";
inline constexpr std::string_view kBoardBottom = "BoardBottom";
inline constexpr std::string_view kAllPucks = "AllPucks";
inline constexpr std::string_view kWhitePuck = "WhitePuck";
inline constexpr std::string_view kBlackPuck = "BlackPuck";
inline constexpr std::string_view kRedPuck = "RedPuck";
inline constexpr std::string_view kStriker = "Striker";
inline constexpr std::string_view kDummyStriker = "DummyStriker";
inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kDummyStrikerRefs = "DummyStrikerRefs";

/// Whether a tag is one of the three puck colours.
[[nodiscard]] constexpr bool IsPuck(std::string_view tag) {
  return tag == kWhitePuck || tag == kBlackPuck || tag == kRedPuck;
}

}  // namespace match::tags
