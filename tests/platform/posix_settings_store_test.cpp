/*
 * Checks the settings store that keeps program values in a text file under XDG_CONFIG_HOME or
 * HOME/.config, inside a Kavrin folder, with one "name<TAB>type<TAB>value" line per value. A store
 * works out where the file goes and hands out keys: openKey opens only an existing file, while
 * createKey also makes the folders, and removeKey deletes the folder. Keys read and write texts
 * and 32-bit numbers by name, match names without regard to case, and keep the order in which
 * names were first written. Each test points both variables at fresh temporary folders, reopens
 * the file through a new store to see what was really stored, and feeds in damaged files to see
 * which lines survive.
 */
#include "platform/posix/posix_settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

using namespace std::string_literals;
using Data = std::variant<Text, std::uint32_t>;

struct Stored {
  Text name;
  Data data;
};

// The values the program keeps, in the order it writes them. The paths hold
// what a file name may bring along: line ends, tabs, backslashes, a byte
// that is no UTF-8 (U+DC80), a lone lead surrogate and a pair.
const std::vector<Stored>& programValues() {
  // Built on the first call and kept for the whole run, so every test compares against one list.
  // Its first entry uses the empty name, which must round-trip like any other.
  static const std::vector<Stored> values = {
      {u"", Text(u"(Default)")},
      {u"DefaultPath", Text(u"/home/u/Bilder \u00e9\t\\u0041\\")},
      {u"CurrentPath", Text(u"/tmp/a\nb\r\x7f\xdc80\xd800x\xd83d\xde00")},
      {u"Destination", Text(u"/media/out")},
      {u"Format", Text(u"Foto /i")},
      {u"Suffix", Text(u".jpg")},
      {u"ChangeDestination", 1u},
      {u"ShowHidenFiles", 0u},
      {u"ShowSystemFiles", 1u},
      {u"AlwaysOnTop", 0u},
      {u"Duplicate", 1u},
      {u"Type", 0u},
      {u"AutomaticDigit", 1u},
      {u"Numeric", 0u},
      {u"StartFrom", Text(u"AB")},
      {u"Step", 0xFFFFFFFEu},  // -2, widened with its sign
      {u"Version", 0x2300000u},
  };
  return values;
}

// The value names of the file, in its order.
std::vector<std::string> namesInFile(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream lines(readFile(path));
  // A name is everything before the first tab. A line without a tab counts as a whole name, since
  // find then gives npos.
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find('\t')));
  return names;
}

// Chooses the write call by which alternative the variant holds, and passes on whether the key
// succeeded.
bool write(SettingsKey& key, const Stored& value) {
  if (const Text* text = std::get_if<Text>(&value.data)) return key.writeText(value.name, *text);
  return key.writeNumber(value.name, std::get<std::uint32_t>(value.data));
}

// HOME and XDG_CONFIG_HOME point into fresh folders for each test and are
// put back afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // Only variables that were set are saved. TearDown first unsets both and then restores just
  // these, so a variable that was unset before the test stays unset.
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    setEnv("HOME", home.native());
    setEnv("XDG_CONFIG_HOME", config.native());
  }
  void TearDown() override {
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  // An empty optional unsets the variable, which lets cases test a missing HOME or
  // XDG_CONFIG_HOME.
  static void setEnv(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }

  std::string file() const { return config.native("Kavrin/settings"); }

  TempFolder home;
  TempFolder config;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SettingsStoreTest, ProgramValuesComeBackInOrderWithTheirTypes) {
  {
    // The store and its key end with this block, so the reads below go through a fresh store that
    // loads the file.
    PosixSettingsStore store;
    // openKey does not make the file, so before the first createKey it finds nothing.
    EXPECT_EQ(store.openKey(), nullptr);
    const auto key = store.createKey();
    ASSERT_NE(key, nullptr);
    for (const Stored& value : programValues()) EXPECT_TRUE(write(*key, value)) << toUtf8(value.name);
  }
  const auto key = PosixSettingsStore().openKey();
  ASSERT_NE(key, nullptr);
  std::vector<std::string> order;
  for (const Stored& value : programValues()) {
    SCOPED_TRACE(toUtf8(value.name));
    order.push_back(toUtf8(value.name));
    if (const Text* text = std::get_if<Text>(&value.data)) {
      EXPECT_EQ(key->readText(value.name), *text);
      // Types are kept apart: a text never reads as a number, and a number never reads as a text.
      EXPECT_EQ(key->readNumber(value.name), std::nullopt);  // a text is no number
    } else {
      EXPECT_EQ(key->readNumber(value.name), std::get<std::uint32_t>(value.data));
      EXPECT_EQ(key->readText(value.name), std::nullopt);
    }
  }
  EXPECT_EQ(namesInFile(file()), order);
}

