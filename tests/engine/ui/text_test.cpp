// Text elements on the headless renderer: preferred sizes, best fit,
// wrapping and truncation in layout units, sharp rasterising at the screen
// size, alignment, colour and outline.
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/ui/outline.h"
#include "engine/ui/register_draw.h"
#include "tests/support/ui_draw_fixture.h"

namespace eng {
namespace {

using namespace eng::testing;

class UiTextTest : public UiDrawTest {
 protected:
  // Sets just the string and size, so the tests lean on the component's defaults: wrapping across
  // and truncating downwards. Calls add further "Label" elements and remove none, so a looping
  // test piles them up in the world.
  Text* AddText(const std::string& s, Rect r, int size = 20) {
    auto* t = Element("Label", r)->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = size;
    return t;
  }
};

TEST_F(UiTextTest, PreferredSizeGrowsWithTheText) {
  Text* t = AddText("", {0, 0, 60, 100});
  // Ordered so that each string is wider than the one before; `last` carries the previous width,
  // and starting it at 0 makes even "i" prove that it has a width.
  const char* texts[] = {"i", "ii", "hello", "hello world", "hello world, hello again"};
  float last = 0, oneLine = 0;
  for (const char* s : texts) {
    t->SetText(s);
    EXPECT_GT(t->preferredWidth(), last) << "'" << s << "' is longer than the text before";
    last = t->preferredWidth();
    // Wrapping is switched off just for the height check, since at 60 units the longer strings
    // would break into several lines. It is switched back on below, so the next width is measured
    // with wrapping on.
    t->horizontalOverflow = HorizontalOverflow::Overflow;
    // Taken once, from "i". The later strings must match it exactly, so a line's height may not
    // depend on which letters stand in it, such as the ascenders of "hello".
    if (oneLine == 0) oneLine = t->preferredHeight();
    EXPECT_EQ(t->preferredHeight(), oneLine) << "'" << s << "' is one line when not wrapped";
    t->horizontalOverflow = HorizontalOverflow::Wrap;
  }
  // The loop leaves the longest string in place with wrapping on again, and this check needs both.
  EXPECT_GT(t->preferredHeight(), 2 * oneLine)
      << "wrapped at 60 units the long text takes 3+ lines";
  EXPECT_GT(t->preferredWidth(), 60) << "the preferred width ignores the rectangle";
  t->rect().SetSizeDelta({1000, 100});
  EXPECT_EQ(t->preferredHeight(), oneLine) << "wide enough, it is one line again";
  t->SetText("a\nb");
  // The factor 1.5 asks for a clear second line without fixing the exact distance between two
  // lines.
  EXPECT_GT(t->preferredHeight(), oneLine * 1.5f) << "a line break adds a line";
  // Empty text measures zero both ways; it does not count as one blank line with a line's height.
  t->SetText("");
  EXPECT_EQ(t->preferredWidth(), 0);
  EXPECT_EQ(t->preferredHeight(), 0);
}

// Runs best fit over a table. Where the answer is known, the size must match; where it depends on
// the font's metrics, a second text checks that the chosen size fits and the next one up does not.
TEST_F(UiTextTest, BestFitTakesTheLargestSizeThatFitsAndNeverGoesBelowMin) {
  struct Case {
    const char* what;
    const char* text;
    Vec2 size;
    int minSize, maxSize;
    int want;  // 0: some size strictly between min and max that fits, one more does not
  };
  const Case cases[] = {
      {"short text takes the maximum", "Hi", {200, 100}, 10, 40, 40},
      {"long text shrinks",
       "The lighthouse keeper left his lamp burning all night",
       {120, 60},
       8,
       40,
       0},
      {"a wide long line shrinks too", "Acknowledgements", {60, 100}, 6, 40, 0},
      {"nothing fits: the minimum",
       "An impossibly long sentence for a stamp",
       {10, 10},
       12,
       40,
       12},
      {"minimum above the maximum: the minimum", "Hi", {200, 100}, 30, 20, 30},
  };
  for (const Case& c : cases) {
    Text* t = AddText(c.text, {0, 0, c.size.x, c.size.y});
    // The fontSize of 20 from AddText stays set, and none of the exact answers (40, 12, 30) equals
    // it, so a result that ignored best fit would fail there.
    t->bestFit = true;
    t->minSize = c.minSize;
    t->maxSize = c.maxSize;
    const int used = t->fontSizeUsed();
    // A non-zero `want` is settled by this comparison. Zero goes on to the search for a size
    // strictly inside the range, for example 9 to 39 for the lighthouse line with limits 8 and 40.
    if (c.want) {
      EXPECT_EQ(used, c.want) << c.what;
      continue;
    }
    EXPECT_GT(used, c.minSize) << c.what;
    EXPECT_LT(used, c.maxSize) << c.what;
    // The probe has the same text and box but takes its size directly, as bestFit is not switched
    // on. It therefore judges the chosen size independently of the search that found it.
    Text* probe = AddText(c.text, {0, 0, c.size.x, c.size.y}, used);
    EXPECT_TRUE(probe->layout().fits) << c.what << ": " << used << " should fit";
    // If size n fits and n + 1 does not, n is the largest that fits. The field is written
    // directly, so layout() has to notice the new size by itself.
    probe->fontSize = used + 1;
    EXPECT_FALSE(probe->layout().fits) << c.what << ": " << used + 1 << " should not fit";
  }
}

TEST_F(UiTextTest, WrapKeepsLinesInsideAndOverflowLetsThemRunPast) {
  // The box spans x from 10 to 90. The same numbers return below as the line limit of 80 units and
  // the right edge of 90 pixels.
  Text* t = AddText("one two three four", {10, 60, 80, 80});
  eng::Image shot = Shot();
  // Has to hold before the loop means anything: a single unbroken line would say nothing about
  // where wrapping breaks.
  ASSERT_GT(t->layout().lines.size(), 1u) << "wrapped";
  for (const TextLine& l : t->layout().lines) EXPECT_LE(l.width, 80) << "'" << l.text << "'";
  const Rect wrapped = LitBox(shot);
  EXPECT_LE(wrapped.x + wrapped.width, 90) << "drawn inside the rectangle";

  t->horizontalOverflow = HorizontalOverflow::Overflow;
  shot = Shot();
  ASSERT_EQ(t->layout().lines.size(), 1u);
  EXPECT_GT(t->layout().width, 80);
  // The box ends at 90, so the ink must pass it by more than 10 pixels, which a glyph's slight
  // overhang at the edge could not explain.
  EXPECT_GT(LitBox(shot).x + LitBox(shot).width, 100) << "drawn past the right edge";
}

TEST_F(UiTextTest, TruncateDropsLinesThatDoNotFitAndOverflowKeepsThem) {
  // The height of 10 is a placeholder. One line is measured first and the box is then sized from
  // it, so the test does not depend on the font's metrics.
  Text* t = AddText("", {10, 60, 150, 10});
  t->SetText("x");
  const float line = t->preferredHeight();
  t->rect().SetSizeDelta({150, line * 2.5f});  // room for two lines and a half
  t->SetText("first\nsecond\nthird\nfourth");
  // At 2.5 lines of room the third line would need 3, so it is dropped whole and not drawn in
  // half.
  EXPECT_EQ(t->layout().lines.size(), 2u) << "only whole lines that fit";
  EXPECT_TRUE(t->layout().truncated);
  Rect lit = LitBox(Shot());
  // The y axis points up, so the box's bottom is y = 60 and lower ink has a smaller y. One pixel
  // is allowed for edge coverage.
  EXPECT_GE(lit.y, 60 - 1) << "nothing drawn below the rectangle";

  t->verticalOverflow = VerticalOverflow::Overflow;
  EXPECT_EQ(t->layout().lines.size(), 4u);
  lit = LitBox(Shot());
  // Four lines in a box of 2.5 hang 1.5 lines below it. Asking for one line leaves half a line to
  // spare, because the ink of "fourth" ends above the bottom of its line.
  EXPECT_LT(lit.y, 60 - line) << "the extra lines hang below the rectangle";
}

TEST_F(UiTextTest, TheDumpMarksATextThatDoesNotFitItsRectangle) {
  Text* t = AddText("x", {10, 60, 150, 10});
  const float line = t->preferredHeight();
  // Room for one line but not two, so the line count alone decides whether a case overruns.
  t->rect().SetSizeDelta({150, line * 1.5f});
  struct Case {
    const char* text;
    VerticalOverflow vertical;
    bool cut;
  } cases[] = {{"one line", VerticalOverflow::Truncate, false},
               {"first\nsecond", VerticalOverflow::Truncate, true},
               {"first\nsecond", VerticalOverflow::Overflow, false},  // drawn whole, past its box
               {"", VerticalOverflow::Truncate, false}};
  for (const Case& c : cases) {
    t->SetText(c.text);
    t->verticalOverflow = c.vertical;
    // Made anew in each pass, so a "cut" written for the truncated case cannot carry over into the
    // next one.
    nlohmann::json entry;
    t->Describe(entry);
    // A missing "cut" reads as false, so the dump may leave the key out for a text that fits.
    EXPECT_EQ(entry.value("cut", false), c.cut) << "'" << c.text << "'";
  }
}

TEST_F(UiTextTest, RasterisesAtTheScreenSizeSoItStaysSharp) {
  Text* t = AddText("Sharp text", {5, 5, 90, 60});
  eng::Image shot = Shot();
  const Rect at1 = LitBox(shot);
  EXPECT_EQ(t->renderedPixelSize(), 20);
  // Kept from scale 1 for the comparison after scaling: larger glyphs must not move the line
  // breaks, which are worked out in layout units.
  const auto lines = t->layout().lines.size();

  canvas->SetScaleFactor(2);
  shot = Shot();
  const Rect at2 = LitBox(shot);
  EXPECT_EQ(t->renderedPixelSize(), 40) << "font size times the canvas scale";
  EXPECT_EQ(t->layout().lines.size(), lines) << "the layout does not change with the scale";
  // Glyphs rasterised at 40 pixels are not exact doubles of those at 20, since edges and side
  // bearings round differently; hence the 3 pixels of tolerance.
  EXPECT_NEAR(at2.width, 2 * at1.width, 3) << "twice as wide on screen";
  EXPECT_NEAR(at2.height, 2 * at1.height, 3) << "and twice as tall";

  // One texel a pixel on whole pixels: a fractional position moves the
  // text, it does not resample it.
  canvas->SetScaleFactor(1);
  eng::Image whole = Shot();
  // Both fractions lie below one half, so 5.4 and 5.3 snap back to pixel 5 and the whole picture
  // must match byte for byte.
  t->rect().SetAnchoredPosition({5.4f, 5.3f});
  eng::Image fractional = Shot();
  EXPECT_TRUE(whole.rgba == fractional.rgba) << "the same pixels at 5.4 as at 5";

  t->rect().SetLocalScale({0.5f, 0.5f, 1});
  // The picture is dropped; the frame is drawn so that renderedPixelSize() reflects the new scale:
  // 20 * 0.5 * canvas scale 1 = 10.
  Shot();
  EXPECT_EQ(t->renderedPixelSize(), 10) << "a local scale counts like the canvas scale";
}

TEST_F(UiTextTest, AlignmentPlacesTheBlockInTheRectangle) {
  struct Case {
    TextAnchor anchor;
    float h, v;  // 0 left/bottom, 0.5 centre, 1 right/top
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 1},      {TextAnchor::UpperCenter, 0.5f, 1},
      {TextAnchor::UpperRight, 1, 1},     {TextAnchor::MiddleLeft, 0, 0.5f},
      {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
      {TextAnchor::LowerLeft, 0, 0},      {TextAnchor::LowerCenter, 0.5f, 0},
      {TextAnchor::LowerRight, 1, 0},
  };
  // Spans x from 20 to 180 and y from 20 to 130; the checks below measure against these edges.
  const Rect box{20, 20, 160, 110};
  Text* t = AddText("Mm", box, 30);
  for (const Case& c : cases) {
    t->alignment = c.anchor;
    const Rect lit = LitBox(Shot());
    const std::string what = "anchor " + std::to_string(static_cast<int>(c.anchor));
    // Stops the test when nothing was drawn, because the position of an empty box would make the
    // checks below meaningless.
    ASSERT_GT(lit.width, 0) << what;
    // The glyph box sits inside the line box: side bearings of a few
    // pixels, the ascent's leading above and the descent below.
    if (c.h == 0) {
      EXPECT_NEAR(lit.x, box.x, 4) << what;
    }
    if (c.h == 0.5f) {
      EXPECT_NEAR(lit.x + lit.width / 2, box.x + box.width / 2, 3) << what;
    }
    if (c.h == 1) {
      EXPECT_NEAR(lit.x + lit.width, box.x + box.width, 4) << what;
    }
    const float top = lit.y + lit.height, boxTop = box.y + box.height;
    if (c.v == 1) {
      // One-sided on purpose: the ink may not rise above 130 but must start above 116, which
      // leaves 14 pixels for the leading over the capital.
      EXPECT_TRUE(top <= boxTop && top > boxTop - 14) << what << ": top " << top;
    }
    if (c.v == 0.5f) {
      // Looser than the horizontal centre, as the line box is what gets centred and the ink of
      // "Mm" does not sit in its middle.
      EXPECT_NEAR(lit.y + lit.height / 2, box.y + box.height / 2, 6) << what;
    }
    if (c.v == 0) {
      // The mirror of the top check: the lowest ink lies from 20 up to, but not including, 34, the
      // gap being the room kept for descenders that "Mm" lacks.
      EXPECT_TRUE(lit.y >= box.y && lit.y < box.y + 14) << what << ": bottom " << lit.y;
    }
  }
}

TEST_F(UiTextTest, ColourTintsAndAnOutlineOnTheObjectIsBakedIn) {
  Text* t = AddText("HI", {20, 20, 160, 80}, 40);
  t->color = kRed;
  // Counts pixels within 0.1 of the wanted colour. Blended pixels at glyph edges mostly fall
  // outside that, which is why the thresholds below stay far under the glyphs' full area.
  auto count = [](const eng::Image& shot, Color want) {
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) n += Close(shot.At(x, y), want, 0.1f);
    return n;
  };
  eng::Image plain = Shot();
  EXPECT_GT(count(plain, kRed), 50) << "red glyphs";
  // The baseline for the outline: with no green here, green found later must come from the Outline
  // component.
  EXPECT_EQ(count(plain, kGreen), 0);

