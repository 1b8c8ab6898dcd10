#pragma once
// The shell services on the Windows shell: known folders
// (SHGetKnownFolderPath), "open" (ShellExecuteExW with the default verb),
// "show in folder" (SHOpenFolderAndSelectItems, the folder itself when the
// entry is gone), and the recycle bin (win32_recycle_bin.h). Window thread.

#include "platform/shell_services.h"

namespace kavrin {

class Win32ShellServices : public ShellServices {
 public:
  std::optional<Text> specialFolder(SpecialFolder folder) override;
  void shellOpen(TextView path) override;
  void showInFileManager(TextView path) override;
  TrashOutcome moveToTrash(TextView path) override;
};

}  // namespace kavrin
