#include "app/sim/sim_option_checks.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>

#include "content/catalogue.hpp"

namespace app {

namespace {

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

void Check(CLI::App& cli, const std::string& name, const CLI::Validator& validator) {
  CLI::Option* option = cli.get_option_no_throw(name);
  assert(option != nullptr && "CheckSimOptions: an option it checks is no longer declared");
  if (option != nullptr)
    option->check(validator);
}

std::string Index(std::size_t count, const char* what) {
  return "the index of " + std::string(what) + " (the catalogue has " + std::to_string(count) + ")";
}

CLI::Validator FiniteNumberWithin(double min, double max, bool aboveMin, const std::string& expected) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0.0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        const bool read = !text.empty() && error == std::errc{} && stop == end;
        const bool inRange =
            read && std::isfinite(value) && (aboveMin ? value > min : value >= min) && value <= max;
        if (inRange)
          return {};
        return "expected " + expected + ", got \"" + text + "\"";
      },
      expected);
}

}  // namespace

CLI::Validator FiniteNumber(double min, double max, bool aboveMin, const std::string& meaning) {
  const std::string expected = (aboveMin ? "a number above " : "a number from ") + Figure(min) +
                               (aboveMin ? " and at most " : " to ") + Figure(max) +
                               (meaning.empty() ? "" : " (" + meaning + ")");
  return FiniteNumberWithin(min, max, aboveMin, expected);
}

CLI::Validator FiniteNumber() {
  constexpr double kLargest = std::numeric_limits<double>::max();
  return FiniteNumberWithin(-kLargest, kLargest, false, "a finite number");
}

CLI::Validator WholeNumber(std::uint64_t min, std::uint64_t max, const std::string& meaning) {
  const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                               (meaning.empty() ? "" : ", " + meaning);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && error == std::errc{} && stop == end && value >= min && value <= max)
          return {};
        return "expected " + expected + ", got \"" + text + "\"";
      },
      expected);
}

void CheckSimOptions(CLI::App& cli) {
  constexpr std::uint64_t kAnyCount = std::numeric_limits<std::uint64_t>::max();
  // Seconds: the frame time and the game time; the loop would never advance on NaN.
  Check(cli, "--frame-time", FiniteNumber(1e-4, 1.0, false, "seconds"));
  Check(cli, "--seconds", FiniteNumber(0.0, 1e9, true, "game seconds"));
  Check(cli, "--trace", FiniteNumber(0.001, 100.0, false, "game seconds"));
  // Counts and the seed.
  Check(cli, "--seed", WholeNumber(0, kAnyCount));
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
  // The opponent measure's what-ifs: their ranges are declared with them; NaN is refused here.
  for (const char* name : {"--linear-damping", "--piece-friction", "--piece-on-piece-friction",
                           "--rail-restitution", "--rail-friction", "--mouth-radius"}) {
    Check(cli, name, FiniteNumber());
  }
}

}  // namespace app
