#include "persistence/project_writer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "persistence/profile_text.h"

namespace kavrin {
namespace {

// The buffer's first size: some thousand rows of ordinary paths.
constexpr std::size_t kChunkBytes = 1u << 20;

TextView limited(TextView text) { return text.substr(0, kProjectTextLimit); }

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

// Whether the text holds no line end and no zero character. Four units at a
// time, a subtraction whose borrows reach the units' top bits finds any unit
// below 14; only then is the rest looked at unit by unit (a borrow may flag
// a unit above a small one too, but no small unit goes unflagged).
bool writable(TextView text) {
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t units;
    std::memcpy(&units, text.data() + i, sizeof units);
    if (((units - 0x000E000E000E000Eull) & ~units & 0x8000800080008000ull) != 0) break;
  }
  return std::none_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), isLineEnd);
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

// FNV-1a over the units with ASCII letters folded to capitals, as the
// document matches names, then a finalizer; in 64 bits, so a collision (it
// only costs the fallback) all but never happens. Never 0.
std::uint64_t foldedHash(TextView name) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char16_t c : name) {
    h ^= static_cast<unsigned>(c - u'a') < 26u ? c - 32u : c;
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h == 0 ? 1 : h;
}

// Slots for that many names, at most two thirds full: a few probes in
// neighbouring slots, and less memory to fault in than a power of two.
std::size_t tableSize(std::size_t names) { return names + names / 2 + 16; }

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
  names_.assign(tableSize(rowCount), 0);
  noteName(kMainSection);
  noteName(kIndexSection);
  const std::string main = mainDocument(settings, rowCount).serialize();
  if (stream_) stream_->append(main);
}

ProjectStreamWriter::~ProjectStreamWriter() = default;

char* ProjectStreamWriter::room(std::size_t bytes) {
  if (used_ + bytes > capacity_) {
    const std::size_t capacity = std::max({kChunkBytes, 2 * capacity_, used_ + bytes});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ != 0) std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + used_;
}

// Copies without a check per piece: room() was asked for the whole line.
void ProjectStreamWriter::put(char*& at, TextView text) {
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

void ProjectStreamWriter::putLine(char*& at, TextView key, TextView value) {
  put(at, key);
  put(at, u"=");
  put(at, value);
  put(at, u"\r\n");
}

void ProjectStreamWriter::flush() {
  if (used_ == 0) return;
  if (stream_) stream_->append({buffer_.get(), used_});
  used_ = 0;
}

std::size_t ProjectStreamWriter::homeOf(std::uint64_t hash) const {
  return static_cast<std::size_t>(((hash >> 32) * names_.size()) >> 32);
}

std::size_t ProjectStreamWriter::slotOf(std::uint64_t hash) const {
  std::size_t at = homeOf(hash);
  while (names_[at] != 0 && names_[at] != hash)
    if (++at == names_.size()) at = 0;
  return at;
}

// A name's slot is far away in a large table: its hash waits in a short queue
// while the slot is fetched, and the look-ups of the queue overlap.
void ProjectStreamWriter::noteName(TextView name) {
  const std::uint64_t hash = foldedHash(name);
  __builtin_prefetch(&names_[homeOf(hash)]);
  settleNames(kAhead - 1);
  pending_[pendingCount_++] = hash;
}

void ProjectStreamWriter::settleNames(std::size_t keep) {
  if (pendingCount_ <= keep) return;
  const std::size_t settled = pendingCount_ - keep;
  for (std::size_t i = 0; i < settled && !fallback_; ++i) {
    if (3 * (usedNames_ + 1) > 2 * names_.size()) {  // more rows than announced
      std::vector<std::uint64_t> old(tableSize(2 * usedNames_), 0);
      old.swap(names_);
      for (const std::uint64_t hash : old)
        if (hash != 0) names_[slotOf(hash)] = hash;
    }
    const std::size_t at = slotOf(pending_[i]);
    if (names_[at] == pending_[i]) {
      fallBack();
    } else {
      names_[at] = pending_[i];
      ++usedNames_;
    }
  }
  std::copy(pending_ + settled, pending_ + pendingCount_, pending_);
  pendingCount_ = keep;
}

// The document gives a repeated name its meaning; the second pass feeds it.
void ProjectStreamWriter::fallBack() {
  stream_.reset();
  buffer_.reset();
  used_ = capacity_ = 0;
  fallback_ = std::make_unique<ProjectWriter>(settings_, rowCount_);
}

void ProjectStreamWriter::addIndex(TextView fullIndex) {
  const std::size_t number = indexes_++;
  if (fallback_) return;
  const TextView index = limited(fullIndex);
  if (!writable(index)) return;  // neither its key nor its section can be written
  noteName(index);
  if (fallback_) return;
  char* at = room(2 * (index.size() + 40));
  if (!indexSection_) {
    put(at, u"[Index]\r\n");
    indexSection_ = true;
  }
  char16_t digits[24];
  putLine(at, decimal(number, digits), index);
  used_ = static_cast<std::size_t>(at - buffer_.get());
}

void ProjectStreamWriter::addRow(const IndexItem& row) {
  settleNames(0);
  if (rows_ == indexes_) return;
  ++rows_;
  if (fallback_) {
    fallback_->addRow(row);
    return;
  }
  const TextView index = limited(row.Index);
  const TextView values[] = {limited(row.OldName), limited(row.Preview), limited(row.Result),
                             limited(row.SourcePath)};
  bool written[std::size(values)];
  std::transform(std::begin(values), std::end(values), written, writable);
  // A section appears with its first key that can be written.
  if (!writable(index) || std::none_of(std::begin(written), std::end(written), std::identity())) return;
  static constexpr TextView kKeyParts[] = {u"OldName=", u"Preview=", u"Result=", u"SourcePath="};
  static_assert(std::size(kKeyParts) == kRowKeys.size());
  char* at = room(2 * (5 * kProjectTextLimit + 64));
  put(at, u"[");
  put(at, index);
  put(at, u"]\r\n");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (!written[i]) continue;
    put(at, kKeyParts[i]);
    put(at, values[i]);
    put(at, u"\r\n");
  }
  used_ = static_cast<std::size_t>(at - buffer_.get());
}

bool ProjectStreamWriter::commit() {
  settleNames(0);
  if (fallback_) return files_.write(path_, fallback_->bytes());
  if (!stream_) return false;
  flush();
  return stream_->commit();
}

}  // namespace kavrin
