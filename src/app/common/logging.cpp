#include "app/common/logging.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace app {

void LogToStderr() {
  spdlog::set_default_logger(spdlog::stderr_color_mt("carrom"));
}

}  // namespace app
