#include "platform/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrin {
namespace {

// Records written by any build must check the same: the sums are the
// polynomial's published ones, whatever the length and however the bytes are
// split between calls.
TEST(Crc32, KnownSumsAndSplits) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);

  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xFF);
  const std::uint32_t whole = crc32(bytes);
  for (const std::size_t split : {0u, 1u, 7u, 8u, 9u, 500u, 999u}) {
    SCOPED_TRACE(split);
    const std::string_view view(bytes);
    EXPECT_EQ(crc32(view.substr(split), crc32(view.substr(0, split))), whole);
  }
}

}  // namespace
}  // namespace kavrin