  auto* outline = t->gameObject()->AddComponent<Outline>();
  outline->effectColor = kGreen;
  outline->effectDistance = 2;
  eng::Image outlined = Shot();
  EXPECT_GT(count(outlined, kGreen), 50) << "a green border around the glyphs";
  EXPECT_GT(count(outlined, kRed), 30) << "the glyphs keep their colour over it";
  const Rect a = LitBox(plain), b = LitBox(outlined);
  // A distance of 2 on the left and 2 on the right makes 4. The tolerance covers partly lit edge
  // pixels, which LitBox may or may not count.
  EXPECT_NEAR(b.width - a.width, 4, 2) << "the border widens the text by its width on each side";
  EXPECT_NEAR(b.x, a.x - 2, 1.5f) << "and stays centred on the glyphs";

  t->color = {1, 0, 0, 0.5f};
  eng::Image faded = Shot();
  // The peak is what tells: fully covered glyph pixels at alpha 0.5 over black give red 0.5, while
  // edge pixels are darker still.
  float brightest = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) brightest = std::max(brightest, faded.At(x, y).r);
  EXPECT_NEAR(brightest, 0.5f, 0.05f) << "the colour's alpha fades glyphs and outline together";

  outline->SetEnabled(false);
  t->color = kRed;
  // The outline was baked into the text's picture before, so disabling it must lead to a picture
  // without it, not to a reuse of the old one.
  EXPECT_EQ(count(Shot(), kGreen), 0) << "a disabled outline draws nothing";
}

