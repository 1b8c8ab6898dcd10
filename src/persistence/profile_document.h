#pragma once
// An initialization (profile) file held in memory: read from its bytes in one
// pass, changed key by key, written back in one pass. It behaves as the
// Windows private-profile services do where callers can tell:
//
// - Sections and keys are found without regard to case. Only the ASCII
//   letters fold ("MAIN" finds "Main", "Ä" does not find "ä"). A name keeps
//   the spelling it was first written or read with.
// - Writing a key again replaces its value in place; a new key goes to the
//   end of its section, a new section to the end of the document.
// - A missing section or key reads as the given default; integers read as
//   decimal numbers (see getInt).
//
// The file, as read and as written (parse() takes any bytes; see
// profile_text.h for how they become a text):
//
//   header U+0000 CR LF      the first line, unless it is a section; not
//                            written when empty
//   [section]                a line that begins with "["; the name ends at the
//                            line's last "]" (or the line end without one)
//   key=value                key up to the first "=", value the rest
//
// Lines end at CR, LF or a zero character (the Windows writer ends its header
// with one, and a reader stops a text there). Apart from the header, lines
// before the first section, lines that begin with ";", and lines without "="
// are skipped. Nothing is trimmed and no quotes are removed: the Windows
// reader strips blanks around names and values and one pair of quotes around
// a value, but its writer never adds either, and here a name may carry them
// (a file called " 'a' " is a valid file name). So every text that setString
// accepts comes back exactly. When a file holds a section or a key twice,
// the first one counts and the repeated section's other keys join it.
//
// serialize() writes the mark FF FE and UTF-16LE with CR LF line ends, in
// the document's order.
//
// Cost: parse and serialize are linear in the file's size; a look-up or a
// write hashes its names, or scans a short section, and never walks the
// document. Memory is the texts plus a small fixed amount per key. Files over
// kMaxProfileBytes (4 GiB, so that 32-bit positions suffice) read as empty
// documents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/name_table.h"
#include "platform/text.h"

namespace kavrin {

inline constexpr std::size_t kMaxProfileBytes = 0xFFFFFFFFu;

class ProfileDocument {
 public:
  // Whatever the bytes hold: what cannot be read as the layout above is left out.
  static ProfileDocument parse(std::string_view bytes);
  std::string serialize() const;

  // The text written before the first section, followed by a zero character.
  const Text& header() const { return header_; }
  // False, changing nothing, for a text that holds a line end or a zero
  // character or begins with "[" (it would read back as a section).
  bool setHeader(TextView header);

  bool hasSection(TextView section) const;
  // Names in document order, as spelled in the document.
  std::vector<Text> sections() const;
  // A section's keys in order; nothing for a missing section.
  std::vector<Text> keys(TextView section) const;

  // The value, or defaultValue when the section or key is missing. With a
  // bufferSize, at most bufferSize - 1 characters come back, as the Windows
  // reader fills a buffer of that many characters (its last for the zero).
  static constexpr std::size_t kWholeValue = static_cast<std::size_t>(-1);
  Text getString(TextView section, TextView key, TextView defaultValue = {},
                 std::size_t bufferSize = kWholeValue) const;
  // defaultValue when the key is missing. Otherwise the value as a decimal
  // number: leading blanks (space, tab) skipped, an optional sign, the digits
  // up to the first other character; no digits read as 0. Too many digits
  // wrap around modulo 2^32 rather than fail, as a plain digit loop in 32
  // bits does.
  std::int32_t getInt(TextView section, TextView key, std::int32_t defaultValue = 0) const;

  // Sets the value (see the class comment for where it goes). False, and the
  // document unchanged, when the names or the value cannot be written in
  // this format: a line end or zero character anywhere, a "=" in the key,
  // or a key that begins with "[" or ";".
  bool setString(TextView section, TextView key, TextView value);
  // The signed decimal text of the value.
  bool setInt(TextView section, TextView key, std::int32_t value);

  // Same header, sections, keys and values, spelled the same, in the same order.
  friend bool operator==(const ProfileDocument& a, const ProfileDocument& b);

 private:
  struct Entry {
    Text key;
    Text value;
  };
  struct Section {
    Text name;
    std::vector<Entry> entries;
  };

  // A section of up to this many keys is searched key by key: a scan of a
  // few neighbouring keys beats a hash look-up, and a project's row sections
  // hold four keys, so its key table holds "Main" and "Index" only.
  static constexpr std::size_t kScannedEntries = 8;

  const Section* findSection(TextView name) const;
  const Entry* findEntry(TextView section, TextView key) const;
  std::uint32_t sectionFor(TextView name);  // found or added
  std::size_t entryIndex(std::uint32_t section, TextView key) const;
  void indexEntry(std::uint32_t section, std::uint32_t entry);
  void put(std::uint32_t section, TextView key, TextView value, bool replace);

  Text header_;
  std::vector<Section> sections_;
  NameTable sectionTable_;
  NameTable keyTable_;  // (section, key) for the keys of sections longer than kScannedEntries
};

}  // namespace kavrin