TEST_F(SettingsStoreTest, MissingValuesAndTooLongTextsFailTheirReads) {
  const auto key = PosixSettingsStore().createKey();
  ASSERT_NE(key, nullptr);
  // Stored as text, "1" cannot be read as a number even though its digits would parse.
  ASSERT_TRUE(key->writeText(u"Type", u"1"));  // a number stored as text
  // A text one character past kMaxStoredTextLength is written without complaint but reads back as
  // missing. One of exactly that length comes back whole.
  ASSERT_TRUE(key->writeText(u"Long", Text(kMaxStoredTextLength + 1, u'x')));
  ASSERT_TRUE(key->writeText(u"Longest", Text(kMaxStoredTextLength, u'x')));
  const auto reopened = PosixSettingsStore().openKey();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->readNumber(u"Type"), std::nullopt);
  EXPECT_EQ(reopened->readText(u"Type"), u"1");
  for (const TextView name : {u"Format", u"Destination", u"Suffix", u""}) EXPECT_EQ(reopened->readText(name), std::nullopt);
  EXPECT_EQ(reopened->readNumber(u"Step"), std::nullopt);
  EXPECT_EQ(reopened->readText(u"Long"), std::nullopt);
  EXPECT_EQ(reopened->readText(u"Longest"), Text(kMaxStoredTextLength, u'x'));
}

TEST_F(SettingsStoreTest, RewriteReplacesInPlaceWhateverTheTypeOrCase) {
  const auto key = PosixSettingsStore().createKey();
  ASSERT_NE(key, nullptr);
  for (const TextView name : {u"Format", u"Step", u"Suffix"}) ASSERT_TRUE(key->writeText(name, u"old"));
  // Names match without regard to case. "STEP" replaces the text stored under "Step" with a
  // number, keeps its place and its first spelling, and the old text no longer reads.
  ASSERT_TRUE(key->writeNumber(u"STEP", 7));
  ASSERT_TRUE(key->writeText(u"format", u"new"));
  const auto reopened = PosixSettingsStore().openKey();
  ASSERT_NE(reopened, nullptr);
  // The writing key and a key loaded from the file must agree, so the key's state in memory and
  // the file stay in step.
  for (const SettingsKey* reader : {key.get(), reopened.get()}) {
    EXPECT_EQ(reader->readText(u"Format"), u"new");
    EXPECT_EQ(reader->readNumber(u"step"), 7u);
    EXPECT_EQ(reader->readText(u"Step"), std::nullopt);
  }
  EXPECT_EQ(namesInFile(file()), (std::vector<std::string>{"Format", "Step", "Suffix"}));
}

TEST_F(SettingsStoreTest, KeyIsCreatedPrivateAndRemovedWithItsFolder) {
  PosixSettingsStore store;
  EXPECT_FALSE(store.removeKey());
  ASSERT_NE(store.createKey(), nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(config.native("Kavrin").c_str(), &st), 0);
  // The Kavrin folder is made with mode 0700, and a newly created key is an empty file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(readFile(file()), "");

  ASSERT_TRUE(store.createKey()->writeNumber(u"Type", 1));
  EXPECT_EQ(store.createKey()->readNumber(u"Type"), 1u);  // an existing key opens as it is
  EXPECT_TRUE(store.removeKey());
  EXPECT_EQ(store.openKey(), nullptr);
  EXPECT_FALSE(entryExists(config.native("Kavrin")));
  EXPECT_FALSE(store.removeKey());
}

