// CPU-side RGBA pictures: what screenshots read back and what the loaders
// decode before a texture is made from them.
//
// Rows are stored from the TOP of the picture down, as in image files and
// SDL surfaces, but every accessor here takes engine coordinates: (0, 0) is
// the LOWER-LEFT pixel and y grows upwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace eng {

// A size in whole pixels (outputs, textures, windows).
struct PixelSize {
  int width = 0, height = 0;
  constexpr bool operator==(const PixelSize&) const = default;
};

struct Image {
  int width = 0, height = 0;
  // 4 bytes a pixel (r, g, b, a; straight alpha), top row first, no padding.
  std::vector<uint8_t> rgba;

  Image() = default;
  // A picture of the given size filled with `fill`.
  Image(int w, int h, Color fill = Color::Clear());

  bool empty() const { return width <= 0 || height <= 0; }
  PixelSize size() const { return {width, height}; }
  // Pixel at (x, y), lower-left origin; outside the picture gives Color::Clear().
  Color At(int x, int y) const;
  // Sets the pixel at (x, y), lower-left origin; outside is ignored.
  void Set(int x, int y, Color c);
  // Byte offset of pixel (x, y) (lower-left origin) in `rgba`; -1 outside.
  int OffsetOf(int x, int y) const;
};

// The largest picture the loaders decode, in pixels: a side, and all of it
// (64 MiB as RGBA). No screen needs more, and a file claiming more is
// refused from its header before a byte of pixels is allocated.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 16'777'216;

// The size a picture file says it has, read from its header alone (PNG,
// JPEG; SVG at its natural size); nullopt and `error` when the file is no
// picture of those kinds or its header is cut short. No log.
std::optional<PixelSize> ReadImageFileSize(const std::string& file, std::string* error = nullptr);
// Decodes a PNG, a JPEG or an SVG (at its natural size), sniffed from its
// first bytes, not its name. Returns nullopt and fills `error` on failure,
// including a header size beyond the limits above; it does not log.
std::optional<Image> DecodeImageFile(const std::string& file, std::string* error = nullptr);
// Rasterises an SVG file at width x height pixels (one of them 0 keeps the
// aspect ratio; both 0 the natural size), within the limits above. Returns
// nullopt and fills `error` on failure; no log.
std::optional<Image> DecodeSvgFile(const std::string& file, int width, int height,
                                   std::string* error = nullptr);
// Writes the picture as PNG, creating missing parent directories. False
// (and one warning line) on failure.
bool SavePng(const Image& image, const std::string& file);

}  // namespace eng
