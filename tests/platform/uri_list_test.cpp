// The dropped-items list a file manager hands over, read as bytes.

#include <gtest/gtest.h>

#include "platform/uri_list.h"

namespace kavrin {
namespace {

// One line of a uri-list and the path it must give. An empty path means the line must come back
// whole in notLocal.
struct UriCase {
  const char* name;
  std::string line;
  std::string path;  // the native bytes; empty: refused as not local
};

TEST(UriList, LocalFileUrisDecodeToTheExactBytes) {
  // "%2541" is decoded once, to "%41", not twice to "A". Escapes may give any byte except NUL. The
  // host may only be empty or localhost in any case.
  const UriCase cases[] = {
      {"plain", "file:///home/u/a.txt", "/home/u/a.txt"},
      {"escapedSpaceAndPercent", "file:///home/u/a%20b%2541.txt", "/home/u/a b%41.txt"},
      {"notUtf8", "file:///tmp/bad%FF%FEname", "/tmp/bad\xff\xfename"},
      {"utf8", "file:///tmp/%C3%A9t%C3%A9", "/tmp/\xc3\xa9t\xc3\xa9"},
      {"escapedLineEnd", "file:///tmp/a%0Ab", "/tmp/a\nb"},
      {"localhost", "file://LocalHost/etc/hosts", "/etc/hosts"},
      {"shortForm", "file:/etc/hosts", "/etc/hosts"},
      {"upperScheme", "FILE:///etc", "/etc"},
      {"otherHost", "file://elsewhere/etc/hosts", ""},
      {"otherScheme", "sftp://host/home/u/a.txt", ""},
      {"trash", "trash:///a.txt", ""},
      {"fragment", "file:///tmp/a#b", ""},
      {"query", "file:///tmp/a?b", ""},
      {"escapedNul", "file:///tmp/a%00b", ""},
      {"brokenEscape", "file:///tmp/a%4", ""},
      {"badHexDigit", "file:///tmp/a%G1", ""},
      {"noPath", "file://", ""},
      {"relative", "file:tmp/a", ""},
  };
  for (const UriCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each line is given the CRLF ending the list format uses.
    const DroppedItems items = parseUriList(c.line + "\r\n");
    if (c.path.empty()) {
      EXPECT_TRUE(items.paths.empty());
      // A refused line is reported unchanged, as Text made from its bytes.
      EXPECT_EQ(items.notLocal, std::vector<Text>{fromNative(c.line)});
    } else {
      ASSERT_EQ(items.paths.size(), 1u);
      EXPECT_EQ(toNative(items.paths[0]), c.path);
      EXPECT_TRUE(items.notLocal.empty());
    }
  }
}

TEST(UriList, KeepsTheOrderAndSkipsCommentsAndBlankLines) {
  // Lines ending in a bare LF, or in nothing at all, are read too. The comment and the blank line
  // give nothing.
  const DroppedItems items =
      parseUriList("# from a file manager\r\nfile:///b\r\n\r\nhttp://x/\r\nfile:///a\nfile:///c");
  EXPECT_EQ(items.paths, (std::vector<Text>{u"/b", u"/a", u"/c"}));
  EXPECT_EQ(items.notLocal, std::vector<Text>{u"http://x/"});
}

}  // namespace
}  // namespace kavrin
