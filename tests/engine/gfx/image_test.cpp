/*
 * Builds small picture files whose headers claim a chosen size and checks how the image readers
 * accept or refuse them. The helpers make PNG, JPEG and SVG bytes, each test writes them to a
 * temporary directory, and the result is compared with an expected size or with words from the
 * error. Because the size is judged from the header, a huge picture can be tested with a few bytes
 * and no matching pixel data. In the decoding tables a size of 0x0 marks a refusal.
 */
#include "engine/gfx/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Computes the CRC-32 that PNG chunks carry, one bit at a time: it starts from all ones and
// inverts the result at the end.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in just when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Writes the highest byte first, as PNG requires: 30000 is 0x7530 and becomes 00 00 75 30. It
// overwrites in place, so s must already reach past at + 3.
void PutBe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// A real 4x4 PNG whose header then claims w x h, with a correct checksum, so
// only the size gives it away: a decoder would set out to read it.
std::string PngClaiming(const TempDir& dir, uint32_t w, uint32_t h) {
  const std::string file = (dir / "small.png").string();
  EXPECT_TRUE(SavePng(Image(4, 4, Color::White()), file));
  std::string png = ReadFile(file);
  // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk type come first, which puts
  // the width at offset 16 and the height at 20.
  PutBe32(png, 16, w);
  PutBe32(png, 20, h);
  // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
  // stored right after them at 29. It must be computed after both sizes are patched, or the file
  // would be refused for its checksum instead of its size.
  PutBe32(png, 29, Crc32(std::string_view(png).substr(12, 17)));
  return png;
}

// The start of a JPEG up to a baseline frame header giving w x h.
std::string JpegClaiming(uint16_t w, uint16_t h) {
  std::string j = "\xFF\xD8";
  // The length is given explicitly because the literal contains zero bytes, at the first of which
  // a plain conversion to string would stop.
  j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  j += std::string("\xFF\xC0\x00\x11\x08", 5);
  // A frame header stores height before width, high byte first: 480 is 0x01E0 and becomes 01 E0.
  // The segment length of 17 given above counts its own 2 bytes, 1 for precision, these 4 and the
  // 10 that follow.
  j += static_cast<char>(h >> 8);
  j += static_cast<char>(h & 0xFF);
  j += static_cast<char>(w >> 8);
  j += static_cast<char>(w & 0xFF);
  j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  return j;
}

// The declaration and the comment take up 41 characters before the root element, so the case that
// keeps 50 characters ends inside the <svg> tag.
std::string Svg(const std::string& rootAttributes) {
  return "<?xml version=\"1.0\"?>\n<!-- a picture -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " +
         rootAttributes + "><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>\n";
}

