/*
 * Keeps a profile file as ordered sections of ordered key-value entries, with two hash tables over
 * them for case-folded look-up: one of section names, and one of the keys of long sections. parse
 * sends each line through sectionFor and put, which the setters also use, so reading and writing
 * treat repeats alike. serialize walks the vectors alone, so the tables never affect the output.
 */
#include "persistence/profile_document.h"

#include <algorithm>

#include "persistence/profile_lines.h"
#include "persistence/profile_text.h"

namespace kavrin {
namespace {

// Returned by entryIndex for a key that is not there.
constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

bool holdsLineEnd(TextView text) { return std::any_of(text.begin(), text.end(), isProfileLineEnd); }

bool isSectionLine(TextView line) { return !line.empty() && line.front() == u'['; }

}  // namespace

// Holds the index of the latest section line. A repeated section resolves to its first index, so
// its keys join that section, and put without replace keeps the first value of a repeated key.
ProfileDocument ProfileDocument::parse(std::string_view bytes) {
  ProfileDocument document;
  if (bytes.size() > kMaxProfileBytes) return document;
  std::uint32_t section = NameTable::kFree;
  readProfileLines(
      decodeProfile(bytes).text, [&](TextView header) { document.header_ = header; },
      [&](TextView name) { section = document.sectionFor(name); },
      [&](TextView key, TextView value) { document.put(section, key, value, false); });
  return document;
}

std::string ProfileDocument::serialize() const {
  constexpr TextView kLineEnd = u"\r\n";
  // Sizes the output in UTF-16 units first. A header adds its zero and CR LF (3), a section line
  // its brackets and CR LF (4), and an entry its "=" and CR LF (3). For example, section "Main"
  // with "a=1" needs 8 + 5 = 13 units, or 26 bytes after the mark.
  std::size_t units = header_.empty() ? 0 : header_.size() + 3;
  for (const Section& section : sections_) {
    units += section.name.size() + 4;
    for (const Entry& entry : section.entries) units += entry.key.size() + entry.value.size() + 3;
  }
  std::string out;
  out.reserve(kUtf16LeMark.size() + 2 * units);
  out += kUtf16LeMark;
  if (!header_.empty()) {
    appendUtf16Le(out, header_);
    appendUtf16Le(out, u'\0');
    appendUtf16Le(out, kLineEnd);
  }
  for (const Section& section : sections_) {
    appendUtf16Le(out, u'[');
    appendUtf16Le(out, section.name);
    appendUtf16Le(out, u']');
    appendUtf16Le(out, kLineEnd);
    for (const Entry& entry : section.entries) {
      appendUtf16Le(out, entry.key);
      appendUtf16Le(out, u'=');
      appendUtf16Le(out, entry.value);
      appendUtf16Le(out, kLineEnd);
    }
  }
  return out;
}

bool ProfileDocument::setHeader(TextView header) {
  if (holdsLineEnd(header) || isSectionLine(header)) return false;
  header_ = header;
  return true;
}

const ProfileDocument::Section* ProfileDocument::findSection(TextView name) const {
  // When the table is empty no section can match, so it is not probed.
  if (sectionTable_.empty()) return nullptr;
  // find stops at the slot whose section matches, or at the free slot that ends the probe; a free
  // slot means the name is missing.
  const std::size_t at = sectionTable_.find(foldedHash(name), [&](const NameTable::Slot& slot) {
    return equalsIgnoringAsciiCase(sections_[slot.section].name, name);
  });
  const std::uint32_t section = sectionTable_[at].section;
  return section == NameTable::kFree ? nullptr : &sections_[section];
}

const ProfileDocument::Entry* ProfileDocument::findEntry(TextView sectionName, TextView key) const {
  const Section* section = findSection(sectionName);
  if (section == nullptr) return nullptr;
  const std::size_t entry = entryIndex(static_cast<std::uint32_t>(section - sections_.data()), key);
  return entry == kNoEntry ? nullptr : &section->entries[entry];
}

std::uint32_t ProfileDocument::sectionFor(TextView name) {
  // The table grows before find, because growing rehashes it and would move the free slot that
  // find returns for the insert below.
  sectionTable_.reserveOneMore();
  const std::uint32_t hash = foldedHash(name);
  const std::size_t at = sectionTable_.find(hash, [&](const NameTable::Slot& slot) {
    return equalsIgnoringAsciiCase(sections_[slot.section].name, name);
  });
  // An existing section found in any ASCII case keeps its first spelling.
  if (sectionTable_[at].section != NameTable::kFree) return sectionTable_[at].section;
  const auto index = static_cast<std::uint32_t>(sections_.size());
  sections_.push_back({Text(name), {}});
  sectionTable_.insert(at, {hash, index, 0});
  return index;
}

std::size_t ProfileDocument::entryIndex(std::uint32_t index, TextView key) const {
  const std::vector<Entry>& entries = sections_[index].entries;
  if (entries.size() <= kScannedEntries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (equalsIgnoringAsciiCase(entries[i].key, key)) return i;
    return kNoEntry;
  }
  // Keys of all long sections share one table, so the hash mixes in the section index and the
  // matcher checks the section too.
  const NameTable::Slot& slot = keyTable_[keyTable_.find(foldedHash(key, index), [&](const NameTable::Slot& s) {
    return s.section == index && equalsIgnoringAsciiCase(entries[s.entry].key, key);
  })];
  return slot.section == NameTable::kFree ? kNoEntry : slot.entry;
}

void ProfileDocument::indexEntry(std::uint32_t index, std::uint32_t entry) {
  keyTable_.reserveOneMore();
  const std::uint32_t hash = foldedHash(sections_[index].entries[entry].key, index);
  // A matcher that never matches makes find return a free slot; put has already made sure the key
  // is new.
  keyTable_.insert(keyTable_.find(hash, [](const NameTable::Slot&) { return false; }), {hash, index, entry});
}

void ProfileDocument::put(std::uint32_t index, TextView key, TextView value, bool replace) {
  std::vector<Entry>& entries = sections_[index].entries;
  const std::size_t found = entryIndex(index, key);
  // With replace false, as parse calls it, a repeated key keeps its first value.
  if (found != kNoEntry) {
    if (replace) entries[found].value = value;
    return;
  }
  entries.push_back({Text(key), Text(value)});
  const auto count = static_cast<std::uint32_t>(entries.size());
  // Short sections are never indexed, so the ninth key indexes all nine entries at once; each
  // later key indexes only itself.
  if (count == kScannedEntries + 1) {
    for (std::uint32_t i = 0; i < count; ++i) indexEntry(index, i);
  } else if (count > kScannedEntries + 1) {
    indexEntry(index, count - 1);
  }
}

bool ProfileDocument::hasSection(TextView section) const { return findSection(section) != nullptr; }

std::vector<Text> ProfileDocument::sections() const {
  std::vector<Text> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

std::vector<Text> ProfileDocument::keys(TextView sectionName) const {
  std::vector<Text> names;
  if (const Section* section = findSection(sectionName)) {
    names.reserve(section->entries.size());
    for (const Entry& entry : section->entries) names.push_back(entry.key);
  }
  return names;
}

Text ProfileDocument::getString(TextView section, TextView key, TextView defaultValue,
                                std::size_t bufferSize) const {
  const Entry* entry = findEntry(section, key);
  const TextView value = entry ? TextView(entry->value) : defaultValue;
  if (bufferSize == kWholeValue) return Text(value);
  // A buffer of n characters gives at most n - 1: "abcdef" with bufferSize 4 gives "abc", and 0
  // gives nothing.
  return bufferSize == 0 ? Text() : Text(value.substr(0, bufferSize - 1));
}

std::int32_t ProfileDocument::getInt(TextView section, TextView key, std::int32_t defaultValue) const {
  const Entry* entry = findEntry(section, key);
  return entry ? readProfileInt(entry->value) : defaultValue;
}

bool ProfileDocument::setString(TextView section, TextView key, TextView value) {
  // All checks come before sectionFor, so a rejected write adds no empty section.
  if (holdsLineEnd(section) || holdsLineEnd(key) || holdsLineEnd(value)) return false;
  if (key.find(u'=') != TextView::npos || isSectionLine(key) || key.starts_with(u';')) return false;
  put(sectionFor(section), key, value, true);
  return true;
}

bool ProfileDocument::setInt(TextView section, TextView key, std::int32_t value) {
  return setString(section, key, fromInt(value));
}

bool operator==(const ProfileDocument& a, const ProfileDocument& b) {
  // Spelling is compared exactly, case included; the hash tables only mirror the vectors and are
  // ignored.
  const auto sameEntry = [](const ProfileDocument::Entry& x, const ProfileDocument::Entry& y) {
    return x.key == y.key && x.value == y.value;
  };
  const auto sameSection = [&](const ProfileDocument::Section& x, const ProfileDocument::Section& y) {
    return x.name == y.name && std::equal(x.entries.begin(), x.entries.end(), y.entries.begin(),
                                          y.entries.end(), sameEntry);
  };
  return a.header_ == b.header_ &&
         std::equal(a.sections_.begin(), a.sections_.end(), b.sections_.begin(), b.sections_.end(), sameSection);
}

}  // namespace kavrin
