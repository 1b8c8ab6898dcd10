#pragma once
// Writing a whole file in one step: the bytes go to a temporary file in the
// target's folder, which then takes the target's place. A crash or a failure
// at any point leaves at the path either the old file or the new one, never
// part of one.

#include <memory>
#include <string_view>

#include "platform/text.h"

namespace kavrin {

class AtomicFile {
 public:
  // A new file being written piece by piece, so that a large file never has
  // to be held whole in memory. Nothing is seen at the path before commit();
  // a stream dropped without it removes its temporary file.
  class Stream {
   public:
    virtual ~Stream() = default;
    // Adds the bytes to the end. After a failure every further call fails
    // and does nothing, so a caller may check only commit()'s answer.
    virtual bool append(std::string_view bytes) = 0;
    // Puts the file in the path's place. False when this or any append
    // failed; the path then holds what it held before. Call it once.
    virtual bool commit() = 0;
  };

  virtual ~AtomicFile() = default;

  // A stream to the file at the path, or nothing when no temporary file can
  // be made there. May be called from any thread; a stream belongs to one.
  virtual std::unique_ptr<Stream> begin(TextView path) = 0;

  // Creates or replaces the file at the path with exactly these bytes. False
  // when anything fails; the path then holds what it held before and no
  // temporary file is left behind. May be called from any thread.
  virtual bool write(TextView path, std::string_view bytes) {
    const std::unique_ptr<Stream> stream = begin(path);
    return stream && stream->append(bytes) && stream->commit();
  }
};

}  // namespace kavrin