// What the decoder makes of files that are too large, not pictures or cut
// short: nothing, and a reason naming what was wrong; never a crash.
TEST(DecodeImageFile, RefusesWhatIsTooLargeOrNoPictureAndNamesWhy) {
  TempDir dir;
  const std::string good = PngClaiming(dir, 4, 4);
  struct Case {
    const char* name;
    std::string bytes;
    PixelSize decoded;     // 0x0: refused
    const char* because;   // in the error when refused
  };
  // The limits are tested one at a time: 8193x16 breaks the side limit alone, while 8192x4096
  // keeps to it and fails on its 33,554,432 pixels. An inch counts as 96 pixels, so 100in becomes
  // 9600. The PNG header ends at byte 33, so a cut at 20 loses the height and a cut at 40 leaves
  // the header whole.
  const Case cases[] = {
      {"a 4x4 PNG", good, {4, 4}, ""},
      {"a PNG claiming 30000 px a side", PngClaiming(dir, 30000, 30000), {}, "30000x30000"},
      {"a PNG one pixel wider than a side may be", PngClaiming(dir, kMaxPictureSide + 1, 16), {}, "8193x16"},
      {"a PNG within the sides but over the pixel count", PngClaiming(dir, 8192, 4096), {}, "8192x4096"},
      {"a PNG claiming 0 pixels", PngClaiming(dir, 0, 4), {}, "no size"},
      {"a PNG whose header is cut", good.substr(0, 20), {}, "cut short"},
      {"a PNG cut after its header", good.substr(0, 40), {}, ""},
      {"a JPEG claiming 20000 px a side", JpegClaiming(20000, 20000), {}, "20000x20000"},
      {"a JPEG with no frame", good.substr(0, 0) + "\xFF\xD8\xFF\xD9", {}, "gives no size"},
      {"an SVG 30000 px wide", Svg("width=\"30000\" height=\"10\""), {}, "30000x10"},
      {"an SVG sized in inches", Svg("width=\"100in\" height=\"1in\""), {}, "9600x96"},
      {"an SVG sized by its view box alone", Svg("viewBox=\"0 0 40000 10\""), {}, "40000x10"},
      {"an SVG of 12x6", Svg("width=\"12\" height=\"6\""), {12, 6}, ""},
      {"an SVG without any size", Svg(""), {}, "no size"},
      {"an SVG cut inside its root", Svg("width=\"12\"").substr(0, 50), {}, "no complete <svg>"},
      {"random bytes", std::string("\x13\x9a\x00\x7f\xee\x01\x02", 7), {}, "not a PNG, JPEG or SVG"},
      {"a text file", "hello, this is a note\n", {}, "not a PNG, JPEG or SVG"},
      {"an empty file", "", {}, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the .png name, including the JPEG and SVG ones, so the format has to be
    // recognised from the bytes.
    const auto file = dir / "picture.png";
    WriteFile(file, c.bytes);
    std::string error;
    std::optional<Image> image = DecodeImageFile(file.string(), &error);
    if (c.decoded.width > 0) {
      ASSERT_TRUE(image) << "expected a picture, got the error: " << error;
      EXPECT_EQ(image->size(), c.decoded);
    } else {
      // The message reads image only when this check fails, which is exactly when there is an
      // image to read.
      EXPECT_FALSE(image) << "expected a refusal, got a picture of " << image->width << "x" << image->height;
      EXPECT_FALSE(error.empty()) << "a refusal says why";
      EXPECT_NE(error.find(c.because), std::string::npos) << "expected '" << c.because << "' in: " << error;
    }
  }
  std::string error;
  EXPECT_FALSE(DecodeImageFile((dir / "missing.png").string(), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// The header's size, without decoding: what the check reads.
TEST(DecodeImageFile, TheHeaderSizeIsReadWithoutDecoding) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    PixelSize size;
  };
  // The first size is beyond what the decoder accepts and is still reported, since reading a size
  // applies no limit. A point is 96/72 of a pixel, so 72pt by 36pt gives 96x48.
  const Case cases[] = {
      {"PNG", PngClaiming(dir, 30000, 20000), {30000, 20000}},
      {"JPEG", JpegClaiming(640, 480), {640, 480}},
      {"SVG in points", Svg("width=\"72pt\" height=\"36pt\""), {96, 48}},
      {"SVG whose percentages defer to the view box", Svg("width=\"100%\" height=\"100%\" viewBox=\"0,0,30,20\""),
       {30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "picture", c.bytes);
    std::string error;
    std::optional<PixelSize> size = ReadImageFileSize((dir / "picture").string(), &error);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->width, c.size.width);
    EXPECT_EQ(size->height, c.size.height);
  }
}

// A sized raster is checked at the size it would have, one side given
// keeping the natural aspect.
TEST(DecodeSvgFile, RefusesARasterBeyondTheLimitsAtTheSizeAskedFor) {
  TempDir dir;
  WriteFile(dir / "wide.svg", Svg("width=\"100\" height=\"50\""));
  WriteFile(dir / "plain.png", PngClaiming(dir, 4, 4));
  WriteFile(dir / "unsized.svg", Svg(""));
  struct Case {
    const char* file;
    int width, height;
    PixelSize decoded;  // 0x0: refused
    const char* because;
  };
  // The natural size is 100x50, so a width of 200 gives a height of 100, and a height of 8000
  // gives a width of 16000, which is too wide. Zero means the side is to be derived, but -1 is
  // refused. The unsized file has no aspect to derive a height from.
  const Case cases[] = {
      {"wide.svg", 200, 0, {200, 100}, ""},
      {"wide.svg", 0, 0, {100, 50}, ""},
      {"wide.svg", 20000, 0, {}, "20000x10000"},
      {"wide.svg", 0, 8000, {}, "16000x8000"},
      {"wide.svg", 8192, 8192, {}, "8192x8192"},
      {"wide.svg", -1, 10, {}, "-1x10"},
      {"unsized.svg", 40, 0, {}, "no size of its own"},
      {"plain.png", 40, 40, {}, "not an SVG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
    std::string error;
    std::optional<Image> image = DecodeSvgFile((dir / c.file).string(), c.width, c.height, &error);
    if (c.decoded.width > 0) {
      ASSERT_TRUE(image) << error;
      EXPECT_EQ(image->size(), c.decoded);
    } else {
      EXPECT_FALSE(image) << "expected a refusal";
      EXPECT_NE(error.find(c.because), std::string::npos) << "expected '" << c.because << "' in: " << error;
    }
  }
}

}  // namespace
}  // namespace eng
