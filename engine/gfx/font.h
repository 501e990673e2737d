// A TrueType/OpenType face at one pixel size, for measuring and drawing text.
//
// Fonts come from Resources::LoadFont (cached by path and size) and are
// shared. Text layout and rasterising live in engine/gfx/text.h; this is the
// face itself and its metrics, all in whole pixels.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Font {
 public:
  // Opens `file` at `pixelSize` pixels per em (a collection: its first
  // face). Null on failure with the reason in `error`, also for a file cut
  // short that would open and draw nothing; it does not log (callers log
  // with context).
  static std::shared_ptr<Font> Open(const std::string& file, int pixelSize,
                                    std::string* error = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  int pixelSize() const { return pixelSize_; }
  // Height of a line of glyphs (ascent + descent), pixels.
  int Height() const;
  // Distance from one baseline to the next at line spacing 1, pixels.
  int LineSkip() const;
  // Pixels from the top of a line to its baseline.
  int Ascent() const;
  // Whether the face has a glyph for the code point.
  bool HasGlyph(char32_t codePoint) const;
  // Advance width of one line of UTF-8 text (no line breaks), pixels.
  int MeasureWidth(std::string_view utf8) const;

  // The TTF_Font* behind it (engine .cpp files only).
  void* NativeHandle() const { return font_; }
  // A second TTF_Font* of the same face with an outline of `outlinePixels`,
  // opened on first use and owned by this font; null if that fails.
  void* OutlineHandle(int outlinePixels) const;

 private:
  Font() = default;
  std::string file_;
  int pixelSize_ = 0;
  void* font_ = nullptr;
  mutable void* outline_ = nullptr;
  mutable int outlinePixels_ = 0;
};

}  // namespace eng
