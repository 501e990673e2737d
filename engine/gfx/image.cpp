#include "engine/gfx/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string_view>

#include "engine/base/log.h"
#include "engine/gfx/png_chunks.h"
#include "engine/gfx/svg_gradients.h"

namespace eng {

Image::Image(int w, int h, Color fill) : width(w), height(h) {
  if (w <= 0 || h <= 0) {
    width = height = 0;
    return;
  }
  rgba.resize(static_cast<size_t>(w) * h * 4);
  const uint8_t px[4] = {Color::ToByte(fill.r), Color::ToByte(fill.g), Color::ToByte(fill.b),
                         Color::ToByte(fill.a)};
  for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

int Image::OffsetOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  return ((height - 1 - y) * width + x) * 4;
}

Color Image::At(int x, int y) const {
  int o = OffsetOf(x, y);
  if (o < 0) return Color::Clear();
  return {rgba[o] / 255.0f, rgba[o + 1] / 255.0f, rgba[o + 2] / 255.0f, rgba[o + 3] / 255.0f};
}

void Image::Set(int x, int y, Color c) {
  int o = OffsetOf(x, y);
  if (o < 0) return;
  rgba[o] = Color::ToByte(c.r);
  rgba[o + 1] = Color::ToByte(c.g);
  rgba[o + 2] = Color::ToByte(c.b);
  rgba[o + 3] = Color::ToByte(c.a);
}

namespace {

// Copies any surface into an RGBA image, converting the format when needed.
std::optional<Image> ImageFromSurface(SDL_Surface* surface) {
  if (!surface) return std::nullopt;
  // Some decoders (XCF) hand over a surface of no width or height.
  if (surface->w <= 0 || surface->h <= 0) {
    SDL_SetError("the picture has no pixels (%dx%d)", surface->w, surface->h);
    return std::nullopt;
  }
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return std::nullopt;
  }
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&image.rgba[static_cast<size_t>(row) * rgba->w * 4], src + row * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  if (locked) SDL_UnlockSurface(rgba);
  if (rgba != surface) SDL_FreeSurface(rgba);
  return image;
}

std::optional<Image> TakeSurface(SDL_Surface* surface, std::string* error) {
  if (!surface) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  std::optional<Image> image = ImageFromSurface(surface);
  SDL_FreeSurface(surface);
  if (!image && error) *error = SDL_GetError();
  return image;
}

// A decoder given a file that only claims to be a picture can crash or ask
// for gigabytes, so every file is read whole, its kind is taken from its
// first bytes and its size from its header, and only then is it decoded, by
// the one decoder for that kind.
enum class PictureKind { Png, Jpeg, Svg };

struct PictureHeader {
  PictureKind kind;
  long long width = 0, height = 0;  // 0: the header does not say (an SVG without a size)
};

const char* KindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::Png: return "PNG";
    case PictureKind::Jpeg: return "JPG";
    case PictureKind::Svg: return "SVG";
  }
  return "";
}

std::optional<std::string> ReadBytes(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open the file";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(std::string_view b, size_t at) { return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]); }

std::optional<PictureHeader> PngHeader(std::string_view b, std::string& error) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") {
    error = "the PNG header is cut short or broken";
    return std::nullopt;
  }
  return PictureHeader{PictureKind::Png, Be32(b, 16), Be32(b, 20)};
}

std::optional<PictureHeader> JpegHeader(std::string_view b, std::string& error) {
  // Markers follow the start marker until a frame header (SOFn) gives the size.
  size_t i = 2;
  while (i + 4 <= b.size() && uint8_t(b[i]) == 0xFF) {
    const uint8_t m = uint8_t(b[i + 1]);
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // markers without a length
      i += 2;
      continue;
    }
    if (m == 0xD9 || m == 0xDA) break;  // end of image or scan data before any frame
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) break;
      return PictureHeader{PictureKind::Jpeg, Be16(b, i + 7), Be16(b, i + 5)};
    }
    i += 2 + Be16(b, i + 2);
  }
  error = "the JPEG header is cut short or gives no size";
  return std::nullopt;
}

