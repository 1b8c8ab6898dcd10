/*
 * Keeps the settings as values of one registry key below the current user. Win32SettingsStore
 * opens, creates or deletes that key; each open hands back a RegistryKey that owns the key handle,
 * closes it when destroyed, and carries all reading and writing of values.
 */
#include "platform/win32/win32_settings_store.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace kavrin {
namespace {

using win32::wide;

// Read access with the rights to set values and make subkeys (0x2001F),
// for every open.
constexpr REGSAM kAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// Owns one open key; copying is deleted so that the handle is closed exactly once.
class RegistryKey : public SettingsKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() override { ::RegCloseKey(key_); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool writeText(TextView name, TextView value) override {
    std::wstring data = wide(value);
    // The size counts the terminating zero too: "ab" is 3 units, so 6 bytes.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key_, wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                            bytes) == ERROR_SUCCESS;
  }

  bool writeNumber(TextView name, std::uint32_t value) override {
    const DWORD data = value;
    return ::RegSetValueExW(key_, wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                            sizeof data) == ERROR_SUCCESS;
  }

  // A string (REG_SZ or REG_EXPAND_SZ) of whole characters that ends in
  // its zero, at most kMaxStoredTextLength characters before it: what the
  // store's readers take.
  std::optional<Text> readText(TextView name) const override {
    wchar_t data[kMaxStoredTextLength + 1] = {};
    DWORD type = 0;
    DWORD bytes = sizeof data;
    // A value too long for the buffer makes the query fail, so it reads as missing; an odd byte
    // count, which would split a character, is refused too.
    if (::RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || bytes % sizeof(wchar_t) != 0 || bytes == 0)
      return std::nullopt;
    const std::size_t units = bytes / sizeof(wchar_t);
    // For "ab" stored with its zero: 6 bytes, 3 units, data[2] is zero, and the text is the first
    // 2 units.
    if (data[units - 1] != L'\0') return std::nullopt;
    return win32::fromWide(std::wstring_view(data, units - 1));
  }

  std::optional<std::uint32_t> readNumber(TextView name) const override {
    DWORD data = 0;
    DWORD type = 0;
    // REG_DWORD data longer than 4 bytes makes the query fail and reads as missing.
    DWORD bytes = sizeof data;
    if (::RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      return std::nullopt;
    return data;
  }

 private:
  HKEY key_;
};

}  // namespace

Win32SettingsStore::Win32SettingsStore(Text subkey) : subkey_(std::move(subkey)) {}

std::unique_ptr<SettingsKey> Win32SettingsStore::openKey() {
  HKEY key = nullptr;
  const std::wstring path = wide(subkey_);
  // Opens only an existing key; nullptr when it is missing or cannot be opened with these rights.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, kAccess, &key) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<RegistryKey>(key);
}

std::unique_ptr<SettingsKey> Win32SettingsStore::createKey() {
  HKEY key = nullptr;
  // Opens the key, creating it and any missing keys above it first.
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, wide(subkey_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<RegistryKey>(key);
}

bool Win32SettingsStore::removeKey() {
  const std::wstring path = wide(subkey_);
  HKEY key = nullptr;
  // The open only tests that the key exists and is reachable, so a missing key answers false; the
  // tree delete then removes the key with all its subkeys and values.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, kAccess, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace kavrin
