/*
 * Maps the stored settings to named values of a settings key. writeStoredSettings creates the key
 * and writeStoredSettings and readStoredSettings pass every field through a Writer or Reader. Each
 * of these counts its failures and goes on, so one answer covers all values. Numbers are stored as
 * unsigned 32-bit values and read back as the same bits, signed. The step keeps only 16 bits in
 * both directions.
 */
#include "persistence/stored_defaults.h"

#include <memory>
#include <optional>

namespace kavrin {
namespace {

// The step box's position keeps only its low 16 bits, read with their sign.
std::int32_t stepPosition(std::uint32_t stored) {
  // Example: a stored 0x0000FFFF keeps 0xFFFF, which reads as -1; the upper 16 bits are ignored.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(stored & 0xFFFFu));
}

// Narrows to 16 bits, then sign-extends: -1 is stored as 0xFFFFFFFF, and stepPosition turns that
// back into -1.
std::uint32_t widenedStep(std::int32_t step) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(step)));
}

// Counts the reads that fail; texts go empty on failure, numbers stay.
class Reader {
 public:
  explicit Reader(const SettingsKey& key) : key_(key) {}

  // With counts false, a missing value still empties the text but does not make the read
  // incomplete.
  void text(TextView name, Text& into, bool counts = true) {
    std::optional<Text> value = key_.readText(name);
    into = value ? std::move(*value) : Text();
    if (!value && counts) ++failures_;
  }
  // The unsigned value is taken as its signed bit pattern, so 0xFFFFFFFF reads as -1.
  void number(TextView name, std::int32_t& into) {
    if (const std::optional<std::uint32_t> value = key_.readNumber(name))
      into = static_cast<std::int32_t>(*value);
    else
      ++failures_;
  }
  void step(std::int32_t& into) {
    if (const std::optional<std::uint32_t> value = key_.readNumber(u"Step"))
      into = stepPosition(*value);
    else
      ++failures_;
  }
  bool complete() const { return failures_ == 0; }

 private:
  const SettingsKey& key_;
  int failures_ = 0;
};

// Counts the writes that fail and goes on with the next.
class Writer {
 public:
  explicit Writer(SettingsKey& key) : key_(key) {}

  void text(TextView name, TextView value) {
    if (!key_.writeText(name, value)) ++failures_;
  }
  void number(TextView name, std::uint32_t value) {
    if (!key_.writeNumber(name, value)) ++failures_;
  }
  // Stores the signed value's bit pattern, which the Reader's number turns back into the same
  // value.
  void number(TextView name, std::int32_t value) { number(name, static_cast<std::uint32_t>(value)); }
  bool complete() const { return failures_ == 0; }

 private:
  SettingsKey& key_;
  int failures_ = 0;
};

}  // namespace

void resetToFactory(StoredSettings& values) {
  // A default-constructed StoredSettings supplies the factory values; only the two paths move over
  // from values.
  StoredSettings factory;
  factory.DefaultPath = std::move(values.DefaultPath);
  factory.CurrentPath = std::move(values.CurrentPath);
  values = std::move(factory);
}

bool writeStoredSettings(SettingsStore& store, const StoredSettings& values) {
  const std::unique_ptr<SettingsKey> key = store.createKey();
  // If the key cannot be made or its unnamed value cannot be written, nothing else is written.
  if (key == nullptr || !key->writeText(u"", u"(Default)")) return false;
  const NamingSettings& naming = values.naming;
  Writer write(*key);
  write.text(u"DefaultPath", values.DefaultPath);
  write.text(u"CurrentPath", values.CurrentPath);
  write.text(u"Destination", values.Destination);
  write.text(u"Format", naming.Format);
  write.text(u"Suffix", naming.Suffix);
  write.number(u"ChangeDestination", values.ChangeDestination);
  write.number(u"ShowHidenFiles", values.ShowHidenFiles);
  write.number(u"ShowSystemFiles", values.ShowSystemFiles);
  write.number(u"AlwaysOnTop", values.AlwaysOnTop);
  write.number(u"Duplicate", values.Duplicate);
  write.number(u"Type", naming.Type);
  write.number(u"AutomaticDigit", naming.AutomaticDigit);
  write.number(u"Numeric", naming.Numeric);
  write.text(u"StartFrom", naming.StartFrom);
  write.number(u"Step", widenedStep(naming.Step));
  write.number(u"Version", kStoredSettingsVersion);
  return write.complete();
}

bool readStoredSettings(const SettingsKey& key, StoredSettings& values) {
  NamingSettings& naming = values.naming;
  Reader read(key);
  read.text(u"DefaultPath", values.DefaultPath);
  read.text(u"CurrentPath", values.CurrentPath);
  read.text(u"Destination", values.Destination, false);
  read.text(u"Format", naming.Format);
  read.text(u"Suffix", naming.Suffix, false);
  read.number(u"ChangeDestination", values.ChangeDestination);
  read.number(u"ShowHidenFiles", values.ShowHidenFiles);
  read.number(u"ShowSystemFiles", values.ShowSystemFiles);
  read.number(u"AlwaysOnTop", values.AlwaysOnTop);
  read.number(u"Duplicate", values.Duplicate);
  read.number(u"Type", naming.Type);
  read.number(u"AutomaticDigit", naming.AutomaticDigit);
  read.number(u"Numeric", naming.Numeric);
  read.text(u"StartFrom", naming.StartFrom);
  // The "Step" value goes through stepPosition, so only its low 16 bits count.
  read.step(naming.Step);
  return read.complete();
}

}  // namespace kavrin
