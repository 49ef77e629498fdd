#include "audio/music_pieces.hpp"

namespace audio {

const std::vector<MusicPiece>& MusicPieces() {
  static const std::vector<MusicPiece> pieces = {
      {"Dusk", &DuskScore},
      {"Monsoon", &MonsoonScore},
      {"Harbour Lights", &HarbourScore},
  };
  return pieces;
}

}  // namespace audio
