/*
 * Walks a PNG's chunk headers by seeking from one to the next, checking each claimed length
 * against the file size, and returns text for the first mismatch or a missing IEND.
 */
#include "engine/gfx/png_chunks.h"

#include <fmt/format.h>

#include <cstdint>
#include <algorithm>
#include <fstream>
#include <string_view>

namespace eng {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
// The PNG format's own limit on a chunk's length.
constexpr uint32_t kMaxChunkLength = 0x7fffffff;

uint32_t Be32(const char* b) {
  return uint32_t(uint8_t(b[0])) << 24 | uint32_t(uint8_t(b[1])) << 16 | uint32_t(uint8_t(b[2])) << 8 |
         uint32_t(uint8_t(b[3]));
}

}  // namespace

std::string PngChunkFault(const std::string& path) {
  // Opening at the end lets tellg give the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  const auto size = static_cast<uint64_t>(std::max<std::streamoff>(0, in.tellg()));
  char h[8] = {};
  if (size < kSignature.size() || !in.seekg(0) || !in.read(h, 8) || std::string_view(h, 8) != kSignature) return "";
  // Each chunk: length, type, the data, then a 4-byte checksum.
  uint64_t at = kSignature.size();
  while (at + 8 <= size && in.seekg(static_cast<std::streamoff>(at)) && in.read(h, 8)) {
    const uint32_t length = Be32(h);
    const std::string_view type(h + 4, 4);
    if (length > kMaxChunkLength)
      return fmt::format("the chunk at byte {} claims {} bytes, more than a PNG chunk may hold", at, length);
    // The 12 is length, type and checksum, 4 bytes each: a 13-byte chunk at 8 ends at 33. In 64
    // bits the sum cannot wrap for a huge length.
    const uint64_t end = at + 12 + length;
    if (end > size)
      return fmt::format("the chunk at byte {} claims {} bytes but the file ends {} bytes later (cut short?)", at,
                         length, size - at);
    if (type == "IEND") return "";
    at = end;
  }
  // Reached when fewer than 8 bytes remain for another header, or when reading one fails.
  return fmt::format("the file ends at byte {} before its IEND chunk (cut short?)", size);
}

}  // namespace eng
