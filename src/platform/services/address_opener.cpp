#include "platform/services/address_opener.hpp"

#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

bool DesktopAddressOpener::Open(const std::string& address) {
  opened.push_back(address);
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    spdlog::warn("cannot open {}: starting {} failed ({}); open it by hand", address, program,
                 std::strerror(failed));
    return false;
  }
  // Reaped when it ends, off the main thread, so the game never waits for the browser or store.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace platform
