/*
 * These tests cover text from line breaking to pixels on screen. BreakLines is checked alone with
 * a made-up measure, so its results are exact; the other tests go through a TextRenderer with a
 * real font, and derive expected sizes from that font instead of fixing numbers. LayoutText places
 * the lines, RenderText turns the same request into a cached texture, and SplitRuns divides a line
 * among fallback fonts. Many checks compare shared pointers, because getting the same object back
 * is how a cache hit shows. The font source and its renderer are changed midway in some tests, so
 * the order of calls there matters.
 */
#include "engine/gfx/text.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/resources/resources.h"

namespace eng {
namespace {

// The brackets make empty lines and stray spaces visible in a failure message: {"one", "", "two"}
// prints as [one][][two].
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "[" + l + "]";
  return out;
}

// Every code point is 10 pixels wide: breaking decisions become exact.
float Mono(std::string_view s) {
  float n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3 A9
  // add one code point, 10 pixels.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n * 10;
}

TEST(BreakLines, WrapsAtSpacesBreaksLongWordsAndKeepsParagraphs) {
  struct Case {
    const char* what;
    const char* text;
    // A limit of 0 means no limit, so the text is then not wrapped even when wrap is true.
    float maxWidth;
    bool wrap;
    std::vector<std::string> want;
  };
  // The limit is inclusive: "hello world" is 11 code points, 110 pixels, and stays whole at 110.
  // At 30, "a b" takes exactly 30 and "a b c" would take 50, so the line ends after b. A word
  // wider than the limit is cut into pieces that fit, but each piece keeps at least one character,
  // even when that character is 10 wide and the limit is 5.
  const Case cases[] = {
      {"fits on one line", "hello world", 110, true, {"hello world"}},
      {"wraps at the space", "hello world", 60, true, {"hello", "world"}},
      {"greedy filling", "a b c d e", 30, true, {"a b", "c d", "e"}},
      {"spaces at the break vanish", "aaa   bbb", 50, true, {"aaa", "bbb"}},
      {"inner spaces stay", "a  b", 100, true, {"a  b"}},
      {"leading spaces stay on the first line", "  ab cd", 50, true, {"  ab", "cd"}},
      {"trailing spaces are dropped", "ab   ", 100, true, {"ab"}},
      {"a long word alone breaks anywhere", "abcdefghij", 40, true, {"abcd", "efgh", "ij"}},
      {"a long word after a short one", "hi abcdefghij", 40, true, {"hi", "abcd", "efgh", "ij"}},
      {"at least one character a line", "ab", 5, true, {"a", "b"}},
      {"breaks between code points, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20,
       true, {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"newlines always break", "one\ntwo three", 1000, true, {"one", "two three"}},
      {"empty paragraphs are kept", "one\n\ntwo", 1000, true, {"one", "", "two"}},
      {"a trailing newline makes an empty line", "x\n", 1000, true, {"x", ""}},
      {"carriage returns are ignored", "a\r\nb", 1000, true, {"a", "b"}},
      {"no text, no lines", "", 100, true, {}},
      {"without wrap lines may overflow", "hello world", 60, false, {"hello world"}},
      {"no width limit means no wrap", "hello world", 0, true, {"hello world"}},
  };
  for (const Case& c : cases) {
    auto got = BreakLines(c.text, c.maxWidth, c.wrap, Mono);
    EXPECT_EQ(got, c.want) << c.what << ": expected " << Joined(c.want) << ", got "
                           << Joined(got);
  }
}

// Gives each test its own resources, renderer and cache, so cached texts and changed roots do not
// carry over from one test to the next.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path and size match those in Req, so widths from W can be compared directly with the
    // layouts made from such requests.
    font = res.LoadFont("Fonts/NotoSans-Regular", 20);
    // A fatal failure in SetUp keeps gtest from running the test body, which would dereference
    // font.
    ASSERT_TRUE(font) << "the build copies the game font into the generated assets";
  }
  TextRequest Req(std::string s) {
    TextRequest r;
    r.font = "Fonts/NotoSans-Regular";
    r.pixelSize = 20;
    r.text = std::move(s);
    return r;
  }
  float W(std::string_view s) { return static_cast<float>(font->MeasureWidth(s)); }

