#pragma once
// What the desktop gives besides files: the user's special folders, opening
// an entry with its default program, showing an entry in the file manager,
// and the trash. The Qt front end implements it (src/platform/qt/).
//
// Threads: window thread only. None of these calls may block the window for
// long: showing in the file manager returns at once and falls back to
// opening the folder on its own when no file manager answers.

#include <optional>

#include "platform/text.h"

namespace kavrin {

enum class SpecialFolder { Desktop, Documents, Profile, Pictures };

// What became of an entry sent to the trash: when it did not go, the
// desktop's reason in words the user can act on ("no trash can be made on
// this volume").
struct TrashOutcome {
  bool trashed = false;
  Text reason;
};

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // The folder's path, never creating it; nothing when the desktop does not
  // name one.
  virtual std::optional<Text> specialFolder(SpecialFolder folder) = 0;
  // Opens a file or folder with the desktop's default program.
  virtual void shellOpen(TextView path) = 0;
  // Opens the file manager with the entry selected (or the folder shown).
  virtual void showInFileManager(TextView path) = 0;
  // Moves one entry (a link as the link itself) to the trash of its volume;
  // trashed only when it really went there. Nothing is ever deleted outright.
  virtual TrashOutcome moveToTrash(TextView path) = 0;
};

}  // namespace kavrin
