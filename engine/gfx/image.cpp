#include "engine/gfx/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/gfx/png_chunks.h"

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

}  // namespace

std::optional<Image> DecodeImageFile(const std::string& file, std::string* error) {
  if (std::string fault = PngChunkFault(file); !fault.empty()) {
    if (error) *error = fault;
    return std::nullopt;
  }
  return TakeSurface(IMG_Load(file.c_str()), error);
}

std::optional<Image> DecodeSvgFile(const std::string& file, int width, int height,
                                   std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return TakeSurface(surface, error);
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
