#include "persistence/project_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>

namespace kavrin {
namespace {

TextView limited(TextView text) { return text.substr(0, kProjectTextLimit); }

// Whether the text holds no line end and no zero character. Every unit is
// counted, with no early exit, so that the compiler checks many at a time
// (nearly every text passes).
bool writable(TextView text) {
  std::size_t lineEnds = 0;
  for (const char16_t c : text) lineEnds += (c == u'\r') + (c == u'\n') + (c == u'\0');
  return lineEnds == 0;
}

void foldToCapitals(Text& name) {
  for (char16_t& c : name)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
}

// A row's texts in the order of kRowKeys.
std::array<TextView, 4> rowTexts(const IndexItem& row) { return {row.OldName, row.Preview, row.Result, row.SourcePath}; }

// Puts the text as UTF-16LE and moves past it.
void put(char*& at, TextView text) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, text.data(), 2 * text.size());
    at += 2 * text.size();
  } else {
    for (const char16_t c : text) {
      *at++ = static_cast<char>(c & 0xFF);
      *at++ = static_cast<char>(c >> 8);
    }
  }
}

// ASCII digits: each is its byte, then a zero byte.
void putNumber(char*& at, std::size_t number) {
  char digits[24];
  const char* const end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  for (const char* digit = digits; digit != end; ++digit) {
    *at++ = *digit;
    *at++ = 0;
  }
}

void putLine(char*& at, TextView key, TextView value) {
  put(at, key);
  put(at, u"=");
  put(at, value);
  put(at, u"\r\n");
}

ProfileDocument mainDocument(const ProjectSettings& s, std::size_t rowCount) {
  ProfileDocument document;
  document.setHeader(kProjectHeader);
  const auto setText = [&](TextView key, TextView value) { document.setString(kMainSection, key, value); };
  const auto setInt = [&](TextView key, std::int32_t value) { document.setInt(kMainSection, key, value); };
  setInt(kVersionKey, kProjectVersion);
  setText(u"DefaultPath", s.DefaultPath);
  setText(u"CurrentPath", s.CurrentPath);
  setText(u"Destination", s.Destination);
  setInt(u"ChangeDestination", s.ChangeDestination);
  setInt(u"AlwaysOnTop", s.AlwaysOnTop);
  setInt(u"Duplicate", s.Duplicate);
  setInt(u"ShowHidenFiles", s.ShowHidenFiles);
  setInt(u"ShowSystemFiles", s.ShowSystemFiles);
  setInt(u"Type", s.naming.Type);
  setInt(u"AutomaticDigit", s.naming.AutomaticDigit);
  setInt(u"Numeric", s.naming.Numeric);
  setText(u"StartFrom", s.naming.StartFrom);
  setText(u"Format", s.naming.Format);
  setText(u"Suffix", s.naming.Suffix);
  setInt(u"Step", static_cast<std::int16_t>(s.naming.Step));
  setInt(u"Undo", s.Undo);
  setInt(u"RenamedToItem", s.RenamedToItem);
  if (!s.UndoRecord.empty()) setText(u"UndoRecord", s.UndoRecord);
  setInt(kCountKey, static_cast<std::int32_t>(rowCount));
  return document;
}

}  // namespace

ProjectWriter::ProjectWriter(AtomicFile* files, TextView path, const ProjectSettings& settings,
                             std::size_t rowCount)
    : files_(files),
      path_(path),
      settings_(settings),
      rowCount_(rowCount),
      stream_(files != nullptr ? files->begin(path) : nullptr),
      chunk_(std::make_unique_for_overwrite<char[]>(kChunkBytes + kRowBytes)) {
  const std::string main = mainDocument(settings, rowCount).serialize();
  if (stream_) stream_->append(main);
  if (files_ == nullptr) inMemory_ = main;
}

// Room for one more row; a caller that flushes whenever full() never gets
// here with a full chunk.
char* ProjectWriter::room() {
  if (used_ > kChunkBytes) flush();
  return chunk_.get() + used_;
}

ProjectWriter::~ProjectWriter() = default;

