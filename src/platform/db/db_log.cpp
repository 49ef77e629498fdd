#include "platform/db/db_log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform::db {

spdlog::logger& DbLog() {
  static const std::shared_ptr<spdlog::logger> logger = [] {
    if (auto existing = spdlog::get("db"))
      return existing;
    auto created =
        std::make_shared<spdlog::logger>("db", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    try {
      spdlog::initialize_logger(created);
    } catch (const spdlog::spdlog_ex&) {
      if (auto existing = spdlog::get("db"))
        return existing;
    }
    return created;
  }();
  return *logger;
}

}  // namespace platform::db
