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

// The buffer's size: some ten thousand rows of ordinary paths, so that a
// save of 100,000 rows hands the worker a few pieces, not hundreds (each
// hand-over wakes a thread). Pages of it that a small save never reaches
// cost nothing.
constexpr std::size_t kChunkBytes = 8u << 20;

constexpr std::uint64_t kUnitTops = 0x8000800080008000ull;
constexpr std::uint64_t eachUnit(std::uint64_t unit) { return 0x0001000100010001ull * unit; }

TextView limited(TextView text) { return text.substr(0, kProjectTextLimit); }

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

// Whether the text holds no line end and no zero character.
bool writable(TextView text) { return std::none_of(text.begin(), text.end(), isLineEnd); }

// Four units, the first in the low bits, whatever the machine's byte order.
std::uint64_t wordAt(const char16_t* units) {
  return std::uint64_t{units[0]} | std::uint64_t{units[1]} << 16 | std::uint64_t{units[2]} << 32 |
         std::uint64_t{units[3]} << 48;
}

// The last one to three units of a text; zero units fill the word.
std::uint64_t tailAt(const char16_t* units, std::size_t count) {
  std::uint64_t word = units[0];
  if (count > 1) word |= std::uint64_t{units[1]} << 16;
  if (count > 2) word |= std::uint64_t{units[2]} << 32;
  return word;
}

void storeWord(char* to, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &word, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) to[i] = static_cast<char>(word >> (8 * i));
  }
}

// Not zero when a unit of the word lies below 14, where the line ends and the
// zero character are. A borrow of the subtraction only starts at such a unit,
// so the answer is exact for the word, if not for which unit it is.
std::uint64_t smallUnits(std::uint64_t word) { return (word - eachUnit(14)) & ~word & kUnitTops; }

// ASCII small letters to capitals, four units at a time: a unit's low 15 bits
// plus a bias carry into its top bit from 'a' and from past 'z' on, and never
// into the next unit.
std::uint64_t foldedWord(std::uint64_t word) {
  const std::uint64_t low = word & ~kUnitTops;
  const std::uint64_t fromA = low + eachUnit(0x8000 - u'a');
  const std::uint64_t pastZ = low + eachUnit(0x8000 - u'z' - 1);
  const std::uint64_t letters = fromA & ~pastZ & ~word & kUnitTops;
  return word - (letters >> 10);  // the top bit moved down to 0x20
}

// Copies without a check per piece: room() was asked for the whole line.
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

// The fixed parts of the lines, their length known where they are put.
template <std::size_t N>
void put(char*& at, const char16_t (&text)[N]) {
  put(at, TextView(text, N - 1));
}

// Eight units at a time where the machine takes them so; each lane all ones
// where a unit below 14 was seen, as the line ends and the zero character are.
using UnitLanes = std::uint16_t __attribute__((vector_size(16)));
using SignedLanes = std::int16_t __attribute__((vector_size(16)));

// What the texts of a line or a row held below 14. A line with such a unit
// is looked at again unit by unit: control characters are rare in names.
struct SmallUnits {
  SignedLanes lanes = {};
  std::uint64_t word = 0;  // smallUnits() of the shorter texts
  bool seen() const {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1] | word) != 0;
  }
};

// The copies below store whole pieces, overlapping where a text's length
// is no multiple of theirs, and never read past the text.
void copyEight(char* to, const char16_t* from, SmallUnits& small) {
  UnitLanes units;
  std::memcpy(&units, from, sizeof units);
  std::memcpy(to, &units, sizeof units);
  // Unsigned order as signed: units below 14 become the least.
  small.lanes |= reinterpret_cast<SignedLanes>(units ^ 0x8000) < -0x8000 + 14;
}

void copyFour(char* to, const char16_t* from, SmallUnits& small) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
  small.word |= smallUnits(word);
}

// Copies the text and, in the same pass, notes in `small` whether it holds a
// unit below 14. Returns the end of the copy.
char* putText(char* at, TextView text, SmallUnits& small) {
  const char16_t* from = text.data();
  const std::size_t n = text.size();
  char* const end = at + 2 * n;
  // The stores through `at` may alias `small` for all the compiler knows: a
  // local copy stays in registers instead of going to memory every piece.
  SmallUnits found = small;
  if constexpr (std::endian::native != std::endian::little) {
    for (const char16_t c : text) {
      *at++ = static_cast<char>(c & 0xFF);
      *at++ = static_cast<char>(c >> 8);
      found.word |= c < 14 ? 1 : 0;
    }
  } else if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) copyEight(at + 2 * i, from + i, found);
    copyEight(end - 16, from + n - 8, found);
  } else if (n >= 4) {
    copyFour(at, from, found);
    copyFour(end - 8, from + n - 4, found);
  } else if (n != 0) {
    const std::uint64_t word = tailAt(from, n);
    storeWord(at, word);
    found.word |= smallUnits(word) & ((std::uint64_t{1} << (16 * n)) - 1);  // not the filling
  }
  small = found;
  return end;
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
  if (!s.UndoRecord.empty()) setText(u"UndoRecord", s.UndoRecord);
  setInt(kCountKey, static_cast<std::int32_t>(rowCount));
  return document;
}

