// Text measuring, line breaking and rasterising on SDL_ttf, for the UI's
// text element.
//
// A TextRequest describes a block of text; LayoutText breaks it into lines
// and measures it, RenderText turns it into a texture (cached, LRU). The
// texture holds the final colours: glyphs in `color` over an optional
// outline in `outlineColor`, straight alpha. Draw it with a white vertex
// colour (vary only alpha to fade), or keep `color` white without an outline
// and tint freely with the vertex colour.
//
// Glyphs missing from the request's font are taken from the fallback fonts
// (SetFallbackFonts) in order, so a CJK font can be added later without
// touching callers.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/font.h"
#include "engine/gfx/texture.h"

namespace eng {

class Renderer;

// Where a text renderer finds its fonts and the renderer that makes its
// textures: the game hands it the resource cache, a test may hand its own.
class FontSource {
 public:
  virtual ~FontSource() = default;
  // The face at resource path `path` at `pixelSize` pixels per em; null
  // when it cannot be had (the source logs why).
  virtual std::shared_ptr<Font> LoadFont(std::string_view path, int pixelSize) = 0;
  // Makes the rendered texts' textures; null makes CPU-only ones. Not owned.
  virtual Renderer* renderer() const = 0;
};

enum class TextAlign { Left, Center, Right };
enum class TextOverflow {
  Overflow,  // keep every line even past maxHeight
  Truncate   // drop the lines that do not fit maxHeight entirely
};

struct TextRequest {
  std::string font = "Fonts/NotoSans-Regular";  // resource path of the font
  int pixelSize = 32;                           // pixels per em
  std::string text;                             // UTF-8; '\n' breaks lines, '\r' is ignored
  float maxWidth = 0;                           // pixels; 0 or less = no limit
  float maxHeight = 0;                          // pixels; 0 or less = no limit
  bool wrap = true;     // break at spaces to stay within maxWidth (long words break anywhere)
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1;  // multiplies the font's baseline-to-baseline distance
  TextOverflow overflow = TextOverflow::Overflow;
  Color color = Color::White();         // glyph colour baked into the texture
  int outlineWidth = 0;                 // pixels; 0 = no outline
  Color outlineColor = Color::Black();  // baked in behind the glyphs
};

struct TextLine {
  std::string text;
  float width = 0;  // pixels
  float x = 0;      // left edge, from the left of the block (alignment applied)
  float top = 0;    // top edge, measured DOWN from the top of the block
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0, height = 0;  // the block: widest line by the lines' extent
  float lineHeight = 0;         // baseline to baseline, line spacing included
  bool fits = true;             // the whole text keeps within maxWidth and maxHeight
  bool truncated = false;       // lines were dropped (TextOverflow::Truncate)
  bool fontFound = false;       // false: the font is missing (nothing to show)
};

struct RenderedText {
  std::shared_ptr<Texture> texture;  // null when there is nothing to draw
  TextLayout layout;
  // Pixels the texture reaches past the layout block on every side (the
  // outline): the texture is (width + 2 * padding) x (height + 2 * padding)
  // and its inner block lines up with the layout.
  int padding = 0;
};

// A stretch of one line drawn with one font (see TextRenderer::SplitRuns).
struct TextRun {
  std::shared_ptr<Font> font;
  std::string text;
};

// Breaks `text` into lines no wider than maxWidth as measured by `measure`
// (the width of one line of UTF-8). Splits at '\n' always; with `wrap` and a
// positive maxWidth also at spaces (dropping the spaces at the break), and
// inside a word that alone is too wide (at least one character a line).
std::vector<std::string> BreakLines(std::string_view text, float maxWidth, bool wrap,
                                    const std::function<float(std::string_view)>& measure);

class TextRenderer {
 public:
  // Fonts and textures come through `fonts` (its renderer makes the
  // textures; without one they are CPU-only), which must outlive this.
  explicit TextRenderer(FontSource& fonts);
  ~TextRenderer();

  TextLayout LayoutText(const TextRequest& request);
  // The text's natural size: the layout without width or height limits.
  Vec2 PreferredSize(const TextRequest& request);
  // The rasterised text, cached by request. The result stays valid while
  // held, whatever the cache evicts.
  std::shared_ptr<const RenderedText> RenderText(const TextRequest& request);

  // Font resource paths tried in order for characters the main font lacks.
  void SetFallbackFonts(std::vector<std::string> fontPaths);
  // How many rendered texts the cache keeps (default 256); 0 disables it.
  void SetCacheCapacity(size_t entries);
  size_t CacheSize() const { return lru_.size(); }
  void ClearCache();
  // Drops the rendered texts nobody but the cache holds: the texts of a
  // scene that has gone (the application calls it with the resource sweep
  // after a load), which would otherwise stay until 256 newer ones push
  // them out.
  void DropUnused();

  // How one line splits into runs of one font each: characters the main
  // font lacks go to the first fallback (at the same size) that has them.
  std::vector<TextRun> SplitRuns(const std::shared_ptr<Font>& main, std::string_view line);

 private:
  std::vector<std::shared_ptr<Font>> FallbacksAt(int pixelSize);
  float Measure(const std::shared_ptr<Font>& main, std::string_view line);
  std::shared_ptr<RenderedText> Rasterise(const TextRequest& request);

  FontSource& fonts_;
  std::vector<std::string> fallbackPaths_;
  size_t capacity_ = 256;
  const void* cacheRenderer_ = nullptr;
  using Entry = std::pair<std::string, std::shared_ptr<const RenderedText>>;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace eng
