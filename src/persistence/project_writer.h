#pragma once
// The project file: the header, section "Main", the rows' Index texts as the
// keys of section "Index", then each row's own section named by its Index
// text. It is the profile document these keys make, byte for byte:
//
// Rows whose Index texts are equal (ignoring ASCII case, as the format
// matches names) share one section: the later row's texts replace the
// earlier one's; a row named like "Main" or "Index" adds its keys to that
// section. A text that the format cannot hold (one with a line end or a zero
// character) is left out, as a failed key write is; it reads back as empty.
// Texts are cut to kProjectTextLimit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "naming/index_item.h"
#include "persistence/profile_document.h"
#include "persistence/project_state.h"
#include "platform/atomic_file.h"

namespace kavrin {

// Formats the file into a buffer that goes to the atomic file whenever it
// is full, so a save of many rows touches little memory besides the rows.
// The rows come twice, in the same order: first for the "Index" keys
// (addIndex), then whole (addRow). A save that stops early feeds the rows
// before the stop to both; "Count" still tells rowCount.
//
// addIndex and addRow only format, so they may run where the rows live;
// flush() writes, so it may run on a thread that can wait for the disk.
//
// Cost: when every row has a name of its own (nearly every real list), each
// row is formatted straight into the buffer, and the first pass reads only
// the names: names that keep rising (in the format's case-folded order), as
// a numbered list's do, are distinct by that alone; from the first that
// does not rise on, all names' hashes are kept and sorted once after the
// first pass, and a hash found twice counts as a repeat. A repeat sends the rows into a ProfileDocument, which gives it its
// meaning (and sorts out two names of one hash), at the cost of a copy of
// every text; the file is then written whole by commit().
class ProjectWriter {
 public:
  // Without an atomic file the bytes stay in memory, for bytes().
  ProjectWriter(AtomicFile* files, TextView path, const ProjectSettings& settings, std::size_t rowCount);
  ~ProjectWriter();

  // The row's Index text is rows[at]'s; rows[0] to rows[at - 1] are the
  // rows added before, unchanged (they are read again if the names stop
  // rising).
  void addIndex(std::span<const IndexItem> rows, std::size_t at);
  // Rows beyond those of the first pass are left out.
  void addRow(const IndexItem& row);

  // Whether the buffer holds enough to be written: time to flush().
  bool full() const { return used_ >= kChunkBytes; }
  void flush();
  // Flushes and puts the file in place; false when it could not be written,
  // and the path then keeps what it held.
  bool commit();

  // Without an atomic file, after both passes: the whole file.
  std::string bytes() const;

 private:
  // Some ten thousand rows of ordinary paths, so that a save of 100,000
  // rows hands the worker a few pieces, not hundreds (each hand-over wakes a
  // thread).
  static constexpr std::size_t kChunkBytes = 8u << 20;
  // The most one row takes: its section, or its "Index" line.
  static constexpr std::size_t kRowBytes = 2 * (5 * kProjectTextLimit + 64);

  char* room();

  void addSection(TextView index, const IndexItem& row);
  void intoDocument();

  AtomicFile* files_;
  Text path_;
  ProjectSettings settings_;
  std::size_t rowCount_;
  std::unique_ptr<AtomicFile::Stream> stream_;
  std::unique_ptr<char[]> chunk_;  // kChunkBytes + kRowBytes
  std::size_t used_ = 0;
  std::string inMemory_;  // without an atomic file: what was flushed
  bool noteName(TextView name, std::span<const IndexItem> earlier);
  void checkNames();

  Text folded_;    // the name now, folded to capitals
  Text previous_;  // the name before it, folded
  bool rising_ = true;
  std::vector<std::uint64_t> nameHashes_;  // of the folded names, once they stop rising
  std::optional<ProfileDocument> document_;
  bool indexSection_ = false;  // its first line is written
  std::size_t indexes_ = 0;
  std::size_t rows_ = 0;
};

// The file for these rows, made in memory.
std::string projectFileBytes(const ProjectSettings& settings, std::size_t rowCount, std::span<const IndexItem> rows);

}  // namespace kavrin
