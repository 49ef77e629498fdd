#pragma once

// Checks on the numbers the game and its tools take on their command lines. CLI11's own range check
// lets a NaN through (every comparison with it is false) and its conversion to an unsigned number
// wraps a negative one ("-1" becomes 18446744073709551615), so these look at the text as given.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace app {

/// A number as the messages about ranges write it: at most six significant digits.
[[nodiscard]] std::string Figure(double value);

/// A finite number from `min` to `max` (above `min` when `aboveMin`); "nan", "inf" and text that is
/// not wholly a number are refused. `meaning` (units, what the range is) joins the message.
[[nodiscard]] CLI::Validator FiniteNumber(double min, double max, bool aboveMin = false,
                                          const std::string& meaning = "");
/// Any finite number, for options whose range is declared with them.
[[nodiscard]] CLI::Validator FiniteNumber();

/// A whole number from `min` to `max`, written with digits only: no sign, no fraction, no exponent.
[[nodiscard]] CLI::Validator WholeNumber(std::uint64_t min, std::uint64_t max,
                                         const std::string& meaning = "");

}  // namespace app
