/*
 * Checks expandLeadingVariable, which rewrites a typed path in place and returns whether it
 * expanded anything. It expands only a %NAME% environment variable or a tilde at the very start.
 * ScopedVariable fixes HOME and the test variables for each test and restores them when the test
 * ends.
 */
#include "browse/path_entry.h"

#include <gtest/gtest.h>

#include "browse/scoped_variable.h"
#include "platform/posix/posix_file_system.h"

namespace kavrin {
namespace {

using testing::ScopedVariable;

struct ExpandCase {
  const char* name;
  Text typed;
  Text expected;
  // The expected return value. When it is false, expected equals typed, because the text must be
  // left untouched.
  bool expanded;
};

TEST(PathEntryTest, ExpandsOnlyALeadingVariableOrTilde) {
  const ScopedVariable music("KAVRIN_MUSIC", "/srv/music");
  const ScopedVariable home("HOME", "/home/tester");
  // This variable is explicitly unset, so the "unknown" case holds whatever the environment
  // running the test contains.
  const ScopedVariable unknown("KAVRIN_NOT_SET", nullptr);
  const PosixFileSystem fs;
  const ExpandCase cases[] = {
      {"variable/rest", u"%KAVRIN_MUSIC%/rock", u"/srv/music/rock", true},
      {"variable/alone", u"%KAVRIN_MUSIC%", u"/srv/music", true},
      {"variable/laterPercentKept", u"%KAVRIN_MUSIC%/50%/%HOME%", u"/srv/music/50%/%HOME%", true},
      {"variable/unknown", u"%KAVRIN_NOT_SET%/rock", u"%KAVRIN_NOT_SET%/rock", false},
      {"variable/notLeading", u"/x/%KAVRIN_MUSIC%", u"/x/%KAVRIN_MUSIC%", false},
      {"variable/unclosed", u"%KAVRIN_MUSIC/rock", u"%KAVRIN_MUSIC/rock", false},
      {"variable/emptyName", u"%%/rock", u"%%/rock", false},
      {"variable/lonePercent", u"%", u"%", false},
      {"tilde/alone", u"~", u"/home/tester", true},
      {"tilde/rest", u"~/Music", u"/home/tester/Music", true},
      {"tilde/otherUser", u"~guest/Music", u"~guest/Music", false},
      {"tilde/notLeading", u"/x/~", u"/x/~", false},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Text text = c.typed;
    // The call changes text in place, so the text is checked only after the call.
    EXPECT_EQ(expandLeadingVariable(text, fs), c.expanded);
    EXPECT_EQ(toUtf8(text), toUtf8(c.expected));
  }
}

TEST(PathEntryTest, TildeStaysWhenNoHomeIsKnown) {
  // With HOME unset the tilde has nothing to expand to, so the call returns false and the text is
  // not changed.
  const ScopedVariable home("HOME", nullptr);
  Text text = u"~/Music";
  EXPECT_FALSE(expandLeadingVariable(text, PosixFileSystem()));
  EXPECT_EQ(text, u"~/Music");
}

}  // namespace
}  // namespace kavrin