TEST_F(UiTextTest, RepeatedFramesReuseTheRasterisedText) {
  Text* t = AddText("Cached", {0, 0, 100, 40});
  Shot();
  TextRenderer* tr = Text::SharedRenderer();
  ASSERT_NE(tr, nullptr);
  // The baseline is taken after the first frame, once "Cached" has been rasterised.
  const size_t after = tr->CacheSize();
  for (int i = 0; i < 3; ++i) Shot();
  EXPECT_EQ(tr->CacheSize(), after) << "nothing new to rasterise";
  t->SetText("Changed");
  Shot();
  // Exactly one more: the new string adds its own entry while the old one stays in the cache.
  EXPECT_EQ(tr->CacheSize(), after + 1);
}

TEST_F(UiTextTest, AMissingFontDrawsInAnotherAndWithoutResourceCacheNothingIsDrawn) {
  LogCapture log;
  Text* t = AddText("Hello", {0, 0, 100, 40});
  t->font = "Fonts/Missing";
  EXPECT_GT(LitBox(Shot()).width, 0) << "the words show in a stand-in font";
  // fontFound is true although "Fonts/Missing" does not exist: it tells that some font could be
  // used, not that the named one was there.
  EXPECT_TRUE(t->layout().fontFound);
  EXPECT_TRUE(log.Contains("Fonts/Missing", LogLevel::Error)) << log.Joined();

  // Back to a font that exists, so the empty results that follow come from the missing cache and
  // not from the name.
  t->font = "Fonts/NotoSans-Regular";
  // The checks up to the restoring call are all non-fatal, so the fixture's cache is put back even
  // when one of them fails.
  Resources::SetCurrent(nullptr);
  EXPECT_EQ(Text::SharedRenderer(), nullptr);
  EXPECT_EQ(t->preferredWidth(), 0);
  EXPECT_TRUE(t->layout().lines.empty());
  EXPECT_EQ(LitBox(Shot()).width, 0) << "no resource cache: nothing, and no crash";
  Resources::SetCurrent(&res);
  EXPECT_GT(LitBox(Shot()).width, 0) << "drawn once the cache is back";
}

