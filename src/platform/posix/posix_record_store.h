#pragma once
// The operation records as files in "$XDG_STATE_HOME/Kavrin/"; when
// XDG_STATE_HOME is unset, empty or not absolute, "$HOME/.local/state"
// stands for it. Without an absolute HOME either there is no folder and no
// record can be created. The folder and its missing parents are made
// private to the user (0700) by the first create(); records are 0600.
//
// An open record is "<id>.open", a sealed one "<id>.kvr". Ids are the
// caller's: 1 to 200 ASCII letters, digits, '-' and '.', not beginning with
// '.'; any other id is refused, so none can name a path outside the folder.
//
// The writer holds an exclusive flock on its record file as long as it
// keeps it open; held() tries that lock on a file description of its own
// and gives it back at once. A lock dies with its process (a crash or a
// SIGKILL included), which is what tells an interrupted record from one
// still being written. A new record is made and locked under a temporary
// name and only then renamed to "<id>.open", so no other process ever
// finds it unheld.
//
// A recovery holds a record through "<id>.recovery" beside it: a file
// locked (flock) by the recovering process, which writes its process id
// and program name into it, so that a second recovery can say who holds it.
// The file is removed when the hold ends; one left by a crash is unlocked
// and taken over.

#include "platform/record_store.h"

namespace kavrin {

class PosixRecordStore : public RecordStore {
 public:
  // Takes the folder from the environment as it is now.
  PosixRecordStore();
  // The records in this folder.
  explicit PosixRecordStore(Text folder);

  Text folder() const override { return folder_; }
  std::unique_ptr<RecordFile> create(TextView id, Text& error) override;
  std::unique_ptr<RecordFile> reopen(TextView id, Text& error) override;
  std::vector<RecordName> list() const override;
  std::optional<std::string> read(TextView id) const override;
  bool held(TextView id) const override;
  bool remove(TextView id) override;
  std::unique_ptr<RecordHold> hold(TextView id, Text& holder) override;

 private:
  Text folder_;
};

}  // namespace kavrin
