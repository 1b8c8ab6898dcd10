#pragma once
// A large buffer that one thread fills and another empties, turn by turn.
//
// Bytes are first put in a small staging area, which stays in the filling
// processor's cache; whole cache lines then move to the large area with
// stores that bypass the cache. So the emptying thread, on another
// processor, reads them from memory at full speed instead of fetching line
// after line from the other processor's cache, and the filling thread never
// waits for lines the other one last read. (Measured: the kernel's copy of
// 34 MB made this way takes a third of the time it takes when the lines sit
// in the other processor's cache.)
//
// The filling thread calls room() and put(); the emptying thread calls
// drain(), after a hand-over that orders the two (a mutex or a synchronous
// call). Stores that bypass the cache are fenced as soon as they are made,
// so such a hand-over orders them too.

#include <cstddef>
#include <memory>
#include <string_view>

namespace kavrin {

class HandOffBuffer {
 public:
  // The most room() gives at once.
  static constexpr std::size_t kMaxRoom = 8u << 10;

  // Holds `capacity` bytes before it must grow; pages never reached cost
  // nothing.
  explicit HandOffBuffer(std::size_t capacity);
  HandOffBuffer(const HandOffBuffer&) = delete;
  HandOffBuffer& operator=(const HandOffBuffer&) = delete;

  // Where the next bytes go, with room for `bytes` (at most kMaxRoom). Until
  // put(), asking again gives the same place.
  char* room(std::size_t bytes) {
    if (stage_ == nullptr || staged_ + bytes > kStage) makeRoom();
    return stage_ + staged_;
  }
  // The bytes up to `end` (inside the last room()) are kept.
  void put(const char* end) { staged_ = static_cast<std::size_t>(end - stage_); }

  std::size_t size() const { return lines_ + staged_; }
  // Whether `bytes` more would make it grow.
  bool full(std::size_t bytes) const { return size() + bytes > capacity_; }

  // Hands the bytes to sink(std::string_view), in order and in a piece or
  // two, and empties the buffer.
  template <class Sink>
  void drain(Sink sink) {
    if (lines_ != 0) sink(std::string_view(large_, lines_));
    if (staged_ != 0) sink(std::string_view(stage_, staged_));
    lines_ = staged_ = 0;
  }

  // Frees the memory; the buffer is then empty and full.
  void release();

 private:
  static constexpr std::size_t kLine = 64;
  static constexpr std::size_t kStage = 2 * kMaxRoom;

  void allocate(std::size_t capacity);
  void makeRoom();
  void moveLines();  // the staged whole lines to the large area

  std::unique_ptr<char[]> memory_;
  char* stage_ = nullptr;  // kStage bytes, aligned to a line
  char* large_ = nullptr;  // capacity_ bytes after it
  std::size_t capacity_ = 0;
  std::size_t staged_ = 0;
  std::size_t lines_ = 0;  // always whole lines
};

}  // namespace kavrin
