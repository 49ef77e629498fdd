#pragma once

// Small pieces shared by the simulator's tools when they write their JSON lines.

#include <cmath>
#include <string>

namespace app {

/// Four decimals: a tenth of a millimetre in world units, a tenth of a millisecond in seconds.
[[nodiscard]] inline double Round4(double value) {
  return std::round(value * 10000.0) / 10000.0;
}

/// The kind of a piece from its object name, which is its tag and a number ("WhitePuck3" →
/// "WhitePuck").
[[nodiscard]] inline std::string TagOfName(const std::string& name) {
  return name.substr(0, name.find_first_of("0123456789"));
}

}  // namespace app
