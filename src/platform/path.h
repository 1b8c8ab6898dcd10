#pragma once
// Paths as texts: one module joins, splits and compares them so that no
// caller hard-codes the separator. A join never doubles a separator.

#include <vector>

#include "platform/text.h"

namespace kavrin {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// Position of the last separator, or TextView::npos.
std::size_t lastSeparator(TextView path);

// The folder part up to and including the last separator ("" when none):
// the prefix a new name is appended to.
Text folderPrefix(TextView path);
// The same part as a view into path, for callers that only look at it.
TextView folderView(TextView path);

// The part after the last separator (the whole text when none).
Text fileName(TextView path);
// The same part as a view into path.
TextView nameView(TextView path);

// folder + separator + name, with exactly one separator between them.
// An empty folder gives the name alone.
Text joinPath(TextView folder, TextView name);

// The components between separators, empty ones dropped.
std::vector<Text> splitPath(TextView path);

// The root a path starts from ("/" here), or "" for a relative path.
Text pathRoot(TextView path);

// Whether two path texts name the same entry as far as texts can tell. On
// Linux file names are case-sensitive, so this is exact comparison.
bool samePath(TextView a, TextView b);

// A key with samePath(a, b) == (pathKey(a) == pathKey(b)), for hashing.
Text pathKey(TextView path);
// pathKey(path) appended to out, for tables that keep their keys in one buffer.
void appendPathKey(Text& out, TextView path);

// True when the text can be used as one path component: not empty, not "."
// or "..", and holding neither the separator nor a NUL.
bool isSingleComponent(TextView name);

}  // namespace kavrin