  Resources res;  // default roots: the game's assets
  // Built from res, so it must stay declared after it: members are initialised in declaration
  // order and destroyed in reverse.
  TextRenderer text{res};
  std::shared_ptr<Font> font;
};

TEST_F(TextTest, LayoutMeasuresWithTheRealFontAndAligns) {
  TextRequest r = Req("Hi\nwide line");
  struct Case {
    TextAlign align;
    float x0, x1;
  };
  const float wide = W("wide line"), hi = W("Hi");
  // If both lines were equally wide, the three alignments would give the same offsets and the
  // checks below would prove nothing.
  ASSERT_GT(wide, hi);
  // Lines are aligned within the widest line, so that line stays at 0. Centring rounds down to
  // whole pixels: widths of 100 and 21 would give floor(39.5) = 39.
  const Case cases[] = {{TextAlign::Left, 0, 0},
                        {TextAlign::Center, std::floor((wide - hi) / 2), 0},
                        {TextAlign::Right, wide - hi, 0}};
  for (const Case& c : cases) {
    r.align = c.align;
    TextLayout l = text.LayoutText(r);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.width, wide);
    EXPECT_FLOAT_EQ(l.lines[0].width, hi);
    EXPECT_FLOAT_EQ(l.lines[0].x, c.x0) << "align " << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(l.lines[1].x, c.x1) << "align " << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(l.lines[1].top, static_cast<float>(font->LineSkip()));
    // The last line adds only its own height, not a full step, so n lines take Height + (n - 1) *
    // LineSkip; here n is 2.
    EXPECT_FLOAT_EQ(l.height, static_cast<float>(font->Height() + font->LineSkip()));
    EXPECT_TRUE(l.fits);
  }
  // The spacing is a multiplier on the font's line step, so it moves every line but the first.
  r.lineSpacing = 2;
  TextLayout spaced = text.LayoutText(r);
  EXPECT_FLOAT_EQ(spaced.lines[1].top, 2.0f * font->LineSkip()) << "line spacing doubles the step";
}

