#include "persistence/project_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "persistence/profile_text.h"

namespace kavrin {
namespace {

// Large enough that the writes cost little beside the formatting, small
// enough to stay in the cache.
constexpr std::size_t kChunkBytes = 512u << 10;
// Room for the longest row line, so that filling a chunk never reallocates.
constexpr std::size_t kLineRoom = 4u << 10;

TextView limited(TextView text) { return text.substr(0, kProjectTextLimit); }

bool writable(TextView text) {
  return std::none_of(text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
}

// The header and section "Main": small, so both writers take them from a
// document and the streamed file begins with exactly its bytes.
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
  setInt(kCountKey, static_cast<std::int32_t>(rowCount));
  return document;
}

// FNV-1a over the folded units, then a finalizer, as the document hashes
// names but in 64 bits: a collision only costs the fallback. Never 0.
std::uint64_t foldedHash(TextView name) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char16_t c : name) {
    h ^= asciiUpper(c);
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h == 0 ? 1 : h;
}

// The row's number as its "Index" key, without a heap text.
TextView decimal(std::size_t value, char16_t (&digits)[24]) {
  char16_t* end = digits + 24;
  char16_t* at = end;
  do *--at = static_cast<char16_t>(u'0' + value % 10);
  while ((value /= 10) != 0);
  return {at, static_cast<std::size_t>(end - at)};
}

}  // namespace

ProjectWriter::ProjectWriter(const ProjectSettings& s, std::size_t rowCount)
    : document_(mainDocument(s, rowCount)) {}

void ProjectWriter::addRow(const IndexItem& row) {
  const TextView index = limited(row.Index);
  document_.setString(kIndexSection, fromInt(static_cast<std::int64_t>(rows_++)), index);
  document_.setString(index, kRowKeys[0], limited(row.OldName));
  document_.setString(index, kRowKeys[1], limited(row.Preview));
  document_.setString(index, kRowKeys[2], limited(row.Result));
  document_.setString(index, kRowKeys[3], limited(row.SourcePath));
}

ProjectStreamWriter::ProjectStreamWriter(AtomicFile& files, TextView path, const ProjectSettings& settings,
                                         std::size_t rowCount)
    : files_(files), path_(path), settings_(settings), rowCount_(rowCount), stream_(files.begin(path)) {
  buffer_.reserve(kChunkBytes + kLineRoom);
  names_.assign(std::bit_ceil(2 * rowCount + 8), 0);
  noteName(kMainSection);
  noteName(kIndexSection);
  const std::string main = mainDocument(settings, rowCount).serialize();
  if (stream_) stream_->append(main);
}

ProjectStreamWriter::~ProjectStreamWriter() = default;

void ProjectStreamWriter::put(TextView text) {
  if constexpr (std::endian::native == std::endian::little) {
    buffer_.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
  } else {
    appendUtf16Le(buffer_, text);
  }
}

void ProjectStreamWriter::putLine(TextView key, TextView value) {
  put(key);
  put(u"=");
  put(value);
  put(u"\r\n");
}

void ProjectStreamWriter::flushIfFull() {
  if (buffer_.size() < kChunkBytes) return;
  if (stream_) stream_->append(buffer_);
  buffer_.clear();
}

std::size_t ProjectStreamWriter::slotOf(std::uint64_t hash) const {
  const std::size_t mask = names_.size() - 1;
  std::size_t at = hash & mask;
  while (names_[at] != 0 && names_[at] != hash) at = (at + 1) & mask;
  return at;
}

bool ProjectStreamWriter::noteName(TextView name) {
  if (2 * (usedNames_ + 1) > names_.size()) {  // more rows than announced
    std::vector<std::uint64_t> old(2 * names_.size(), 0);
    old.swap(names_);
    for (const std::uint64_t hash : old)
      if (hash != 0) names_[slotOf(hash)] = hash;
  }
  const std::uint64_t hash = foldedHash(name);
  const std::size_t at = slotOf(hash);
  if (names_[at] == hash) return false;
  names_[at] = hash;
  ++usedNames_;
  return true;
}

void ProjectStreamWriter::addIndex(TextView fullIndex) {
  const std::size_t number = indexes_++;
  if (fallback_) return;
  const TextView index = limited(fullIndex);
  if (!writable(index)) return;  // neither its key nor its section can be written
  if (!noteName(index)) {
    // The document gives a repeated name its meaning; the second pass feeds it.
    stream_.reset();
    buffer_ = std::string();
    fallback_ = std::make_unique<ProjectWriter>(settings_, rowCount_);
    return;
  }
  if (!indexSection_) {
    put(u"[Index]\r\n");
    indexSection_ = true;
  }
  char16_t digits[24];
  putLine(decimal(number, digits), index);
  flushIfFull();
}

void ProjectStreamWriter::addRow(const IndexItem& row) {
  if (rows_ == indexes_) return;
  ++rows_;
  if (fallback_) {
    fallback_->addRow(row);
    return;
  }
  const TextView index = limited(row.Index);
  const TextView values[] = {limited(row.OldName), limited(row.Preview), limited(row.Result),
                             limited(row.SourcePath)};
  // A section appears with its first key that can be written.
  if (!writable(index) || std::none_of(std::begin(values), std::end(values), writable)) return;
  put(u"[");
  put(index);
  put(u"]\r\n");
  for (std::size_t i = 0; i < kRowKeys.size(); ++i)
    if (writable(values[i])) putLine(kRowKeys[i], values[i]);
  flushIfFull();
}

bool ProjectStreamWriter::commit() {
  if (fallback_) return files_.write(path_, fallback_->bytes());
  if (!stream_) return false;
  if (!buffer_.empty()) stream_->append(buffer_);
  buffer_.clear();
  return stream_->commit();
}

}  // namespace kavrin
