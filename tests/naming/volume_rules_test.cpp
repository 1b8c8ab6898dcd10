// The naming rules of each volume kind, checked without a volume: every
// rule refused and its near misses accepted, with the Result text each
// refusal gives.

#include <gtest/gtest.h>

#include <string>

#include "naming/volume_rules.h"

namespace kavrin::testing {
namespace {

// Each case is one name with the Result it should give under three rule sets; the windows column
// is checked against every kind in windowsKinds.
struct NameCase {
  const char* label;
  Text name;
  const char* posix;    // the Result on a plain volume; "" when the name is fine
  const char* windows;  // on FAT, exFAT, NTFS and SMB
  const char* fatAscii; // through the FAT driver that writes ASCII names only
};

constexpr const char* kFine = "";
constexpr const char* kTrailing = "Error: Trailing dot or space not allowed on this volume!";
constexpr const char* kTooLong = "Error: Name too long for this volume!";

// An accepted name (NameBreak::None) maps to the empty string so it compares equal to kFine; a
// refused one maps to the text nameBreakResult gives for the rule it broke.
std::string resultOf(VolumeKind kind, TextView name) {
  const NameCheck check = checkName(volumeRules(kind), name);
  return check.broken == NameBreak::None ? std::string() : toUtf8(nameBreakResult(check));
}

TEST(VolumeRules, EachKindRefusesWhatItsVolumesCannotHold) {
  const std::string colon = "Error: Character not allowed on this volume: ':'";
  const std::string question = "Error: Character not allowed on this volume: '?'";
  const std::string control = "Error: Character not allowed on this volume: 'U+0001'";
  const std::string del = "Error: Character not allowed on this volume: 'U+007F'";
  const std::string acute = "Error: Character not allowed on this volume: '\xc3\xa9'";
  // A unit that is not valid text is reported as a byte, as NotUtf8 expects, rather than as a
  // character.
  const std::string badByte = "Error: Character not allowed on this volume: 'byte 0xFF'";
  const std::string con = "Error: Reserved name on this volume: 'CON'";
  const std::string aux = "Error: Reserved name on this volume: 'AUX'";
  const std::string com9 = "Error: Reserved name on this volume: 'COM9'";
  const std::string lpt1 = "Error: Reserved name on this volume: 'LPT1'";
  // InnerDotAndSpace, CONSOLE.txt and COM10 are near misses that must pass everywhere, while
  // aux.tar.gz and lpt1 .jpg show that a device name is refused whatever its extensions, case or
  // blanks before the dot.
  const NameCase cases[] = {
      {"Plain", u"IMG 0001.jpg", kFine, kFine, kFine},
      {"Colon", u"a:b.jpg", kFine, colon.c_str(), colon.c_str()},
      {"Question", u"what?", kFine, question.c_str(), question.c_str()},
      {"ControlCharacter", u"a\u0001b", kFine, control.c_str(), control.c_str()},
      {"Delete", u"a\u007Fb", kFine, kFine, del.c_str()},
      {"Accent", u"caf\u00e9.jpg", kFine, kFine, acute.c_str()},
      {"NotUtf8", u"a\xDCFF", kFine, badByte.c_str(), badByte.c_str()},
      {"TrailingDot", u"photo.", kFine, kTrailing, kTrailing},
      {"TrailingSpace", u"photo ", kFine, kTrailing, kTrailing},
      {"InnerDotAndSpace", u". photo. x", kFine, kFine, kFine},
      {"Device", u"CON", kFine, con.c_str(), con.c_str()},
      {"DeviceWithExtensions", u"aux.tar.gz", kFine, aux.c_str(), aux.c_str()},
      {"DeviceInAnyCase", u"com9.Txt", kFine, com9.c_str(), com9.c_str()},
      {"DeviceWithBlanks", u"lpt1 .jpg", kFine, lpt1.c_str(), lpt1.c_str()},
      {"DeviceInALongerName", u"CONSOLE.txt", kFine, kFine, kFine},
      {"NotADevice", u"COM10", kFine, kFine, kFine},
      {"Units255", Text(255, u'x'), kFine, kFine, kFine},
      {"Units256", Text(256, u'x'), kFine, kTooLong, kTooLong},
      // 127 characters beyond the Basic Multilingual Plane: 254 units.
      {"PairsWithin255", [] {
         // Each such character takes two UTF-16 units, so 127 of them stay under the limit that
         // Units255 and Units256 set; only the ASCII-only driver refuses the name, for its
         // character.
         Text t;
         for (int i = 0; i < 127; ++i) t += u"\U0001F600";
         return t;
       }(),
       kFine, kFine, "Error: Character not allowed on this volume: '\xf0\x9f\x98\x80'"},
  };
  // WindowsFamily must match the four named kinds on every case.
  const VolumeKind windowsKinds[] = {VolumeKind::Vfat, VolumeKind::Exfat, VolumeKind::Ntfs, VolumeKind::Smb,
                                     VolumeKind::WindowsFamily};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The plain volume accepts every case here, so its column is all kFine.
    EXPECT_EQ(resultOf(VolumeKind::Posix, c.name), c.posix);
    for (const VolumeKind kind : windowsKinds) {
      // The kind is traced by its number.
      SCOPED_TRACE(static_cast<int>(kind));
      EXPECT_EQ(resultOf(kind, c.name), c.windows);
    }
    // FatAsciiNames differs from the windows column only on Delete, Accent and PairsWithin255.
    EXPECT_EQ(resultOf(VolumeKind::FatAsciiNames, c.name), c.fatAscii);
  }
}

}  // namespace
}  // namespace kavrin::testing
