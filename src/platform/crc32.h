#pragma once
// CRC-32 (the polynomial of zlib and PNG), to check the frames of a record and the contents of a copy.

#include <cstdint>
#include <string_view>

namespace kavrin {

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace kavrin
