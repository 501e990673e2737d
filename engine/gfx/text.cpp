/*
 * Turns text requests into line layouts and finished pictures. A render request is first looked up
 * in a cache; on a miss the text is broken into lines, measured, split into runs by font and
 * composited into one image, which becomes a texture. With fallback fonts set, measuring and
 * drawing split lines with the same routine, so layout widths match the steps taken when drawing.
 * The cache is a list in order of use plus an index of iterators into it, and the two must change
 * together.
 */
#include "engine/gfx/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/gfx/renderer.h"

namespace eng {
namespace {

// Decodes one UTF-8 code point at `i` and moves past it; bad bytes decode
// as U+FFFD one byte at a time so broken text still lays out.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The lead byte gives its low bits and each later byte six more: C3 A9 gives 3, then 3 * 64 +
  // 0x29 = 0xE9.
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a valid character right after it is still decoded.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

// Byte offsets of the code point boundaries of `s`, 0 and s.size() included.
std::vector<size_t> Boundaries(std::string_view s) {
  std::vector<size_t> out{0};
  for (size_t i = 0; i < s.size();) {
    NextCodePoint(s, i);
    out.push_back(i);
  }
  return out;
}

// Splits a word that is too wide alone into pieces that fit (at least one
// code point each); the last piece is returned to continue the line.
std::string BreakWord(std::string_view word, float maxWidth,
                      const std::function<float(std::string_view)>& measure,
                      std::vector<std::string>& lines) {
  std::string rest(word);
  while (rest.size() > 0 && measure(rest) > maxWidth) {
    std::vector<size_t> b = Boundaries(rest);
    // Largest prefix that fits, by binary search over the boundaries.
    size_t lo = 1, hi = b.size() - 1;
    // With five characters of which three fit, lo and hi start at 1 and 5; 3 fits, 4 does not, and
    // lo ends at 3. Rounding mid up is what lets lo = mid make progress when hi is lo + 1.
    while (lo < hi) {
      size_t mid = (lo + hi + 1) / 2;
      if (measure(std::string_view(rest).substr(0, b[mid])) <= maxWidth) lo = mid;
      else hi = mid - 1;
    }
    // A single character left also ends here, even when it is wider than the line.
    if (lo >= b.size() - 1) break;  // everything fits after all
    lines.push_back(rest.substr(0, b[lo]));
    rest.erase(0, b[lo]);
  }
  return rest;
}

// Fills lines greedily: a word joins the current line, with the spaces before it, if the result
// still fits. A paragraph without words adds one empty line, so blank lines keep their place.
void BreakParagraph(std::string_view para, float maxWidth,
                    const std::function<float(std::string_view)>& measure,
                    std::vector<std::string>& lines) {
  std::string line;
  size_t pos = 0;
  while (pos < para.size()) {
    size_t s0 = pos;
    while (pos < para.size() && para[pos] == ' ') ++pos;
    size_t w0 = pos;
    while (pos < para.size() && para[pos] != ' ') ++pos;
    std::string_view spaces = para.substr(s0, w0 - s0), word = para.substr(w0, pos - w0);
    if (word.empty()) break;  // trailing spaces are not shown
    std::string candidate = line;
    candidate.append(spaces);
    candidate.append(word);
    if (measure(candidate) <= maxWidth) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
      candidate.assign(word);  // the spaces at the break go
      if (measure(candidate) <= maxWidth) {
        line = std::move(candidate);
        continue;
      }
    }
    // Reached only when the word does not fit a line of its own. On a paragraph's first word,
    // candidate still holds the leading spaces.
    line = BreakWord(candidate, maxWidth, measure, lines);
  }
  lines.push_back(std::move(line));
}

// Source-over of glyph coverage (the alpha of an SDL_ttf blended surface)
// tinted by `tint` onto a straight-alpha picture; (dx, dy) is where the
// surface's top-left lands, in rows from the top.
void CompositeCoverage(Image& dst, SDL_Surface* src, int dx, int dy, Color tint) {
  SDL_Surface* s = src;
  // The loop below reads alpha from the top byte of a 32-bit pixel, so other formats are converted
  // first.
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
  }
  const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
  for (int y = 0; y < s->h; ++y) {
    const int ty = dy + y;
    if (ty < 0 || ty >= dst.height) continue;
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) +
                                                      y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= dst.width) continue;
      const float cov = static_cast<float>(row[x] >> 24) / 255.0f * tint.a;
      // Skipping empty coverage also keeps outA above zero for the division in mix.
      if (cov <= 0) continue;
      uint8_t* d = &dst.rgba[(static_cast<size_t>(ty) * dst.width + tx) * 4];
      const float da = d[3] / 255.0f;
      const float outA = cov + da * (1 - cov);
      // Colours are weighted by their alpha: coverage 0.5 over alpha 0.5 gives outA 0.75, of which
      // the new colour has two thirds and the old one third.
      auto mix = [&](float src01, uint8_t dstByte) {
        return Color::ToByte((src01 * cov + dstByte / 255.0f * da * (1 - cov)) / outA);
      };
      d[0] = mix(tint.r, d[0]);
      d[1] = mix(tint.g, d[1]);
      d[2] = mix(tint.b, d[2]);
      d[3] = Color::ToByte(outA);
    }
  }
  if (locked) SDL_UnlockSurface(s);
  if (s != src) SDL_FreeSurface(s);
}

