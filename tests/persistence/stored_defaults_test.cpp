// The stored defaults against the real per-user store in a fresh config
// folder: what a store holds and in which order, which reads count, and a
// store that fills up part way.

#include "persistence/stored_defaults.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_settings_store.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

// Settings with nothing at its factory value.
StoredSettings sample() {
  StoredSettings values;
  values.DefaultPath = u"/home/u/";
  values.CurrentPath = u"/home/u/Bilder";
  values.Destination = u"/media/out";
  values.ChangeDestination = 1;
  values.ShowHidenFiles = 1;
  values.ShowSystemFiles = 1;
  values.AlwaysOnTop = 1;
  values.Duplicate = 1;
  values.naming.Type = 0;
  values.naming.AutomaticDigit = 0;
  values.naming.Numeric = 0;
  values.naming.StartFrom = u"AB";
  values.naming.Format = u"Foto /i";
  values.naming.Suffix = u".jpg";
  values.naming.Step = 5;
  return values;
}

// Takes each line of the store file up to its first tab, the part the expected names are matched
// against; a line with no tab is kept whole.
std::vector<std::string> namesInFile(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream lines(readFile(path));
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find('\t')));
  return names;
}

class StoredDefaultsTest : public ::testing::Test {
 protected:
  // Points HOME and XDG_CONFIG_HOME at fresh temporary folders, so PosixSettingsStore writes below
  // config, after saving the values they had. saved_ follows the order of these names, which the
  // destructor relies on.
  StoredDefaultsTest() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home.native().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.native().c_str(), 1);
  }
  // Puts each variable back, or unsets it when it was not set before, so later tests see the
  // environment as it was.
  ~StoredDefaultsTest() override {
    const char* names[] = {"HOME", "XDG_CONFIG_HOME"};
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        ::setenv(names[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(names[i]);
    }
  }

  // Where the store file is expected below the config folder.
  std::string file() const { return config.native("Kavrin/settings"); }

  TempFolder home;
  TempFolder config;

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(StoredDefaultsTest, WritesEveryValueInOrderAndReadsThemBack) {
  PosixSettingsStore store;
  ASSERT_TRUE(writeStoredSettings(store, sample()));
  // The file follows the write order: the unnamed value, the paths, Format and Suffix, then the
  // flags and naming values, with StartFrom between Numeric and Step and Version last.
  EXPECT_EQ(namesInFile(file()),
            (std::vector<std::string>{"", "DefaultPath", "CurrentPath", "Destination", "Format", "Suffix",
                                      "ChangeDestination", "ShowHidenFiles", "ShowSystemFiles", "AlwaysOnTop",
                                      "Duplicate", "Type", "AutomaticDigit", "Numeric", "StartFrom", "Step",
                                      "Version"}));
  // A second store object opens the same key, so the values read here come through the file.
  const auto key = PosixSettingsStore().openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readText(u""), u"(Default)");
  EXPECT_EQ(key->readNumber(u"Step"), 5u);
  EXPECT_EQ(key->readNumber(u"Version"), 0x2300000u);
  EXPECT_EQ(key->readText(u"Type"), std::nullopt);  // numbers stay numbers

  StoredSettings read;
  // readStoredSettings returns true when every read it counts succeeds.
  ASSERT_TRUE(readStoredSettings(*key, read));
  const StoredSettings expected = sample();
  EXPECT_EQ(read.DefaultPath, expected.DefaultPath);
  EXPECT_EQ(read.CurrentPath, expected.CurrentPath);
  EXPECT_EQ(read.Destination, expected.Destination);
  EXPECT_EQ(read.ChangeDestination, 1);
  EXPECT_EQ(read.ShowHidenFiles, 1);
  EXPECT_EQ(read.ShowSystemFiles, 1);
  EXPECT_EQ(read.AlwaysOnTop, 1);
  EXPECT_EQ(read.Duplicate, 1);
  EXPECT_EQ(read.naming.Type, 0);
  EXPECT_EQ(read.naming.AutomaticDigit, 0);
  EXPECT_EQ(read.naming.Numeric, 0);
  EXPECT_EQ(read.naming.StartFrom, u"AB");
  EXPECT_EQ(read.naming.Format, u"Foto /i");
  EXPECT_EQ(read.naming.Suffix, u".jpg");
  EXPECT_EQ(read.naming.Step, 5);
}

TEST_F(StoredDefaultsTest, StepKeepsItsSignThroughTheStore) {
  StoredSettings values = sample();
  values.naming.Step = -2;
  PosixSettingsStore store;
  ASSERT_TRUE(writeStoredSettings(store, values));
  // -2 is stored as its 32-bit two's complement, 0xFFFFFFFE.
  EXPECT_EQ(store.openKey()->readNumber(u"Step"), 0xFFFFFFFEu);

  // Only the low 16 bits are the step box's position.
  ASSERT_TRUE(store.openKey()->writeNumber(u"Step", 0x00070005u));
  StoredSettings read;
  ASSERT_TRUE(readStoredSettings(*store.openKey(), read));
  // 0x00070005 has 5 in its low 16 bits and 7 above them, so the step reads 5.
  EXPECT_EQ(read.naming.Step, 5);
}

// A store written by sample(), then changed by the case before it is read
// over values that are not the sample's.
struct ReadCase {
  const char* name;
  std::function<void(SettingsStore&)> change;
  // Whether readStoredSettings should report every counted read as a success.
  bool complete;
  std::function<void(const StoredSettings&)> check;
};