// The limits are computed from the font's own measurements, so the cases still describe the same
// situations if the font's metrics change.
TEST_F(TextTest, WrappingFitsAndTruncationAgainstLimits) {
  const std::string sentence = "The quick brown fox jumps";
  const float lineH = static_cast<float>(font->Height());
  const float step = static_cast<float>(font->LineSkip());
  struct Case {
    const char* what;
    float maxWidth, maxHeight;
    bool wrap;
    TextOverflow overflow;
    std::vector<std::string> lines;
    // These are separate answers: fits says whether the whole text stays inside the limits,
    // truncated whether lines were dropped. Overflowing text has neither, while cut text is
    // truncated and still does not fit.
    bool fits, truncated;
  };
  // Room for two words a line, never three.
  const float w2 = std::max(W("The quick"), W("brown fox")) + 1;
  // Guards on the setup: if a third word fitted in w2, the expected line breaks in the table would
  // be wrong.
  ASSERT_GT(W("The quick brown"), w2);
  ASSERT_GT(W("brown fox jumps"), w2);
  // Height limits are exact: lineH + 2 * step holds three lines and lineH + step holds two. One
  // pixel less than lineH holds none, so truncation leaves an empty list.
  const Case cases[] = {
      {"no limits", 0, 0, true, TextOverflow::Overflow, {sentence}, true, false},
      {"wraps to the width", w2, 0, true, TextOverflow::Overflow,
       {"The quick", "brown fox", "jumps"}, true, false},
      {"tall enough", w2, lineH + 2 * step, true, TextOverflow::Truncate,
       {"The quick", "brown fox", "jumps"}, true, false},
      {"too short, overflowing", w2, lineH + step, true, TextOverflow::Overflow,
       {"The quick", "brown fox", "jumps"}, false, false},
      {"too short, truncated", w2, lineH + step, true, TextOverflow::Truncate,
       {"The quick", "brown fox"}, false, true},
      {"not even one line", w2, lineH - 1, true, TextOverflow::Truncate, {}, false, true},
      {"no wrap runs wide", w2, 0, false, TextOverflow::Overflow, {sentence}, false, false},
  };
  for (const Case& c : cases) {
    TextRequest r = Req(sentence);
    r.maxWidth = c.maxWidth;
    r.maxHeight = c.maxHeight;
    r.wrap = c.wrap;
    r.overflow = c.overflow;
    TextLayout l = text.LayoutText(r);
    std::vector<std::string> got;
    for (const auto& line : l.lines) got.push_back(line.text);
    EXPECT_EQ(got, c.lines) << c.what << ": expected " << Joined(c.lines) << ", got "
                            << Joined(got);
    EXPECT_EQ(l.fits, c.fits) << c.what;
    EXPECT_EQ(l.truncated, c.truncated) << c.what;
    // Lines may exceed the width only when wrapping is off, as in the last row, or when there is
    // no limit.
    if (c.wrap && c.maxWidth > 0) {
      for (const auto& line : l.lines) EXPECT_LE(line.width, c.maxWidth) << c.what;
    }
  }
  // The preferred size is that of the text without limits: here one unwrapped line.
  Vec2 pref = text.PreferredSize(Req(sentence));
  EXPECT_FLOAT_EQ(pref.x, W(sentence));
  EXPECT_FLOAT_EQ(pref.y, lineH);
}

// A text whose font is gone is laid out and drawn in another font, with one
// error line naming the missing one; only without any font is it empty.
TEST_F(TextTest, AMissingFontIsOneErrorLineAndTheTextShowsInAnother) {
  LogCapture log;
  TextRequest r = Req("hello");
  r.font = "Fonts/NoSuchFont";
  // Three rounds of layout and rendering ask for the missing font again and again, yet the log
  // must end up with a single error.
  for (int i = 0; i < 3; ++i) {
    TextLayout l = text.LayoutText(r);
    EXPECT_TRUE(l.fontFound);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_GT(l.width, 0);
    EXPECT_NE(text.RenderText(r)->texture, nullptr);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("Fonts/NoSuchFont", LogLevel::Error)) << log.Joined();

  // With no roots and no system fonts there is nothing left to substitute.
  res.SetRoots({});
  res.SetSystemFonts({});
  // The same request was rendered in the loop above. The cache has to be emptied, or that earlier
  // result could be returned and hide the missing fonts.
  text.ClearCache();
  // Emptied so that the message found below can only come from the calls after the fonts were
  // taken away.
  log.Clear();
  TextLayout none = text.LayoutText(r);
  EXPECT_FALSE(none.fontFound);
  EXPECT_TRUE(none.lines.empty());
  // RenderText still returns a result object here; only the texture inside it is null.
  EXPECT_EQ(text.RenderText(r)->texture, nullptr);
  EXPECT_TRUE(log.Contains("no other font opens", LogLevel::Error)) << log.Joined();
}

// Counts pixels, not rows: every pixel in rows y0 up to but not including y1 whose alpha is at
// least minAlpha adds one.
int InkRows(const Texture& t, int y0, int y1, float minAlpha = 0.5f) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < t.width(); ++x) n += t.PixelAt(x, y).a >= minAlpha;
  return n;
}

