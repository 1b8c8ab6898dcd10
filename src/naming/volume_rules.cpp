/*
 * Looks up a volume kind's rules in a constant table and checks a new name against them. checkName
 * walks the name code point by code point, then tests its ending, its device-name stem and its
 * length; the first rule broken is the one reported. nameBreakResult turns that check into its
 * Result text, adding the refused character or the device name. keepOnVolume clears the identity
 * fields that a volume of those rules cannot be trusted to keep across a rename.
 */
#include "naming/volume_rules.h"

#include <algorithm>
#include <iterator>

#include "platform/unicode_case.h"

namespace kavrin {
namespace {

constexpr TextView kWindowsForbidden = u"\"*/:<>?\\|";
// The FUSE FAT driver refuses DEL as well.
constexpr TextView kFatDriverForbidden = u"\"*/:<>?\\|\u007F";

// The columns follow the field order of VolumeRules. A kind missing here falls back to the first
// row, the plain Posix one.
constexpr VolumeRules kRules[] = {
    // kind, forbidden, controls, asciiOnly, unicodeOnly, trailingDotOrSpace, deviceNames, maxUnits, renameKeepsTime, stableNumbers,
    // keepsRenamedFolders
    {VolumeKind::Posix, u"/", false, false, false, false, false, 0, true, true, true},
    {VolumeKind::Vfat, kWindowsForbidden, true, false, true, true, true, 255, true, false, true},
    {VolumeKind::FatAsciiNames, kFatDriverForbidden, true, true, true, true, true, 255, false, false, false},
    {VolumeKind::Exfat, kWindowsForbidden, true, false, true, true, true, 255, true, false, true},
    {VolumeKind::Ntfs, kWindowsForbidden, true, false, true, true, true, 255, true, true, true},
    {VolumeKind::Smb, kWindowsForbidden, true, false, true, true, true, 255, true, true, true},
    {VolumeKind::WindowsFamily, kWindowsForbidden, true, false, true, true, true, 255, true, false, true},
};

// Compared ignoring ASCII case with the stem deviceCandidate gives, so "Aux.jpg" matches "AUX".
constexpr TextView kDeviceNames[] = {u"CON",  u"PRN",  u"AUX",  u"NUL",  u"COM1", u"COM2", u"COM3", u"COM4",
                                     u"COM5", u"COM6", u"COM7", u"COM8", u"COM9", u"LPT1", u"LPT2", u"LPT3",
                                     u"LPT4", u"LPT5", u"LPT6", u"LPT7", u"LPT8", u"LPT9"};

// The Result texts; a rule with a detail gets it between the two parts.
struct BreakText {
  NameBreak broken;
  TextView text;
  TextView after;  // empty: the text stands alone
};

// Looked up by broken, so the order does not matter; None has no row and gives an empty text.
constexpr BreakText kTexts[] = {
    {NameBreak::Character, u"Error: Character not allowed on this volume: '", u"'"},
    {NameBreak::TrailingDotOrSpace, u"Error: Trailing dot or space not allowed on this volume!", u""},
    {NameBreak::DeviceName, u"Error: Reserved name on this volume: '", u"'"},
    {NameBreak::TooLong, u"Error: Name too long for this volume!", u""},
    {NameBreak::SameAsRow, u"Error: Another row takes this name on this volume (case is ignored)!", u""},
    {NameBreak::VolumeUnknown, u"Error: The target folder's volume cannot be checked!", u""},
};

bool isLoneSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool refused(const VolumeRules& rules, char32_t c) {
  // Every forbidden character is ASCII, so only c below 0x80 is looked up; this also keeps a code
  // point above 0xFFFF from matching through the low bits of its cast.
  if (c < 0x80 && rules.forbidden.find(static_cast<char16_t>(c)) != TextView::npos) return true;
  // NUL (0) lies outside this range and is not refused by this flag.
  if (rules.controls && c >= 0x01 && c <= 0x1F) return true;
  // This also refuses the controls, DEL and every code point beyond ASCII, lone surrogates
  // included.
  if (rules.asciiOnly && (c < 0x20 || c > 0x7E)) return true;
  return rules.unicodeOnly && isLoneSurrogate(c);
}

// The part before the first dot, without the blanks that end it: Windows
// reads "con .txt" as the device too.
TextView deviceCandidate(TextView name) {
  // With no dot, find gives npos and substr keeps the whole name. For example, "con .txt" gives
  // "con ", which is trimmed to "con".
  TextView base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  return base;
}

// How a refused character is shown: itself when it can be seen, else its
// number (a control character) or the byte it stands for (a name that is
// not UTF-8).
Text shownCharacter(char32_t c) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  const auto hex = [](char32_t value, int digits) {
    Text out;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
    return out;
  };
  // This range is shown as the byte it stands for: 0xDCE9 gives "byte 0xE9".
  if (c >= 0xDC80 && c <= 0xDCFF) return u"byte 0x" + hex(c - 0xDC00, 2);
  // Controls, DEL and other lone surrogates are shown by number in four hex digits, so 0x1F gives
  // "U+001F".
  if (c < 0x20 || c == 0x7F || isLoneSurrogate(c)) return u"U+" + hex(c, 4);
  Text out;
  // Above the BMP, the code point goes back to a surrogate pair. For U+1F600, 0xF600 >> 10 = 0x3D
  // gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
  if (c > 0xFFFF) {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
  return out;
}

}  // namespace

const VolumeRules& volumeRules(VolumeKind kind) {
  const auto* row = std::find_if(std::begin(kRules), std::end(kRules),
                                 [kind](const VolumeRules& rules) { return rules.kind == kind; });
  return row == std::end(kRules) ? kRules[0] : *row;
}

void keepOnVolume(const VolumeRules& rules, FileIdentity& identity) {
  // A rename on this volume restamps the time, so a kept time could never match later.
  if (!rules.renameKeepsTime) identity.modifiedNs = kTimeNotKept;
  // Volumes with stable numbers keep the whole identity apart from the time handled above.
  if (rules.stableNumbers) return;
  identity.stableNumbers = false;
  identity.changedNs = kTimeNotKept;
}

NameCheck checkName(const VolumeRules& rules, TextView name) {
  NameCheck check;
  // Posix names skip every check here, even its "/", which the path rules handle.
  if (rules.plain()) return check;
  // codePointAt reports how many units it read in length, so the loop steps over a pair at once
  // and reports the first refused code point.
  for (std::size_t at = 0; at < name.size();) {
    std::size_t length = 1;
    const char32_t c = codePointAt(name, at, length);
    if (refused(rules, c)) {
      check.broken = NameBreak::Character;
      check.character = c;
      return check;
    }
    at += length;
  }
  // Checked only after the characters, so a name breaking both rules reports Character.
  if (rules.trailingDotOrSpace && !name.empty() && (name.back() == u'.' || name.back() == u' ')) {
    check.broken = NameBreak::TrailingDotOrSpace;
    return check;
  }
  if (rules.deviceNames) {
    const TextView candidate = deviceCandidate(name);
    for (const TextView device : kDeviceNames) {
      if (equalsIgnoringAsciiCase(candidate, device)) {
        check.broken = NameBreak::DeviceName;
        check.device = device;
        return check;
      }
    }
  }
  // size() counts UTF-16 units, as maxUnits does; 0 leaves the length unchecked here.
  if (rules.maxUnits != 0 && name.size() > rules.maxUnits) check.broken = NameBreak::TooLong;
  return check;
}

Text nameBreakResult(const NameCheck& check) {
  for (const BreakText& row : kTexts) {
    if (row.broken != check.broken) continue;
    Text result(row.text);
    // An empty after means no detail: only Character and DeviceName get one, between the two
    // parts.
    if (row.after.empty()) return result;
    if (check.broken == NameBreak::Character) result += shownCharacter(check.character);
    if (check.broken == NameBreak::DeviceName) result += check.device;
    return result += row.after;
  }
  return {};
}

}  // namespace kavrin
