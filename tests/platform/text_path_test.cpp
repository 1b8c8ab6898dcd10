/*
 * Checks that native bytes go to Text and back without loss, and the Text path helpers. Bytes that
 * do not decode become escape units rather than replacement characters, so any file name, even one
 * that is not UTF-8, survives a round trip. The Linux-only block checks joining, splitting, roots
 * and exact comparison. The test of single components runs on every platform.
 */
#include <gtest/gtest.h>

#include "platform/path.h"
#include "platform/text.h"

namespace kavrin {
namespace {

TEST(NativeText, RoundTripsEveryByteSequence) {
  // Each case is a different way decoding can fail. The last one is built with an explicit length
  // of 10, so the NUL stays inside the string.
  const std::string cases[] = {
      "plain.txt",
      "\xc3\xa9t\xc3\xa9.jpg",             // valid UTF-8
      "\xf0\x9f\x98\x80 smile",            // outside the BMP: a surrogate pair
      "bad\xff\xfe name",                  // bytes that never decode
      "trunc\xe2\x82",                     // truncated sequence at the end
      "overlong\xc0\xaf",                  // overlong encoding of '/'
      "surrogate\xed\xa0\x80",             // UTF-8 encoded surrogate
      std::string("nul\0inside", 10),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    // Whatever fromNative makes of a byte, toNative must give back that same byte.
    EXPECT_EQ(toNative(fromNative(bytes)), bytes);
  }
}

TEST(NativeText, DecodesValidAndEscapesInvalidBytes) {
  EXPECT_EQ(fromNative("\xc3\xa9"), u"\u00e9");
  // A four-byte sequence outside the BMP decodes to two UTF-16 units, a surrogate pair.
  EXPECT_EQ(fromNative("\xf0\x9f\x98\x80"), u"\U0001F600");
  // A byte that does not decode becomes one unit, 0xDC00 plus the byte: 0xFF gives 0xDCFF.
  EXPECT_EQ(fromNative("a\xff"), Text(u"a\xDCFF"));
  // An overlong '/' must not turn into a separator.
  EXPECT_EQ(fromNative("\xc0\xaf"), Text(u"\xDCC0\xDCAF"));
}

// The native rules of Linux; path_rules_test.cpp runs both platforms' rules.
#ifndef _WIN32
TEST(Paths, JoinNeverDoublesTheSeparator) {
  // The last case shows that an empty name still adds the separator, as "/tmp" gives "/tmp/". An
  // empty folder gives the name alone.
  struct Case { const char16_t* folder; const char16_t* name; const char16_t* joined; };
  const Case cases[] = {
      {u"/tmp", u"a", u"/tmp/a"},   {u"/tmp/", u"a", u"/tmp/a"},
      {u"/tmp/", u"/a", u"/tmp/a"}, {u"/", u"a", u"/a"},
      {u"", u"a", u"a"},            {u"/tmp", u"", u"/tmp/"},
  };
  for (const Case& c : cases) EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << toUtf8(c.joined);
}

TEST(Paths, SplitsAtTheLastSeparator) {
  // The prefix keeps its trailing separator, so prefix plus name rebuilds the path.
  EXPECT_EQ(folderPrefix(u"/home/u/a.txt"), u"/home/u/");
  EXPECT_EQ(fileName(u"/home/u/a.txt"), u"a.txt");
  EXPECT_EQ(folderPrefix(u"a.txt"), u"");
  EXPECT_EQ(fileName(u"a.txt"), u"a.txt");
  // Doubled, leading and trailing separators yield no empty components.
  EXPECT_EQ(splitPath(u"//home/u//x/"), (std::vector<Text>{u"home", u"u", u"x"}));
  EXPECT_EQ(pathRoot(u"/home"), u"/");
  EXPECT_EQ(pathRoot(u"home"), u"");
}

TEST(Paths, IdentityIsExactOnThisPlatform) {
  EXPECT_TRUE(samePath(u"/a/B", u"/a/B"));
  // Here a change of case alone makes another path.
  EXPECT_FALSE(samePath(u"/a/B", u"/a/b"));
}

#endif

TEST(Paths, SingleComponentRefusesWhatCouldLeaveTheFolder) {
  for (const char16_t* bad : {u"", u".", u"..", u"a/b", u"/"}) EXPECT_FALSE(isSingleComponent(bad));
  // The Text is given length 3, so the NUL lies inside the name and is refused.
  EXPECT_FALSE(isSingleComponent(Text(u"a\0b", 3)));
  for (const char16_t* good : {u"a", u"...", u".hidden", u"a b.txt"}) EXPECT_TRUE(isSingleComponent(good));
}

}  // namespace
}  // namespace kavrin
