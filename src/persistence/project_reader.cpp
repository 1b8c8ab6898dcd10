/*
 * Parses a project's profile text once, in the constructor, keeping only views into that text.
 * readProfileLines drives openSection and addKey, which look up each section name in a NameTable
 * and put the keys of "Main" and "Index" into their own hashed Keys tables. Each section also
 * keeps the first value of each of the four row keys, marked in a bit set. After parsing,
 * rowCount_ is fixed, and row(), settings() and accepted() only look things up.
 */
#include "persistence/project_reader.h"

#include <algorithm>
#include <utility>

#include "persistence/profile_document.h"
#include "persistence/profile_lines.h"
#include "persistence/profile_text.h"

namespace kavrin {
namespace {

TextView cut(TextView text) { return text.substr(0, kProjectTextLimit); }

}  // namespace

ProjectReader::ProjectReader(std::string_view bytes) {
  // A text over kMaxProfileBytes is not parsed, so rowCount() is 0 and accepted() is false.
  if (bytes.size() > kMaxProfileBytes) return;
  decoded_ = decodeProfile(bytes).text;
  read(decoded_);
}

ProjectReader::ProjectReader(ProfileBytes file) : file_(std::move(file)) {
  if (file_.size > kMaxProfileBytes) return;
  // file_ is moved in first because profileText may return a view of file_'s own units; decoded_
  // is filled only when it does not.
  read(profileText(file_, decoded_));
}

void ProjectReader::read(TextView text) {
  readProfileLines(
      text, [](TextView) {}, [this](TextView name) { openSection(name); },
      [this](TextView key, TextView value) { addKey(key, value); });
  const std::int32_t count = number(kCountKey);
  if (count <= 0) return;
  // For example, a Count of 2,000,000,000 with 10 Index keys gives 10 + 65536 = 65546 rows; a
  // Count that is zero, negative or missing gives none.
  rowCount_ = std::min<std::size_t>(static_cast<std::size_t>(count), indexKeys_.size() + kRowsBeyondIndexKeys);
}

void ProjectReader::Keys::add(TextView key, TextView value) {
  table_.reserveOneMore();
  const std::uint32_t hash = foldedHash(key);
  const std::size_t at = table_.find(
      hash, [&](const NameTable::Slot& slot) { return equalsIgnoringAsciiCase(entries_[slot.entry].key, key); });
  // A taken slot stores 0 as its section, so only a free slot reads kFree. A key found again keeps
  // its first value.
  if (table_[at].section != NameTable::kFree) return;
  table_.insert(at, {hash, 0, static_cast<std::uint32_t>(entries_.size())});
  entries_.push_back({key, value});
}

const TextView* ProjectReader::Keys::find(TextView key) const {
  if (table_.empty()) return nullptr;
  const std::size_t at = table_.find(
      foldedHash(key), [&](const NameTable::Slot& slot) { return equalsIgnoringAsciiCase(entries_[slot.entry].key, key); });
  return table_[at].section == NameTable::kFree ? nullptr : &entries_[table_[at].entry].value;
}

// A section seen again takes its later keys too.
void ProjectReader::openSection(TextView name) {
  sectionTable_.reserveOneMore();
  const std::uint32_t hash = foldedHash(name);
  const std::size_t at = sectionTable_.find(hash, [&](const NameTable::Slot& slot) {
    return equalsIgnoringAsciiCase(sections_[slot.section].name, name);
  });
  if (sectionTable_[at].section != NameTable::kFree) {
    current_ = sectionTable_[at].section;
    return;
  }
  current_ = static_cast<std::uint32_t>(sections_.size());
  sections_.push_back({name});
  sectionTable_.insert(at, {hash, current_, 0});
  // Only the first section named Main or Index, in any case, gets here; a repeat returns above.
  if (equalsIgnoringAsciiCase(name, kMainSection)) main_ = current_;
  if (equalsIgnoringAsciiCase(name, kIndexSection)) index_ = current_;
}

void ProjectReader::addKey(TextView key, TextView value) {
  // current_ is always a valid index here, because readProfileLines calls onKey only after a
  // section line.
  if (current_ == main_) mainKeys_.add(key, value);
  if (current_ == index_) indexKeys_.add(key, value);
  Section& section = sections_[current_];
  for (std::size_t k = 0; k < kRowKeys.size(); ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << k);
    // A second OldName line in a section leaves values[0] and bit 1 as they were.
    if ((section.found & bit) == 0 && equalsIgnoringAsciiCase(key, kRowKeys[k])) {
      section.values[k] = value;
      section.found |= bit;
    }
  }
}

const ProjectReader::Section* ProjectReader::findSection(TextView name) const {
  if (sectionTable_.empty()) return nullptr;
  const std::size_t at = sectionTable_.find(foldedHash(name), [&](const NameTable::Slot& slot) {
    return equalsIgnoringAsciiCase(sections_[slot.section].name, name);
  });
  const std::uint32_t section = sectionTable_[at].section;
  return section == NameTable::kFree ? nullptr : &sections_[section];
}

Text ProjectReader::mainText(TextView key) const {
  const TextView* value = mainKeys_.find(key);
  return Text(value ? cut(*value) : TextView());
}

std::int32_t ProjectReader::number(TextView key) const {
  const TextView* value = mainKeys_.find(key);
  return value ? readProfileInt(*value) : 0;
}

bool ProjectReader::accepted() const { return !mainText(u"CurrentPath").empty() || !mainText(u"Format").empty(); }

// The row's section is looked up by its Index text as cut.
IndexItem ProjectReader::row(std::size_t i) const {
  IndexItem item;
  // Index keys are row numbers in decimal, so row 12 looks up "12". A missing key gives an empty
  // Index, which finds a section only if one is named "[]".
  const TextView* index = indexKeys_.find(fromInt(static_cast<std::int64_t>(i)));
  item.Index = Text(index ? cut(*index) : TextView());
  const Section* section = findSection(item.Index);
  Text* const targets[] = {&item.OldName, &item.Preview, &item.Result, &item.SourcePath};
  static_assert(std::size(targets) == kRowKeys.size());
  for (std::size_t k = 0; section != nullptr && k < kRowKeys.size(); ++k) *targets[k] = Text(cut(section->values[k]));
  return item;
}

ProjectSettings ProjectReader::settings() const {
  ProjectSettings s;
  s.DefaultPath = mainText(u"DefaultPath");
  s.CurrentPath = mainText(u"CurrentPath");
  s.Destination = mainText(u"Destination");
  s.ChangeDestination = number(u"ChangeDestination");
  s.AlwaysOnTop = number(u"AlwaysOnTop");
  s.Duplicate = number(u"Duplicate");
  s.ShowHidenFiles = number(u"ShowHidenFiles");
  s.ShowSystemFiles = number(u"ShowSystemFiles");
  s.naming.Type = number(u"Type");
  s.naming.AutomaticDigit = number(u"AutomaticDigit");
  s.naming.Numeric = number(u"Numeric");
  s.naming.StartFrom = mainText(u"StartFrom");
  s.naming.Format = mainText(u"Format");
  s.naming.Suffix = mainText(u"Suffix");
  // The step box keeps the low 16 bits, as a signed number.
  s.naming.Step = static_cast<std::int16_t>(static_cast<std::uint16_t>(number(u"Step") & 0xFFFF));
  s.Undo = number(u"Undo");
  s.RenamedToItem = number(u"RenamedToItem");
  s.UndoRecord = mainText(u"UndoRecord");
  return s;
}

}  // namespace kavrin
