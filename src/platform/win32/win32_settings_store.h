#pragma once
// The settings store as a registry key under the current user,
// "Software\Kavrin" by default: texts are REG_SZ values, numbers REG_DWORD.
// The registry gives the rest of the contract itself: value names match
// without regard to case and keep the spelling of their first write, a
// value keeps its type, and values are listed in the order they were made.
// A text is read from REG_SZ or REG_EXPAND_SZ data that ends in its zero, a
// number from REG_DWORD of at most 4 bytes; anything else reads as missing.

#include <memory>

#include "platform/settings_store.h"

namespace kavrin {

class Win32SettingsStore : public SettingsStore {
 public:
  // subkey: below HKEY_CURRENT_USER.
  explicit Win32SettingsStore(Text subkey = u"Software\\Kavrin");

  std::unique_ptr<SettingsKey> openKey() override;
  std::unique_ptr<SettingsKey> createKey() override;
  bool removeKey() override;

 private:
  Text subkey_;
};

}  // namespace kavrin
