/*
 * Tests ProfileDocument, the UTF-16 settings document, both reading and writing. It covers a
 * project as the Windows writer leaves it, the serialized layout, round trips, refused texts,
 * ASCII-case-insensitive lookup, decimal prefixes for integers, and repeated sections and keys. It
 * also covers encoding detection, broken input and very long lines. Expected bytes come from the
 * local le and be helpers, never from serialize.
 */
#include "persistence/profile_document.h"

#include <gtest/gtest.h>

#include <string>

#include "persistence/profile_text.h"

namespace kavrin {
namespace {

// The bytes of a text in UTF-16, built here unit by unit rather than with
// the writer under test.
std::string le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    // Low byte first: U+00DF gives the bytes DF 00. A character beyond U+FFFF is already two
    // surrogate units here, and each unit is written on its own.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// High byte first; only the UTF-16BE detection case uses it.
std::string be(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

// FF FE is the little-endian byte order mark.
const std::string kMark = "\xFF\xFE";
const std::string kZero = std::string(2, '\0');  // U+0000 in UTF-16

// A project as the Windows writer leaves it: the mark, the header text and
// its zero character, then the sections key by key. How the first section
// follows the zero character varies, so each joining is tried.
std::string windowsProject(const std::string& joining) {
  // The joining goes between the zero unit and "[Main]".
  return kMark + le(u"; Kavrin Settings") + kZero + joining +
         le(u"[Main]\r\n"
            u"Kavrin=36700160\r\n"
            u"DefaultPath=C:\\Users\\Ana\r\n"
            u"CurrentPath=C:\\Fotos\\Stra\u00DFe\r\n"
            u"Destination=\r\n"
            u"ChangeDestination=0\r\n"
            u"AlwaysOnTop=1\r\n"
            u"Duplicate=0\r\n"
            u"ShowHidenFiles=1\r\n"
            u"ShowSystemFiles=0\r\n"
            u"Type=1\r\n"
            u"AutomaticDigit=1\r\n"
            u"Numeric=1\r\n"
            u"StartFrom=1\r\n"
            u"Format=IMAGE000/i\r\n"
            u"Suffix=jpg\r\n"
            u"Step=-1\r\n"
            u"Undo=1\r\n"
            u"RenamedToItem=2\r\n"
            u"Count=2\r\n"
            u"[Index]\r\n"
            u"0=001\r\n"
            u"1=002\r\n"
            u"[001]\r\n"
            u"OldName=a=b.jpg\r\n"
            u"Preview=IMAGE0001.jpg\r\n"
            u"Result=OK\r\n"
            u"SourcePath=C:\\Fotos\\Stra\u00DFe\\a=b.jpg\r\n"
            u"[002]\r\n"
            u"OldName=\U0001F600.jpg\r\n"
            u"Preview=IMAGE0002.jpg\r\n"
            u"Result=OK\r\n"
            u"SourcePath=C:\\Fotos\\Stra\u00DFe\\\U0001F600.jpg\r\n");
}

TEST(ProfileDocumentWindowsFile, LoadsEveryValue) {
  // The joinings are CR LF, nothing, and a lone LF. The parser must find "[Main]" after each of
  // them.
  const std::string joinings[] = {le(u"\r\n"), "", le(u"\n")};
  for (const std::string& joining : joinings) {
    // The byte sizes 4, 0 and 2 tell the three joinings apart in a failure message.
    SCOPED_TRACE(joining.size());
    const std::string bytes = windowsProject(joining);
    // This checks the helper itself: the mark, then ';' and ' ' as UTF-16LE units.
    ASSERT_EQ(bytes.substr(0, 6), std::string("\xFF\xFE;\0 \0", 6));
    const ProfileDocument doc = ProfileDocument::parse(bytes);

    // The header stops at the zero unit, so the zero is not part of it.
    EXPECT_EQ(doc.header(), u"; Kavrin Settings");
    EXPECT_EQ(doc.sections(), (std::vector<Text>{u"Main", u"Index", u"001", u"002"}));
    // There are 19 keys, from Kavrin to Count, in file order.
    EXPECT_EQ(doc.keys(u"Main").size(), 19u);
    EXPECT_EQ(doc.getInt(u"Main", u"Kavrin"), 36700160);
    EXPECT_EQ(doc.getString(u"Main", u"DefaultPath"), u"C:\\Users\\Ana");
    EXPECT_EQ(doc.getString(u"Main", u"CurrentPath"), u"C:\\Fotos\\Stra\u00DFe");
    // Destination is present but empty, so the empty text wins over the default: an empty value is
    // not a missing key.
    EXPECT_EQ(doc.getString(u"Main", u"Destination", u"unset"), u"");
    const std::pair<const char16_t*, int> integers[] = {
        {u"ChangeDestination", 0}, {u"AlwaysOnTop", 1}, {u"Duplicate", 0}, {u"ShowHidenFiles", 1},
        {u"ShowSystemFiles", 0},   {u"Type", 1},        {u"AutomaticDigit", 1}, {u"Numeric", 1},
        {u"StartFrom", 1},         {u"Step", -1},       {u"Undo", 1},       {u"RenamedToItem", 2},
        {u"Count", 2}};
    // The default of 99 makes a missing key fail visibly instead of passing as 0.
    for (const auto& [key, value] : integers) EXPECT_EQ(doc.getInt(u"Main", key, 99), value) << toUtf8(key);
    EXPECT_EQ(doc.getString(u"Main", u"Format"), u"IMAGE000/i");
    EXPECT_EQ(doc.getString(u"Main", u"Suffix"), u"jpg");

    EXPECT_EQ(doc.getString(u"Index", u"0"), u"001");
    EXPECT_EQ(doc.getString(u"Index", u"1"), u"002");
    EXPECT_EQ(doc.keys(u"001"), (std::vector<Text>{u"OldName", u"Preview", u"Result", u"SourcePath"}));
    // A line splits at its first '=' only, so "OldName=a=b.jpg" gives "a=b.jpg".
    EXPECT_EQ(doc.getString(u"001", u"OldName"), u"a=b.jpg");
    EXPECT_EQ(doc.getString(u"001", u"Preview"), u"IMAGE0001.jpg");
    EXPECT_EQ(doc.getString(u"001", u"Result"), u"OK");
    EXPECT_EQ(doc.getString(u"001", u"SourcePath"), u"C:\\Fotos\\Stra\u00DFe\\a=b.jpg");
    EXPECT_EQ(doc.getString(u"002", u"OldName"), u"\U0001F600.jpg");
    EXPECT_EQ(doc.getString(u"002", u"SourcePath"), u"C:\\Fotos\\Stra\u00DFe\\\U0001F600.jpg");
  }
}

TEST(ProfileDocumentWriting, WritesMarkHeaderAndCrLfLines) {
  ProfileDocument doc;
  ASSERT_TRUE(doc.setHeader(u"; Kavrin Settings"));
  ASSERT_TRUE(doc.setInt(u"Main", u"Kavrin", 36700160));
  ASSERT_TRUE(doc.setString(u"Main", u"Format", u"/i - /n"));
  ASSERT_TRUE(doc.setInt(u"Main", u"Step", -3));
  ASSERT_TRUE(doc.setString(u"Index", u"0", u"001"));
  // Serialization writes the mark, the header, its zero unit, and then CR LF before the first
  // section. Every line ends in CR LF, and sections keep the order in which they were first set.
  EXPECT_EQ(doc.serialize(), kMark + le(u"; Kavrin Settings") + kZero +
                                 le(u"\r\n[Main]\r\nKavrin=36700160\r\nFormat=/i - /n\r\nStep=-3\r\n"
                                    u"[Index]\r\n0=001\r\n"));
  // An empty document serializes to the mark alone, with no zero unit and no line.
  EXPECT_EQ(ProfileDocument().serialize(), kMark);
}

// Every text the writer accepts comes back exactly, blanks, quotes,
// brackets and code units that are no characters included.
TEST(ProfileDocumentWriting, RoundTripKeepsEveryText) {
  struct Case { Text section, key, value; };
  // These texts must survive unchanged: blanks around values, quotes, brackets and semicolons in
  // values, ']' in section names, empty names, U+FEFF as a key, lone surrogates, and 300 units,
  // which getString does not cut without a limit.
  const Case cases[] = {
      {u"Main", u"Format", u"  /i = \"x\"  "},
      {u"Main", u"Quoted", u"'single'"},
      {u" 001 ", u"OldName", u"a]b[c;d"},
      {u"a]b]", u"Key", u"v"},
      {u"[x", u" key ", u""},
      {u"", u"", u"empty names"},
      {u"\u00C4\U0001F600", u"\uFEFF", Text{char16_t(0xD800)} + u" lone " + Text{char16_t(0xDFFF)}},
      {u"Long", u"Value", Text(300, u'x')},
  };
  ProfileDocument doc;
  ASSERT_TRUE(doc.setHeader(u"not a comment = but a header"));
  for (const Case& c : cases) ASSERT_TRUE(doc.setString(c.section, c.key, c.value)) << toUtf8(c.section);

  const ProfileDocument back = ProfileDocument::parse(doc.serialize());
  // Equality after parsing, plus identical bytes when serialized again, shows that a round trip
  // loses nothing.
  EXPECT_TRUE(back == doc);
  for (const Case& c : cases) EXPECT_EQ(back.getString(c.section, c.key, u"missing"), c.value) << toUtf8(c.section);
  EXPECT_EQ(back.serialize(), doc.serialize());
}

TEST(ProfileDocumentWriting, ReplacesInPlaceAndAppendsAtTheEnd) {
  ProfileDocument doc;
  doc.setString(u"Main", u"A", u"1");
  doc.setString(u"Main", u"B", u"2");
  doc.setString(u"Index", u"0", u"x");
  // Lookup ignores ASCII case, so this replaces B in place; the spelling stored first stays, as
  // the expected keys show.
  doc.setString(u"MAIN", u"b", u"two");  // another spelling: the same key
  // C joins the existing Main section; no new section "main" appears.
  doc.setString(u"main", u"C", u"3");    // a new key of an earlier section
  doc.setString(u"001", u"OldName", u"y");

  EXPECT_EQ(doc.sections(), (std::vector<Text>{u"Main", u"Index", u"001"}));
  EXPECT_EQ(doc.keys(u"Main"), (std::vector<Text>{u"A", u"B", u"C"}));
  EXPECT_EQ(doc.getString(u"Main", u"B"), u"two");
  EXPECT_EQ(doc.serialize(), kMark + le(u"[Main]\r\nA=1\r\nB=two\r\nC=3\r\n[Index]\r\n0=x\r\n[001]\r\nOldName=y\r\n"));

  // The same in a section long enough to be looked up by hash.
  std::vector<Text> keys{u"0"};
  // "0" plus Key1 to Key39 makes 40 keys. "kEY7" then replaces Key7 without adding a key or moving
  // it, and Key40 is never set.
  for (int i = 1; i < 40; ++i) {
    keys.push_back(u"Key" + fromInt(i));
    doc.setString(u"Index", keys.back(), fromInt(i));
  }
  doc.setString(u"INDEX", u"kEY7", u"seven");
  EXPECT_EQ(doc.keys(u"Index"), keys);
  EXPECT_EQ(doc.getString(u"index", u"KEY7"), u"seven");
  EXPECT_EQ(doc.getString(u"Index", u"Key39"), u"39");
  EXPECT_EQ(doc.getString(u"Index", u"Key40", u"missing"), u"missing");
}

TEST(ProfileDocumentWriting, RefusesTextsTheFormatCannotHold) {
  struct Case { const char* name; Text section, key, value; };
  const Case cases[] = {
      {"line end in value", u"S", u"k", u"a\r\nb"},
      {"zero in value", u"S", u"k", Text(u"a\0b", 3)},
      {"line feed in section", u"S\n", u"k", u"v"},
      {"carriage return in key", u"S", u"k\r", u"v"},
      {"equals in key", u"S", u"a=b", u"v"},
      {"key looks like a section", u"S", u"[k", u"v"},
      {"key looks like a comment", u"S", u";k", u"v"},
  };
  ProfileDocument doc;
  doc.setString(u"S", u"k", u"old");
  // The copy lets each refused call be checked for leaving the document untouched.
  const ProfileDocument before = doc;
  for (const Case& c : cases) {
    // Line breaks and zero units cannot sit in a line. An '=' in a key would split it, and a key
    // that starts with '[' or ';' would read back as a section or a comment.
    EXPECT_FALSE(doc.setString(c.section, c.key, c.value)) << c.name;
    EXPECT_TRUE(doc == before) << c.name;
  }
  // A header that looks like a section, or that spans two lines, is refused the same way.
  EXPECT_FALSE(doc.setHeader(u"[Main]"));
  EXPECT_FALSE(doc.setHeader(u"two\r\nlines"));
  EXPECT_TRUE(doc == before);
}

TEST(ProfileDocumentReading, FindsNamesIgnoringAsciiCaseOnly) {
  const ProfileDocument doc =
      ProfileDocument::parse(kMark + le(u"[Main]\r\nCurrentPath=/home\r\n[\u00C4rger]\r\nk=v\r\n"));
  struct Case { Text section, key; bool found; };
  // Only ASCII letters fold: "ÄRGER" finds "Ärger", but "ärger" (U+00E4) does not. A trailing
  // blank in a name is significant.
  const Case cases[] = {
      {u"Main", u"CurrentPath", true},      {u"MAIN", u"currentpath", true},
      {u"mAiN", u"CURRENTPATH", true},      {u"Main ", u"CurrentPath", false},
      {u"Main", u"Current Path", false},    {u"\u00C4RGER", u"K", true},
      {u"\u00E4rger", u"k", false},         {u"Index", u"CurrentPath", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doc.getString(c.section, c.key, u"default") != u"default", c.found)
        << toUtf8(c.section) << "/" << toUtf8(c.key);
  }
  EXPECT_TRUE(doc.hasSection(u"main"));
  // hasSection uses the same matching.
  EXPECT_FALSE(doc.hasSection(u"Index"));
}

TEST(ProfileDocumentReading, MissingValuesAndBufferLimits) {
  ProfileDocument doc;
  doc.setString(u"Main", u"Long", Text(300, u'x'));
  doc.setString(u"Main", u"Short", u"abc");
  // The limit counts a terminating unit: 260 gives 259 units, 3 gives "ab", and 0 gives empty.
  EXPECT_EQ(doc.getString(u"Main", u"Long", {}, 260), Text(259, u'x'));
  EXPECT_EQ(doc.getString(u"Main", u"Long").size(), 300u);
  EXPECT_EQ(doc.getString(u"Main", u"Short", {}, 260), u"abc");
  EXPECT_EQ(doc.getString(u"Main", u"Short", {}, 3), u"ab");
  EXPECT_EQ(doc.getString(u"Main", u"Short", {}, 0), u"");
  EXPECT_EQ(doc.getString(u"Main", u"Missing"), u"");
  // The default is cut too: "default" with a limit of 4 gives "def".
  EXPECT_EQ(doc.getString(u"Main", u"Missing", u"default", 4), u"def");
  EXPECT_EQ(doc.getString(u"Nowhere", u"Short", u"default"), u"default");
}

TEST(ProfileDocumentReading, ReadsIntegersAsDecimalPrefixes) {
  struct Case { Text text; std::int32_t value; };
  // Leading blanks are skipped, then an optional sign, then decimal digits up to the first
  // non-digit. "0x1F" gives 0, because it stops at 'x'. " - 3" gives 0, because a blank follows
  // the sign. 4294967297 is 2^32 + 1 and wraps to 1.
  const Case cases[] = {
      {u"42", 42},           {u"  \t42abc", 42},     {u"-7", -7},      {u"+5", 5},
      {u"abc", 0},           {u"", 0},               {u"-", 0},        {u" - 3", 0},
      {u"0x1F", 0},          {u"007", 7},            {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},             {u"4294967297", 1},
      {u"\uFF11", 0},  // a full-width digit is no decimal digit
  };
  ProfileDocument doc;
  for (const Case& c : cases) {
    doc.setString(u"Main", u"Value", c.text);
    EXPECT_EQ(doc.getInt(u"Main", u"Value", 99), c.value) << toUtf8(c.text);
  }
  EXPECT_EQ(doc.getInt(u"Main", u"Missing", 99), 99);
  // Without a default, a missing key reads 0.
  EXPECT_EQ(doc.getInt(u"Main", u"Missing"), 0);
}

TEST(ProfileDocumentReading, FirstOfRepeatedSectionsAndKeysCounts) {
  const ProfileDocument doc = ProfileDocument::parse(
      kMark + le(u"[A]\r\nk=1\r\n[B]\r\nx=1\r\n[a]\r\nK=2\r\nm=3\r\n[A]\r\nm=4\r\n"));
  EXPECT_EQ(doc.sections(), (std::vector<Text>{u"A", u"B"}));
  EXPECT_EQ(doc.keys(u"A"), (std::vector<Text>{u"k", u"m"}));
  EXPECT_EQ(doc.getString(u"A", u"k"), u"1");
  EXPECT_EQ(doc.getString(u"A", u"m"), u"3");
}

TEST(ProfileDocumentReading, SkipsWhatIsNoKeyLine) {
  const ProfileDocument doc = ProfileDocument::parse(
      kMark + le(u"; header\r\nloose=before any section\r\n\r\n[S]\r\n; k=comment\r\nno equals sign\r\n"
                 u"  [T]=x\r\nk=v\r\n[U\r\nu=1\r\n[V] trailing\r\nv=2"));
  EXPECT_EQ(doc.header(), u"; header");
  EXPECT_EQ(doc.sections(), (std::vector<Text>{u"S", u"U", u"V"}));
  EXPECT_EQ(doc.keys(u"S"), (std::vector<Text>{u"  [T]", u"k"}));
  EXPECT_EQ(doc.getString(u"S", u"  [T]"), u"x");  // a section line starts with "[", no blanks before
  EXPECT_EQ(doc.getString(u"U", u"u"), u"1");
  EXPECT_EQ(doc.getString(u"V", u"v"), u"2");
}

TEST(ProfileText, PicksTheEncoding) {
  struct Case { const char* name; std::string bytes; ProfileEncoding encoding; Text value; };
  // FF FE means UTF-16LE and FE FF means UTF-16BE. EF BB BF means UTF-8. Without a mark, the file
  // is UTF-16LE if it looks like it, else UTF-8 if it is valid, else Windows-1252, where 0x80 is
  // the euro sign and 0x81 stays U+0081. One stray byte sends the whole file to Windows-1252. An
  // odd last UTF-16 byte is dropped. With a UTF-8 mark, a bad byte is kept as U+DC00 plus its
  // value, so 0xFF gives U+DCFF.
  const Case cases[] = {
      {"UTF-16LE", kMark + le(u"[S]\r\nk=\u00E9\u20AC"), ProfileEncoding::Utf16Le, u"\u00E9\u20AC"},
      {"UTF-16BE", "\xFE\xFF" + be(u"[S]\r\nk=\u00E9\u20AC"), ProfileEncoding::Utf16Be, u"\u00E9\u20AC"},
      {"UTF-16LE without mark", le(u"[S]\r\nk=\u00E9\u20AC"), ProfileEncoding::Utf16LeUnmarked, u"\u00E9\u20AC"},
      {"UTF-8", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\xE2\x82\xAC", ProfileEncoding::Utf8, u"\u00E9\u20AC"},
      {"UTF-8 without mark", "[S]\nk=\xC3\xA9\xE2\x82\xAC", ProfileEncoding::Utf8Unmarked, u"\u00E9\u20AC"},
      {"8-bit", "[S]\r\nk=\x80\xE9\x81", ProfileEncoding::Windows1252, u"\u20AC\u00E9\u0081"},
      {"UTF-8 with a stray byte", "[S]\nk=\xC3\xA9\xFF", ProfileEncoding::Windows1252, u"\u00C3\u00A9\u00FF"},
      {"UTF-16LE with an odd last byte", kMark + le(u"[S]\r\nk=ab") + "c", ProfileEncoding::Utf16Le, u"ab"},
      {"UTF-8 with mark, bad bytes kept", "\xEF\xBB\xBF[S]\nk=\xFF", ProfileEncoding::Utf8, Text{char16_t(0xDCFF)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeProfile(c.bytes).encoding, c.encoding) << c.name;
    EXPECT_EQ(ProfileDocument::parse(c.bytes).getString(u"S", u"k"), c.value) << c.name;
  }
}

// Broken files read as far as they are readable; whatever is left out, the
// loader finds missing and refuses the file.
TEST(ProfileDocumentReading, BrokenFilesGiveWhatIsReadable) {
  std::string garbage;
  for (unsigned i = 0; i < 4096; ++i) {
    const char byte = static_cast<char>((i * 2654435761u) >> 13);
    // The bytes come from a multiplicative mix of i. Turning '[' into 'x' means the expected
    // result is no sections at all.
    garbage.push_back(byte == '[' ? 'x' : byte);  // no byte can then start a section
  }
  struct Case { const char* name; std::string bytes; std::vector<Text> sections; Text value; };
  // "[Ind" cut short still opens Ind. Cutting le(...) at 19 bytes leaves 14 bytes for "[S]\r\nk=",
  // then v, a, and half of l, which is dropped, giving "va". A value ends at a zero unit.
  const Case cases[] = {
      {"empty", "", {}, u""},
      {"only the mark", kMark, {}, u""},
      {"cut in a section line", kMark + le(u"[S]\r\nk=v\r\n[Ind"), {u"S", u"Ind"}, u"v"},
      {"cut in a value", kMark + le(u"[S]\r\nk=val").substr(0, 19), {u"S"}, u"va"},
      {"zero in a value", kMark + le(u"[S]\r\nk=ab") + kZero + le(u"cd\r\nm=1"), {u"S"}, u"ab"},
      {"garbage", garbage, {}, u""},
      {"garbage after the mark", kMark + garbage, {}, u""},
  };
  for (const Case& c : cases) {
    const ProfileDocument doc = ProfileDocument::parse(c.bytes);
    EXPECT_EQ(doc.sections(), c.sections) << c.name;
    EXPECT_EQ(doc.getString(u"S", u"k"), c.value) << c.name;
    // Even from broken input, the serialized document parses back equal, so it can be saved and
    // read again.
    EXPECT_TRUE(ProfileDocument::parse(doc.serialize()) == doc) << c.name;
  }
}

TEST(ProfileDocumentReading, TenMegabyteLines) {
  constexpr std::size_t kLength = 10 * 1024 * 1024;
  std::string line(2 * kLength, 'x');  // "x" in UTF-16LE, kLength times
  for (std::size_t i = 1; i < line.size(); i += 2) line[i] = '\0';
  // 10 MiB of 'x' units form both the header and a value, so no line-length limit cuts them.
  const ProfileDocument doc = ProfileDocument::parse(kMark + line + le(u"\r\n[S]\r\nk=") + line);
  EXPECT_EQ(doc.header().size(), kLength);
  EXPECT_EQ(doc.getString(u"S", u"k").size(), kLength);
  // A limited read of the long value is cut to 259 units, the same as for short values.
  EXPECT_EQ(doc.getString(u"S", u"k", {}, 260), Text(259, u'x'));
}

}  // namespace
}  // namespace kavrin