void DrawRun(Image& dst, void* ttfFont, const std::string& text, int x, int y, Color tint) {
  if (!ttfFont || text.empty()) return;
  SDL_Surface* glyphs =
      TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(ttfFont), text.c_str(), {255, 255, 255, 255});
  if (!glyphs) return;  // e.g. nothing visible
  CompositeCoverage(dst, glyphs, x, y, tint);
  SDL_FreeSurface(glyphs);
}

std::string ColorKey(Color c) {
  return fmt::format("{:02x}{:02x}{:02x}{:02x}", Color::ToByte(c.r), Color::ToByte(c.g),
                     Color::ToByte(c.b), Color::ToByte(c.a));
}

// Requests share an entry only when all their fields agree, with colours compared as bytes.
// Fallback fonts are not part of the key, so changing them has to clear the cache.
std::string CacheKey(const TextRequest& r) {
  return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", r.font, r.pixelSize, r.maxWidth,
                     r.maxHeight, r.wrap, static_cast<int>(r.align), r.lineSpacing,
                     static_cast<int>(r.overflow), ColorKey(r.color), r.outlineWidth,
                     ColorKey(r.outlineColor), r.text);
}

}  // namespace

std::vector<std::string> BreakLines(std::string_view text, float maxWidth, bool wrap,
                                    const std::function<float(std::string_view)>& measure) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para(text.substr(start, nl == std::string_view::npos ? nl : nl - start));
    para.erase(std::remove(para.begin(), para.end(), '\r'), para.end());
    if (wrap && maxWidth > 0) BreakParagraph(para, maxWidth, measure, lines);
    else lines.push_back(std::move(para));
    // Tested after the piece is added, so a text ending in '\n' gets a last, empty line.
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

TextRenderer::TextRenderer(FontSource& fonts) : fonts_(fonts) {}
TextRenderer::~TextRenderer() = default;

void TextRenderer::SetFallbackFonts(std::vector<std::string> fontPaths) {
  fallbackPaths_ = std::move(fontPaths);
  ClearCache();
}

void TextRenderer::SetCacheCapacity(size_t entries) {
  capacity_ = entries;
  while (lru_.size() > capacity_) {
    // The index entry goes first, since its key is read from the list node that pop_back destroys.
    index_.erase(lru_.back().first);
    lru_.pop_back();
  }
}

void TextRenderer::ClearCache() {
  lru_.clear();
  index_.clear();
}

void TextRenderer::DropUnused() {
  for (auto it = lru_.begin(); it != lru_.end();) {
    // A count of one is the cache's own reference.
    if (it->second.use_count() > 1) {
      ++it;
      continue;
    }
    index_.erase(it->first);
    it = lru_.erase(it);
  }
}

// Fonts that fail to load are left out; the rest keep their order, which is their priority in
// SplitRuns.
std::vector<std::shared_ptr<Font>> TextRenderer::FallbacksAt(int pixelSize) {
  std::vector<std::shared_ptr<Font>> out;
  for (const auto& path : fallbackPaths_)
    if (auto f = fonts_.LoadFont(path, pixelSize)) out.push_back(std::move(f));
  return out;
}

std::vector<TextRun> TextRenderer::SplitRuns(const std::shared_ptr<Font>& main,
                                             std::string_view line) {
  std::vector<TextRun> runs;
  if (line.empty() || !main) return runs;
  std::vector<std::shared_ptr<Font>> fallbacks;
  bool fallbacksLoaded = false;
  for (size_t i = 0; i < line.size();) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(line, i);
    const std::shared_ptr<Font>* pick = &main;
    // ASCII stays with the main font without a lookup. Fallbacks are loaded at most once per call,
    // at the first character the main font lacks; if none of them has it either, the main font
    // keeps it.
    if (cp >= 0x80 && !fallbackPaths_.empty() && !main->HasGlyph(cp)) {
      if (!fallbacksLoaded) {
        fallbacks = FallbacksAt(main->pixelSize());
        fallbacksLoaded = true;
      }
      for (const auto& f : fallbacks)
        if (f->HasGlyph(cp)) {
          pick = &f;
          break;
        }
    }
    if (runs.empty() || runs.back().font != *pick) runs.push_back({*pick, {}});
    runs.back().text.append(line.substr(start, i - start));
  }
  return runs;
}

// Needs a font that is not null. Without fallbacks the whole line is measured in one call;
// otherwise the run widths are added up.
float TextRenderer::Measure(const std::shared_ptr<Font>& main, std::string_view line) {
  if (fallbackPaths_.empty()) return static_cast<float>(main->MeasureWidth(line));
  float w = 0;
  for (const TextRun& run : SplitRuns(main, line))
    w += static_cast<float>(run.font->MeasureWidth(run.text));
  return w;
}

