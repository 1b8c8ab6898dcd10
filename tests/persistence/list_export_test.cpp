/*
 * Tests the delimited list export. The expected bytes are written out by hand from kMark and le.
 * delimitedListBytes is checked against them case by case, and writeDelimitedList is run in a
 * temporary folder, both on a file it replaces and on a path it cannot write.
 */
#include "persistence/list_export.h"

#include <gtest/gtest.h>

#include "persistence/project_bytes.h"
#include "platform/posix/posix_atomic_file.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

// Fields go in IndexItem order: Index, OldName, Preview, Result, SourcePath.
IndexItem row(Text index, Text oldName, Text preview, Text result, Text source) {
  return {std::move(index), std::move(oldName), std::move(preview), std::move(result), std::move(source)};
}

TEST(ListExport, WritesTheExactBytes) {
  const Text header(kIndexListHeader);
  const std::vector<IndexItem> two = {row(u"1", u"a.jpg", u"IMG1.jpg", u"OK", u"/f/a.jpg"),
                                      row(u"2", u"b c", u"IMG2", u"", u"/f/b c")};
  struct Case {
    const char* name;
    std::vector<IndexItem> rows;
    std::size_t columns;
    std::string bytes;
  };
  // These cases fix the format: the header comes first and each row follows after CR LF, with no
  // final line end. Fields are split by tabs with no quoting, a field is cut to 259 units, and
  // zero columns leave one empty line per row.
  const Case cases[] = {
      {"empty list", {}, 5, kMark + le(header)},
      {"two rows, one without Result", two, 5,
       kMark + le(header + u"\r\n1\ta.jpg\tIMG1.jpg\tOK\t/f/a.jpg\r\n2\tb c\tIMG2\t\t/f/b c")},
      {"no quoting", {row(u"\"1\"", u"a,b", u"x;y", u"", u"")}, 5, kMark + le(header + u"\r\n\"1\"\ta,b\tx;y\t\t")},
      {"a field of 300 characters", {row(Text(300, u'z'), u"", u"", u"", u"")}, 5,
       kMark + le(header + u"\r\n" + Text(259, u'z') + u"\t\t\t\t")},
      {"no columns", two, 0, kMark + le(header + u"\r\n\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(delimitedListBytes(c.rows, c.columns, kIndexListHeader), c.bytes);
  }
}

TEST(ListExport, ReplacesTheFileOrReportsFailure) {
  TempFolder folder;
  PosixAtomicFile files;
  writeFile(folder.native("list.csv"), "an older and longer export");
  // The file being replaced is longer than the new content, so the exact match below shows that no
  // old tail remains.
  ASSERT_TRUE(writeDelimitedList(files, folder.path("list.csv"), {}, 5, kIndexListHeader));
  EXPECT_EQ(readFile(folder.native("list.csv")), kMark + le(kIndexListHeader));
  // A parent folder that does not exist makes the write report failure.
  EXPECT_FALSE(writeDelimitedList(files, folder.path("missing/list.csv"), {}, 5, kIndexListHeader));
}

}  // namespace
}  // namespace kavrin::testing
