#pragma once

// The opponent's search counters, kept in a field of the match controller (namespace bot, as the
// search that fills them).

#include <time.h>

#include <cstdint>

namespace bot {

/// What one shot search did and how its work was spread over frames, for the benchmark, the
/// measuring tools and the tests. Filled by ShotSearch; reset when a search starts.
struct SearchStats {
  int positions = 0;           // baseline positions looked at
  int freePositions = 0;       // of those, the ones whose spot was free
  int pucksFanned = 0;         // pucks whose two fans were tested, over all positions
  int sweepTests = 0;          // sweep tests and sphere casts made (fans and chains)
  int overlapTests = 0;        // free-spot tests
  int chainTests = 0;          // records followed by the chain test
  int slices = 0;              // runs of work between two waits
  int waits = 0;               // waits of every kind
  int longestSliceFans = 0;    // most pucks fanned in one slice
  int longestSliceChains = 0;  // most records chain-tested in one slice
  double cpuSeconds = 0.0;     // the thread's CPU time spent inside the slices (seconds)
  double longestSlice = 0.0;   // seconds of CPU, the longest single slice
  bool running = false;

  void Begin() {
    *this = SearchStats{};
    running = true;
    BeginSlice();
  }
  void BeginSlice() {
    sliceStart_ = ThreadCpuSeconds();
    sliceFans_ = 0;
    sliceChains_ = 0;
  }
  void EndSlice() {
    const double seconds = ThreadCpuSeconds() - sliceStart_;
    cpuSeconds += seconds;
    if (seconds > longestSlice)
      longestSlice = seconds;
    if (sliceFans_ > longestSliceFans)
      longestSliceFans = sliceFans_;
    if (sliceChains_ > longestSliceChains)
      longestSliceChains = sliceChains_;
    ++slices;
  }
  void Wait() {
    EndSlice();
    ++waits;
  }
  void End() {
    EndSlice();
    running = false;
  }
  void Fanned() {
    ++pucksFanned;
    ++sliceFans_;
  }
  void Chained() {
    ++chainTests;
    ++sliceChains_;
  }

 private:
  /// The CPU time of the thread that searches: the machine's other work does not count.
  static double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }

  double sliceStart_ = 0.0;
  int sliceFans_ = 0;
  int sliceChains_ = 0;
};

}  // namespace bot