// The values of the store but for the named ones: there is no way to delete
// a single value, so the key is written again without them.
void rewriteWithout(SettingsStore& store, std::vector<TextView> left) {
  // Needs every value not left out to be present, as it is after writeStoredSettings with
  // sample().
  const auto old = store.openKey();
  std::vector<std::pair<Text, Text>> texts;
  std::vector<std::pair<Text, std::uint32_t>> numbers;
  for (TextView name : {u"", u"DefaultPath", u"CurrentPath", u"Destination", u"Format", u"Suffix", u"StartFrom"})
    if (std::find(left.begin(), left.end(), name) == left.end()) texts.emplace_back(name, *old->readText(name));
  for (TextView name : {u"ChangeDestination", u"ShowHidenFiles", u"ShowSystemFiles", u"AlwaysOnTop", u"Duplicate",
                        u"Type", u"AutomaticDigit", u"Numeric", u"Step", u"Version"})
    if (std::find(left.begin(), left.end(), name) == left.end()) numbers.emplace_back(name, *old->readNumber(name));
  // The old key is read in full before removeKey; the new key then gets the texts first and the
  // numbers after.
  store.removeKey();
  const auto key = store.createKey();
  for (const auto& [name, text] : texts) key->writeText(name, text);
  for (const auto& [name, number] : numbers) key->writeNumber(name, number);
}

TEST_F(StoredDefaultsTest, ReadsCountAllButDestinationAndSuffix) {
  // Missing Destination, Suffix, the unnamed value or Version still leave the read complete. A
  // missing Format, a Type stored as text or a missing Step makes it incomplete.
  const ReadCase cases[] = {
      {"noDestinationNorSuffix", [](SettingsStore& s) { rewriteWithout(s, {u"Destination", u"Suffix"}); }, true,
       [](const StoredSettings& read) {
         EXPECT_EQ(read.Destination, u"");
         EXPECT_EQ(read.naming.Suffix, u"");
         EXPECT_EQ(read.naming.Format, u"Foto /i");
       }},
      {"formatDeleted", [](SettingsStore& s) { rewriteWithout(s, {u"Format"}); }, false,
       [](const StoredSettings& read) {
         EXPECT_EQ(read.naming.Format, u"");  // a text that fails reads empty
         EXPECT_EQ(read.naming.StartFrom, u"AB");  // the reads after it go on
         EXPECT_EQ(read.CurrentPath, u"/home/u/Bilder");
       }},
      {"typeAsText", [](SettingsStore& s) { s.openKey()->writeText(u"Type", u"0"); }, false,
       [](const StoredSettings& read) { EXPECT_EQ(read.naming.Type, 7); }},  // a number that fails stays
      {"stepMissing", [](SettingsStore& s) { rewriteWithout(s, {u"Step"}); }, false,
       [](const StoredSettings& read) { EXPECT_EQ(read.naming.Step, 9); }},
      {"versionAndDefaultValueNotRead", [](SettingsStore& s) { rewriteWithout(s, {u"", u"Version"}); }, true,
       [](const StoredSettings&) {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PosixSettingsStore store;
    ASSERT_TRUE(writeStoredSettings(store, sample()));
    c.change(store);
    StoredSettings read;
    // Values unlike sample()'s show which reads leave their target alone: a number that fails
    // keeps 7 or 9, while a text that fails, or a missing Destination, reads empty.
    read.naming.Type = 7;
    read.naming.Step = 9;
    read.Destination = u"before";
    EXPECT_EQ(readStoredSettings(*store.openKey(), read), c.complete);
    c.check(read);
    // Removing the key lets the next case start from a fresh write.
    store.removeKey();
  }
}

TEST_F(StoredDefaultsTest, AFullStoreKeepsWhatWasWrittenBeforeItFilledUp) {
  PosixSettingsStore store;
  {
    FileSizeLimit limit(200);  // room for the first few values only
    // The write reports failure once the file would pass the 200-byte limit.
    EXPECT_FALSE(writeStoredSettings(store, sample()));
  }
  const auto key = store.openKey();
  ASSERT_NE(key, nullptr);
  // Values written before the limit stay readable; Version, written last, is absent.
  EXPECT_EQ(key->readText(u"DefaultPath"), u"/home/u/");
  EXPECT_EQ(key->readNumber(u"Version"), std::nullopt);
}

TEST_F(StoredDefaultsTest, AStoreThatCannotBeMadeFailsTheWrite) {
  // A plain file named Kavrin takes the place of the store's folder, so neither the write nor a
  // later open succeeds.
  writeFile(config.native("Kavrin"), "a file where the folder would go");
  PosixSettingsStore store;
  EXPECT_FALSE(writeStoredSettings(store, sample()));
  EXPECT_EQ(store.openKey(), nullptr);
}

TEST_F(StoredDefaultsTest, FactoryValuesLeaveThePathsAlone) {
  StoredSettings values = sample();
  // resetToFactory keeps both paths, clears Destination and sets the flags and naming to their
  // factory values, here 0 for ShowHidenFiles, /i for Format and 1 for Step.
  resetToFactory(values);
  EXPECT_EQ(values.DefaultPath, u"/home/u/");
  EXPECT_EQ(values.CurrentPath, u"/home/u/Bilder");
  EXPECT_EQ(values.Destination, u"");
  EXPECT_EQ(values.ShowHidenFiles, 0);
  EXPECT_EQ(values.naming.Format, u"/i");
  EXPECT_EQ(values.naming.Step, 1);
}

}  // namespace
}  // namespace kavrin::testing
