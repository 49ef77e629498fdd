#pragma once

#include <csignal>

namespace app {

/// While it lives, SIGINT and SIGTERM (Ctrl-C, a `kill`) ask the real-time loop to stop after the
/// frame it is running, instead of killing the process mid-write; the handlers that were installed
/// before come back when it goes. One watch at a time.
class StopSignalWatch {
 public:
  StopSignalWatch();
  ~StopSignalWatch();
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;

  /// Whether a stop signal came since the watch began.
  [[nodiscard]] bool Requested() const;

 private:
  using Handler = void (*)(int);
  Handler previousInt_;
  Handler previousTerm_;
};

}  // namespace app
