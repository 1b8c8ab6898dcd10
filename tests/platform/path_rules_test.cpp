// Both platforms' path rules, run on either platform through the rules
// parameter; text_path_test.cpp holds the native Linux cases.
#include <gtest/gtest.h>

#include <vector>

#include "platform/path.h"
#include "platform/text.h"

namespace kavrin {
namespace {

// Windows roots and separators with names compared exactly, as the last SameEntryAndItsKey cases
// show: C:\A and C:\a differ, while a long form and its plain form still match.
constexpr PathRules kWindowsExactCase{u'\\', u'/', true, false};

// Labels each failing case; rules without Windows roots are named posix whatever their case
// setting, so a new rules value with other settings needs a name of its own here.
const char* rulesName(const PathRules& rules) {
  if (!rules.windowsRoots) return "posix";
  return rules.ignoreCase ? "windows" : "windows-exact-case";
}

// Folders nested until the path is longer than the plain form allows.
Text longTail(std::size_t atLeast, char16_t separator) {
  // Both separators give the same digits, since each piece's number comes from the tail's length
  // and the lengths match, so a slash tail and a backslash tail differ only in their separators;
  // FileOperationsGetTheLongFormOncePlainIsTooLong relies on that.
  Text tail;
  while (tail.size() < atLeast) tail.append(u"folder-").append(fromInt(static_cast<int>(tail.size()))).push_back(separator);
  // The path ends in a name, not a separator, so the long form has no trailing separator to keep.
  tail.append(u"name.txt");
  return tail;
}

// pathRoot gives the prefix that anchors a path, or nothing: drive-relative (C:, C:x),
// current-drive (\x), device-namespace and incomplete share paths count as having no root. A share
// root carries its separator only when the path did, and POSIX takes only a leading slash, folding
// // into /.
TEST(PathRules, RootsOfEachForm) {
  struct Case { const PathRules& rules; const char16_t* path; const char16_t* root; };
  const Case cases[] = {
      {kPosixPaths, u"/home/u", u"/"},
      {kPosixPaths, u"//home", u"/"},
      {kPosixPaths, u"home", u""},
      {kPosixPaths, u"C:\\x", u""},
      {kPosixPaths, u"\\\\srv\\share\\x", u""},
      {kWindowsPaths, u"C:\\x", u"C:\\"},
      {kWindowsPaths, u"c:/x", u"c:/"},
      {kWindowsPaths, u"C:\\", u"C:\\"},
      {kWindowsPaths, u"C:", u""},         // the drive's current folder
      {kWindowsPaths, u"C:x", u""},
      {kWindowsPaths, u"1:\\x", u""},
      {kWindowsPaths, u"\\x", u""},        // the current drive's
      {kWindowsPaths, u"/home/u", u""},    // a Linux path read on Windows
      {kWindowsPaths, u"\\\\srv\\share\\x", u"\\\\srv\\share\\"},
      {kWindowsPaths, u"\\\\srv\\share", u"\\\\srv\\share"},
      {kWindowsPaths, u"//srv/share/x", u"//srv/share/"},
      {kWindowsPaths, u"\\\\srv", u""},
      {kWindowsPaths, u"\\\\srv\\", u""},
      {kWindowsPaths, u"\\\\srv\\\\share", u""},
      {kWindowsPaths, u"\\\\.\\C:\\x", u""},  // the device namespace
      {kWindowsPaths, u"\\\\?\\C:\\x", u"\\\\?\\C:\\"},
      {kWindowsPaths, u"\\\\?\\UNC\\srv\\share\\x", u"\\\\?\\UNC\\srv\\share\\"},
      {kWindowsPaths, u"\\\\?\\unc\\srv\\share", u"\\\\?\\unc\\srv\\share"},
      {kWindowsPaths, u"\\\\?\\Volume{4c1b}\\x", u"\\\\?\\Volume{4c1b}\\"},
      {kWindowsPaths, u"\\\\?\\", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(pathRoot(c.path, c.rules), c.root) << rulesName(c.rules) << " " << toUtf8(c.path);
}

TEST(PathRules, TrailingSeparatorsGoButNeverIntoTheRoot) {
  struct Case { const PathRules& rules; const char16_t* path; const char16_t* trimmed; };
  const Case cases[] = {
      {kPosixPaths, u"/home/u//", u"/home/u"},
      {kPosixPaths, u"/", u"/"},
      {kPosixPaths, u"//", u"/"},
      {kPosixPaths, u"a/", u"a"},
      {kPosixPaths, u"a\\", u"a\\"},
      {kWindowsPaths, u"C:\\", u"C:\\"},
      {kWindowsPaths, u"C:/", u"C:/"},
      {kWindowsPaths, u"C:\\a\\/", u"C:\\a"},
      {kWindowsPaths, u"\\\\srv\\share\\", u"\\\\srv\\share\\"},
      {kWindowsPaths, u"\\\\srv\\share\\x\\", u"\\\\srv\\share\\x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(withoutTrailingSeparators(c.path, c.rules), TextView(c.trimmed)) << rulesName(c.rules) << " " << toUtf8(c.path);
}

// folderView keeps the root and every separator up to the name, doubled ones included. splitPath
// gives only the parts after the root, with no empty parts from doubled separators, and a bare
// root splits to nothing.
TEST(PathRules, SplitsAfterTheRoot) {
  struct Case {
    const PathRules& rules;
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
    std::vector<Text> parts;
  };
  const Case cases[] = {
      {kPosixPaths, u"/home/u/a.txt", u"/home/u/", u"a.txt", {u"home", u"u", u"a.txt"}},
      {kPosixPaths, u"/", u"/", u"", {}},
      {kPosixPaths, u"a\\b", u"", u"a\\b", {u"a\\b"}},
      {kWindowsPaths, u"C:\\a\\b.txt", u"C:\\a\\", u"b.txt", {u"a", u"b.txt"}},
      {kWindowsPaths, u"C:/a/b", u"C:/a/", u"b", {u"a", u"b"}},
      {kWindowsPaths, u"C:\\a/b\\\\c", u"C:\\a/b\\\\", u"c", {u"a", u"b", u"c"}},
      {kWindowsPaths, u"C:\\", u"C:\\", u"", {}},
      {kWindowsPaths, u"\\\\srv\\share", u"\\\\srv\\share", u"", {}},
      {kWindowsPaths, u"\\\\srv\\share\\x", u"\\\\srv\\share\\", u"x", {u"x"}},
      {kWindowsPaths, u"\\\\?\\UNC\\srv\\share\\x\\y", u"\\\\?\\UNC\\srv\\share\\x\\", u"y", {u"x", u"y"}},
      {kWindowsPaths, u"\\\\?\\C:\\x", u"\\\\?\\C:\\", u"x", {u"x"}},
      {kWindowsPaths, u"a\\b/c", u"a\\b/", u"c", {u"a", u"b", u"c"}},
      {kWindowsPaths, u"a", u"", u"a", {u"a"}},
  };
  for (const Case& c : cases) {
    // One trace names the case for all three expectations below.
    SCOPED_TRACE(std::string(rulesName(c.rules)) + " " + toUtf8(c.path));
    EXPECT_EQ(folderView(c.path, c.rules), c.folder);
    EXPECT_EQ(nameView(c.path, c.rules), c.name);
    EXPECT_EQ(splitPath(c.path, c.rules), c.parts);
  }
}

// When the folder already ends in a separator that one is kept (C:/x/ and /a give C:/x/a);
// otherwise the rules' own separator is written. Separators leading the name are dropped, and a
// bare drive C: becomes C:\a rather than drive-relative C:a.
TEST(PathRules, JoinWritesTheRulesSeparatorOnce) {
  struct Case { const PathRules& rules; const char16_t* folder; const char16_t* name; const char16_t* joined; };
  const Case cases[] = {
      {kPosixPaths, u"/tmp", u"\\a", u"/tmp/\\a"},
      {kWindowsPaths, u"C:\\", u"a", u"C:\\a"},
      {kWindowsPaths, u"C:", u"a", u"C:\\a"},
      {kWindowsPaths, u"C:\\x", u"a", u"C:\\x\\a"},
      {kWindowsPaths, u"C:/x/", u"/a", u"C:/x/a"},
      {kWindowsPaths, u"C:\\x", u"\\/a", u"C:\\x\\a"},
      {kWindowsPaths, u"\\\\srv\\share", u"a", u"\\\\srv\\share\\a"},
      {kWindowsPaths, u"", u"\\a", u"\\a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joinPath(c.folder, c.name, c.rules), c.joined) << rulesName(c.rules) << " " << toUtf8(c.joined);
}

TEST(PathRules, SameEntryAndItsKey) {
  struct Case { const PathRules& rules; const char16_t* a; const char16_t* b; bool same; };
  const Case cases[] = {
      {kPosixPaths, u"/a/B", u"/a/b", false},
      {kPosixPaths, u"/a\\b", u"/a/b", false},
      {kPosixPaths, u"/a/", u"/a", false},
      {kWindowsPaths, u"C:\\A\\b", u"c:/a/B", true},
      {kWindowsPaths, u"C:\\a", u"C:\\a\\", false},
      {kWindowsPaths, u"C:\\a", u"D:\\a", false},
      {kWindowsPaths, u"\\\\?\\C:\\a", u"c:\\A", true},
      {kWindowsPaths, u"\\\\?\\UNC\\srv\\share\\a", u"\\\\SRV\\share\\a", true},
      {kWindowsPaths, u"\\\\?\\unc\\srv\\x", u"//srv/x", true},
      {kWindowsPaths, u"\\\\?\\Volume{4c1b}\\x", u"\\\\?\\volume{4C1B}\\X", true},
      {kWindowsPaths, u"C:\\\u00e9t\u00e9", u"C:\\\u00c9T\u00c9", true},
      {kWindowsPaths, u"\u0444\u0430\u0439\u043b", u"\u0424\u0410\u0419\u041b", true},  // Cyrillic
      {kWindowsPaths, u"\u01c4", u"\u01c6", true},     // the digraph's capital and small
      {kWindowsPaths, u"\u01c5", u"\u01c4", true},     // and its title case
      {kWindowsPaths, u"stra\u00dfe", u"STRASSE", false},  // one unit is never two
      {kWindowsPaths, u"\u0130", u"i", false},          // capital I with dot is its own
      {kWindowsPaths, u"\u212a", u"k", false},          // the Kelvin sign too
      {kWindowsPaths, u"\U00010400", u"\U00010428", false},  // NTFS folds no pair
      {kWindowsPaths, u"a\xDCFF", u"A\xDCFF", true},   // a byte that was not UTF-8
      {kWindowsExactCase, u"C:\\A", u"C:\\a", false},
      {kWindowsExactCase, u"C:\\a/b", u"\\\\?\\C:\\a\\b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rulesName(c.rules)) + " " + toUtf8(c.a) + " | " + toUtf8(c.b));
    // Checked both ways round, since samePath must not depend on argument order.
    EXPECT_EQ(samePath(c.a, c.b, c.rules), c.same);
    EXPECT_EQ(samePath(c.b, c.a, c.rules), c.same);
    // Equal keys must mean exactly what samePath means, so keys can stand for paths in maps.
    EXPECT_EQ(pathKey(c.a, c.rules) == pathKey(c.b, c.rules), c.same);
    // Starting from text already in the buffer shows that appendPathKey appends the same key and
    // leaves what was there.
    Text buffer = u"kept";
    appendPathKey(buffer, c.a, c.rules);
    EXPECT_EQ(buffer, u"kept" + pathKey(c.a, c.rules));
  }
}

// Windows refuses either separator and ..; POSIX refuses only /, so a\b is one name there.
TEST(PathRules, SingleComponentRefusesEitherSeparator) {
  struct Case { const PathRules& rules; const char16_t* name; bool single; };
  const Case cases[] = {
      {kPosixPaths, u"a\\b", true},     {kPosixPaths, u"a/b", false},
      {kWindowsPaths, u"a\\b", false},  {kWindowsPaths, u"a/b", false},
      {kWindowsPaths, u"\\", false},    {kWindowsPaths, u"..", false},
      // Streams, trailing dots and devices are the volume rules' to refuse,
      // with their own Result.
      {kWindowsPaths, u"a:b", true},    {kWindowsPaths, u"...", true},
      {kWindowsPaths, u"CON", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isSingleComponent(c.name, c.rules), c.single) << rulesName(c.rules) << " " << toUtf8(c.name);
}

TEST(PathRules, FileOperationsGetTheLongFormOncePlainIsTooLong) {
  const Text tail = longTail(300, u'\\');
  const Text slashTail = longTail(300, u'/');
  const Text fits(kLongestPlainPath - 3, u'x');
  struct Case { const PathRules& rules; Text path; Text given; };
  const Case cases[] = {
      {kWindowsPaths, u"C:\\a\\b", u"C:\\a\\b"},
      {kWindowsPaths, u"C:\\" + fits, u"C:\\" + fits},
      {kWindowsPaths, u"C:\\" + fits + u"y", u"\\\\?\\C:\\" + fits + u"y"},
      {kWindowsPaths, u"C:/" + slashTail, u"\\\\?\\C:\\" + tail},
      {kWindowsPaths, u"\\\\srv\\share\\" + tail, u"\\\\?\\UNC\\srv\\share\\" + tail},
      {kWindowsPaths, u"//srv/share/" + slashTail, u"\\\\?\\UNC\\srv\\share\\" + tail},
      {kWindowsPaths, u"C:\\" + tail + u"\\x\\..\\.\\y", u"\\\\?\\C:\\" + tail + u"\\y"},
      {kWindowsPaths, u"C:\\..\\..\\" + tail, u"\\\\?\\C:\\" + tail},
      {kWindowsPaths, u"C:\\" + tail + u"\\\\", u"\\\\?\\C:\\" + tail + u"\\"},
      {kWindowsPaths, u"\\\\?\\C:\\" + tail + u"\\..", u"\\\\?\\C:\\" + tail + u"\\.."},  // taken literally
      {kWindowsPaths, tail, tail},                          // relative: left to the caller
      {kWindowsPaths, u"\\" + tail, u"\\" + tail},
      {kPosixPaths, u"/" + slashTail, u"/" + slashTail},
  };
  for (const Case& c : cases) {
    // Only the first 40 units are printed, with the length, since these paths run to hundreds of
    // units.
    SCOPED_TRACE(std::string(rulesName(c.rules)) + " " + toUtf8(c.path.substr(0, 40)) + "… (" +
                 std::to_string(c.path.size()) + " units)");
    EXPECT_EQ(fileOperationPath(c.path, c.rules), c.given);
  }
}

// The rules a call gets without naming any are this build's own.
TEST(PathRules, NativeRulesAreThePlatforms) {
#ifdef _WIN32
  // On Windows, calls without rules join with a backslash, see a share root and fold case.
  EXPECT_EQ(joinPath(u"C:", u"a"), u"C:\\a");
  EXPECT_EQ(pathRoot(u"\\\\srv\\share\\a"), u"\\\\srv\\share\\");
  EXPECT_TRUE(samePath(u"C:\\A", u"c:/a"));
#else
  // On POSIX builds, the same calls join with /, see no root in a share form, and treat case and
  // backslashes literally.
  EXPECT_EQ(joinPath(u"C:", u"a"), u"C:/a");
  EXPECT_EQ(pathRoot(u"\\\\srv\\share\\a"), u"");
  EXPECT_FALSE(samePath(u"C:\\A", u"c:/a"));
#endif
}

}  // namespace
}  // namespace kavrin