// Noto Sans has no kana or kanji: without the shared renderer's fallback
// every character of a Japanese text is the same .notdef box, so two
// different texts of the same length draw the very same pixels.
TEST_F(UiTextTest, JapaneseTextDrawsCjkGlyphsNotBoxes) {
  auto main = res.LoadFont("Fonts/NotoSans-Regular", 20);
  auto cjk = res.LoadFont("Fonts/NotoSansCJK-Regular", 20);
  ASSERT_TRUE(main && cjk) << "the build copies both fonts into its assets";
  // These two checks guard the test's premises. If the main font gained this kanji, or either font
  // a glyph for U+E000, the comparisons below would prove nothing.
  ASSERT_FALSE(main->HasGlyph(U'\u65E5')) << "the test needs a glyph the main font lacks";
  ASSERT_FALSE(main->HasGlyph(0xE000) || cjk->HasGlyph(0xE000)) << "U+E000 must be a box in both";

  // The top edge is 55 + 40 = 95, the row from which inkInFirstCell counts down; move the box and
  // those numbers must follow.
  Text* t = AddText("", {10, 55, 180, 40}, 20);
  t->horizontalOverflow = HorizontalOverflow::Overflow;
  auto draw = [&](const char* s) {
    t->SetText(s);
    return Shot();
  };
  // Compares pixel by pixel over a's size, so both pictures must have the same dimensions.
  // Differences of up to 24 steps of 255 in a channel are let through.
  auto differing = [](const eng::Image& a, const eng::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += !Close(a.At(x, y), b.At(x, y), 24.0f / 255);
    return n;
  };
  // Lit pixels in the box of the first character: 20 pixels from the
  // text's left edge, below its top edge (screen pixels, y up).
  auto inkInFirstCell = [](const eng::Image& shot) {
    // The cell is 20 pixels wide and 24 high, 480 in all, so the 30 asked for below is a modest
    // share that a blank cell cannot reach.
    int n = 0;
    for (int y = 95 - 24; y < 95; ++y)
      for (int x = 10; x < 30; ++x) n += !Close(shot.At(x, y), kBlack, 24.0f / 255);
    return n;
  };
  const char* japanese = "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8";  // 日本語のテキスト
  const char* other = "\u65C5\u884C\u8005\u306E\u5730\u56F3\u3068\u5B9D";     // 旅行者の地図と宝
  const char* boxes = "\uE000\uE000\uE000\uE000\uE000\uE000\uE000\uE000";

  // All three strings have eight characters, so they take up the same cells and a difference comes
  // from glyph shapes, not from length.
  const eng::Image ja = draw(japanese), ot = draw(other), nd = draw(boxes);
  EXPECT_GT(inkInFirstCell(ja), 30) << "the first kanji has ink where it stands";
  EXPECT_GT(differing(ja, ot), 300) << "two different texts draw different glyphs";
  EXPECT_GT(differing(ja, nd), 300) << "the text is not a row of boxes";
  const Rect lit = LitBox(ja);
  // A full-width glyph is as wide as the font size, so eight take 160 pixels; the limits are 128
  // and 192.
  EXPECT_GT(lit.width, 8 * 20 * 0.8f) << "eight full-width characters";
  EXPECT_LT(lit.width, 8 * 20 * 1.2f);

  // The same check catches the fault: without the chain both are boxes.
  Text::SharedRenderer()->SetFallbackFonts({});
  // These strings were drawn a moment ago with the CJK font, so changing the fallback list must
  // also keep those earlier pictures from being used again.
  const eng::Image jaBoxes = draw(japanese), otBoxes = draw(other);
  EXPECT_EQ(differing(jaBoxes, otBoxes), 0) << "without a CJK font every character is the same box";
}

