// The project writer against the profile document its keys make: for the
// same rows both must give the same bytes, repeated and unwritable names
// included, whether the rows go straight into the bytes or through the
// document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/profile_document.h"
#include "persistence/project_writer.h"
#include "platform/posix/posix_atomic_file.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

IndexItem item(Text index, Text oldName, Text preview = u"P", Text result = u"OK", Text source = u"/f/s") {
  return {std::move(index), std::move(oldName), std::move(preview), std::move(result), std::move(source)};
}

ProjectSettings settings() {
  ProjectSettings s;
  s.CurrentPath = u"/home/ana/Fotos";
  s.Destination = u"bad\r\nvalue";  // left out of "Main"
  s.naming.Format = u"IMAGE/i";
  s.naming.Step = 3;
  return s;
}

TextView cut(const Text& text) { return TextView(text).substr(0, kProjectTextLimit); }

// The file as the format defines it: the settings, then for each row its
// "Index" key and its section's keys, set one after another.
std::string documentBytes(std::size_t count, const std::vector<IndexItem>& rows) {
  ProfileDocument document = ProfileDocument::parse(projectFileBytes(settings(), count, {}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const IndexItem& row = rows[i];
    document.setString(u"Index", fromInt(static_cast<std::int64_t>(i)), cut(row.Index));
    document.setString(cut(row.Index), u"OldName", cut(row.OldName));
    document.setString(cut(row.Index), u"Preview", cut(row.Preview));
    document.setString(cut(row.Index), u"Result", cut(row.Result));
    document.setString(cut(row.Index), u"SourcePath", cut(row.SourcePath));
  }
  return document.serialize();
}

class ProjectWriterTest : public ::testing::Test {
 protected:
  // The first `taken` rows go through the first pass, as in a save cancelled
  // there; the second pass is offered every row. The buffer goes to the file
  // now and then in the first pass, and whenever it is full in the second,
  // as a save hands it on.
  bool save(std::size_t count, const std::vector<IndexItem>& rows, std::size_t taken) {
    ProjectWriter writer(&files, folder.path("p.kvn"), settings(), count);
    for (std::size_t i = 0; i < taken; ++i) {
      writer.addIndex(rows, i);
      if (i % 64 == 63) writer.flush();
    }
    for (const IndexItem& row : rows) {
      writer.addRow(row);
      if (writer.full()) writer.flush();
    }
    return writer.commit();
  }
  std::string saved(const std::vector<IndexItem>& rows) {
    EXPECT_TRUE(save(rows.size(), rows, rows.size()));
    return readFile(folder.native("p.kvn"));
  }

  TempFolder folder;
  PosixAtomicFile files;
};

TEST_F(ProjectWriterTest, WritesWhatTheDocumentWriterWrites) {
  const Text long300(300, u'q');
  const Text zero(1, u'\0');
  std::vector<IndexItem> many;
  for (int i = 0; i < 6000; ++i) many.push_back(item(fromInt(i), Text(259, u'o'), long300, u"", Text(200, u's')));
  struct Case {
    const char* name;
    std::vector<IndexItem> rows;
  };
  const Case cases[] = {
      {"no rows", {}},
      {"distinct rows", {item(u"001", u"a=b.jpg", u"[x]", u"", u"/f/;a"), item(u"", u"empty index"),
                         item(u"\u00E4", u"not folded"), item(u"\u00C4", u"not folded either")}},
      {"many rows", many},
      {"repeated index", {item(u"7", u"a"), item(u"x", u"b"), item(u"7", u"c")}},
      {"repeated ignoring case", {item(u"ab", u"a"), item(u"AB", u"b")}},
      {"repeated after the cut", {item(long300 + u"1", u"a"), item(long300 + u"2", u"b")}},
      {"named like the settings", {item(u"1", u"a"), item(u"main", u"b")}},
      {"named like the Index section", {item(u"1", u"a"), item(u"INDEX", u"c"), item(u"2", u"d")}},
      {"unwritable index first", {item(u"a\nb", u"a"), item(u"2", u"b")}},
      {"unwritable values",
       {item(u"1", u"a\r", u"p" + zero + u"q"), item(u"2", u"\n", u"\r", zero, u"\n"), item(u"3", u"c")}},
      {"unwritable repeated index", {item(u"x\r", u"a"), item(u"x\r", u"b"), item(u"3", u"c")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saved(c.rows), documentBytes(c.rows.size(), c.rows));
  }
}

// A repeat must be found wherever it comes, however the names before it
// were ordered.
TEST_F(ProjectWriterTest, RisingNamesThenOthers) {
  const auto named = [](std::initializer_list<const char16_t*> names) {
    std::vector<IndexItem> rows;
    for (const char16_t* name : names) rows.push_back(item(name, Text(u"of ") + name));
    return rows;
  };
  struct Case {
    const char* name;
    std::vector<IndexItem> rows;
  };
  const Case cases[] = {
      {"a risen name again", named({u"1", u"2", u"3", u"2"})},
      {"one that falls, distinct", named({u"1", u"3", u"2", u"4"})},
      {"a risen name after others", named({u"10", u"20", u"05", u"07", u"10"})},
      {"again in other case", named({u"a", u"B", u"A"})},
      {"a shorter one it begins", named({u"ab", u"abc", u"ab"})},
      {"rising through the section names", named({u"a", u"index", u"z"})},
      {"no letters above ASCII folded", named({u"\u8041", u"\u8061", u"\u00C0", u"\u00E0", u"\u8041"})},
      {"long names past a word", named({u"photo-000001", u"photo-000002", u"PHOTO-000001"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saved(c.rows), documentBytes(c.rows.size(), c.rows));
  }
}

// A line end or a zero character at either end of a text of any length is
// found; other control characters are written.
TEST_F(ProjectWriterTest, ControlCharactersAtEveryPlace) {
  std::vector<IndexItem> rows;
  for (std::size_t length = 1; length <= 18; ++length) {
    for (const char16_t c : {u'\n', u'\t', u'\0', u'\u000D', u'\u000E'}) {
      for (const std::size_t at : {std::size_t{0}, length - 1}) {
        Text text(length, u'v');
        text[at] = c;
        const Text number = fromInt(static_cast<std::int64_t>(rows.size()));
        rows.push_back(item(number, text, u"P" + number, text, u"/s"));
        rows.push_back(item(text + number, u"old"));
      }
    }
  }
  EXPECT_EQ(saved(rows), documentBytes(rows.size(), rows));
}

// A save stopped part way keeps the rows before the stop and the announced
// "Count", whichever path the rows take.
TEST_F(ProjectWriterTest, StoppedSaveKeepsTheRowsBeforeTheStop) {
  const std::vector<IndexItem> distinct = {item(u"1", u"a"), item(u"2", u"b"), item(u"3", u"c")};
  const std::vector<IndexItem> repeated = {item(u"1", u"a"), item(u"1", u"b"), item(u"3", u"c")};
  for (const auto& rows : {distinct, repeated}) {
    ASSERT_TRUE(save(3, rows, 2));
    EXPECT_EQ(readFile(folder.native("p.kvn")), documentBytes(3, {rows[0], rows[1]}));
  }
  // More rows than announced: "Count" stays as announced.
  std::vector<IndexItem> more;
  for (int i = 0; i < 40; ++i) more.push_back(item(fromInt(i), u"n"));
  ASSERT_TRUE(save(1, more, more.size()));
  EXPECT_EQ(readFile(folder.native("p.kvn")), documentBytes(1, more));
}

TEST_F(ProjectWriterTest, FailedWriteKeepsTheOldFile) {
  writeFile(folder.native("p.kvn"), "old");
  const std::vector<IndexItem> rows = {item(u"1", Text(259, u'o'))};
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(save(1, rows, 1));
  }
  EXPECT_EQ(readFile(folder.native("p.kvn")), "old");
  ProjectWriter nowhere(&files, folder.path("missing/p.kvn"), settings(), 1);
  nowhere.addIndex(rows, 0);
  nowhere.addRow(rows[0]);
  EXPECT_FALSE(nowhere.commit());
}

}  // namespace
}  // namespace kavrin::testing
