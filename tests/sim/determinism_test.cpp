// The simulation is deterministic: a board played from a fixed seed and a fixed list of strokes ends
// the same way each time it is played, and where it ended is pinned by a stored hash of every piece's
// final place, so that a change of the physics, the rules or the strokes is noticed as a change, not
// only as a difference between two runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/scenario_fixture.hpp"

namespace {

using nlohmann::json;

/// The hash the fixed board's final places have today. A change that moves the pieces on purpose
/// updates it with the value the failing test prints.
constexpr std::uint64_t kFinalPlacesHash = 0x879686c26c9d8d06ull;

/// Places are compared to 1e-4 world units (a tenth of a millimetre on a board about 5 units wide).
constexpr double kQuantum = 1e-4;

/// Opening break, then strokes from either baseline (each side plays the next one when its turn comes).
json FixedBoard() {
  return {{"seed", 7},
          {"setup", {{"turn", "PlayerTurn"}, {"previousTurn", "PlayerTurn"}}},
          {"strokes",
           {{{"x", 0.0}, {"angle", 90.0}, {"strength", 9000.0}},
            {{"x", 1.2}, {"angle", 100.0}, {"strength", 5000.0}},
            {{"x", -1.0}, {"angle", -75.0}, {"strength", 6500.0}},
            {{"x", 0.6}, {"angle", 80.0}, {"strength", 7000.0}},
            {{"x", -1.8}, {"angle", -110.0}, {"strength", 4000.0}}}},
          {"until", {{"strokes", 5}}}};
}

std::int64_t Quantised(const json& value) {
  return std::llround(value.get<double>() / kQuantum);
}

/// FNV-1a over bytes, continuing from `hash`.
std::uint64_t Fnv1a(std::uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

/// Every piece of a final state as "name active x y z" lines (x, y, z in quanta), the striker last.
std::string Places(const json& state) {
  std::ostringstream lines;
  const auto line = [&lines](const std::string& name, bool active, const json& at) {
    lines << name << ' ' << active << ' ' << Quantised(at["x"]) << ' ' << Quantised(at["y"]) << ' '
          << Quantised(at["z"]) << '\n';
  };
  for (const json& puck : state["pucks"])
    line(puck["name"], puck["active"], puck);
  line("Striker", true, state["striker"]);
  return lines.str();
}

std::uint64_t Hash(const std::string& places) {
  return Fnv1a(0xcbf29ce484222325ull, places.data(), places.size());
}

TEST(Determinism, AFixedBoardPlaysTheSameTwice) {
  const auto first = match_test::RunScenario(FixedBoard());
  const auto second = match_test::RunScenario(FixedBoard());
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(first.Of("stroke").size(), 5u);
  EXPECT_EQ(first.events, second.events);
}

TEST(Determinism, AFixedBoardEndsWhereItAlwaysHas) {
  const auto run = match_test::RunScenario(FixedBoard());
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.state["pucks"].size(), 19u);
  const std::string places = Places(run.state);
  const std::uint64_t hash = Hash(places);
  char shown[32];
  std::snprintf(shown, sizeof shown, "0x%016llxull", static_cast<unsigned long long>(hash));
  EXPECT_EQ(hash, kFinalPlacesHash) << "the fixed board now ends elsewhere (places in units of " << kQuantum
                                    << "):\n"
                                    << places << "new hash: " << shown;
}

}  // namespace
