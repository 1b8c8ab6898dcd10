#pragma once
// Names that Windows would take for something else than a plain name: a
// ":" opens a stream, a trailing dot or space is dropped, "CON.txt" is the
// console, "*" and "?" are patterns. A file call is never handed such a
// name as the entry it makes, so nothing lands under a name other than
// the one asked for. (The test pass refuses them before with the volume
// rule's Result; this is the services' own guard.)

#include <optional>
#include <vector>

#include "platform/text.h"

namespace kavrin::win32 {

bool isPlainName(TextView name);

// "a\b/c" as its components (either separator); nothing when one is empty,
// "." or "..", so that a relative path never climbs out of its base.
std::optional<std::vector<Text>> relativeComponents(TextView relative);

}  // namespace kavrin::win32
