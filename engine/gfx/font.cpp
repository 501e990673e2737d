#include "engine/gfx/font.h"

#include <SDL_ttf.h>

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

}  // namespace

std::shared_ptr<Font> Font::Open(const std::string& file, int pixelSize, std::string* error) {
  if (pixelSize <= 0) {
    if (error) *error = "pixel size must be positive";
    return nullptr;
  }
  if (!AcquireTtf(error)) return nullptr;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    if (error) *error = TTF_GetError();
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
  TTF_SetFontOutline(F(outline_), outlinePixels);
  outlinePixels_ = outlinePixels;
  return outline_;
}

}  // namespace eng
