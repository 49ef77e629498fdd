#include "audio/music_pieces.hpp"

#include <chrono>

namespace audio {

const std::vector<MusicPiece>& MusicPieces() {
  static const std::vector<MusicPiece> pieces = {
      {"Dusk", &DuskScore},
      {"Monsoon", &MonsoonScore},
      {"Harbour Lights", &HarbourScore},
  };
  return pieces;
}

MusicShelf::MusicShelf(int sampleRate) : sampleRate_(sampleRate), pieces_(MusicPieces().size()) {}

MusicShelf::~MusicShelf() {
  const std::lock_guard lock(mutex_);
  for (auto& piece : pieces_) {
    if (piece.valid())
      piece.wait();
  }
}

void MusicShelf::Prepare(size_t index) {
  const std::lock_guard lock(mutex_);
  if (index >= pieces_.size() || pieces_[index].valid())
    return;
  const int rate = sampleRate_;
  MusicScore (*score)() = MusicPieces()[index].score;
  pieces_[index] = std::async(std::launch::async, [score, rate] {
                     return std::make_shared<const MusicPcm>(RenderMusicScore(score(), rate));
                   }).share();
}

bool MusicShelf::Ready(size_t index) const {
  const std::lock_guard lock(mutex_);
  return index < pieces_.size() && pieces_[index].valid() &&
         pieces_[index].wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<const MusicPcm> MusicShelf::Get(size_t index) {
  Prepare(index);
  std::shared_future<std::shared_ptr<const MusicPcm>> piece;
  {
    const std::lock_guard lock(mutex_);
    if (index >= pieces_.size())
      return nullptr;
    piece = pieces_[index];
  }
  return piece.get();
}

}  // namespace audio
