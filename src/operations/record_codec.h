#pragma once
// The bytes of an operation record. A record file is a header followed by
// frames, each checkable on its own, so that a record torn by a crash is
// read up to its last whole frame:
//
//   header  "KVNOPREC" and the format version (16 bits)
//   frame   length of the body (32 bits) | type (8 bits) | body | CRC-32 of type and body
//
// Numbers are little-endian whatever the machine; texts are the exact bytes
// of the system's file names (UTF-8 or not) with a 32-bit length. Nothing in
// the format depends on the platform's own types.
//
// Frames, in the order a writer appends them: Begin, then Steps (every step
// of the plan, before anything is done), then Made and Outcome frames as the
// operation goes, End when it ends, and Closure frames whenever something
// happens to the record later (undone, given up, left).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "operations/operation_record.h"

namespace kavrin {

// Version 2 added what identities hold beyond device, inode, size and time;
// records of version 1 are read as before.
inline constexpr std::uint16_t kRecordVersion = 2;

// The header and the Begin frame of record.
std::string encodeBegin(const OperationRecord& record);
// Steps [first, first + count) of record, with their present states.
std::string encodeSteps(const OperationRecord& record, std::size_t first, std::size_t count);

struct MadeNote {
  std::uint32_t step;
  FileIdentity made;
};
struct OutcomeNote {
  std::uint32_t step;
  StepState state;
  FsError error;
};
std::string encodeMade(const std::vector<MadeNote>& notes);
std::string encodeOutcomes(const std::vector<OutcomeNote>& notes);
std::string encodeEnd(RecordEnd end);
std::string encodeClosure(RecordClosure closure, TextView by);

enum class RecordReading {
  Whole,         // every frame checked out
  TornEnd,       // the last frame was cut short (a crash while appending)
  Damaged,       // a frame failed its check or contradicts the frames before it
  OtherVersion,  // ours, but a format this program does not know
  NotOurs,       // not an operation record at all
};

struct ParsedRecord {
  RecordReading reading = RecordReading::NotOurs;
  OperationRecord record;  // what the whole frames said
  // Whether the plan (every step) was read in full: without it nothing of
  // the record is acted on.
  bool planWhole = false;
  // Where reading stopped, counted from the file's first byte: the frame
  // that failed its check (Damaged) or was cut short (TornEnd).
  std::size_t stoppedAt = 0;
  // Whether an End frame was read before reading stopped.
  bool endRead = false;
};

ParsedRecord parseRecord(std::string_view bytes);

}  // namespace kavrin
