#pragma once

namespace app {

/// Sends every log line to stderr, so that stdout carries only the program's own output (the
/// simulator's JSON lines).
void LogToStderr();

}  // namespace app