TEST_F(UiTextTest, SceneFieldsAndTheDump) {
  RegisterDrawComponents();
  Text* t = AddText("", {0, 0, 100, 40});
  struct Case {
    const char* field;
    const char* value;
  };
  const Case cases[] = {{"text", "Find the key"},      {"font", "Fonts/NotoSans-Regular"},
                        {"fontSize", "24"},            {"alignment", "middleCenter"},
                        {"horizontalOverflow", "overflow"}, {"verticalOverflow", "overflow"},
                        {"bestFit", "true"},           {"minSize", "12"},
                        {"maxSize", "30"},             {"lineSpacing", "1.5"},
                        {"raycastTarget", "false"}};
  for (const Case& c : cases) {
    // SetFieldText answers with an error text, and an empty string means the value was taken.
    EXPECT_EQ(SetFieldText(*t, c.field, c.value), "") << c.field;
    std::string back;
    ASSERT_TRUE(GetFieldText(*t, c.field, back)) << c.field;
    // Reading back must give the same spelling, so the table holds values just as the fields write
    // them, such as "1.5" and "middleCenter".
    EXPECT_EQ(back, c.value) << c.field;
  }
  // The round trip works on strings alone; these two look at the members to show that the names
  // reached the right enum values.
  EXPECT_EQ(t->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(t->horizontalOverflow, HorizontalOverflow::Overflow);
  EXPECT_NE(SetFieldText(*t, "alignment", "centre"), "") << "an unknown alignment is refused";
  nlohmann::json entry;
  t->Describe(entry);
  EXPECT_EQ(entry["text"], "Find the key");

  auto* o = t->gameObject()->AddComponent<Outline>();
  EXPECT_EQ(SetFieldText(*o, "effectColor", "#00ff00"), "");
  EXPECT_EQ(SetFieldText(*o, "effectDistance", "1.5"), "");
  EXPECT_EQ(o->effectColor, kGreen);
  EXPECT_FLOAT_EQ(o->effectDistance, 1.5f);
}

}  // namespace
}  // namespace eng