TEST_F(TextTest, RenderedTextureHasBakedColoursUprightGlyphsAndOutlinePadding) {
  TextRequest r = Req("T");
  r.color = {1, 0, 0, 1};
  auto plain = text.RenderText(r);
  ASSERT_TRUE(plain->texture);
  const Texture& t = *plain->texture;
  // Layout sizes may be fractional, and rounding up keeps the last partial column and row in the
  // texture.
  EXPECT_EQ(t.width(), static_cast<int>(std::ceil(plain->layout.width)));
  EXPECT_EQ(t.height(), static_cast<int>(std::ceil(plain->layout.height)));
  EXPECT_EQ(plain->padding, 0);
  // "T" has its bar at the top: with y up, the upper half holds more ink.
  const int h = t.height();
  EXPECT_GT(InkRows(t, h / 2, h), InkRows(t, 0, h / 2)) << "the glyph must not be upside down";
  bool anyInk = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < t.width(); ++x) {
      Color c = t.PixelAt(x, y);
      // Fully transparent pixels are skipped, as they show no colour.
      if (c.a == 0) continue;
      anyInk = true;
      // Exact equality is meant: at soft glyph edges only alpha drops, while red stays 1. Colours
      // multiplied by alpha would fail here.
      ASSERT_EQ(c.r, 1) << "glyph pixels carry the request colour at (" << x << "," << y << ")";
      ASSERT_EQ(c.g + c.b, 0);
    }
  EXPECT_TRUE(anyInk);

  r.outlineWidth = 2;
  r.outlineColor = {0, 0, 1, 1};
  auto outlined = text.RenderText(r);
  ASSERT_TRUE(outlined->texture);
  const Texture& o = *outlined->texture;
  EXPECT_EQ(outlined->padding, 2);
  // The padding of 2 is added on both sides, so each dimension grows by 4.
  EXPECT_EQ(o.width(), t.width() + 4);
  EXPECT_EQ(o.height(), t.height() + 4);
  int red = 0, blue = 0;
  for (int y = 0; y < o.height(); ++y)
    for (int x = 0; x < o.width(); ++x) {
      Color c = o.PixelAt(x, y);
      // Only practically opaque pixels are counted, which leaves out the blended ones between
      // glyph and outline.
      if (c.a < 0.99f) continue;
      red += c.r > 0.99f;
      blue += c.b > 0.99f;
    }
  EXPECT_GT(red, 0) << "the glyph stays on top of its outline";
  EXPECT_GT(blue, 0) << "the outline shows around the glyph";

  EXPECT_EQ(text.RenderText(Req(""))->texture, nullptr) << "nothing to draw";
}

TEST_F(TextTest, CacheReturnsTheSameTextureAndEvictsTheLeastRecentlyUsed) {
  // Room for two entries makes each eviction predictable: plain a, then red a, and the arrival of
  // b pushes out plain a.
  text.SetCacheCapacity(2);
  auto a = text.RenderText(Req("a"));
  EXPECT_EQ(text.RenderText(Req("a")), a);
  TextRequest redA = Req("a");
  redA.color = {1, 0, 0, 1};
  EXPECT_NE(text.RenderText(redA), a) << "colour is part of the key";
  auto b = text.RenderText(Req("b"));  // cache: b, red a  (a evicted)
  EXPECT_EQ(text.CacheSize(), 2u);
  EXPECT_NE(text.RenderText(Req("a")), a) << "a was the least recently used";
  // The caller's shared pointer keeps the evicted result alive; eviction only removes the cache's
  // own reference.
  EXPECT_TRUE(a->texture) << "evicted results stay valid while held";
  // cache now: a', b. Touch b, add c: a' goes, b stays.
  auto a2 = text.RenderText(Req("a"));
  EXPECT_EQ(text.RenderText(Req("b")), b);
  text.RenderText(Req("c"));
  EXPECT_EQ(text.RenderText(Req("b")), b);
  EXPECT_NE(text.RenderText(Req("a")), a2);
}

