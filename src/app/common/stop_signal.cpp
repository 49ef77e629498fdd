#include "app/common/stop_signal.hpp"

namespace app {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int /*signal*/) {
  stopRequested = 1;
}

}  // namespace

StopSignalWatch::StopSignalWatch() {
  stopRequested = 0;
  previousInt_ = std::signal(SIGINT, OnStopSignal);
  previousTerm_ = std::signal(SIGTERM, OnStopSignal);
}

StopSignalWatch::~StopSignalWatch() {
  std::signal(SIGINT, previousInt_);
  std::signal(SIGTERM, previousTerm_);
}

bool StopSignalWatch::Requested() const {
  return stopRequested != 0;
}

}  // namespace app
