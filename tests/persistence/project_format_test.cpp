/*
 * Checks the project format from both ends. projectFileBytes writes settings and rows as UTF-16LE
 * sectioned key=value text, and ProjectReader decides whether bytes are a project and gives back
 * its settings and rows. Tests compare whole byte strings against the expected layout, round-trip
 * saves through the reader, and feed the reader broken or foreign files. The fields helpers tie
 * every compared member into a tuple, so one EXPECT_EQ checks them all and prints them on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "persistence/project_bytes.h"
#include "persistence/project_reader.h"
#include "persistence/project_writer.h"

namespace kavrin {
namespace {

using testing::kMark;
using testing::kZero;
using testing::le;
using testing::projectBytes;

auto fields(const ProjectSettings& s) {
  return std::tie(s.DefaultPath, s.CurrentPath, s.Destination, s.ChangeDestination, s.AlwaysOnTop, s.Duplicate,
                  s.ShowHidenFiles, s.ShowSystemFiles, s.naming.Type, s.naming.AutomaticDigit, s.naming.Numeric,
                  s.naming.StartFrom, s.naming.Format, s.naming.Suffix, s.naming.Step, s.Undo, s.RenamedToItem);
}

auto fields(const IndexItem& r) {
  return std::tie(r.Index, r.OldName, r.Preview, r.Result, r.SourcePath, r.checked, r.selected);
}

// Builds a row from its five texts; checked and selected keep their defaults.
IndexItem item(Text index, Text oldName, Text preview, Text result, Text source) {
  return {std::move(index), std::move(oldName), std::move(preview), std::move(result), std::move(source)};
}

// Every setting away from its default, so a key read from the wrong place shows.
ProjectSettings someSettings() {
  ProjectSettings s;
  s.DefaultPath = u"/home/ana/";
  s.CurrentPath = u"/home/ana/Fotos";
  s.Destination = u"/media/stick";
  s.ChangeDestination = 1;
  s.AlwaysOnTop = 1;
  s.Duplicate = 1;
  s.ShowHidenFiles = 1;
  s.ShowSystemFiles = 0;
  s.naming.Type = 0;
  s.naming.AutomaticDigit = 0;
  s.naming.Numeric = 0;
  s.naming.StartFrom = u"C";
  s.naming.Format = u"IMAGE000/i";
  s.naming.Suffix = u"jpg";
  s.naming.Step = 7;
  s.Undo = 1;
  s.RenamedToItem = 2;
  return s;
}

// Asks the reader for each row by position, from 0 up to rowCount.
std::vector<IndexItem> readRows(const ProjectReader& reader) {
  std::vector<IndexItem> rows;
  for (std::size_t i = 0; i < reader.rowCount(); ++i) rows.push_back(reader.row(i));
  return rows;
}

// Announces as many rows as are given, so Count matches the rows written.
std::string save(const ProjectSettings& settings, const std::vector<IndexItem>& rows) {
  return projectFileBytes(settings, rows.size(), rows);
}

// Rows are written one by one, yet the "Index" keys stay together in their
// section before the rows' own sections.
TEST(ProjectFormat, SaveWritesTheLayoutTheWindowsReaderExpects) {
  ProjectSettings s = someSettings();
  s.naming.Step = 65535;  // the step box holds 16 bits
  const std::vector<IndexItem> rows = {item(u"1", u"a=b.jpg", u"IMAGE0001.jpg", u"OK", u"/f/a=b.jpg"),
                                       item(u"2", u"", u"", u"", u"/f/c")};
  // Step 65535 comes out as -1, its 16 bits read as signed. The Index keys are numbered from 0 and
  // hold each row's Index text, which then names that row's section; a value such as a=b.jpg keeps
  // its own '=' after the key's.
  EXPECT_EQ(save(s, rows), kMark + le(u"; Kavrin Settings") + kZero +
                               le(u"\r\n[Main]\r\nKavrin=36700160\r\nDefaultPath=/home/ana/\r\n"
                                  u"CurrentPath=/home/ana/Fotos\r\nDestination=/media/stick\r\n"
                                  u"ChangeDestination=1\r\nAlwaysOnTop=1\r\nDuplicate=1\r\nShowHidenFiles=1\r\n"
                                  u"ShowSystemFiles=0\r\nType=0\r\nAutomaticDigit=0\r\nNumeric=0\r\nStartFrom=C\r\n"
                                  u"Format=IMAGE000/i\r\nSuffix=jpg\r\nStep=-1\r\nUndo=1\r\nRenamedToItem=2\r\n"
                                  u"Count=2\r\n[Index]\r\n0=1\r\n1=2\r\n[1]\r\nOldName=a=b.jpg\r\nPreview=IMAGE0001.jpg\r\n"
                                  u"Result=OK\r\nSourcePath=/f/a=b.jpg\r\n"
                                  u"[2]\r\nOldName=\r\nPreview=\r\nResult=\r\nSourcePath=/f/c\r\n"));
}

// A file laid out as the Windows program writes it: Index texts with leading zeros, an '=' inside
// a value and backslash paths, each of which must load unchanged.
TEST(ProjectFormat, WindowsFileLoadsEveryValue) {
  const std::string bytes = projectBytes(
      u"[Main]\r\nDefaultPath=C:\\Users\\Ana\r\nCurrentPath=C:\\Fotos\r\nDestination=\r\n"
      u"ChangeDestination=0\r\nAlwaysOnTop=1\r\nDuplicate=0\r\nShowHidenFiles=1\r\nShowSystemFiles=1\r\n"
      u"AutomaticDigit=1\r\nNumeric=1\r\nStartFrom=1\r\nFormat=IMAGE000/i\r\nSuffix=jpg\r\nStep=-1\r\n"
      u"Undo=1\r\nRenamedToItem=2\r\nCount=2\r\n"
      u"[Index]\r\n0=001\r\n1=002\r\n"
      u"[001]\r\nOldName=a=b.jpg\r\nPreview=IMAGE0001.jpg\r\nResult=OK\r\nSourcePath=C:\\Fotos\\a=b.jpg\r\n"
      u"[002]\r\nOldName=\U0001F600.jpg\r\nPreview=IMAGE0002.jpg\r\nResult=OK\r\nSourcePath=C:\\Fotos\\x\r\n");
  const ProjectReader reader(bytes);
  ASSERT_TRUE(reader.accepted());
  const ProjectSettings s = reader.settings();
  EXPECT_EQ(s.DefaultPath, u"C:\\Users\\Ana");
  EXPECT_EQ(s.CurrentPath, u"C:\\Fotos");
  EXPECT_EQ(s.Destination, u"");
  EXPECT_EQ(std::tie(s.ChangeDestination, s.AlwaysOnTop, s.Duplicate, s.ShowHidenFiles, s.ShowSystemFiles),
            std::make_tuple(0, 1, 0, 1, 1));
  EXPECT_EQ(s.naming.Type, 0) << "a missing Type means folders";
  EXPECT_EQ(std::tie(s.naming.AutomaticDigit, s.naming.Numeric, s.naming.Step, s.Undo, s.RenamedToItem),
            std::make_tuple(1, 1, -1, 1, 2));
  EXPECT_EQ(std::tie(s.naming.StartFrom, s.naming.Format, s.naming.Suffix),
            std::make_tuple(Text(u"1"), Text(u"IMAGE000/i"), Text(u"jpg")));
  ASSERT_EQ(reader.rowCount(), 2u);
  const std::vector<IndexItem> rows = readRows(reader);
  EXPECT_EQ(fields(rows[0]), fields(item(u"001", u"a=b.jpg", u"IMAGE0001.jpg", u"OK", u"C:\\Fotos\\a=b.jpg")));
  // A character beyond the 16-bit range, stored as two units, comes back whole.
  EXPECT_EQ(fields(rows[1]), fields(item(u"002", u"\U0001F600.jpg", u"IMAGE0002.jpg", u"OK", u"C:\\Fotos\\x")));
}

// Undo keeps the full 32-bit value while Step keeps only the low 16 bits as a signed number: 65541
// is 65536 + 5 and gives 5, 32768 gives -32768. Leading blanks and a sign are taken, digits stop
// at the first other character, and no digits give 0.
TEST(ProjectFormat, IntegersReadLikeDecimalText) {
  struct Case { const char16_t* text; std::int32_t value; std::int32_t step; };
  const Case cases[] = {
      {u"12", 12, 12},          {u"  -3", -3, -3},       {u"+7x", 7, 7},      {u"x1", 0, 0},
      {u"", 0, 0},              {u"65541", 65541, 5},    {u"32768", 32768, -32768},
      {u"4294967295", -1, -1},  // wraps as a 32-bit digit loop does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    // Format is set so the file is accepted; the same text feeds both keys.
    const Text main = u"[Main]\r\nFormat=/i\r\nUndo=" + Text(c.text) + u"\r\nStep=" + c.text + u"\r\n";
    const ProjectSettings s = ProjectReader(projectBytes(main)).settings();
    EXPECT_EQ(s.Undo, c.value);
    EXPECT_EQ(s.naming.Step, c.step);
  }
}

// Texts with spaces, quotes, brackets, an empty Index and a lone surrogate all come back as
// written, and saving what was read gives the same bytes again.
TEST(ProjectFormat, DistinctIndexTextsRoundTripUnchanged) {
  const std::vector<IndexItem> rows = {
      item(u"001", u" a b ", u"\"q\"", u"Source file is missing!", u"/f/ a b "),
      item(u"002", u"\u00E4[x];y", u"=", u"", u"/f/\u00E4[x];y"),
      item(u"", u"no index", u"", u"", u"/f/n"),
      item(u"[sq]", Text{char16_t(0xDC80)}, u"x", u"", u"/f/" + Text{char16_t(0xDC80)}),
  };
  const std::string bytes = save(someSettings(), rows);
  const ProjectReader reader(bytes);
  ASSERT_TRUE(reader.accepted());
  EXPECT_EQ(fields(reader.settings()), fields(someSettings()));
  const std::vector<IndexItem> back = readRows(reader);
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(fields(back[i]), fields(rows[i])) << i;
  EXPECT_EQ(save(reader.settings(), back), bytes);
}

// Rows whose Index texts match, case ignored, name one section, so each reads the keys written
// last for it: rows 0 and 1 both get b's values, x and X both get d's, while each keeps its own
// Index text.
TEST(ProjectFormat, EqualIndexTextsShareTheLaterRowsTexts) {
  const std::vector<IndexItem> rows = {item(u"7", u"a", u"A1", u"OK", u"/f/a"), item(u"7", u"b", u"B1", u"", u"/f/b"),
                                       item(u"x", u"c", u"C1", u"OK", u"/f/c"), item(u"X", u"d", u"D1", u"", u"/f/d")};
  const std::vector<IndexItem> back = readRows(ProjectReader(save(someSettings(), rows)));
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(fields(back[0]), fields(item(u"7", u"b", u"B1", u"", u"/f/b")));
  EXPECT_EQ(fields(back[1]), fields(item(u"7", u"b", u"B1", u"", u"/f/b")));
  EXPECT_EQ(fields(back[2]), fields(item(u"x", u"d", u"D1", u"", u"/f/d")));
  EXPECT_EQ(fields(back[3]), fields(item(u"X", u"d", u"D1", u"", u"/f/d")));
}

TEST(ProjectFormat, TextsComeBackCutTo259Characters) {
  // Every text longer than 259 units comes back as its first 259, Format, Index and row values
  // alike.
  const Text long300(300, u'q');
  const Text cut(259, u'q');
  const ProjectReader reader(projectBytes(u"[Main]\r\nFormat=" + long300 + u"\r\nCount=1\r\n[Index]\r\n0=" + long300 +
                                          u"\r\n[" + cut + u"]\r\nOldName=" + long300 + u"\r\n"));
  EXPECT_EQ(reader.settings().naming.Format, cut);
  EXPECT_EQ(reader.row(0).Index, cut);
  EXPECT_EQ(reader.row(0).OldName, cut) << "the section is found by the cut Index text";

  // A save cuts the rows' texts the same way, so the row finds its section.
  const IndexItem row = readRows(ProjectReader(save(someSettings(), {item(long300, u"o", u"p", u"r", long300)})))[0];
  EXPECT_EQ(fields(row), fields(item(cut, u"o", u"p", u"r", cut)));
}

// What the load makes of files that are broken or not projects at all: the
// refusal when neither "CurrentPath" nor "Format" is set, and rows bounded by
// what the file holds.
TEST(ProjectFormat, BrokenAndForeignFiles) {
  // Two rows, accepted because CurrentPath is set; several cases below cut, extend or strip these
  // bytes.
  const std::string valid = projectBytes(u"[Main]\r\nCurrentPath=/f\r\nCount=2\r\n[Index]\r\n0=1\r\n1=2\r\n"
                                         u"[1]\r\nOldName=a\r\n[2]\r\nOldName=b\r\n");
  // Drops the two bytes of the mark.
  const std::string noMark = valid.substr(2);
  struct Case {
    const char* name;
    std::string bytes;
    bool accepted;
    std::size_t rows;
  };
  // Refused files give no rows. A trailing odd byte or a cut inside the last row still reads both
  // rows, while the cut at 41 bytes, in the middle of a unit, is refused. Rows follow Count, but
  // stop kRowsBeyondIndexKeys past the Index keys; a negative Count or one without digits gives no
  // rows.
  const Case cases[] = {
      {"empty", "", false, 0},
      {"mark only", kMark, false, 0},
      {"header only", kMark + le(u"; Kavrin Settings") + kZero, false, 0},
      {"not a project", projectBytes(u"[Other]\r\nCurrentPath=/f\r\n"), false, 0},
      {"format but no current path", projectBytes(u"[Main]\r\nCurrentPath=\r\nFormat=/n\r\n"), true, 0},
      {"no mark", noMark, true, 2},
      {"utf-8", "\xEF\xBB\xBF[Main]\r\nCurrentPath=/f\xC3\xA4\r\nCount=1\r\n[Index]\r\n0=1\r\n", true, 1},
      {"odd byte count", valid + "x", true, 2},
      {"cut in a row", valid.substr(0, valid.size() - 9), true, 2},
      {"cut in the middle of a unit", valid.substr(0, 41), false, 0},
      {"garbage", std::string("\x9C\x01\xFF\x00\x5B\xD8\x0D", 7) + std::string(5000, '\xA7'), false, 0},
      {"a 10 MB line", projectBytes(u"[Main]\r\nFormat=" + Text(5'000'000, u'f') + u"\r\nCount=1\r\n"), true, 1},
      {"count far beyond the rows", projectBytes(u"[Main]\r\nFormat=/i\r\nCount=2147483647\r\n[Index]\r\n0=1\r\n"),
       true, 1 + kRowsBeyondIndexKeys},
      {"count a little beyond the rows", projectBytes(u"[Main]\r\nFormat=/i\r\nCount=3\r\n[Index]\r\n0=1\r\n"),
       true, 3},
      {"negative count", projectBytes(u"[Main]\r\nFormat=/i\r\nCount=-5\r\n[Index]\r\n0=1\r\n"), true, 0},
      {"count without digits", projectBytes(u"[Main]\r\nFormat=/i\r\nCount=many\r\n"), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProjectReader reader(c.bytes);
    EXPECT_EQ(reader.accepted(), c.accepted);
    EXPECT_EQ(reader.rowCount(), c.rows);
    // Where rows run past the file's Index keys, the last one must be empty.
    if (reader.rowCount() > 2) {
      EXPECT_EQ(fields(reader.row(reader.rowCount() - 1)), fields(IndexItem{})) << "rows past the file are empty";
    }
    // Even the 10 MB Format line is held to kProjectTextLimit.
    EXPECT_LE(reader.settings().naming.Format.size(), kProjectTextLimit);
  }
}

}  // namespace
}  // namespace kavrin
