// The chunk walk that keeps damaged PNG files from the decoder: which
// files it refuses and why, and that the decoder then answers at once
// instead of looping.
#include "engine/gfx/png_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/gfx/image.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// Two 3x2 palette pictures that libpng, as SDL_image drives it, warns about
// for ever: a tRNS chunk that claims 1026 bytes and holds 2, and a file that
// ends after its tRNS chunk.
const std::string kOverlongChunkPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
    "\x00\x00\x00\x03\x00\x00\x00\x02\x08\x03\x00\x00\x00\xaa\xaa\x96"
    "\x28\x00\x00\x00\x09\x50\x4c\x54\x45\xff\x00\x00\x00\xff\x00\x00"
    "\x00\xff\x2d\x4a\xcd\x8a\x00\x00\x04\x02\x74\x52\x4e\x53\x00\x80"
    "\x9b\x2b\x4e\x18\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\x60"
    "\x60\x64\x62\x00\x62\x00\x00\x1c\x00\x07\x5b\x13\xae\xbc\x00\x00"
    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 106);

// The length is passed because the literal holds zero bytes: built from the pointer alone, the
// string would stop at the first of them.
const std::string kEndsBeforeIendPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
    "\x00\x00\x00\x03\x00\x00\x00\x02\x08\x03\x00\x00\x00\xaa\xaa\x96"
    "\x28\x00\x00\x00\x09\x50\x4c\x54\x45\xff\x00\x00\x00\xff\x00\x00"
    "\x00\xff\x2d\x4a\xcd\x8a\x00\x00\x00\x02\x74\x52\x4e\x53\x00\x80"
    "\x00\x42\x60\x82", 68);

// Highest byte first, as PNG stores its numbers: 1026 becomes 00 00 04 02. The shifts bind tighter
// than the masks, so no inner brackets are needed.
std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16 & 0xff), char(v >> 8 & 0xff), char(v & 0xff)};
}

// A chunk as the walk sees it: length as claimed, type, data, a checksum
// that nothing here checks.
std::string Chunk(const std::string& type, const std::string& data, uint32_t claimed) {
  // The claimed length goes in unchecked, so a test can make it disagree with the data. A chunk
  // takes 12 bytes besides its data.
  return Be32(claimed) + type + data + std::string(4, '\0');
}
// For a sound chunk: the claim is the data's real size.
std::string Chunk(const std::string& type, const std::string& data) {
  return Chunk(type, data, static_cast<uint32_t>(data.size()));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
// 25 bytes with its 13 of data, so the chunk after it starts at byte 33.
const std::string kHeader = Chunk("IHDR", Be32(3) + Be32(2) + std::string("\x08\x03\0\0\0", 5));

class PngChunksTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string file = (dir / "picture.png").string();
    // Each call overwrites the same file. The stream is a temporary, so it is flushed and closed
    // at the end of this statement, before the path reaches a reader.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }
  testing_support::TempDir dir;
};

TEST_F(PngChunksTest, RefusesChunksThatRunPastTheFileOrAMissingEndAndNothingElse) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;  // a part of the reason; "" when the file passes
  };
  // 59 bytes: 8 of signature, then chunks of 25, 14 and 12. Cutting 14 takes IEND and two checksum
  // bytes of IDAT, which starts at 33 and should reach 47 but then stops at 45.
  const std::string whole = kSignature + kHeader + Chunk("IDAT", "xx") + Chunk("IEND", "");
  const Case cases[] = {
      {"whole chunks up to IEND", whole, ""},
      {"a chunk claims more than the file holds", kSignature + kHeader + Chunk("tRNS", "ab", 1026),
       "the chunk at byte 33 claims 1026 bytes but the file ends 14 bytes later"},
      {"cut inside the last chunk", whole.substr(0, whole.size() - 14), "claims 2 bytes but the file ends"},
      {"a length over the format's limit", kSignature + kHeader + Chunk("IDAT", "", 0x80000000u),
       "claims 2147483648 bytes, more than a PNG chunk may hold"},
      {"anything after IEND is not read", whole + Chunk("junk", "", 0xffffffffu), ""},
      {"whole chunks but no IEND", kSignature + kHeader + Chunk("IDAT", "xx"),
       "the file ends at byte 47 before its IEND chunk"},
      {"only the signature", kSignature, "the file ends at byte 8 before its IEND chunk"},
      {"a chunk header cut short", kSignature + std::string(3, '\0'), "before its IEND chunk"},
      {"no PNG at all", "<svg width=\"3\" height=\"2\"/>", ""},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases) {
    const std::string fault = PngChunkFault(Write(c.bytes));
    // Every string contains the empty one, so a search would succeed whatever came back; a file
    // that should pass has to be compared for equality.
    if (c.fault.empty())
      EXPECT_EQ(fault, "") << c.what;
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": expected '" << c.fault << "', got '" << fault << "'";
  }
  EXPECT_EQ(PngChunkFault((dir / "missing.png").string()), "") << "a missing file is the decoder's to report";
}

TEST_F(PngChunksTest, TheDecoderAnswersADamagedFileAtOnceAndStillDecodesSoundOnes) {
  struct Case {
    const char* what;
    // A reference is enough because both pictures are namespace constants that outlive the table.
    const std::string& bytes;
    const char* fault;
  };
  const Case damaged[] = {
      {"a chunk claims more than the file holds", kOverlongChunkPng, "claims 1026 bytes"},
      {"the file ends before IEND", kEndsBeforeIendPng, "before its IEND chunk"},
  };
  std::string error;
  for (const Case& c : damaged) {
    EXPECT_FALSE(DecodeImageFile(Write(c.bytes), &error)) << c.what;
    // The error string is reused, but the first file's reason could not satisfy the second case:
    // the expected parts differ.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": expected '" << c.fault << "', got '" << error << "'";
  }

  const std::string sound = (dir / "sound.png").string();
  // A decoder that refused everything would also get through the loop above, so a freshly saved
  // picture has to come back with its size.
  ASSERT_TRUE(SavePng(Image(3, 2, Color::White()), sound));
  std::optional<Image> back = DecodeImageFile(sound, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->size(), (PixelSize{3, 2}));
}

}  // namespace
}  // namespace eng
