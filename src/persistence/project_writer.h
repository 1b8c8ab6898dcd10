#pragma once
// Two ways to make a project file: the header, section "Main", the rows'
// Index texts as the keys of section "Index", then each row's own section
// named by its Index text.
//
// Rows whose Index texts are equal (ignoring ASCII case, as the format
// matches names) share one section: the later row's texts replace the
// earlier one's, which is what the format itself gives; a row named like
// "Main" or "Index" adds its keys to that section. A text that the format
// cannot hold (one with a line end or a zero character) is left out, as a
// failed key write is; it reads back as empty. Texts are cut to
// kProjectTextLimit.
//
// ProjectWriter builds the file in memory as a document, row by row, and can
// give it after any row. ProjectStreamWriter writes the same bytes straight
// to the disk in two passes over the rows and holds only a buffer (and a
// hash per row once the names stop rising); when a name repeats it falls
// back to the document.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "indexlist/index_item.h"
#include "persistence/hand_off_buffer.h"
#include "persistence/profile_document.h"
#include "persistence/project_state.h"
#include "platform/atomic_file.h"

namespace kavrin {

class ProjectWriter {
 public:
  // "Count" is rowCount, however many rows are added afterwards.
  ProjectWriter(const ProjectSettings& settings, std::size_t rowCount);

  // Adds the next row (its number is the count of rows added before it).
  void addRow(const IndexItem& row);

  // The file: mark FF FE, then UTF-16LE.
  std::string bytes() const { return document_.serialize(); }
  const ProfileDocument& document() const { return document_; }

 private:
  ProfileDocument document_;
  std::size_t rows_ = 0;
};

// The file as ProjectWriter would give it for the same rows, written to a
// temporary file piece by piece and put in place by commit(). The rows come
// twice, in the same order: first their Index texts (addIndex), then whole
// (addRow). The rows of the second pass are those of the first; a save
// that stops early feeds the rows before the stop to both, and "Count"
// still tells rowCount.
//
// addIndex and addRow only format into a buffer and never wait for the
// disk, so they may run on a thread that must not (the rows may be read
// where they live, without copies); flush() writes what they buffered.
// Flush when full() says so: the buffer then keeps its first size, and a
// save touches little memory besides the rows it reads.
//
// A writer dropped without commit() leaves the path as it was.
//
// Cost: one pass over each text, which copies it and looks for line ends
// together. Index texts that keep rising (in ASCII-folded order, as a
// numbered list's do) are distinct by that alone and are not kept at all;
// from the first that does not rise on, each one is looked up in a hash
// table of 12 bytes per row, which then takes the earlier rows' names
// once. A repeated name costs what ProjectWriter does.
class ProjectStreamWriter {
 public:
  ProjectStreamWriter(AtomicFile& files, TextView path, const ProjectSettings& settings, std::size_t rowCount);
  ~ProjectStreamWriter();

  // The row's Index text is rows[at]'s; rows[0] to rows[at - 1] are the
  // rows added before, unchanged (they are read again if the names stop
  // rising).
  void addIndex(std::span<const IndexItem> rows, std::size_t at);
  // Rows beyond those of the first pass are left out.
  void addRow(const IndexItem& row);
  // Adds rows from the front until the buffer is full(); returns how many
  // were taken (one at least).
  std::size_t addRows(std::span<const IndexItem> rows);
  // Whether the buffer may not hold another row: time to flush().
  bool full() const { return !fallback_ && buffer_.full(kSectionBytes); }
  void flush();
  // Flushes; false when the file could not be written, and the path then
  // keeps what it held.
  bool commit();

 private:
  static constexpr std::size_t kAhead = 16;  // hashes in flight while their slots load
  // A short text is stored as a whole word, up to this far past its end.
  static constexpr std::size_t kSlack = 8;
  // The most one row's section takes.
  static constexpr std::size_t kSectionBytes = 2 * (5 * kProjectTextLimit + 64) + kSlack;
  static_assert(kSectionBytes <= HandOffBuffer::kMaxRoom);
  // A name as four units to a word, the first in the low bits, ASCII
  // letters as capitals and zero units after its end.
  struct FoldedName {
    void assign(TextView name);
    std::uint64_t hash() const;  // never 0
    bool before(const FoldedName& other) const;  // in the order of the units
    bool operator==(const FoldedName& other) const;

    std::uint64_t words[(kProjectTextLimit + 3) / 4];
    std::size_t count = 0;
  };

  void putIndex(std::span<const IndexItem> rows, std::size_t at);
  void nextKey();
  void putKey(char*& at) const;
  void addRowWithGaps(const IndexItem& row);
  void noteName(TextView name, std::span<const IndexItem> earlier);
  // The names stop rising: from now on they are looked up, the earlier ones
  // too.
  void openTable(std::span<const IndexItem> earlier);
  void settleNames(std::size_t keep);  // checks all but the last `keep` pending names
  bool insertName(std::uint64_t hash);  // false when the hash is there already
  std::size_t homeOf(std::uint64_t hash) const;  // the first slot to probe
  std::size_t slotOf(std::uint64_t hash) const;  // where the hash is, or the free slot for it
  void fallBack();

  AtomicFile& files_;
  Text path_;
  ProjectSettings settings_;
  std::size_t rowCount_;
  std::unique_ptr<AtomicFile::Stream> stream_;
  std::unique_ptr<ProjectWriter> fallback_;  // once a name repeats
  HandOffBuffer buffer_;
  FoldedName sectionNames_[2];  // "Main" and "Index"
  bool rising_ = true;  // every name so far came after the one before it
  bool anyName_ = false;  // a name was noted
  FoldedName folded_[2];  // the name now and, while rising, the one before
  std::size_t now_ = 0;
  std::vector<std::uint64_t> names_;  // folded-name hashes, linear probing; 0 is free
  std::size_t usedNames_ = 0;
  std::uint64_t pending_[kAhead] = {};
  std::size_t pendingCount_ = 0;
  std::size_t indexes_ = 0;
  // The next "Index" key in the keyDigits_ units before the padding: "0"
  // first. One unit more than any row number needs, so a carry always stops
  // inside.
  static constexpr std::size_t kKeyPadding = 8;
  char16_t key_[21 + kKeyPadding] = {u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0',
                                     u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0'};
  std::size_t keyDigits_ = 1;
  std::size_t rows_ = 0;
  bool indexSection_ = false;
};

}  // namespace kavrin