// The value of attribute `name` in the text of a start tag, or empty.
std::string_view TagAttribute(std::string_view tag, std::string_view name) {
  size_t i = tag.find_first_of(" \t\r\n");
  while (i != std::string_view::npos && i < tag.size()) {
    i = tag.find_first_not_of(" \t\r\n", i);
    if (i == std::string_view::npos) break;
    const size_t eq = tag.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string_view key = tag.substr(i, eq - i);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.remove_suffix(1);
    const size_t open = tag.find_first_of("\"'", eq);
    if (open == std::string_view::npos) break;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string_view::npos) break;
    if (key == name) return tag.substr(open + 1, close - open - 1);
    i = close + 1;
  }
  return {};
}

// An SVG length in pixels at 96 dpi, as the SVG decoder converts it; 0 for
// none, a percentage (of nothing, at the root) or something unreadable.
double SvgLength(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || !std::isfinite(value) || value <= 0) return 0;
  std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
  const std::pair<std::string_view, double> units[] = {{"", 1},          {"px", 1},        {"pt", 96.0 / 72},
                                                       {"pc", 96.0 / 6}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
                                                       {"in", 96},       {"em", 24},       {"ex", 24 * 0.52}};
  for (const auto& [name, scale] : units)
    if (unit == name) return value * scale;
  return 0;
}

std::optional<PictureHeader> SvgHeader(std::string_view b, std::string& error) {
  const size_t open = b.find("<svg");
  const size_t close = open == std::string_view::npos ? open : b.find('>', open);
  if (close == std::string_view::npos) {
    error = "the SVG has no complete <svg> element";
    return std::nullopt;
  }
  std::string_view tag = b.substr(open, close - open);
  double w = SvgLength(TagAttribute(tag, "width")), h = SvgLength(TagAttribute(tag, "height"));
  // Without a width or height of its own the picture is as large as its view box.
  std::string box(TagAttribute(tag, "viewBox"));
  for (char& c : box)
    if (c == ',') c = ' ';
  double vb[4] = {0, 0, 0, 0};
  std::istringstream in(box);
  in.imbue(std::locale::classic());
  for (double& v : vb) in >> v;
  if (w <= 0 && in) w = vb[2];
  if (h <= 0 && in) h = vb[3];
  auto whole = [](double v) { return std::isfinite(v) && v > 0 ? static_cast<long long>(std::ceil(std::min(v, 1e15))) : 0LL; };
  return PictureHeader{PictureKind::Svg, whole(w), whole(h)};
}

std::optional<PictureHeader> ReadHeader(std::string_view b, std::string& error) {
  if (b.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  if (b.starts_with("\x89PNG\r\n\x1a\n")) return PngHeader(b, error);
  if (b.starts_with("\xFF\xD8\xFF")) return JpegHeader(b, error);
  // An SVG is text; its root element comes after any declaration and comments.
  const std::string_view head = b.substr(0, 64 * 1024);
  if (head.find('\0') == std::string_view::npos && head.find("<svg") != std::string_view::npos)
    return SvgHeader(head, error);
  error = "the file is not a PNG, JPEG or SVG picture";
  return std::nullopt;
}

// Fills `error` and returns false when a picture of w x h pixels is empty or
// beyond the limits.
bool WithinLimits(long long w, long long h, std::string* error) {
  if (w <= 0 || h <= 0) {
    if (error) *error = fmt::format("the picture gives no size ({}x{} pixels)", w, h);
    return false;
  }
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) {
    if (error)
      *error = fmt::format("the picture is {}x{} pixels; pictures may be at most {} a side and {} pixels in all",
                           w, h, kMaxPictureSide, kMaxPicturePixels);
    return false;
  }
  return true;
}

