#pragma once
// How kavrin-cli ends, and how it refuses bad input.

#include "platform/text.h"

namespace kavrin::cli {

enum ExitStatus : int {
  kExitDone = 0,        // every row done (or, for preview, every row passed its test)
  kExitRowsFailed = 1,  // some rows failed or were not done; they are listed
  kExitBadInput = 2,    // nothing was changed; one line says what was wrong
  // Stopped by a signal between two steps: 128 and the signal's number, as a
  // shell reports a program the signal ended (130 for Ctrl+C).
  kExitSignalBase = 128,
};

// Thrown before anything is changed: one line naming what was wrong.
struct BadInput {
  Text message;
};

}  // namespace kavrin::cli
