#pragma once
// Paths as texts: one module joins, splits and compares them so that no
// caller hard-codes the separator. A join never doubles a separator.
//
// One helper serves both platforms. What differs between them is a small
// table, `PathRules`, and every function takes the rules as its last
// parameter, defaulting to the build's own (`kNativePaths`). Callers write no
// platform test, and the tests run both tables on either platform.
//
// POSIX rules: "/" only; the one root "/"; names compared exactly.
// Windows rules: a join writes "\", and "/" is read as a separator too. The
// roots are the drive ("C:\"), the share ("\\server\share\") and their long
// forms ("\\?\C:\", "\\?\UNC\server\share\", "\\?\Volume{...}\"). A path
// with no such root is relative: "\dir" (the current drive's) and "C:dir"
// (drive C's current folder) too, so that such a text is read below a
// folder, never on another drive. Names compare without regard to case as
// NTFS does (each UTF-16 unit by its capital), and a long form names the same
// entry as its plain form. A file operation is handed the long form once a
// path is too long for the plain one (fileOperationPath), so no path is cut.
//
// Names that Windows reinterprets inside one component (":" of a stream, a
// trailing dot or space, a device name) are not the path's business: the
// volume rules refuse them with their own Result, and the Win32 services
// refuse them before any call.

#include <vector>

#include "platform/text.h"

namespace kavrin {

struct PathRules {
  char16_t separator;       // the one a join writes
  char16_t otherSeparator;  // read as a separator too (== separator when none)
  bool windowsRoots;        // drives, shares and long forms, as above
  bool ignoreCase;          // samePath and pathKey fold letter case
};

inline constexpr PathRules kPosixPaths{u'/', u'/', false, false};
inline constexpr PathRules kWindowsPaths{u'\\', u'/', true, true};

#ifdef _WIN32
inline constexpr const PathRules& kNativePaths = kWindowsPaths;
#else
inline constexpr const PathRules& kNativePaths = kPosixPaths;
#endif

inline constexpr char16_t kPathSeparator = kNativePaths.separator;

// The longest fully qualified path handed to a Windows file operation as it
// stands: folder creation stops at 248 units (room for an 8.3 name below
// MAX_PATH), so from there on the long form is used.
inline constexpr std::size_t kLongestPlainPath = 247;

inline bool isSeparator(char16_t c, const PathRules& rules = kNativePaths) {
  return c == rules.separator || c == rules.otherSeparator;
}

// Position of the last separator, or TextView::npos.
std::size_t lastSeparator(TextView path, const PathRules& rules = kNativePaths);

// The folder part up to and including the last separator ("" when none):
// the prefix a new name is appended to. A root is all folder.
Text folderPrefix(TextView path, const PathRules& rules = kNativePaths);
// The same part as a view into path, for callers that only look at it.
TextView folderView(TextView path, const PathRules& rules = kNativePaths);

// The part after the last separator (the whole text when none; "" for a
// root).
Text fileName(TextView path, const PathRules& rules = kNativePaths);
// The same part as a view into path.
TextView nameView(TextView path, const PathRules& rules = kNativePaths);

// folder + separator + name, with exactly one separator between them.
// An empty folder gives the name alone.
Text joinPath(TextView folder, TextView name, const PathRules& rules = kNativePaths);

// The components after the root, between separators, empty ones dropped:
// pathRoot(path) and these make up the path.
std::vector<Text> splitPath(TextView path, const PathRules& rules = kNativePaths);

// The root a path starts from as it is written ("/", "C:\", "\\srv\share\"),
// or "" for a relative path.
Text pathRoot(TextView path, const PathRules& rules = kNativePaths);

// The path without the separators at its end, its root kept whole ("/",
// "C:\\" stay as they are): two spellings of one folder become one text.
TextView withoutTrailingSeparators(TextView path, const PathRules& rules = kNativePaths);

// Whether two path texts name the same entry as far as texts can tell: exact
// comparison under the POSIX rules; under the Windows rules either separator,
// either form and any case.
bool samePath(TextView a, TextView b, const PathRules& rules = kNativePaths);

// A key with samePath(a, b) == (pathKey(a) == pathKey(b)), for hashing.
Text pathKey(TextView path, const PathRules& rules = kNativePaths);
// pathKey(path) appended to out, for tables that keep their keys in one buffer.
void appendPathKey(Text& out, TextView path, const PathRules& rules = kNativePaths);

// True when the text can be used as one path component: not empty, not "."
// or "..", and holding neither a separator nor a NUL.
bool isSingleComponent(TextView name, const PathRules& rules = kNativePaths);

// The text a file operation is given for path: under the Windows rules a
// fully qualified path longer than kLongestPlainPath in its long form, with
// "\" throughout and "." and ".." resolved as Windows resolves a plain path
// (the long form is taken literally); the path as it stands otherwise.
Text fileOperationPath(TextView path, const PathRules& rules = kNativePaths);

}  // namespace kavrin
