#pragma once
// The operation records as files in "%LOCALAPPDATA%\Kavrin\" (the known
// folder LocalAppData), in the same format and under the same names as on
// Linux: "<id>.open" while open, "<id>.kvr" once sealed. Ids are 1 to 200
// ASCII letters, digits, '-' and '.', not beginning with '.'.
//
// The writer holds its record through the handle it writes with, opened
// with read sharing only: readers (who share everything) read it at any
// time, but nobody else can open it for writing, rename or delete it while
// the writer lives. The handle dies with its process (a crash or a kill
// included), which is what tells an interrupted record from one still being
// written. A new record is made under its own name with CREATE_NEW, held
// from the moment it exists; sealing renames it through the same handle.
//
// A recovery holds a record through "<id>.recovery" beside it: made or
// opened for writing with read sharing only and deleted when its handle
// closes (FILE_FLAG_DELETE_ON_CLOSE, so a crash removes it too). The holder
// writes its process id and program name into it, so that a second
// recovery can say who holds it.

#include "platform/record_store.h"

namespace kavrin {

class Win32RecordStore : public RecordStore {
 public:
  // The known folder as it is now.
  Win32RecordStore();
  // The records in this folder.
  explicit Win32RecordStore(Text folder);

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