// A text the format cannot hold is left out here as the document leaves it
// out: an Index text without its key and its section, a value without its
// line, a section without writable keys whole.
void ProjectWriter::addIndex(std::span<const IndexItem> rows, std::size_t at) {
  const TextView index = limited(rows[at].Index);
  if (!document_ && writable(index) && !noteName(index, rows.first(at))) intoDocument();
  if (!document_ && writable(index)) {
    char* to = room();
    if (!indexSection_) put(to, u"[Index]\r\n");
    indexSection_ = true;
    putNumber(to, indexes_);
    put(to, u"=");
    put(to, index);
    put(to, u"\r\n");
    used_ = static_cast<std::size_t>(to - chunk_.get());
  }
  ++indexes_;
}

// False for a name that is a section's of the settings. The others are
// checked by checkNames(): a name that comes after the one before it
// differs from all before it, and only once the names stop rising are
// theirs and the later ones' hashes kept.
bool ProjectWriter::noteName(TextView name, std::span<const IndexItem> earlier) {
  folded_.assign(name);
  foldToCapitals(folded_);
  if (folded_ == u"MAIN" || folded_ == u"INDEX") return false;
  if (rising_ && !earlier.empty() && !(previous_ < folded_)) {
    rising_ = false;
    for (const IndexItem& row : earlier) {
      const TextView before = limited(row.Index);
      if (!writable(before)) continue;
      previous_.assign(before);
      foldToCapitals(previous_);
      nameHashes_.push_back(std::hash<Text>{}(previous_));
    }
  }
  if (!rising_) nameHashes_.push_back(std::hash<Text>{}(folded_));
  previous_.swap(folded_);
  return true;
}

// After the first pass: a hash found twice goes to the document.
void ProjectWriter::checkNames() {
  if (!rising_) {
    std::sort(nameHashes_.begin(), nameHashes_.end());
    if (std::adjacent_find(nameHashes_.begin(), nameHashes_.end()) != nameHashes_.end()) intoDocument();
  }
  nameHashes_ = {};
}

// What was written so far is dropped; the rows all go into the document
// in the second pass, which commit() writes whole.
void ProjectWriter::intoDocument() {
  document_ = ProfileDocument::parse(mainDocument(settings_, rowCount_).serialize());
  stream_.reset();
  used_ = 0;
  inMemory_ = {};
  nameHashes_ = {};
}

void ProjectWriter::addRow(const IndexItem& row) {
  if (rows_ == indexes_) return;
  if (rows_ == 0 && !document_) checkNames();
  const TextView index = limited(row.Index);
  if (document_) {
    document_->setString(kIndexSection, fromInt(static_cast<std::int64_t>(rows_)), index);
    for (std::size_t i = 0; i < kRowKeys.size(); ++i)
      document_->setString(index, kRowKeys[i], limited(rowTexts(row)[i]));
  } else {
    addSection(index, row);
  }
  ++rows_;
}

void ProjectWriter::addSection(TextView index, const IndexItem& row) {
  const std::array<TextView, 4> values = rowTexts(row);
  bool written[values.size()];
  std::transform(values.begin(), values.end(), written, [](TextView value) { return writable(limited(value)); });
  if (!writable(index) || std::none_of(std::begin(written), std::end(written), std::identity())) return;
  char* at = room();
  put(at, u"[");
  put(at, index);
  put(at, u"]\r\n");
  for (std::size_t i = 0; i < values.size(); ++i)
    if (written[i]) putLine(at, kRowKeys[i], limited(values[i]));
  used_ = static_cast<std::size_t>(at - chunk_.get());
}

void ProjectWriter::flush() {
  const std::string_view bytes(chunk_.get(), used_);
  if (stream_) stream_->append(bytes);
  if (files_ == nullptr) inMemory_ += bytes;
  used_ = 0;
}

bool ProjectWriter::commit() {
  if (files_ == nullptr) return false;
  if (document_) return files_->write(path_, document_->serialize());
  if (!stream_) return false;
  flush();
  return stream_->commit();
}

std::string ProjectWriter::bytes() const {
  return document_ ? document_->serialize() : inMemory_ + std::string(chunk_.get(), used_);
}

std::string projectFileBytes(const ProjectSettings& settings, std::size_t rowCount, std::span<const IndexItem> rows) {
  ProjectWriter writer(nullptr, {}, settings, rowCount);
  for (std::size_t i = 0; i < rows.size(); ++i) writer.addIndex(rows, i);
  for (const IndexItem& row : rows) writer.addRow(row);
  return writer.bytes();
}

}  // namespace kavrin
