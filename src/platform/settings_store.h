#pragma once
// The per-user store of the default settings: one key holding named values,
// each either a text or a 32-bit number. A value keeps the type it was
// written with, and a read asks for a type: reading a number that was stored
// as a text (or the other way round) fails just as reading a missing value
// does. The value with the empty name is the key's unnamed default value.
//
// Values stay in the order they were first written; writing a name again
// replaces its value and type in place. Names match without regard to the
// case of the ASCII letters, and a value keeps the spelling of its first
// write.
//
// Used from the window thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/text.h"

namespace kavrin {

// The longest text a read hands back, in UTF-16 units. Longer texts can be
// written, but reading them fails: the store's readers take 260 units with
// a terminating zero.
inline constexpr std::size_t kMaxStoredTextLength = 259;

// The key, open. Every write reaches the store before it returns, so the
// values already written stay when a later write fails.
class SettingsKey {
 public:
  virtual ~SettingsKey() = default;

  // False when the value could not be stored; the value is then as before.
  virtual bool writeText(TextView name, TextView value) = 0;
  virtual bool writeNumber(TextView name, std::uint32_t value) = 0;

  // Nothing when the value is missing, is not a text, or is longer than
  // kMaxStoredTextLength.
  virtual std::optional<Text> readText(TextView name) const = 0;
  // Nothing when the value is missing or is not a number.
  virtual std::optional<std::uint32_t> readNumber(TextView name) const = 0;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The key as it is now, or nullptr when there is none. A key that exists
  // but cannot be read opens with the values it could be read with, down to
  // none, so that the reads that count fail.
  virtual std::unique_ptr<SettingsKey> openKey() = 0;
  // The key, created empty when missing; nullptr when it cannot be created.
  virtual std::unique_ptr<SettingsKey> createKey() = 0;
  // Deletes the key with all its values. False when there was no key or it
  // could not be deleted.
  virtual bool removeKey() = 0;
};

}  // namespace kavrin