// The file's bytes and header; nullopt (with `error`) when it is no picture.
std::optional<std::pair<std::string, PictureHeader>> ReadPicture(const std::string& file, std::string* error) {
  std::optional<std::string> bytes = ReadBytes(file, error);
  if (!bytes) return std::nullopt;
  std::string why;
  std::optional<PictureHeader> header = ReadHeader(*bytes, why);
  if (!header) {
    if (error) *error = why;
    return std::nullopt;
  }
  return std::pair{std::move(*bytes), *header};
}

// Decodes bytes whose header passed: the one decoder of their kind; an SVG
// at `width` x `height` when either is positive. The result is checked again,
// for a decoder that reads a size its header did not state.
std::optional<Image> DecodeBytes(const std::string& given, PictureKind kind, int width, int height,
                                 std::string* error) {
  const std::string guarded = kind == PictureKind::Svg ? WithoutLoneGradientStops(given) : std::string();
  const std::string& bytes = kind == PictureKind::Svg ? guarded : given;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  SDL_Surface* surface = nullptr;
  if (kind == PictureKind::Svg && (width > 0 || height > 0)) {
    surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
  } else {
    surface = IMG_LoadTyped_RW(rw, 1, KindName(kind));
  }
  if (surface && !WithinLimits(surface->w, surface->h, error)) {
    SDL_FreeSurface(surface);
    return std::nullopt;
  }
  return TakeSurface(surface, error);
}

}  // namespace

std::optional<PixelSize> ReadImageFileSize(const std::string& file, std::string* error) {
  auto picture = ReadPicture(file, error);
  if (!picture) return std::nullopt;
  const PictureHeader& h = picture->second;
  return PixelSize{static_cast<int>(std::min<long long>(h.width, INT32_MAX)),
                   static_cast<int>(std::min<long long>(h.height, INT32_MAX))};
}

std::optional<Image> DecodeImageFile(const std::string& file, std::string* error) {
  auto picture = ReadPicture(file, error);
  if (!picture) return std::nullopt;
  const PictureHeader& h = picture->second;
  if (!WithinLimits(h.width, h.height, error)) return std::nullopt;
  if (h.kind == PictureKind::Png) {
    if (std::string fault = PngChunkFault(file); !fault.empty()) {
      if (error) *error = fault;
      return std::nullopt;
    }
  }
  return DecodeBytes(picture->first, h.kind, 0, 0, error);
}

std::optional<Image> DecodeSvgFile(const std::string& file, int width, int height, std::string* error) {
  if (width < 0 || height < 0) {
    if (error) *error = fmt::format("an SVG cannot be rasterised at {}x{} pixels", width, height);
    return std::nullopt;
  }
  auto picture = ReadPicture(file, error);
  if (!picture) return std::nullopt;
  const PictureHeader& h = picture->second;
  if (h.kind != PictureKind::Svg) {
    if (error) *error = fmt::format("the file is a {} picture, not an SVG", KindName(h.kind));
    return std::nullopt;
  }
  // The size the raster will have: one side given keeps the natural aspect.
  long long w = width, ht = height;
  if (w == 0 && ht == 0) {
    w = h.width;
    ht = h.height;
  } else if (w == 0 || ht == 0) {
    if (h.width <= 0 || h.height <= 0) {
      if (error) *error = "the SVG gives no size of its own to keep the aspect of";
      return std::nullopt;
    }
    if (w == 0) w = static_cast<long long>(std::ceil(static_cast<double>(ht) * h.width / h.height));
    else ht = static_cast<long long>(std::ceil(static_cast<double>(w) * h.height / h.width));
  }
  if (!WithinLimits(w, ht, error)) return std::nullopt;
  return DecodeBytes(picture->first, h.kind, width, height, error);
}

bool SavePng(const Image& image, const std::string& file) {
  if (image.empty()) {
    LogWarning("SavePng {}: the picture is empty", file);
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    LogWarning("SavePng {}: {}", file, SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) LogWarning("SavePng {}: {}", file, SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace eng