// After a scene load the texts of the scene that went are held by the
// cache alone; the sweep lets them go and keeps what is still shown.
TEST_F(TextTest, DroppingTheUnusedKeepsOnlyTheTextsSomeoneHolds) {
  auto shown = text.RenderText(Req("shown"));
  // The returned pointers are thrown away, so the cache is the only owner of these two entries.
  text.RenderText(Req("gone"));
  text.RenderText(Req("also gone"));
  ASSERT_EQ(text.CacheSize(), 3u);
  text.DropUnused();
  EXPECT_EQ(text.CacheSize(), 1u) << "only the text still held stays";
  EXPECT_EQ(text.RenderText(Req("shown")), shown) << "the held text is found again, not made anew";
  // Releases the last handle outside the cache, so the next sweep may drop this text as well.
  shown.reset();
  text.DropUnused();
  EXPECT_EQ(text.CacheSize(), 0u);
}

TEST_F(TextTest, TextDrawsThroughTheRendererAtItsLayoutPlace) {
  HeadlessPlatform p;
  ASSERT_TRUE(p.Init({}));
  // Must come before RenderText, so that the texture is made with the renderer and has a native
  // handle to draw with.
  res.SetRenderer(&p.renderer());
  TextRequest r = Req("HHHH");
  auto rendered = text.RenderText(r);
  ASSERT_TRUE(rendered->texture);
  ASSERT_NE(rendered->texture->NativeHandle(), nullptr);
  Renderer& g = p.renderer();
  g.Clear(Color::Black());
  const Texture& t = *rendered->texture;
  // The quad has the texture's exact pixel size, so the text is drawn unscaled. Its lower corners
  // take v = 1 because v = 0 is the top of the image.
  g.DrawTriangles(&t,
                  std::vector<Vertex>{{{100, 100}, Color::White(), {0, 1}},
                                      {{100.0f + t.width(), 100}, Color::White(), {1, 1}},
                                      {{100.0f + t.width(), 100.0f + t.height()}, Color::White(), {1, 0}},
                                      {{100, 100.0f + t.height()}, Color::White(), {0, 0}}},
                  std::vector<int>{0, 1, 2, 0, 2, 3});
  Image shot = g.ReadPixels();
  int inside = 0, outside = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      // White text on a cleared black target, so the red channel alone tells whether a pixel was
      // drawn.
      bool lit = shot.At(x, y).r > 0.5f;
      bool in = x >= 100 && x < 100 + t.width() && y >= 100 && y < 100 + t.height();
      (in ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 20) << "white glyphs inside the quad";
  EXPECT_EQ(outside, 0) << "nothing outside it";
}

// A font source that is not the resource cache: one face, opened straight
// from its file, and a renderer the test switches.
class OneFaceSource : public FontSource {
 public:
  explicit OneFaceSource(std::string file) : file_(std::move(file)) {}
  // Records each request before deciding, so refused paths are listed too. Any path other than
  // "face" yields null.
  std::shared_ptr<Font> LoadFont(std::string_view path, int pixelSize) override {
    asked.emplace_back(path);
    return path == "face" ? Font::Open(file_, pixelSize) : nullptr;
  }
  Renderer* renderer() const override { return target; }

  // Null means no renderer. The test sets this between calls to act as a source whose renderer
  // changes.
  Renderer* target = nullptr;
  std::vector<std::string> asked;

 private:
  std::string file_;
};

TEST_F(TextTest, FontsComeFromTheSourceAndItsNewRendererDropsTheCachedTextures) {
  // Looks up the real file behind the resource name, because OneFaceSource opens fonts by file
  // path.
  auto file = res.FindFile("Fonts/NotoSans-Regular", {".ttf"});
  ASSERT_TRUE(file);
  OneFaceSource source(*file);
  TextRenderer own{source};
  TextRequest r = Req("Hi");
  r.font = "face";
  auto cpu = own.RenderText(r);
  ASSERT_TRUE(cpu->texture);
  EXPECT_EQ(cpu->texture->NativeHandle(), nullptr) << "no renderer: a CPU-only texture";
  EXPECT_EQ(own.RenderText(r), cpu);

  HeadlessPlatform p;
  ASSERT_TRUE(p.Init({}));
  // The request stays the same and only the renderer changes, so a different result below shows
  // that the cached texture was dropped.
  source.target = &p.renderer();
  auto drawn = own.RenderText(r);
  EXPECT_NE(drawn, cpu) << "a texture belongs to the renderer that made it";
  ASSERT_TRUE(drawn->texture);
  EXPECT_NE(drawn->texture->NativeHandle(), nullptr);

  r.font = "elsewhere";
  EXPECT_FALSE(own.LayoutText(r).fontFound);
  EXPECT_EQ(source.asked.back(), "elsewhere") << "every font is asked of the source";
}

