#pragma once

// What the benchmarks share: the calling thread's CPU clock (the machine is shared, so wall time
// says more about the other jobs than about the code), percentiles of single measurements, and the
// spread of repeated runs (min, median, max) that every benchmark reports beside its mean.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

/// Seconds of CPU the calling thread has used.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The value below which the share `p` (0 to 1) of `values` lies: the nearest-rank percentile (the
/// largest value for p = 1). Zero for no values.
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(p * static_cast<double>(values.size()));
  const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

/// Repeats the benchmark `repetitions` times and reports, besides mean, median and spread, the
/// least and the greatest of the repetitions' figures (time and every counter).
inline benchmark::internal::Benchmark* WithSpread(benchmark::internal::Benchmark* b, int repetitions) {
  return b->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min",
                          [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max",
                          [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

}  // namespace bench
