/*
 * Text is handled in two cached stages. EnsureLayout breaks the text into lines at one pixel per
 * layout unit and keeps the result until an input in its key changes; Draw then rasterises those
 * finished lines at screen size and reuses the texture while its own key matches. A serial number
 * raised by each new layout ties the second cache to the first. Both stages, and the
 * preferred-size queries, go through one renderer shared by all texts and rebuilt when the current
 * Resources object changes.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_geometry.h"

namespace eng {
namespace {

// The owner is compared by address to notice a change of resource cache; it is not owned and not
// dereferenced here.
struct SharedText {
  Resources* owner = nullptr;
  std::unique_ptr<TextRenderer> renderer;
};

SharedText& Shared() {
  static SharedText shared;
  return shared;
}

TextAlign HorizontalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return TextAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

// 0 = bottom, 0.5 = middle, 1 = top of the rectangle.
float VerticalOf(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return 1;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return 0.5f;
    default:
      return 0;
  }
}

}  // namespace

void Text::DeclareFields(FieldList<Text>& f) {
  DeclareGraphicFields(f);
  f.AddCustom(
       "text", "text",
       [](Text& t, const std::string& value) -> std::string {
         t.SetText(value);
         return "";
       },
       [](const Text& t) { return t.text(); })
      .Add("font", &Text::font)
      .Add("fontSize", &Text::fontSize)
      .AddEnum("alignment", &Text::alignment,
               {{"upperLeft", TextAnchor::UpperLeft},
                {"upperCenter", TextAnchor::UpperCenter},
                {"upperRight", TextAnchor::UpperRight},
                {"middleLeft", TextAnchor::MiddleLeft},
                {"middleCenter", TextAnchor::MiddleCenter},
                {"middleRight", TextAnchor::MiddleRight},
                {"lowerLeft", TextAnchor::LowerLeft},
                {"lowerCenter", TextAnchor::LowerCenter},
                {"lowerRight", TextAnchor::LowerRight}})
      .AddEnum("horizontalOverflow", &Text::horizontalOverflow,
               {{"wrap", HorizontalOverflow::Wrap}, {"overflow", HorizontalOverflow::Overflow}})
      .AddEnum("verticalOverflow", &Text::verticalOverflow,
               {{"truncate", VerticalOverflow::Truncate}, {"overflow", VerticalOverflow::Overflow}})
      .Add("bestFit", &Text::bestFit)
      .Add("minSize", &Text::minSize)
      .Add("maxSize", &Text::maxSize)
      .Add("lineSpacing", &Text::lineSpacing);
}

TextRenderer* Text::SharedRenderer() {
  Resources* res = Resources::Current();
  if (!res) return nullptr;
  SharedText& s = Shared();
  // Replacing the renderer destroys the previous one, so a pointer from an earlier call must not
  // be kept across a change of cache. A new renderer also needs its fallback fonts set again.
  if (s.owner != res || !s.renderer) {
    s.renderer = std::make_unique<TextRenderer>(*res);
    s.renderer->SetFallbackFonts(FallbackFonts());
    s.owner = res;
  }
  return s.renderer.get();
}

std::vector<std::string> Text::FallbackFonts() { return {"Fonts/NotoSansCJK-Regular"}; }

void Text::ResetSharedRenderer() {
  Shared().renderer.reset();
  Shared().owner = nullptr;
}

// Layout and measuring share this request, so both break lines alike. A limit that the overflow
// modes do not impose is passed as 0. Colours and outline are left at their defaults because they
// are not part of the layout key.
TextRequest Text::UnitRequest(int size, Vec2 rectSize) const {
  TextRequest r;
  r.font = font;
  r.pixelSize = size;
  r.text = text_;
  r.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
  r.maxWidth = r.wrap ? rectSize.x : 0;
  const bool truncate = verticalOverflow == VerticalOverflow::Truncate;
  r.maxHeight = truncate ? rectSize.y : 0;
  r.overflow = truncate ? TextOverflow::Truncate : TextOverflow::Overflow;
  r.align = HorizontalOf(alignment);
  r.lineSpacing = lineSpacing;
  return r;
}

// Bisects between a size known to fit and one known not to, which relies on every size below a
// fitting one fitting too. With a range of 10 to 40 and 27 as the true answer, the probes are 40,
// 10, 25, 32, 28, 26 and 27.
int Text::BestFitSize(TextRenderer& tr, Vec2 rectSize) const {
  const int lo = std::max(1, minSize);
  // A reversed range collapses to its lower end: minSize 20 with maxSize 12 tries 20 alone.
  const int hi = std::max(lo, maxSize);
  auto fits = [&](int size) {
    TextRequest r = UnitRequest(size, rectSize);
    r.maxWidth = rectSize.x;  // both limits count, whatever the overflow modes
    r.maxHeight = rectSize.y;
    r.overflow = TextOverflow::Overflow;
    return tr.LayoutText(r).fits;
  };
  if (fits(hi)) return hi;
  // Largest size that fits, by bisection: each probe opens the font at one
  // more size, so a few probes beat walking down from the top.
  int good = lo, bad = hi;
  // This check establishes the loop's invariant that good fits and bad does not; without it, a
  // text too large even at the minimum would be searched in vain.
  if (!fits(lo)) return lo;
  while (bad - good > 1) {
    const int mid = (good + bad) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return good;
}

void Text::EnsureLayout() const {
  const Vec2 size = gameObject() ? rect().size() : Vec2{};
  LayoutKey key{text_,      font, fontSize,           minSize,          maxSize,
                bestFit,    size, horizontalOverflow, verticalOverflow, alignment,
                lineSpacing};
  // The fields are public and can change without a setter being called, so staleness is found by
  // comparing the whole key, rectangle size included.
  if (layoutValid_ && key == layoutKey_) return;
  TextRenderer* tr = SharedRenderer();
  layout_ = TextLayout{};
  sizeUsed_ = fontSize;
  if (!tr) {
    layoutValid_ = false;  // try again once there is a resource cache
    return;
  }
  layoutKey_ = std::move(key);
  layoutValid_ = true;
  // Draw compares this number instead of the lines themselves, so it must rise whenever layout_ is
  // rebuilt from a new key.
  ++layoutSerial_;
  if (text_.empty()) return;
  if (bestFit) sizeUsed_ = BestFitSize(*tr, size);
  // A fontSize of 0 or less leaves the layout empty, and Draw then returns early; best fit cannot
  // get here below 1.
  if (sizeUsed_ > 0) layout_ = tr->LayoutText(UnitRequest(sizeUsed_, size));
}

const TextLayout& Text::layout() const {
  EnsureLayout();
  return layout_;
}

int Text::fontSizeUsed() const {
  EnsureLayout();
  return sizeUsed_;
}

float Text::preferredWidth() const {
  TextRenderer* tr = SharedRenderer();
  if (!tr || text_.empty() || fontSize <= 0) return 0;
  // The empty rectangle makes both limits 0 whatever the overflow modes. The size is fontSize even
  // when bestFit is on.
  return tr->PreferredSize(UnitRequest(fontSize, {})).x;
}

float Text::preferredHeight() const {
  TextRenderer* tr = SharedRenderer();
  if (!tr || text_.empty() || fontSize <= 0) return 0;
  TextRequest r = UnitRequest(fontSize, gameObject() ? rect().size() : Vec2{});
  // Lifting just the height limit keeps the wrap width, so lines that truncation would drop still
  // count.
  r.maxHeight = 0;
  r.overflow = TextOverflow::Overflow;
  return tr->LayoutText(r).height;
}

void Text::Draw(DrawContext& ctx) {
  EnsureLayout();
  if (layout_.lines.empty() || layout_.width <= 0) return;
  TextRenderer* tr = SharedRenderer();
  const float alpha = color.a * ctx.groupAlpha;
  if (!tr || alpha <= 0) return;

  const Vec2 ppu = ScreenPixelsPerUnit(rect(), ctx.camera);
  // The larger axis sets the raster size, so under uneven scaling the texture is shrunk on the
  // other axis, not enlarged.
  const float scale = std::max(ppu.x, ppu.y);
  if (scale <= 0) return;
  const Outline* outline = gameObject()->GetComponent<Outline>();
  if (outline && (!outline->isActiveAndEnabled() || outline->effectDistance <= 0))
    outline = nullptr;

  // Glyphs are baked white and tinted by the vertex colour, unless an
  // outline is baked in too: then both keep their colours and the vertex
  // colour only fades.
  RenderKey key;
  key.layoutSerial = layoutSerial_;
  key.textRenderer = tr;
  key.renderer = Resources::Current() ? Resources::Current()->renderer() : nullptr;
  // Rounding lets small zoom changes share a texture: size 32 gives 48 pixels at scale 1.5 and
  // also at 1.49. The floor of 1 keeps tiny text and thin outlines from vanishing.
  key.pixelSize = std::max(1, static_cast<int>(std::lround(sizeUsed_ * scale)));
  key.outlineWidth =
      outline ? std::max(1, static_cast<int>(std::lround(outline->effectDistance * scale))) : 0;
  // Without an outline the colour stays out of the key, so recolouring needs no new texture. With
  // one, the text colour's alpha is forced to 1 here and applied through the vertices, so fading
  // needs none either.
  key.glyphs = outline ? color.WithAlpha(1) : Color::White();
  key.outline = outline ? outline->effectColor : Color::Clear();
  const Color vertex = outline ? Color::White().WithAlpha(alpha) : color.WithAlpha(alpha);

  if (!rendered_ || !(key == renderKey_)) {
    TextRequest r;
    r.font = font;
    r.pixelSize = key.pixelSize;
    // Joining the laid-out lines with newlines carries over the breaks chosen at unit scale;
    // wrapping again at this pixel size could break them elsewhere.
    for (size_t i = 0; i < layout_.lines.size(); ++i) {
      if (i) r.text += '\n';
      r.text += layout_.lines[i].text;
    }
    r.wrap = false;  // the lines are already broken, at layout scale
    r.align = HorizontalOf(alignment);
    r.lineSpacing = lineSpacing;
    r.color = key.glyphs;
    r.outlineWidth = key.outlineWidth;
    r.outlineColor = key.outline;
    rendered_ = tr->RenderText(r);
    renderKey_ = key;
  }
  renderedPixelSize_ = key.pixelSize;
  if (!rendered_ || !rendered_->texture) return;

  // Place the block by the alignment, in layout units, then the texture
  // around it (the outline pads it on every side).
  const Rect rr = rect().rect();
  // Dividing by scale turns raster pixels back into layout units: a block 150 pixels wide at scale
  // 1.5 is 100 units, so centring it in a 200-unit rectangle leaves 50 on each side.
  const float bw = rendered_->layout.width / scale, bh = rendered_->layout.height / scale;
  const TextAlign h = HorizontalOf(alignment);
  const float x0 = h == TextAlign::Left     ? rr.x
                   : h == TextAlign::Center ? rr.x + (rr.width - bw) / 2
                                            : rr.x + rr.width - bw;
  const float v = VerticalOf(alignment);
  // A block taller than the rectangle makes the difference negative: 140 units in 100, middle
  // aligned, starts 20 below the bottom edge and ends 20 above the top.
  const float y0 = rr.y + (rr.height - bh) * v;
  const float pad = static_cast<float>(rendered_->padding) / scale;
  // Alignment was computed for the block without its padding, so the quad starts earlier by the
  // pad and the glyphs keep their place when an outline is added.
  const Rect local{x0 - pad, y0 - pad, rendered_->texture->width() / scale,
                   rendered_->texture->height() / scale};

  mesh_.Clear();
  AppendQuad(mesh_, SnapToPixels(ScreenQuadOf(rect(), local, ctx.camera)), UvRect{}, vertex);
  mesh_.Draw(ctx.renderer, rendered_->texture.get());
}

void Text::Describe(nlohmann::json& entry) const {
  entry["text"] = text_;
  // What a reader sees: the screen pixels per em of the last drawing.
  if (renderedPixelSize_ > 0) entry["textPx"] = renderedPixelSize_;
  // A text that loses lines, or does not fit where it is kept to its
  // rectangle, is cut: scripts check every screen for it. One that may run
  // past its rectangle is drawn whole.
  if (!text_.empty()) {
    // Calling layout() brings the lines up to date first, so the answer does not depend on a
    // previous Draw. A missing font is not reported as a cut.
    const TextLayout& lines = layout();
    if (lines.fontFound && (lines.truncated || !lines.fits)) entry["cut"] = true;
  }
}

}  // namespace eng