TEST_F(TextTest, FallbackFontsSupplyGlyphsTheMainFontLacks) {
  // Armenian is missing from Noto Sans and present in Noto Sans Armenian
  // (both from fonts-noto-core); a CJK font would slot in the same way.
  res.SetRoots({HA_GENERATED_ASSET_DIR, "/usr/share/fonts/truetype/noto"});
  // Both fonts are loaded after the roots change, since the run checks below compare font pointers
  // with the ones SplitRuns returns.
  font = res.LoadFont("Fonts/NotoSans-Regular", 20);
  auto armenian = res.LoadFont("NotoSansArmenian-Regular", 20);
  if (!armenian) GTEST_SKIP() << "fonts-noto-core without Noto Sans Armenian";
  const char32_t ayb = 0x531;
  // If the main font had this glyph, no fallback would be needed and the split below would not
  // happen.
  ASSERT_FALSE(font->HasGlyph(ayb)) << "the test needs a glyph the main font lacks";
  ASSERT_TRUE(armenian->HasGlyph(ayb));

  // The literal is cut before "cd" because c and d are hex digits and would be read as part of the
  // \xA2 escape. The bytes D4 B1 encode U+0531, the letter tested above.
  const std::string line = "ab\xD4\xB1\xD5\xA2" "cd";  // "ab" + two Armenian letters + "cd"
  TextRequest r = Req(line);
  const float tofuWidth = text.LayoutText(r).width;
  EXPECT_TRUE(text.SplitRuns(font, line).size() == 1) << "no chain: one run in the main font";

  // The first name cannot be loaded on purpose: the search has to pass over it and reach the
  // second.
  text.SetFallbackFonts({"NoSuchFallback", "NotoSansArmenian-Regular"});
  LogCapture log;  // the missing first fallback reports once
  auto runs = text.SplitRuns(font, line);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "ab");
  EXPECT_EQ(runs[0].font, font);
  EXPECT_EQ(runs[1].text, "\xD4\xB1\xD5\xA2");
  EXPECT_EQ(runs[1].font, armenian);
  EXPECT_EQ(runs[2].text, "cd");
  EXPECT_EQ(runs[2].font, font);
  // Three runs were looked up, but the missing fallback is reported only once.
  EXPECT_EQ(log.lines().size(), 1u) << log.Joined();

  TextLayout l = text.LayoutText(r);
  // Each run is measured on its own in its own font, and the line width is the sum of the three.
  const float want = W("ab") + static_cast<float>(armenian->MeasureWidth("\xD4\xB1\xD5\xA2")) + W("cd");
  EXPECT_FLOAT_EQ(l.width, want);
  EXPECT_NE(l.width, tofuWidth);
  auto rendered = text.RenderText(r);
  ASSERT_TRUE(rendered->texture);
  const Texture& t = *rendered->texture;
  // Ink in the middle stretch, where the Armenian letters are.
  int ink = 0;
  // The scan covers only the columns between "ab" and "cd", drawn in by a pixel on each side so
  // that neighbouring letters do not count as ink.
  for (int y = 0; y < t.height(); ++y)
    for (int x = static_cast<int>(W("ab")) + 1; x < static_cast<int>(want - W("cd")) - 1; ++x)
      ink += t.PixelAt(x, y).a > 0.5f;
  EXPECT_GT(ink, 10);
}

}  // namespace
}  // namespace eng
