#pragma once

// The database layer's logger ("db", on stderr), shared by the backends.

#include <spdlog/logger.h>

namespace platform::db {

[[nodiscard]] spdlog::logger& DbLog();

}  // namespace platform::db
