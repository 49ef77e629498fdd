#include "app/sim/sim_option_checks.hpp"

#include <cassert>
#include <cstdint>
#include <limits>
#include <string>

#include "app/common/number_checks.hpp"
#include "content/catalogue.hpp"

namespace app {

namespace {

void Check(CLI::App& cli, const std::string& name, const CLI::Validator& validator) {
  CLI::Option* option = cli.get_option_no_throw(name);
  assert(option != nullptr && "CheckSimOptions: an option it checks is no longer declared");
  if (option != nullptr)
    option->check(validator);
}

std::string Index(std::size_t count, const char* what) {
  return "the index of " + std::string(what) + " (the catalogue has " + std::to_string(count) + ")";
}

}  // namespace

void CheckSimOptions(CLI::App& cli) {
  constexpr std::uint64_t kAnyCount = std::numeric_limits<std::uint64_t>::max();
  // Seconds: the frame time and the game time; the loop would never advance on NaN.
  Check(cli, "--frame-time", FiniteNumber(1e-4, 1.0, false, "seconds"));
  Check(cli, "--seconds", FiniteNumber(0.0, 1e9, true, "game seconds"));
  Check(cli, "--trace", FiniteNumber(0.001, 100.0, false, "game seconds"));
  // Counts (the seed is checked with the options every program shares).
  Check(cli, "--frames", WholeNumber(1, kAnyCount));
  Check(cli, "--boards", WholeNumber(1, 100000));
  Check(cli, "--shots", WholeNumber(1, 1000000));
  Check(cli, "--breaks", WholeNumber(0, 1000000));
  Check(cli, "--jobs", WholeNumber(1, 256));
  Check(cli, "--time-limit", FiniteNumber(1.0, 1e6, false, "game seconds"));
  // Equipment: an index past the catalogue would silently play its first entry under the wrong label.
  Check(cli, "--board", WholeNumber(0, content::kBoardCount - 1, Index(content::kBoardCount, "a board")));
  Check(cli, "--striker",
        WholeNumber(0, content::kStrikerCount - 1, Index(content::kStrikerCount, "a striker")));
  Check(cli, "--puck-set",
        WholeNumber(0, content::kPuckSetCount - 1, Index(content::kPuckSetCount, "a puck set")));
  // The red of the rebound bench lies on the playing surface, inside the rails.
  const double reach =
      0.5 * (content::kPlayingSurfaceSize - content::kPuckDiameterCm / content::kCentimetresPerWorldUnit);
  Check(cli, "--red-x", FiniteNumber(-reach, reach, false, "world units: on the playing surface"));
  Check(cli, "--red-z", FiniteNumber(-reach, reach, false, "world units: on the playing surface"));
  // The opponent's accuracy in the measure: the catalogue's forceAccuracy scale.
  Check(cli, "--force-accuracy", FiniteNumber(0.0, 100.0, false, "percent"));
  // The opponent measure's what-ifs: their ranges are declared with them; NaN is refused here.
  for (const char* name : {"--linear-damping", "--piece-friction", "--piece-on-piece-friction",
                           "--rail-restitution", "--rail-friction", "--mouth-radius"}) {
    Check(cli, name, FiniteNumber());
  }
}

}  // namespace app
