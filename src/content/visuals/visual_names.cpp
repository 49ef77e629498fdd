#include "content/visuals/visual_names.hpp"

namespace content::visuals {

namespace {

std::string Named(const char* what, int index) {
  return std::string(what) + ":" + std::to_string(index);
}

const char* ColourWord(PuckColour colour) {
  switch (colour) {
    case PuckColour::kWhite:
      return "white";
    case PuckColour::kBlack:
      return "black";
    case PuckColour::kRed:
      return "red";
  }
  return "white";
}

}  // namespace

std::string BoardSurfaceName(int board) {
  return Named("board-surface", board);
}
std::string BoardBodyName(int board) {
  return Named("board-body", board);
}
std::string BoardFrameName(int board) {
  return Named("board-frame", board);
}
std::string PocketNetName(int board) {
  return Named("pocket-net", board);
}

std::string BoardRailName(int board, RailSide side) {
  static constexpr const char* kSides[] = {"near", "far", "left", "right"};
  return Named("board-rail", board) + ":" + kSides[static_cast<int>(side)];
}

std::string StrikerName(int striker) {
  return Named("striker", striker);
}
std::string StrikerFaceName(int striker) {
  return Named("striker-face", striker);
}
std::string PuckName(PuckColour colour, int set) {
  return Named((std::string("puck-") + ColourWord(colour)).c_str(), set);
}
std::string PuckFaceName(PuckColour colour, int set) {
  return Named((std::string("puck-face-") + ColourWord(colour)).c_str(), set);
}

}  // namespace content::visuals
