// The test pass as "Preview" and "Rename" run it: a "Rename" right after a
// "Preview" reuses the names only while nothing they come from has changed,
// and always asks the disk again; a name taken after the pass read its
// folder fails only its own row.

#include <sys/stat.h>

#include <functional>

#include "ui/main_dlg_fixture.h"

namespace kavrin::testing {
namespace {

using TestPassInDialog = MainDlgTest;

TEST_F(TestPassInDialog, RenameAfterPreviewFollowsEveryChangeInBetween) {
  struct Case {
    const char* name;
    std::function<void()> between;  // after "Preview", before "Rename"
    std::vector<std::string> made;  // the files after the rename
  };
  const Case cases[] = {
      {"NothingChanged", [] {}, {"a_1.jpg", "b_2.txt", "c_3"}},
      {"Format", [this] { setFormat(u"M/i"); }, {"M1.jpg", "M2.txt", "M3"}},
      {"Start", [this] { setStart(u"7"); }, {"a_7.jpg", "b_8.txt", "c_9"}},
      {"Suffix", [this] { kit.control(kSuffixEdit).text = u"png"; }, {"a_1.png", "b_2.png", "c_3.png"}},
      {"Letters",
       [this] {
         dlg.settings.Numeric = 0;
         setStart(u"A");
       },
       {"a_A.jpg", "b_B.txt", "c_C"}},
      {"FixRules",
       [this] {
         dlg.fixRules.replaceWhat = u"b";
         dlg.fixRules.replaceWith = u"q";
         dlg.fixRules.replaceLength = 1;
       },
       {"a_1.jpg", "q_2.txt", "c_3"}},
      // Descending by old name: "c", "b.txt", "a.jpg".
      {"Order", [this] { dlg.indexList.sortByColumn(IndexColumn::OldName); }, {"c_1", "b_2.txt", "a_3.jpg"}},
      {"RowRemoved",
       [this] {
         dlg.indexList.setSelected(0, true);
         dlg.indexList.removeSelected();
       },
       {"a.jpg", "b_1.txt", "c_2"}},
      {"OldNameSet", [this] { dlg.indexList.setText(2, IndexColumn::OldName, u"c.gif"); },
       {"a_1.jpg", "b_2.txt", "c_3.gif"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in a folder of its own, with the dialog's inputs as at the start.
    const std::string sub = "case" + std::to_string(number++);
    ASSERT_EQ(::mkdir(folder.native(sub).c_str(), 0755), 0);
    dlg.indexList.clearAll();
    dlg.settings.Numeric = 1;
    dlg.fixRules = FixNameRules();
    kit.control(kSuffixEdit).text.clear();
    setStart(u"1");
    setFormat(u"/n_/i");
    std::vector<IndexItem> rows;
    for (const std::string name : {"a.jpg", "b.txt", "c"}) {
      writeFile(folder.native(sub + "/" + name), name);
      rows.push_back(rowFor(sub + "/" + name));
      rows.back().OldName = fromNative(name);
    }
    dlg.indexList.insertRows(0, std::move(rows));
    command(kPreviewButton);
    c.between();
    commandAndFinish(kRenameButton);
    for (const std::string& name : c.made) EXPECT_TRUE(has(sub + "/" + name)) << name;
    EXPECT_EQ(dlg.indexList.testErrorCount(), 0);
  }
}

// The names are kept, the disk is not: what appeared since the "Preview"
// is seen by the "Rename".
TEST_F(TestPassInDialog, RenameAfterPreviewAsksTheDiskAgain) {
  addFiles({"a", "b", "c"});
  setFormat(u"N/i");
  command(kPreviewButton);
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "OK", "OK"}));
  writeFile(folder.native("N2"), "someone else's");
  kit.answerNext(MessageAnswer::No);
  commandAndFinish(kRenameButton);
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "Error: File already exist!", "OK"}));
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_TRUE(has("a"));  // declined: nothing renamed
  EXPECT_EQ(contents("N2"), "someone else's");
}

TEST_F(TestPassInDialog, NameTakenAfterTheListingFailsOnlyItsRowAndIsNotReplaced) {
  addFiles({"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"});
  setFormat(u"N/i");
  fs.afterListing = [this](TextView) {
    if (!has("N3")) writeFile(folder.native("N3"), "someone else's");
  };
  commandAndFinish(kRenameButton);
  EXPECT_EQ(contents("N3"), "someone else's");
  EXPECT_TRUE(has("f2"));
  EXPECT_EQ(dlg.indexList.testErrorCount(), 1);
  for (const char* name : {"N1", "N2", "N4", "N5", "N6", "N7", "N8"}) EXPECT_TRUE(has(name)) << name;
}

}  // namespace
}  // namespace kavrin::testing