TEST_F(SettingsStoreTest, LocationFallsBackToTheConfigFolderInHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const std::string homeFile = home.native(".config/Kavrin/settings");
  // XDG_CONFIG_HOME is used only when it is set to an absolute path; when it is unset, empty or
  // relative, the file goes under HOME/.config. Without HOME, or with a relative one, there is no
  // path, and neither key call gives a key.
  const std::vector<Case> cases = {
      {"xdg set", config.native(), home.native(), file()},
      {"xdg unset", std::nullopt, home.native(), homeFile},
      {"xdg empty", "", home.native(), homeFile},
      {"xdg relative", "rel/config", home.native(), homeFile},
      {"no home", std::nullopt, std::nullopt, ""},
      {"relative home", std::nullopt, "rel/home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setEnv("XDG_CONFIG_HOME", c.xdg);
    setEnv("HOME", c.home);
    PosixSettingsStore store;
    EXPECT_EQ(toNative(store.filePath()), c.expected);
    if (c.expected.empty()) {
      EXPECT_EQ(store.createKey(), nullptr);
      EXPECT_EQ(store.openKey(), nullptr);
    }
  }
  // The missing .config is made too, private like the folder in it.
  setEnv("XDG_CONFIG_HOME", std::nullopt);
  setEnv("HOME", home.native());
  ASSERT_NE(PosixSettingsStore().createKey(), nullptr);
  EXPECT_TRUE(entryExists(homeFile));
  struct stat st {};
  ASSERT_EQ(::stat(home.native(".config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsStoreTest, CorruptFileLoadsItsValidLines) {
  ASSERT_EQ(::mkdir(config.native("Kavrin").c_str(), 0700), 0);
  const std::string bytes = "Format\ttext\t/i\n"s +
                            "\xff\xfe\x00garbage\x01\x80\n"s +
                            std::string(1 << 20, 'H') + "\n" +
                            "Step\tnumber\t4294967295\n" +
                            "Type\tnumber\t4294967296\n" +
                            "Numeric\tnumber\t-1\n" +
                            "Suffix\ttext\tbad\\escape\n" +
                            "Destination\ttext\tshort\\u00\n" +
                            "Duplicate\tboolean\t1\n" +
                            "StartFrom\ttext\ttab\tinside\n" +
                            "format\ttext\trepeated\n" +
                            "\ttext\t(Default)\n" +
                            "CurrentPath\ttext\t/cut";  // no line end: the write was cut short
  writeFile(file(), bytes);
  const auto key = PosixSettingsStore().openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readText(u"Format"), u"/i");
  EXPECT_EQ(key->readNumber(u"Step"), 0xFFFFFFFFu);
  EXPECT_EQ(key->readText(u""), u"(Default)");
  for (const TextView name : {u"Type", u"Numeric", u"Duplicate"}) EXPECT_EQ(key->readNumber(name), std::nullopt);
  for (const TextView name : {u"Suffix", u"Destination", u"StartFrom", u"CurrentPath"})
    EXPECT_EQ(key->readText(name), std::nullopt);

  // Storing again writes a clean file.
  ASSERT_TRUE(key->writeNumber(u"Type", 1));
  // Type was refused on load, so it counts as new and is added at the end, after the three kept
  // lines.
  EXPECT_EQ(readFile(file()), "Format\ttext\t/i\nStep\tnumber\t4294967295\n\ttext\t(Default)\nType\tnumber\t1\n");
}

TEST_F(SettingsStoreTest, UnreadableKeyHasNoValuesAndCannotBeWritten) {
  ASSERT_EQ(::mkdir(config.native("Kavrin").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(file().c_str(), 0700), 0);  // a folder where the file belongs
  PosixSettingsStore store;
  // createKey still hands out a key, yet it reads nothing, every write fails, and removeKey
  // reports failure.
  const auto key = store.createKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readText(u"Format"), std::nullopt);
  EXPECT_FALSE(key->writeText(u"Format", u"/i"));
  EXPECT_EQ(key->readText(u"Format"), std::nullopt);
  EXPECT_FALSE(store.removeKey());
}

TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileAndValue) {
  const auto key = PosixSettingsStore().createKey();
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->writeText(u"Format", u"old"));
  const std::string before = readFile(file());

  // A file size limit makes the write fail part way, even for root.
  bool written = true;
  {
    testing::FileSizeLimit limit(1024);
    // 4000 characters cannot fit under the 1024-byte limit, so the write stops part way.
    written = key->writeText(u"Format", Text(4000, u'n'));
  }

  EXPECT_FALSE(written);
  // The old bytes stay and the key still holds the old value. The Kavrin folder holds only the
  // settings file, with nothing left beside it.
  EXPECT_EQ(key->readText(u"Format"), u"old");
  EXPECT_EQ(readFile(file()), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.native("Kavrin")), {}), 1);
}

}  // namespace
}  // namespace kavrin
