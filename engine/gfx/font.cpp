/*
 * Opens a font through SDL_ttf and answers questions about its metrics. Open rejects a bad size or
 * a damaged file before it touches the library, then takes a library reference, opens the face and
 * hands both to a shared Font, whose destructor gives them back. The measuring methods read that
 * one handle, while OutlineHandle keeps a second one, opened from the stored path and size, so
 * that outlining never alters the measured face.
 */
#include "engine/gfx/font.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <cstdint>
#include <fstream>

namespace eng {
namespace {

TTF_Font* F(void* p) { return static_cast<TTF_Font*>(p); }

// SDL_ttf counts its Init/Quit calls, so every font holds one reference and
// the library closes with the last font.
bool AcquireTtf(std::string* error) {
  if (TTF_Init() == 0) return true;
  if (error) *error = TTF_GetError();
  return false;
}

// The caller must have at least four bytes from `at`. The uint8_t casts keep bytes of 0x80 and
// above from sign-extending into the higher ones.
uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// A font file cut short still opens (the face reads its glyphs only when
// they are drawn) and then draws nothing, so the table directory of its
// first face is checked against the file's size first. Empty when sound.
std::string CheckFontFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return "cannot open the file";
  const uint64_t size = static_cast<uint64_t>(in.tellg());
  auto read = [&](uint64_t at, size_t n, std::string& out) {
    // Offsets come from the file itself, so they are summed in 64 bits, where a 32-bit offset plus
    // a length cannot wrap past this test.
    if (at + n > size) return false;
    in.seekg(static_cast<std::streamoff>(at));
    out.resize(n);
    return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(n)));
  };
  std::string head;
  if (!read(0, 12, head)) return fmt::format("the file is too short to be a font ({} bytes)", size);
  uint64_t directory = 0;
  if (head.starts_with("ttcf")) {  // a collection: the first face's directory
    std::string offset;
    // This also replaces `head`, so the version and table count below are the face's and not the
    // collection's.
    if (!read(12, 4, offset) || !read(Be32(offset, 0), 12, head)) return "the font collection is cut short";
    directory = Be32(offset, 0);
  }
  const uint32_t version = Be32(head, 0);
  if (version != 0x00010000u && head.substr(0, 4) != "OTTO" && head.substr(0, 4) != "true" &&
      head.substr(0, 4) != "typ1")
    return "the file is not a TrueType or OpenType font";
  const size_t tables = (uint8_t(head[4]) << 8) | uint8_t(head[5]);
  std::string records;
  if (!read(directory + 12, 16 * tables, records)) return "the font file is cut short in its table directory";
  for (size_t t = 0; t < tables; ++t) {
    // A 16-byte record holds the table's offset at byte 8 and its length at byte 12. Offset 1000
    // with length 500 ends at 1500: a 1500-byte file passes, a 1400-byte one is cut short.
    const uint64_t end = uint64_t(Be32(records, 16 * t + 8)) + Be32(records, 16 * t + 12);
    if (end > size)
      return fmt::format("the font file is cut short: its '{}' table ends at byte {}, the file has {}",
                         records.substr(16 * t, 4), end, size);
  }
  return {};
}

}  // namespace

std::shared_ptr<Font> Font::Open(const std::string& file, int pixelSize, std::string* error) {
  if (pixelSize <= 0) {
    if (error) *error = "pixel size must be positive";
    return nullptr;
  }
  if (std::string fault = CheckFontFile(file); !fault.empty()) {
    if (error) *error = fault;
    return nullptr;
  }
  if (!AcquireTtf(error)) return nullptr;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    if (error) *error = TTF_GetError();
    // No Font exists yet to return the reference in its destructor.
    TTF_Quit();
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font);
  font->file_ = file;
  font->pixelSize_ = pixelSize;
  font->font_ = f;
  return font;
}

Font::~Font() {
  // The outline face holds no library reference of its own, so it must close before the TTF_Quit
  // below.
  if (outline_) TTF_CloseFont(F(outline_));
  if (font_) {
    TTF_CloseFont(F(font_));
    TTF_Quit();
  }
}

int Font::Height() const { return TTF_FontHeight(F(font_)); }
int Font::LineSkip() const { return TTF_FontLineSkip(F(font_)); }
int Font::Ascent() const { return TTF_FontAscent(F(font_)); }

bool Font::HasGlyph(char32_t codePoint) const {
  return TTF_GlyphIsProvided32(F(font_), static_cast<Uint32>(codePoint)) != 0;
}

int Font::MeasureWidth(std::string_view utf8) const {
  if (utf8.empty()) return 0;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string s(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(F(font_), s.c_str(), &w, &h) != 0) return 0;
  return w;
}

void* Font::OutlineHandle(int outlinePixels) const {
  if (outlinePixels <= 0) return nullptr;
  if (outline_ && outlinePixels_ == outlinePixels) return outline_;
  if (!outline_) {
    outline_ = TTF_OpenFont(file_.c_str(), pixelSize_);
    if (!outline_) return nullptr;
  }
  // One handle serves every width, so a pointer returned earlier changes to the new outline too.
  TTF_SetFontOutline(F(outline_), outlinePixels);
  outlinePixels_ = outlinePixels;
  return outline_;
}

}  // namespace eng
