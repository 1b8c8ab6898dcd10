#pragma once
// Writing a whole file in one step: the bytes go to a temporary file in the
// target's folder, which then takes the target's place. A crash or a failure
// at any point leaves at the path either the old file or the new one, never
// part of one.

#include <string_view>

#include "platform/text.h"

namespace kavrin {

class AtomicFile {
 public:
  virtual ~AtomicFile() = default;

  // Creates or replaces the file at the path with exactly these bytes. False
  // when anything fails; the path then holds what it held before and no
  // temporary file is left behind. May be called from any thread.
  virtual bool write(TextView path, std::string_view bytes) = 0;
};

}  // namespace kavrin
