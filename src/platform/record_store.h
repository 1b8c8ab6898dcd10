#pragma once
// Where the operation records live: one file per operation in the user's
// state folder ($XDG_STATE_HOME/Kavrin/). The core encodes and decodes the
// records; this interface only keeps their bytes.
//
// A record is "open" from its creation until it is sealed at the end of its
// operation. The process writing an open record holds it, so another
// process can tell a record whose writer is alive from one whose writer
// died (a crash, a kill, a power loss): only the latter needs recovery.
// Several copies of the program may run at once.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace kavrin {

// One record file, open for appending.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Appends all the bytes; false when they could not all be written (what
  // was written of them is then a torn end, which the reader recognises).
  virtual bool append(std::string_view bytes) = 0;
  // The appended bytes are on the disk when this answers true.
  virtual bool sync() = 0;
  // Drops every byte from size on: a torn end, cut away before an append so
  // that what is appended follows whole frames.
  virtual bool cutTo(std::size_t size) = 0;
  // Marks the record ended (and no longer held), on the disk.
  virtual bool seal() = 0;
  // Deletes a record this file created and never sealed: its plan could not
  // be written whole, so nothing was done from it and nothing may be
  // recovered from it. False when it could not be deleted.
  virtual bool discard() = 0;
};

// A record held for one recovery; let go when destroyed.
class RecordHold {
 public:
  virtual ~RecordHold() = default;
};

struct RecordName {
  Text id;
  bool open = false;  // not sealed: still written, or interrupted
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // The folder, for messages.
  virtual Text folder() const = 0;
  // A new open record, held by this process until the file is sealed or
  // destroyed. On failure nothing, with a message that says where and why.
  virtual std::unique_ptr<RecordFile> create(TextView id, Text& error) = 0;
  // An existing record (open or sealed) to append to, taken over from a
  // writer that is gone; nothing when it is held by a live process or cannot
  // be opened (error says why).
  virtual std::unique_ptr<RecordFile> reopen(TextView id, Text& error) = 0;
  // Every record, newest first (ids sort by time).
  virtual std::vector<RecordName> list() const = 0;
  // The whole record, or nothing when it cannot be read.
  virtual std::optional<std::string> read(TextView id) const = 0;
  // Whether a live process holds the record (its operation still runs).
  virtual bool held(TextView id) const = 0;
  // Holds the record for one recovery, so that no other recovery (in this
  // process or another) acts on it at the same time. Nothing when it is
  // held already: holder then names the process that holds it ("process
  // 4242 (kavrin-cli)"), or says why the hold could not be taken.
  virtual std::unique_ptr<RecordHold> hold(TextView id, Text& holder) = 0;
  // Deletes a sealed record (pruning the history). An open record is never
  // deleted: it is running or waits for recovery. False when nothing was
  // deleted.
  virtual bool remove(TextView id) = 0;
};

}  // namespace kavrin
