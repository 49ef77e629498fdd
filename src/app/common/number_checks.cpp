#include "app/common/number_checks.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>

namespace app {

namespace {

/// A number as the messages write it: at most six significant digits.
std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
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
  const std::string expected = (aboveMin ? "a number above " : "a number from ") + ShortNumber(min) +
                               (aboveMin ? " and at most " : " to ") + ShortNumber(max) +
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

}  // namespace app
