// The hand-off buffer must give back exactly the bytes put in, in order,
// however they fall across its staging area, its cache lines and its growth.

#include "persistence/hand_off_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kavrin::testing {
namespace {

// Puts `total` bytes in pieces of `piece` bytes (a pattern that shows any
// piece out of place), draining every `drainEvery` pieces (0: only at the
// end), and returns what the drains gave.
std::string roundTrip(std::size_t capacity, std::size_t piece, std::size_t total, std::size_t drainEvery,
                      std::string& expected) {
  HandOffBuffer buffer(capacity);
  std::string drained;
  const auto drain = [&] { buffer.drain([&](std::string_view bytes) { drained += bytes; }); };
  std::size_t pieces = 0;
  for (std::size_t put = 0; put < total; put += piece) {
    std::string bytes(piece, '\0');
    for (std::size_t i = 0; i < piece; ++i) bytes[i] = static_cast<char>('a' + (put + i) % 23);
    char* at = buffer.room(piece + 8);
    // Scribbled past the end, as a writer storing whole words does.
    std::memset(at, '#', piece + 8);
    std::memcpy(at, bytes.data(), piece);
    buffer.put(at + piece);
    expected += bytes;
    if (drainEvery != 0 && ++pieces % drainEvery == 0) drain();
  }
  drain();
  EXPECT_EQ(buffer.size(), 0u);
  return drained;
}

TEST(HandOffBufferTest, GivesBackEveryByteInOrder) {
  struct Case {
    const char* name;
    std::size_t capacity, piece, total, drainEvery;
  };
  const Case cases[] = {
      {"nothing", 1024, 10, 0, 0},
      {"less than a line", 1024, 7, 21, 0},
      {"pieces across lines and the stage", 1 << 20, 1000, 300'000, 0},
      {"drained between pieces", 1 << 20, 333, 200'000, 17},
      {"grows past its capacity", 4096, 2000, 500'000, 0},
      {"starts empty and grows", 0, HandOffBuffer::kMaxRoom - 8, 100'000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    EXPECT_EQ(roundTrip(c.capacity, c.piece, c.total, c.drainEvery, expected), expected);
  }
}

TEST(HandOffBufferTest, RoomIsTheSamePlaceUntilPut) {
  HandOffBuffer buffer(1024);
  char* first = buffer.room(100);
  EXPECT_EQ(buffer.room(50), first);
  buffer.put(first + 10);
  EXPECT_EQ(buffer.room(100), first + 10);
  EXPECT_EQ(buffer.size(), 10u);
  EXPECT_FALSE(buffer.full(1014));
  EXPECT_TRUE(buffer.full(1015));
}

}  // namespace
}  // namespace kavrin::testing
