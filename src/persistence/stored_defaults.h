#pragma once
// The user's default settings in the settings store: which values the key
// holds, in which order and of which type, the factory values, and the rules
// by which a read of the key counts as complete.
//
// A read that is not complete is to be thrown away by the caller as a whole;
// a store that cannot be written keeps whatever values did reach it.
//
// Window thread only, as the store is.

#include <cstdint>

#include "persistence/window_settings.h"
#include "platform/settings_store.h"
#include "platform/text.h"

namespace kavrin {

// Written as "Version" with every store, for whoever reads the key later.
inline constexpr std::uint32_t kStoredSettingsVersion = 0x2300000;

// The store keeps the window's settings, nothing more.
using StoredSettings = WindowSettings;

// Everything but the two paths back to its factory value.
void resetToFactory(StoredSettings& values);

// Creates the key when missing and writes every value; a failed write does
// not stop the ones after it. False when the key could not be made or any
// write failed.
bool writeStoredSettings(SettingsStore& store, const StoredSettings& values);

// Reads the key over values. A text that cannot be read becomes empty; a
// number that cannot be read keeps its value. True when every value that
// counts was read: all but Destination and Suffix, which may be missing.
bool readStoredSettings(const SettingsKey& key, StoredSettings& values);

}  // namespace kavrin