TextLayout TextRenderer::LayoutText(const TextRequest& req) {
  TextLayout out;
  std::shared_ptr<Font> font = fonts_.LoadFont(req.font, req.pixelSize);
  if (!font) {
    out.fits = false;
    return out;
  }
  out.fontFound = true;
  auto measure = [&](std::string_view s) { return Measure(font, s); };
  std::vector<std::string> lines = BreakLines(req.text, req.maxWidth, req.wrap, measure);

  // Rounded so that line tops fall on whole pixels; a negative spacing counts as zero.
  const float advance =
      std::round(static_cast<float>(font->LineSkip()) * std::max(0.0f, req.lineSpacing));
  const float glyphHeight = static_cast<float>(font->Height());
  // A glyph height of 38 and an advance of 40 give 38 + 2 * 40 = 118 for three lines. Zero lines
  // are handled apart because n is unsigned and n - 1 would wrap.
  auto heightOf = [&](size_t n) { return n == 0 ? 0.0f : glyphHeight + advance * (n - 1); };
  out.lineHeight = advance;

  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, measure(l));
  // Judged before lines are dropped, so a truncated text reports that it does not fit.
  out.fits = (req.maxWidth <= 0 || widest <= req.maxWidth) &&
             (req.maxHeight <= 0 || heightOf(lines.size()) <= req.maxHeight);
  if (req.overflow == TextOverflow::Truncate && req.maxHeight > 0) {
    // With a maxHeight of 100, the three lines above need 118 and two need 78, so two stay. None
    // stays if a single line is too tall.
    size_t keep = lines.size();
    while (keep > 0 && heightOf(keep) > req.maxHeight) --keep;
    out.truncated = keep < lines.size();
    lines.resize(keep);
  }

  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine line;
    line.width = measure(lines[i]);
    line.top = advance * static_cast<float>(i);
    line.text = std::move(lines[i]);
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
  }
  // A separate pass, since alignment needs the widest kept line; lines align within that width,
  // not within maxWidth.
  for (TextLine& line : out.lines) {
    if (req.align == TextAlign::Center) line.x = std::floor((out.width - line.width) / 2);
    if (req.align == TextAlign::Right) line.x = out.width - line.width;
  }
  out.height = heightOf(out.lines.size());
  return out;
}

// A zero maxWidth also turns off wrapping, and a zero maxHeight turns off truncation.
Vec2 TextRenderer::PreferredSize(const TextRequest& request) {
  TextRequest free = request;
  free.maxWidth = 0;
  free.maxHeight = 0;
  TextLayout l = LayoutText(free);
  return {l.width, l.height};
}

std::shared_ptr<RenderedText> TextRenderer::Rasterise(const TextRequest& req) {
  auto out = std::make_shared<RenderedText>();
  out->layout = LayoutText(req);
  const TextLayout& layout = out->layout;
  // The texture stays null here, but the caller still gets the layout.
  if (!layout.fontFound || layout.lines.empty() || layout.width <= 0) return out;
  std::shared_ptr<Font> font = fonts_.LoadFont(req.font, req.pixelSize);
  const int pad = std::max(0, req.outlineWidth);
  out->padding = pad;
  Image image(static_cast<int>(std::ceil(layout.width)) + 2 * pad,
              static_cast<int>(std::ceil(layout.height)) + 2 * pad);

  // Outline first for every line, so a neighbour's outline never covers
  // glyphs; then the glyphs. Runs of fallback fonts share the main baseline.
  for (int pass = pad > 0 ? 0 : 1; pass < 2; ++pass) {
    const bool outline = pass == 0;
    for (const TextLine& line : layout.lines) {
      int x = pad + static_cast<int>(line.x);
      const int top = pad + static_cast<int>(line.top);
      for (const TextRun& run : SplitRuns(font, line.text)) {
        // With an ascent of 30 for the main font and 34 for the run's, the run starts 4 pixels
        // higher.
        const int y = top + font->Ascent() - run.font->Ascent();
        if (outline)
          DrawRun(image, run.font->OutlineHandle(pad), run.text, x - pad, y - pad,
                  req.outlineColor);
        else
          DrawRun(image, run.font->NativeHandle(), run.text, x, y, req.color);
        // Both passes advance by the plain font's width, so outline and glyphs stay in step.
        x += run.font->MeasureWidth(run.text);
      }
    }
  }

  if (Renderer* r = fonts_.renderer()) out->texture = r->CreateTexture(image, false);
  else out->texture = std::make_shared<Texture>(std::move(image));
  return out;
}

std::shared_ptr<const RenderedText> TextRenderer::RenderText(const TextRequest& request) {
  // Textures belong to one renderer: a new one makes the cache stale.
  if (fonts_.renderer() != cacheRenderer_) {
    ClearCache();
    cacheRenderer_ = fonts_.renderer();
  }
  const std::string key = CacheKey(request);
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so index_ needs no update.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
  }
  std::shared_ptr<const RenderedText> rendered = Rasterise(request);
  if (capacity_ == 0) return rendered;
  lru_.emplace_front(key, rendered);
  index_[key] = lru_.begin();
  // Trims from the back, so the entry just put in front survives.
  SetCacheCapacity(capacity_);
  return rendered;
}

}  // namespace eng
