#include "persistence/hand_off_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavrin {
namespace {

// Whole lines, from and to line-aligned places, past the caches; fenced, so
// that they are in memory before anything stored after them is seen.
void streamLines(char* to, const char* from, std::size_t bytes) {
#if defined(__SSE2__)
  for (std::size_t at = 0; at < bytes; at += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), _mm_load_si128(reinterpret_cast<const __m128i*>(from + at)));
  _mm_sfence();
#else
  std::memcpy(to, from, bytes);
#endif
}

}  // namespace

HandOffBuffer::HandOffBuffer(std::size_t capacity) { allocate(capacity); }

void HandOffBuffer::allocate(std::size_t capacity) {
  capacity = (capacity + kLine - 1) / kLine * kLine;
  auto memory = std::make_unique_for_overwrite<char[]>(kLine + kStage + capacity);
  const auto address = reinterpret_cast<std::uintptr_t>(memory.get());
  char* const stage = memory.get() + (kLine - address % kLine) % kLine;
  if (staged_ != 0) std::memcpy(stage, stage_, staged_);
  if (lines_ != 0) std::memcpy(stage + kStage, large_, lines_);
  memory_ = std::move(memory);
  stage_ = stage;
  large_ = stage + kStage;
  capacity_ = capacity;
}

// Rooms are at most kMaxRoom and at most a line stays staged, so moving the
// whole lines always leaves enough.
void HandOffBuffer::makeRoom() {
  if (stage_ == nullptr) allocate(0);
  moveLines();
}

void HandOffBuffer::moveLines() {
  const std::size_t whole = staged_ / kLine * kLine;
  if (lines_ + whole > capacity_) allocate(std::max(2 * capacity_, lines_ + whole));
  streamLines(large_ + lines_, stage_, whole);
  lines_ += whole;
  staged_ -= whole;
  std::memmove(stage_, stage_ + whole, staged_);
}

void HandOffBuffer::release() {
  memory_.reset();
  stage_ = large_ = nullptr;
  capacity_ = staged_ = lines_ = 0;
}

}  // namespace kavrin
