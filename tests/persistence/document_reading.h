/*
 * Builds, from the general profile document, the result a project load should have, so tests can
 * check the leaner project reader against it. DocumentReading parses the bytes once; its row
 * count, acceptance, rows and Main values are each looked up in that document when asked. asFile
 * turns raw bytes into the form a disk read gives. readsAsDocument compares a ProjectReader with a
 * DocumentReading and returns false at the first difference.
 */
#pragma once
// How a project file reads through the general profile document: the
// reference the project reader, which keeps far less, must agree with.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "naming/index_item.h"
#include "persistence/profile_document.h"
#include "persistence/profile_text.h"
#include "persistence/project_reader.h"
#include "persistence/project_state.h"

namespace kavrin::testing {

class DocumentReading {
 public:
  explicit DocumentReading(std::string_view bytes) : document_(ProfileDocument::parse(bytes)) {
    // A missing Count reads 0, so the file then has no rows, the same as a zero or negative Count.
    const std::int32_t count = document_.getInt(kMainSection, kCountKey);
    // A positive Count is capped at the number of Index keys plus kRowsBeyondIndexKeys, so a large
    // Count in a short file yields no more rows than that sum.
    if (count > 0)
      rowCount_ = std::min<std::size_t>(static_cast<std::size_t>(count),
                                        document_.keys(kIndexSection).size() + kRowsBeyondIndexKeys);
  }

  std::size_t rowCount() const { return rowCount_; }
  // A file is accepted when Main holds a non-empty CurrentPath or a non-empty Format; the other
  // keys play no part.
  bool accepted() const { return !text(kMainSection, u"CurrentPath").empty() || !text(kMainSection, u"Format").empty(); }
  IndexItem row(std::size_t i) const {
    IndexItem item;
    // The Index value at key i, written in decimal, names the section that holds the row. A
    // missing key gives an empty name, so the four fields are then read from the section with the
    // empty name.
    item.Index = text(kIndexSection, fromInt(static_cast<std::int64_t>(i)));
    item.OldName = text(item.Index, kRowKeys[0]);
    item.Preview = text(item.Index, kRowKeys[1]);
    item.Result = text(item.Index, kRowKeys[2]);
    item.SourcePath = text(item.Index, kRowKeys[3]);
    return item;
  }
  // The texts and numbers of "Main" a load takes, as the document reads them.
  Text text(TextView section, TextView key) const {
    // The limit includes the terminating unit (a limit of 260 returns at most 259 units), so the
    // +1 lets a text of kProjectTextLimit units through whole.
    return document_.getString(section, key, {}, kProjectTextLimit + 1);
  }
  // A missing key reads 0, because getInt's default is 0.
  std::int32_t number(TextView key) const { return document_.getInt(kMainSection, key); }

 private:
  ProfileDocument document_;
  std::size_t rowCount_ = 0;
};

// The bytes as a file read from the disk holds them.
inline ProfileBytes asFile(std::string_view bytes) {
  ProfileBytes file;
  // The byte count is rounded up to whole 16-bit units: 5 bytes take 3 units, and the last unit
  // holds one byte.
  file.units.resize((bytes.size() + 1) / 2);
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(file.units.data()));
  // size keeps the true byte count (5, not 6), so an odd last byte remains known.
  file.size = bytes.size();
  return file;
}

inline bool sameRow(const IndexItem& a, const IndexItem& b) {
  return a.Index == b.Index && a.OldName == b.OldName && a.Preview == b.Preview && a.Result == b.Result &&
         a.SourcePath == b.SourcePath;
}

// Whether the reader gives what the document gives: count, refusal, every
// row up to `rowLimit`, and every setting.
inline bool readsAsDocument(const ProjectReader& reader, const DocumentReading& document, std::size_t rowLimit) {
  if (reader.rowCount() != document.rowCount() || reader.accepted() != document.accepted()) return false;
  // Rows are compared only up to rowLimit, which lets a caller bound the cost when the count is
  // large.
  for (std::size_t i = 0; i < reader.rowCount() && i < rowLimit; ++i)
    if (!sameRow(reader.row(i), document.row(i))) return false;
  const ProjectSettings s = reader.settings();
  const auto text = [&](TextView key) { return document.text(kMainSection, key); };
  const auto number = [&](TextView key) { return document.number(key); };
  // Step keeps only the low 16 bits of the number, read as signed: -1 (0xFFFFFFFF) becomes 0xFFFF
  // and then -1, and 65535 also becomes -1.
  return s.DefaultPath == text(u"DefaultPath") && s.CurrentPath == text(u"CurrentPath") &&
         s.Destination == text(u"Destination") && s.ChangeDestination == number(u"ChangeDestination") &&
         s.AlwaysOnTop == number(u"AlwaysOnTop") && s.Duplicate == number(u"Duplicate") &&
         s.ShowHidenFiles == number(u"ShowHidenFiles") && s.ShowSystemFiles == number(u"ShowSystemFiles") &&
         s.naming.Type == number(u"Type") && s.naming.AutomaticDigit == number(u"AutomaticDigit") &&
         s.naming.Numeric == number(u"Numeric") && s.naming.StartFrom == text(u"StartFrom") &&
         s.naming.Format == text(u"Format") && s.naming.Suffix == text(u"Suffix") &&
         s.naming.Step == static_cast<std::int16_t>(static_cast<std::uint16_t>(number(u"Step") & 0xFFFF)) &&
         s.Undo == number(u"Undo") && s.RenamedToItem == number(u"RenamedToItem");
}

}  // namespace kavrin::testing
