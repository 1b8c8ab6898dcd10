#include "platform/win32/win32_settings_store.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace kavrin {
namespace {

using win32::wide;

class RegistryKey : public SettingsKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() override { ::RegCloseKey(key_); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool writeText(TextView name, TextView value) override {
    std::wstring data = wide(value);
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key_, wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                            bytes) == ERROR_SUCCESS;
  }

  bool writeNumber(TextView name, std::uint32_t value) override {
    const DWORD data = value;
    return ::RegSetValueExW(key_, wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                            sizeof data) == ERROR_SUCCESS;
  }

  // The store's readers take kMaxStoredTextLength units and the
  // terminating zero: anything longer fails, as it does there.
  std::optional<Text> readText(TextView name) const override {
    wchar_t data[kMaxStoredTextLength + 2] = {};
    DWORD type = 0;
    DWORD bytes = sizeof data - sizeof(wchar_t);
    if (::RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
      return std::nullopt;
    std::size_t units = bytes / sizeof(wchar_t);
    if (units > 0 && data[units - 1] == L'\0') --units;  // stored with its zero, as it should be
    if (units > kMaxStoredTextLength) return std::nullopt;
    return win32::fromWide(std::wstring_view(data, units));
  }

  std::optional<std::uint32_t> readNumber(TextView name) const override {
    DWORD data = 0;
    DWORD type = 0;
    DWORD bytes = sizeof data;
    if (::RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof data)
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
  // A key that cannot be written is still read: its writes then fail.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS &&
      ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<RegistryKey>(key);
}

std::unique_ptr<SettingsKey> Win32SettingsStore::createKey() {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, wide(subkey_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<RegistryKey>(key);
}

bool Win32SettingsStore::removeKey() {
  const std::wstring path = wide(subkey_);
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE | DELETE, &key) != ERROR_SUCCESS)
    return false;
  const LONG cleared = ::RegDeleteTreeW(key, nullptr);
  ::RegCloseKey(key);
  return cleared == ERROR_SUCCESS && ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace kavrin
