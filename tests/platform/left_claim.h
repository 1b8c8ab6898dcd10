#pragma once
// Leaves the claim a move without the no-replace flag makes at its new
// name, as a kill between the claim and the rename would: the move runs in
// a child process that ends at that point.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/posix/posix_rename.h"

namespace kavrin::testing {

using MoveAt = int (*)(int fromFolder, const std::string& from, int toFolder, const std::string& to);

inline void leaveClaim(MoveAt move, const std::string& from, const std::string& to) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    posix::setClaimPauseForTests([](posix::ClaimPoint point, int, const std::string&) {
      if (point == posix::ClaimPoint::kClaimed) ::_exit(0);
    });
    move(AT_FDCWD, from, AT_FDCWD, to);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the move never claimed " << to;
}

}  // namespace kavrin::testing
