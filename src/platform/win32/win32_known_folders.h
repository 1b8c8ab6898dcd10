#pragma once
// The user's known folders (SHGetKnownFolderPath), never created.

#include <optional>

#include "platform/text.h"

namespace kavrin::win32 {

enum class KnownFolder { LocalAppData, Desktop, Documents, Profile, Pictures };

std::optional<Text> knownFolder(KnownFolder folder);

// The folder and every missing folder above it made; false when that fails.
bool makeFolders(TextView path);

}  // namespace kavrin::win32
