// kavrin-cli run as a program on real folders: each command's main path and
// its errors, the exit statuses, rows as NUL-separated standard input with
// names that are not UTF-8, and the help of every command.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_process.h"

namespace kavrin::testing {
namespace {

class CliTest : public ::testing::Test {
 protected:
  void files(const std::vector<std::string>& names) {
    for (const std::string& name : names) writeFile(work.native(name), "data of " + name);
  }
  CliResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return cli.run(args, input, work.native());
  }
  std::set<std::string> names() const { return namesIn(work.native()); }
  bool noRecords() const { return !entryExists(cli.recordFolder()) || namesIn(cli.recordFolder()).empty(); }

  CliProcess cli;
  TempFolder work;
};

// ---- bad input: one line, status 2, nothing changed, no record ----

struct BadInputCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  const char* says;  // a part of the one line
};

class CliBadInputTest : public CliTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(CliBadInputTest, OneLineStatusTwoAndNothingChanged) {
  files({"a.jpg", "b.jpg"});
  writeFile(work.native("junk.kvn"), "this is no project");
  ::mkdir(work.native("folder").c_str(), 0755);
  const std::set<std::string> before = names();
  const CliResult result = run(GetParam().args, GetParam().input);
  EXPECT_EQ(result.status, 2) << result.err;
  const std::vector<std::string> lines = linesOf(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_EQ(lines[0].rfind("kavrin-cli: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(names(), before);
  EXPECT_TRUE(noRecords());
}

const BadInputCase kBadInput[] = {
    {"NoCommand", {}, "", "no command"},
    {"UnknownCommand", {"renmae", "a.jpg"}, "", "unknown command \"renmae\""},
    {"UnknownOption", {"rename", "--fromat", "/i", "a.jpg"}, "", "unknown option --fromat"},
    {"OptionOfAnotherCommand", {"rename", "--finish", "a.jpg"}, "", "not known to this command: --finish"},
    {"MissingValue", {"rename", "a.jpg", "--format"}, "", "--format needs a value"},
    {"ExcludingChoices", {"rename", "--yes", "--skip-errors", "a.jpg"}, "", "exclude each other"},
    {"CutOutOfRange", {"rename", "--cut-end", "261", "a.jpg"}, "", "between 0 and 260"},
    {"MissingProject", {"rename", "--project", "gone.kvn"}, "", "gone.kvn: no such project file"},
    {"NotAProject", {"rename", "--project", "junk.kvn"}, "", "not a Kavrin project"},
    {"FormatWithoutIndex", {"rename", "--format", "photo", "a.jpg"}, "", "--format: Check Format...: Error #8"},
    {"FormatForbiddenCharacter", {"rename", "--format", "a*/i", "a.jpg"}, "", "--format: Unacceptable Character ' * '"},
    {"StartNotANumber", {"rename", "--start", "12x", "a.jpg"}, "", "--start: Unacceptable Character"},
    {"StartBeyondItsRange", {"rename", "--start", "2147483647", "a.jpg", "b.jpg"}, "", "Too Many Items"},
    {"LettersLeadingA", {"rename", "--letters", "--start", "AB", "a.jpg"}, "", "at the beginning must be set alone"},
    {"SuffixWithSlash", {"rename", "--suffix", "a/b", "a.jpg"}, "", "--suffix: Unacceptable Character ' / '"},
    {"NoRows", {"rename", "--format", "/i"}, "", "no rows"},
    {"EmptyInput", {"rename", "-0"}, "", "no rows"},
    {"PathMissing", {"rename", "a.jpg", "gone.jpg"}, "", "gone.jpg: not found"},
    {"PathMissingOnInput", {"rename", "-0"}, std::string("a.jpg\0gone.jpg\0", 15), "gone.jpg: not found"},
    {"FolderAsFile", {"rename", "folder"}, "", "a folder (give --folders"},
    {"FileAsFolder", {"rename", "--folders", "a.jpg"}, "", "not a folder"},
    {"CopyWithoutDestination", {"copy", "a.jpg"}, "", "copy needs --to DIR"},
    {"CopyIntoMissingFolder", {"copy", "--to", "nowhere", "a.jpg"}, "", "--to: Destination Error: Destination path not found!"},
    {"PathsToUndo", {"undo", "a.jpg"}, "", "undo takes no paths"},
    {"PathTooLong", {"rename", "a.jpg", std::string(4100, 'x')}, "", ": the path is too long"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliBadInputTest, ::testing::ValuesIn(kBadInput),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- preview ----

TEST_F(CliTest, PreviewPrintsEveryRowAndChangesNothing) {
  files({"b.jpg", "a.jpg", "IMG2.jpg"});
  const CliResult table = run({"preview", "--format", "IMG/i", "b.jpg", "a.jpg"});
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(table.out,
            "Index  Old Name  New Name  Result\n"
            "1      b.jpg     IMG1.jpg  OK\n"
            "2      a.jpg     IMG2.jpg  Error: File already exist!\n");
  EXPECT_NE(table.err.find("1 of 2 rows failed the test"), std::string::npos) << table.err;

  const CliResult json = run({"preview", "--json", "--letters", "--suffix", "png", "b.jpg", "a.jpg"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "{\"command\": \"preview\", \"errors\": 0, \"rows\": [\n"
                      "  {\"row\": 1, \"index\": \"1\", \"old_name\": \"b.jpg\", \"new_name\": \"A.png\", \"result\": "
                      "\"OK\", \"source_path\": \"" + work.native("b.jpg") + "\"},\n"
                      "  {\"row\": 2, \"index\": \"2\", \"old_name\": \"a.jpg\", \"new_name\": \"B.png\", \"result\": "
                      "\"OK\", \"source_path\": \"" + work.native("a.jpg") + "\"}\n]}\n");
  EXPECT_EQ(names(), (std::set<std::string>{"a.jpg", "b.jpg", "IMG2.jpg"}));
  EXPECT_TRUE(noRecords());
}

// Names that are not UTF-8, and one with a line end, come in on standard
// input in the order given; the rename keeps their bytes, the table escapes
// them, and the JSON carries them exactly.
TEST_F(CliTest, NulSeparatedInputKeepsOrderAndBytes) {
  const std::string odd = "caf\xe9.txt";  // Latin-1, not UTF-8
  const std::string lineEnd = "two\nlines.txt";
  files({odd, lineEnd, "plain.txt"});
  const std::string input = lineEnd + '\0' + odd + '\0' + "plain.txt";  // the last without its NUL

  const CliResult table = run({"preview", "-0", "--format", "/n-/i"}, input);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            "Index  Old Name        New Name          Result\n"
            "1      two\\nlines.txt  two\\nlines-1.txt  OK\n"
            "2      caf\\xE9.txt     caf\\xE9-2.txt     OK\n"
            "3      plain.txt       plain-3.txt       OK\n");

  const CliResult json = run({"preview", "--json", "-0", "--format", "/n-/i"}, input);
  EXPECT_NE(json.out.find("\"old_name\": \"caf\xef\xbf\xbd.txt\", \"old_name_base64\": \"Y2Fm6S50eHQ=\""),
            std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"new_name\": \"two\\nlines-1.txt\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.find("plain.txt\", \"old_name_base64"), std::string::npos);

  const CliResult renamed = run({"rename", "-0", "--format", "/n-/i"}, input);
  EXPECT_EQ(renamed.status, 0) << renamed.err;
  EXPECT_EQ(names(), (std::set<std::string>{"caf\xe9-2.txt", "two\nlines-1.txt", "plain-3.txt"}));
  EXPECT_EQ(readFile(work.native("caf\xe9-2.txt")), "data of " + odd);
}

// ---- rename and copy, and their undo ----

TEST_F(CliTest, RenameThenUndoBringsTheNamesBack) {
  files({"x.jpg", "y.jpg", "z.jpg"});
  const CliResult renamed = run({"rename", "--format", "Trip /i", "--start", "9", "z.jpg", "x.jpg", "y.jpg"});
  EXPECT_EQ(renamed.status, 0) << renamed.err;
  // Padded to the width of the row count, as the window pads.
  EXPECT_EQ(names(), (std::set<std::string>{"Trip 9.jpg", "Trip 10.jpg", "Trip 11.jpg"}));
  EXPECT_EQ(readFile(work.native("Trip 9.jpg")), "data of z.jpg");

  const CliResult history = run({"history", "--json"});
  EXPECT_NE(history.out.find("\"kind\": \"Rename\", \"rows\": 3, \"done_rows\": 3"), std::string::npos) << history.out;
  EXPECT_NE(history.out.find("\"can_undo\": true"), std::string::npos) << history.out;

  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(names(), (std::set<std::string>{"x.jpg", "y.jpg", "z.jpg"}));
  EXPECT_EQ(readFile(work.native("z.jpg")), "data of z.jpg");

  const CliResult again = run({"undo"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("nothing to undo"), std::string::npos) << again.err;
}

// The copy's undo takes away what it made and nothing else: a file the user
// had in a folder the copy merged into (the test's error confirmed, as the
// window's question is answered Yes) stays.
TEST_F(CliTest, CopyThenUndoRemovesOnlyTheCopies) {
  const TempFolder destination;
  ::mkdir(work.native("trip").c_str(), 0755);
  writeFile(work.native("trip/photo.jpg"), "photo");
  ::mkdir(destination.native("Album 1").c_str(), 0755);
  writeFile(destination.native("Album 1/mine.txt"), "mine");

  const CliResult copied =
      run({"copy", "--yes", "--folders", "--format", "Album /i", "--to", destination.native(), "trip"});
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(readFile(destination.native("Album 1/photo.jpg")), "photo");
  EXPECT_TRUE(entryExists(work.native("trip/photo.jpg")));

  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(namesIn(destination.native("Album 1")), std::set<std::string>{"mine.txt"});
  EXPECT_EQ(readFile(work.native("trip/photo.jpg")), "photo");
}

// Rows that failed the test: nothing happens without a word from the user;
// --skip-errors leaves them out; --yes tries them all, in order, so a chain
// whose target is freed by an earlier row goes through; --safe-order orders
// the chain so that it goes through.
struct ErrorChoiceCase {
  const char* name;
  std::vector<std::string> options;
  int status;
  std::set<std::string> after;
  const char* says;  // on standard error
};

class CliErrorChoiceTest : public CliTest, public ::testing::WithParamInterface<ErrorChoiceCase> {};

TEST_P(CliErrorChoiceTest, RowsThatFailedTheTest) {
  files({"2", "x"});
  std::vector<std::string> args = {"rename", "--format", "/i", "--no-auto"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {"2", "x"});  // row 1 "2" -> "1", row 2 "x" -> "2"
  const CliResult result = run(args);
  EXPECT_EQ(result.status, GetParam().status) << result.err;
  EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
  EXPECT_EQ(names(), GetParam().after);
}

const ErrorChoiceCase kErrorChoices[] = {
    {"Refused", {}, 1, {"2", "x"}, "2      x         2         Error: Held by row 1 of the list"},
    {"SkipErrors", {"--skip-errors"}, 1, {"1", "x"}, "row 2: x -> 2: Error: Held by row 1 of the list"},
    {"Yes", {"--yes"}, 0, {"1", "2"}, "renamed 2 of 2 rows"},
    {"SafeOrder", {"--safe-order"}, 0, {"1", "2"}, "renamed 2 of 2 rows"},
};

INSTANTIATE_TEST_SUITE_P(Choices, CliErrorChoiceTest, ::testing::ValuesIn(kErrorChoices),
                         [](const auto& p) { return std::string(p.param.name); });

// A row that still cannot be renamed fails with the reason the window's
// Result column gives, is listed, and ends the program with 1.
TEST_F(CliTest, YesListsTheRowsThatStillFail) {
  files({"a", "b", "B1"});
  const CliResult result = run({"rename", "--yes", "--json", "--format", "B/i", "a", "b"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("\"old_name\": \"a\", \"new_name\": \"B1\", \"result\": \"Error: Not renamed: the name is "
                            "taken\""),
            std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"state\": \"failed\""), std::string::npos);
  EXPECT_NE(result.err.find("row 1: a -> B1: Error: Not renamed: the name is taken"), std::string::npos) << result.err;
  EXPECT_EQ(names(), (std::set<std::string>{"a", "B1", "B2"}));
}

// A swap: each row's new name is the other's old one. The test marks both
// as held by the other row; --safe-order renames the pair through a hidden
// temporary name, and the undo swaps them back.
TEST_F(CliTest, SafeOrderRenamesASwap) {
  files({"A1", "A2"});
  const CliResult preview = run({"preview", "--format", "A/i", "A2", "A1"});
  EXPECT_EQ(preview.status, 1);
  EXPECT_NE(preview.out.find("A1        Error: Held by row 2 of the list (renamed in a safe order)"), std::string::npos)
      << preview.out;

  const CliResult refused = run({"rename", "--format", "A/i", "A2", "A1"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("with --safe-order, the rows held up only by other rows of the list (2) go through"),
            std::string::npos) << refused.err;
  EXPECT_EQ(readFile(work.native("A1")), "data of A1");

  const CliResult swapped = run({"rename", "--safe-order", "--json", "--format", "A/i", "A2", "A1"});
  EXPECT_EQ(swapped.status, 0) << swapped.err;
  EXPECT_EQ(readFile(work.native("A1")), "data of A2");
  EXPECT_EQ(readFile(work.native("A2")), "data of A1");
  EXPECT_EQ(names(), (std::set<std::string>{"A1", "A2"}));
  EXPECT_NE(swapped.out.find("\"new_name\": \"A1\", \"result\": \"OK\""), std::string::npos) << swapped.out;

  // Three steps (one through a temporary name) for two rows.
  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0);
  EXPECT_NE(undone.err.find("undid renaming 2 rows in place: 2 rows undone"), std::string::npos) << undone.err;
  EXPECT_EQ(readFile(work.native("A1")), "data of A1");
  EXPECT_EQ(readFile(work.native("A2")), "data of A2");
}

// What failed inside a copied folder is listed under its row, each entry
// with its path and reason, in the text and in the JSON.
TEST_F(CliTest, FailuresInsideAFolderRowAreListed) {
  const TempFolder destination;
  ::mkdir(work.native("trip").c_str(), 0755);
  ::mkdir(work.native("elsewhere").c_str(), 0755);
  writeFile(work.native("trip/photo.jpg"), "photo");
  ASSERT_EQ(::symlink(work.native("elsewhere").c_str(), work.native("trip/linked").c_str()), 0);
  for (const bool json : {false, true}) {
    std::vector<std::string> args = {"copy", "--folders", "--format", "Album /i", "--to", destination.native(), "trip"};
    if (json) args.push_back("--json");
    const CliResult copied = run(args);
    EXPECT_EQ(copied.status, 1) << copied.err;
    if (json) {
      EXPECT_NE(copied.out.find("\"failures_inside\": [\n  {\"row\": 1, \"path\": \"" + work.native("trip/linked") +
                                "\", \"result\": \"Error: Not copied: a symbolic link to a folder, which is not copied\"}"),
                std::string::npos)
          << copied.out;
    } else {
      EXPECT_NE(copied.err.find("  " + work.native("trip/linked") +
                                ": Error: Not copied: a symbolic link to a folder, which is not copied"),
                std::string::npos)
          << copied.err;
    }
    EXPECT_EQ(readFile(destination.native("Album 1/photo.jpg")), "photo");
    ASSERT_EQ(run({"undo"}).status, 0);
  }
}

// The history lists both operations as undoable; an older one is undone by
// its record, leaving the newer one alone. The plain undo, as the window's
// "Undo" after a start, acts only on the newest record, which is now that
// undo: the newer rename is undone by its record too.
TEST_F(CliTest, HistoryAndTheUndoOfAnOlderOperation) {
  const TempFolder other;
  files({"a"});
  writeFile(other.native("b"), "b");
  ASSERT_EQ(run({"rename", "--format", "first/i", "a"}).status, 0);
  ASSERT_EQ(cli.run({"rename", "--format", "second/i", "b"}, "", other.native()).status, 0);

  const CliResult history = run({"history", "--json"});
  EXPECT_EQ(history.status, 0);
  const std::size_t newer = history.out.find("\"record\": \"");
  const std::size_t older = history.out.find("\"record\": \"", newer + 1);
  ASSERT_NE(older, std::string::npos) << history.out;
  const std::string olderId = history.out.substr(older + 11, history.out.find('"', older + 11) - older - 11);
  EXPECT_NE(history.out.find("\"folder\": \"" + work.native() + "\""), std::string::npos) << history.out;
  EXPECT_EQ(history.out.find("\"can_undo\": false"), std::string::npos) << history.out;

  const CliResult undone = run({"undo", "--record", olderId});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(names(), std::set<std::string>{"a"});
  EXPECT_EQ(namesIn(other.native()), std::set<std::string>{"second1"});
  const CliResult plain = run({"undo"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("undo --record"), std::string::npos) << plain.err;
  const std::string newerId = history.out.substr(newer + 11, history.out.find('"', newer + 11) - newer - 11);
  EXPECT_EQ(run({"undo", "--record", newerId}).status, 0);
  EXPECT_EQ(namesIn(other.native()), std::set<std::string>{"b"});
}

// ---- help ----

TEST_F(CliTest, EveryCommandHasHelp) {
  for (const char* command : {"preview", "rename", "copy", "undo", "history", "recover"}) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                 std::vector<std::string>{"help", command}}) {
      const CliResult help = run(args);
      EXPECT_EQ(help.status, 0) << command;
      EXPECT_EQ(help.out.rfind(std::string("Usage: kavrin-cli ") + command, 0), 0u) << help.out;
      EXPECT_NE(help.out.find("--json"), std::string::npos) << command;
      EXPECT_NE(help.out.find("Exit status"), std::string::npos) << command;
    }
  }
  const CliResult general = run({"--help"});
  EXPECT_EQ(general.status, 0);
  for (const char* command : {"preview", "rename", "copy", "undo", "history", "recover"})
    EXPECT_NE(general.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
}

// The completion reads the commands and options from the program's help.
TEST_F(CliTest, BashCompletionOffersCommandsAndOptions) {
  const auto completions = [&](const std::string& words, int current) {
    const std::string script = "source '" KAVRIN_SOURCE_DIR "/completion/kavrin-cli'; COMP_WORDS=(" KAVRIN_CLI " " +
                               words + "); COMP_CWORD=" + std::to_string(current) +
                               "; _kavrin_cli; echo \"${COMPREPLY[*]}\"";
    const std::string path = cli.scratch.native("complete.sh");
    writeFile(path, script);
    const std::string out = cli.scratch.native("complete.out");
    const int status = std::system(("bash '" + path + "' > '" + out + "'").c_str());
    EXPECT_EQ(status, 0);
    return readFile(out);
  };
  EXPECT_EQ(completions("re", 1), "rename recover\n");
  EXPECT_EQ(completions("rename --sk", 2), "--skip-errors\n");
  EXPECT_EQ(completions("recover --", 2), "--finish --reverse --leave --json --help\n");
  EXPECT_EQ(completions("rename --case f", 3), "first-letter\n");
}

}  // namespace
}  // namespace kavrin::testing
