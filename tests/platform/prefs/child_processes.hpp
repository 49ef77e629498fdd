#pragma once

// Runs the same work in several forked processes that all start at the same moment, as copies of the
// game started together would. Each child ends with _exit and the code its work returned; it never
// returns into the test framework.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace platform::test {

/// How each child ended: its exit code, or 128 + the signal that killed it, or -1 when it could not
/// be started or waited for.
inline std::vector<int> RunChildrenAtOnce(int count, const std::function<int(int index)>& work) {
  std::vector<int> codes(static_cast<std::size_t>(count), -1);
  int gate[2];
  if (pipe(gate) != 0) {
    ADD_FAILURE() << "pipe failed";
    return codes;
  }
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == -1) {
      ADD_FAILURE() << "fork failed for child " << i;
      break;
    }
    if (child == 0) {
      close(gate[1]);
      char byte = 0;
      // Blocks until the parent closes its end: every child is forked by then.
      while (read(gate[0], &byte, 1) == -1 && errno == EINTR) {
      }
      _exit(work(i));
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    pid_t waited = -1;
    while ((waited = waitpid(children[i], &status, 0)) == -1 && errno == EINTR) {
    }
    if (waited == -1)
      continue;
    codes[i] = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
  return codes;
}

}  // namespace platform::test
