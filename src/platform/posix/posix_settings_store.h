#pragma once
// The settings store as one file, "$XDG_CONFIG_HOME/Kavrin/settings"; when
// XDG_CONFIG_HOME is unset, empty or not absolute, "$HOME/.config" stands
// for it. Without an absolute HOME either there is no store: no key opens
// and none can be created. The key exists while the file does.
//
// The file is UTF-8, one value a line, in the order of the values:
//
//   name TAB "text" TAB text LF
//   name TAB "number" TAB decimal 0..4294967295 LF
//
// In names and texts a backslash is written "\\", and every control
// character (tab and line ends among them) and every surrogate that is not
// half of a pair is written "\uXXXX" (four hex digits). So any text, lone
// surrogates from odd file names included, comes back unchanged.
//
// Reading never fails as a whole: a line that does not have this form
// (unknown type, bad escape, a number out of range, a line over 64 KiB, a
// repeated name) is left out, and a file that cannot be read gives a key
// without values. The key reads the file once, when it is opened; every
// write stores all its values again through an atomic replacement, so the
// file is always either the old one or the new one. The folders that
// createKey() makes are private to the user (0700).

#include <memory>

#include "platform/settings_store.h"

namespace kavrin {

class PosixSettingsStore : public SettingsStore {
 public:
  // Takes the location from the environment as it is now.
  PosixSettingsStore();

  // The settings file's path; empty when there is no store.
  const Text& filePath() const { return path_; }

  std::unique_ptr<SettingsKey> openKey() override;
  std::unique_ptr<SettingsKey> createKey() override;
  bool removeKey() override;

 private:
  Text path_;
};

}  // namespace kavrin