// Slots for that many names, at most two thirds full: a few probes in
// neighbouring slots, and less memory to fault in than a power of two.
std::size_t tableSize(std::size_t names) { return names + names / 2 + 16; }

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
    : files_(files),
      path_(path),
      settings_(settings),
      rowCount_(rowCount),
      stream_(files.begin(path)),
      buffer_(kChunkBytes) {
  sectionNames_[0].assign(kMainSection);
  sectionNames_[1].assign(kIndexSection);
  const std::string main = mainDocument(settings, rowCount).serialize();
  if (stream_) stream_->append(main);
}

ProjectStreamWriter::~ProjectStreamWriter() = default;

void ProjectStreamWriter::FoldedName::assign(TextView name) {
  const char16_t* from = name.data();
  std::size_t left = name.size();
  count = 0;
  for (; left >= 4; left -= 4, from += 4) words[count++] = foldedWord(wordAt(from));
  if (left != 0) words[count++] = foldedWord(tailAt(from, left));
}

// A multiply and a shift per word, then a finalizer; in 64 bits, so a
// collision (it only costs the fallback) all but never happens.
std::uint64_t ProjectStreamWriter::FoldedName::hash() const {
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    h = (h ^ words[i]) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h == 0 ? 1 : h;
}

// The first words differ for nearly every pair compared (a row's name and a
// section's), so they are looked at before the rest is compared.
bool ProjectStreamWriter::FoldedName::operator==(const FoldedName& other) const {
  return count == other.count && (count == 0 || (words[0] == other.words[0] &&
                                                 std::equal(words + 1, words + count, other.words + 1)));
}

// No name holds a zero unit, so the filling after the shorter one's end
// sorts it before any longer name it begins.
bool ProjectStreamWriter::FoldedName::before(const FoldedName& other) const {
  for (std::size_t i = 0; i < std::max(count, other.count); ++i) {
    const std::uint64_t mine = i < count ? words[i] : 0;
    const std::uint64_t theirs = i < other.count ? other.words[i] : 0;
    if (mine != theirs) {
      const int shift = std::countr_zero(mine ^ theirs) & ~15;  // the first unit that differs
      return ((mine >> shift) & 0xFFFF) < ((theirs >> shift) & 0xFFFF);
    }
  }
  return false;
}

void ProjectStreamWriter::flush() {
  buffer_.drain([this](std::string_view bytes) {
    if (stream_) stream_->append(bytes);
  });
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

// A rising name differs from all before it, so nothing is kept of it. The
// others' slots are far away in a large table: a hash waits in a short
// queue while its slot is fetched, and the look-ups of the queue overlap.
void ProjectStreamWriter::noteName(TextView name, std::span<const IndexItem> earlier) {
  FoldedName& folded = folded_[now_];
  folded.assign(name);
  if (rising_) {
    if (!anyName_ || folded_[now_ ^ 1].before(folded)) {
      if (folded == sectionNames_[0] || folded == sectionNames_[1]) {
        fallBack();
        return;
      }
      anyName_ = true;
      now_ ^= 1;
      return;
    }
    openTable(earlier);
    if (fallback_) return;
  }
  const std::uint64_t hash = folded.hash();
  __builtin_prefetch(&names_[homeOf(hash)]);
  settleNames(kAhead - 1);
  pending_[pendingCount_++] = hash;
}

// The earlier names were noted when they could be written, as putIndex
// does; the name before this one is no longer needed for the order, so its
// place folds them.
void ProjectStreamWriter::openTable(std::span<const IndexItem> earlier) {
  rising_ = false;
  names_.assign(tableSize(std::max(rowCount_, earlier.size() + 1) + 2), 0);
  bool distinct = insertName(sectionNames_[0].hash()) && insertName(sectionNames_[1].hash());
  FoldedName& folded = folded_[now_ ^ 1];
  for (std::size_t i = 0; i < earlier.size() && distinct; ++i) {
    const TextView name = limited(earlier[i].Index);
    if (!writable(name)) continue;
    folded.assign(name);
    distinct = insertName(folded.hash());
  }
  if (!distinct) fallBack();  // two hashes collide
}

void ProjectStreamWriter::settleNames(std::size_t keep) {
  if (pendingCount_ <= keep) return;
  const std::size_t settled = pendingCount_ - keep;
  for (std::size_t i = 0; i < settled && !fallback_; ++i)
    if (!insertName(pending_[i])) fallBack();
  std::copy(pending_ + settled, pending_ + pendingCount_, pending_);
  pendingCount_ = keep;
}

bool ProjectStreamWriter::insertName(std::uint64_t hash) {
  if (3 * (usedNames_ + 1) > 2 * names_.size()) {  // more rows than announced
    std::vector<std::uint64_t> old(tableSize(2 * usedNames_), 0);
    old.swap(names_);
    for (const std::uint64_t kept : old)
      if (kept != 0) names_[slotOf(kept)] = kept;
  }
  const std::size_t at = slotOf(hash);
  if (names_[at] == hash) return false;
  names_[at] = hash;
  ++usedNames_;
  return true;
}

// The document gives a repeated name its meaning; the second pass feeds it.
void ProjectStreamWriter::fallBack() {
  stream_.reset();
  buffer_.release();
  names_ = {};
  fallback_ = std::make_unique<ProjectWriter>(settings_, rowCount_);
}

void ProjectStreamWriter::addIndex(std::span<const IndexItem> rows, std::size_t at) {
  if (!fallback_) putIndex(rows, at);
  ++indexes_;
  nextKey();
}

// The keys count up by one, so the key's text is counted up in place: a
// division per digit for every row was a good part of the line's cost.
void ProjectStreamWriter::nextKey() {
  char16_t* digit = std::end(key_) - kKeyPadding - 1;
  for (; *digit == u'9'; --digit) *digit = u'0';
  ++*digit;
  keyDigits_ = std::max(keyDigits_, static_cast<std::size_t>(std::end(key_) - kKeyPadding - digit));
}

// A fixed-size copy, which the compiler makes a few stores, unless the key
// outgrew it; the padding after the digits keeps the copy inside key_.
void ProjectStreamWriter::putKey(char*& at) const {
  const char16_t* digits = std::end(key_) - kKeyPadding - keyDigits_;
  if (keyDigits_ <= kKeyPadding)
    std::memcpy(at, digits, 2 * kKeyPadding);
  else
    std::memcpy(at, digits, 2 * keyDigits_);
  at += 2 * keyDigits_;
}

void ProjectStreamWriter::putIndex(std::span<const IndexItem> rows, std::size_t row) {
  const TextView index = limited(rows[row].Index);
  char* at = buffer_.room(2 * (index.size() + 40) + kSlack);
  if (!indexSection_) put(at, u"[Index]\r\n");
  putKey(at);
  put(at, u"=");
  SmallUnits small;
  at = putText(at, index, small);
  if (small.seen() && !writable(index)) return;  // neither its key nor its section can be written
  put(at, u"\r\n");
  noteName(index, rows.first(row));
  if (fallback_) return;
  indexSection_ = true;
  buffer_.put(at);
}

void ProjectStreamWriter::addRow(const IndexItem& row) {
  settleNames(0);
  if (rows_ == indexes_) return;
  ++rows_;
  if (fallback_) {
    fallback_->addRow(row);
    return;
  }
  char* at = buffer_.room(kSectionBytes);
  SmallUnits small;
  put(at, u"[");
  at = putText(at, limited(row.Index), small);
  put(at, u"]\r\n");
  put(at, u"OldName=");
  at = putText(at, limited(row.OldName), small);
  put(at, u"\r\nPreview=");
  at = putText(at, limited(row.Preview), small);
  put(at, u"\r\nResult=");
  at = putText(at, limited(row.Result), small);
  put(at, u"\r\nSourcePath=");
  at = putText(at, limited(row.SourcePath), small);
  put(at, u"\r\n");
  if (!small.seen())
    buffer_.put(at);
  else
    addRowWithGaps(row);  // writes over what was put
}

// The texts on the heap are fetched some rows ahead: the rows' own slots
// lie in a row, their texts anywhere.
std::size_t ProjectStreamWriter::addRows(std::span<const IndexItem> rows) {
  constexpr std::size_t kFetchAhead = 8;
  std::size_t taken = 0;
  while (taken < rows.size() && (taken == 0 || !full())) {
    if (taken + kFetchAhead < rows.size()) {
      const IndexItem& ahead = rows[taken + kFetchAhead];
      for (const Text* text : {&ahead.OldName, &ahead.Preview, &ahead.SourcePath}) __builtin_prefetch(text->data());
    }
    addRow(rows[taken++]);
  }
  return taken;
}

// A section appears with its first key that can be written.
void ProjectStreamWriter::addRowWithGaps(const IndexItem& row) {
  const TextView index = limited(row.Index);
  const TextView values[] = {limited(row.OldName), limited(row.Preview), limited(row.Result),
                             limited(row.SourcePath)};
  bool written[std::size(values)];
  std::transform(std::begin(values), std::end(values), written, writable);
  if (!writable(index) || std::none_of(std::begin(written), std::end(written), std::identity())) return;
  static constexpr TextView kKeyParts[] = {u"OldName=", u"Preview=", u"Result=", u"SourcePath="};
  static_assert(std::size(kKeyParts) == kRowKeys.size());
  char* at = buffer_.room(kSectionBytes);
  put(at, u"[");
  put(at, index);
  put(at, u"]\r\n");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (!written[i]) continue;
    put(at, kKeyParts[i]);
    put(at, values[i]);
    put(at, u"\r\n");
  }
  buffer_.put(at);
}

bool ProjectStreamWriter::commit() {
  settleNames(0);
  if (fallback_) return files_.write(path_, fallback_->bytes());
  if (!stream_) return false;
  flush();
  return stream_->commit();
}

}  // namespace kavrin
