#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_geometry.h"

namespace eng {
namespace {

constexpr float kRasterThreshold = 1.25f;  // re-rasterise past this many texture pixels a pixel
constexpr int kMaxRasterSide = 4096;

// `size` scaled to fit inside `r`, centred.
Rect FitInside(const Rect& r, Vec2 size) {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float s = std::min(r.width / size.x, r.height / size.y);
  const Vec2 fitted = size * s;
  return {r.x + (r.width - fitted.x) / 2, r.y + (r.height - fitted.y) / 2, fitted.x, fitted.y};
}

// The screen box around `q`.
Rect BoundsOf(const Quad& q) {
  const float x0 = std::min({q.bl.x, q.br.x, q.tr.x, q.tl.x}), x1 = std::max({q.bl.x, q.br.x, q.tr.x, q.tl.x});
  const float y0 = std::min({q.bl.y, q.br.y, q.tr.y, q.tl.y}), y1 = std::max({q.bl.y, q.br.y, q.tr.y, q.tl.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether the boxes share any area.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Maps `v` (0..xs[3]) through the slice lines `xs` onto the texture lines `ps`.
float MapSlices(float v, const float xs[4], const float ps[4]) {
  auto map = [&](int i) { return ps[i] + (v - xs[i]) / (xs[i + 1] - xs[i]) * (ps[i + 1] - ps[i]); };
  int last = -1;
  for (int i = 0; i < 3; ++i) {
    if (xs[i + 1] - xs[i] <= 0) continue;  // a border squeezed to nothing
    last = i;
    if (v <= xs[i + 1]) return map(i);
  }
  return last >= 0 ? map(last) : ps[0];
}

}  // namespace

void UiImage::DeclareFields(FieldList<UiImage>& f) {
  DeclareGraphicFields(f);
  f.AddCustom(
       "picture", "text",
       [](UiImage& i, const std::string& text) -> std::string {
         i.SetPicture(text);
         return "";
       },
       [](const UiImage& i) { return i.pictureName(); })
      .AddEnum("type", &UiImage::type,
               {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}})
      .Add("preserveAspect", &UiImage::preserveAspect)
      .Add("drawWithoutPicture", &UiImage::drawWithoutPicture)
      .AddEnum("fillMethod", &UiImage::fillMethod,
               {{"horizontal", FillMethod::Horizontal},
                {"vertical", FillMethod::Vertical},
                {"radial360", FillMethod::Radial360}})
      .Add("fillOrigin", &UiImage::fillOrigin)
      .Add("fillAmount", &UiImage::fillAmount)
      .Add("fillClockwise", &UiImage::fillClockwise);
}

const std::shared_ptr<Sprite>& UiImage::sprite() const {
  if (!loaded_) {
    if (Resources* res = Resources::Current()) {
      loaded_ = true;
      sprite_ = res->LoadSprite(picture_);
      if (!sprite_)
        LogWarning("image '{}': picture '{}' is missing; {}",
                   gameObject() ? gameObject()->Path() : std::string("(detached)"), picture_,
                   drawWithoutPicture ? "drawing a flat rectangle" : "drawing nothing");
    }
  }
  return sprite_;
}

void UiImage::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  picture_ = sprite_ ? sprite_->name : std::string();
  loaded_ = true;
  svgSprite_.reset();
  svgStep_ = 0;
  drawn_.reset();
}

void UiImage::SetPicture(std::string path) {
  if (path == picture_ && (sprite_ || !loaded_)) return;
  picture_ = std::move(path);
  sprite_.reset();
  loaded_ = picture_.empty();
  svgSprite_.reset();
  svgStep_ = 0;
  drawn_.reset();
}

void UiImage::SetNativeSize() {
  const Sprite* s = sprite().get();
  if (!s || !gameObject()) return;
  rect().SetSize(s->rect.size());
}

Rect UiImage::PictureRect() const {
  const Rect r = gameObject() ? rect().rect() : Rect{};
  const Sprite* s = sprite().get();
  const bool sliced = type == ImageType::Sliced && s && !s->border.IsZero();
  if (!s || sliced || !preserveAspect) return r;
  return FitInside(r, s->rect.size());
}

bool UiImage::ReadablePixels() const {
  const Sprite* s = sprite().get();
  return s && s->texture && s->texture->Readable();
}

Color UiImage::PixelAtLocal(Vec2 p) const {
  const Sprite* s = sprite().get();
  if (!s || !s->texture || !gameObject()) return Color::Clear();
  const Rect r = rect().rect();
  if (p.x < 0 || p.y < 0 || p.x > r.width || p.y > r.height) return Color::Clear();
  // Points on the far edges belong to the last pixel, as RectUtil counts them inside.
  auto inside = [](float v, float size) { return std::min(v, std::nextafter(size, 0.0f)); };

  if (type == ImageType::Sliced && !s->border.IsZero()) {
    const NineSliceLayout n = ComputeNineSlice(*s, r.width, r.height, 1);
    const float tw = static_cast<float>(s->texture->width());
    const float th = static_cast<float>(s->texture->height());
    float px[4], py[4];  // slice lines in sprite pixels from the lower-left of its rect
    for (int i = 0; i < 4; ++i) {
      px[i] = n.us[i] * tw - s->rect.x;
      py[i] = (1 - n.vs[i]) * th - s->rect.y;
    }
    return s->PixelAt(inside(MapSlices(p.x, n.xs, px), s->rect.width),
                      inside(MapSlices(p.y, n.ys, py), s->rect.height));
  }

  Rect d = PictureRect();
  d.x -= r.x;  // from the pivot origin to the lower-left origin of `p`
  d.y -= r.y;
  if (d.width <= 0 || d.height <= 0 || p.x < d.x || p.y < d.y || p.x > d.x + d.width ||
      p.y > d.y + d.height)
    return Color::Clear();
  const float sx = (p.x - d.x) / d.width * s->rect.width;
  const float sy = (p.y - d.y) / d.height * s->rect.height;
  return s->PixelAt(inside(sx, s->rect.width), inside(sy, s->rect.height));
}

Color UiImage::PixelAtScreen(Vec2 screen, const Camera* camera) const {
  if (!gameObject()) return Color::Clear();
  Vec2 local;
  if (!RectUtil::ScreenPointToLocalPointInRectangle(rect(), screen, camera, local))
    return Color::Clear();
  return PixelAtLocal(local - rect().rect().min());
}

std::shared_ptr<Sprite> UiImage::SpriteForScale(const std::shared_ptr<Sprite>& natural,
                                                float scale) {
  if (!natural->fromSvg || natural->name.empty() || !natural->texture ||
      scale <= kRasterThreshold) {
    svgSprite_.reset();
    svgStep_ = 0;
    return natural;
  }
  // Steps of sqrt(2): 1.41, 2, 2.83, 4, ... (never below what is needed).
  float step = std::pow(2.0f, std::ceil(2 * std::log2(scale) - 1e-3f) / 2);
  const float side =
      static_cast<float>(std::max(natural->texture->width(), natural->texture->height()));
  if (side <= 0) return natural;
  step = std::min(step, kMaxRasterSide / side);
  if (step <= 1) return natural;
  if (step != svgStep_) {
    svgStep_ = step;
    svgSprite_.reset();
    if (Resources* res = Resources::Current()) {
      const bool wide = natural->texture->width() >= natural->texture->height();
      const int px = std::min(kMaxRasterSide, static_cast<int>(std::lround(side * step)));
      svgSprite_ = res->LoadSvgSized(natural->name, wide ? px : 0, wide ? 0 : px);
    }
  }
  return svgSprite_ ? svgSprite_ : natural;
}

void UiImage::Draw(DrawContext& ctx) {
  drawn_.reset();
  const Rect r = rect().rect();
  if (r.width <= 0 || r.height <= 0) return;
  const Color tint = EffectiveColor(ctx.groupAlpha);
  if (tint.a <= 0) return;
  mesh_.Clear();
  const std::shared_ptr<Sprite>& natural = sprite();
  if (!natural || !natural->texture || natural->rect.width <= 0 || natural->rect.height <= 0) {
    if (!drawWithoutPicture) return;
    AppendQuad(mesh_, ScreenQuadOf(rect(), r, ctx.camera), UvRect{}, tint);
    mesh_.Draw(ctx.renderer, nullptr);
    return;
  }

  const bool sliced = type == ImageType::Sliced && !natural->border.IsZero();
  const Quad dest = ScreenQuadOf(rect(), PictureRect(), ctx.camera);
  // A picture wholly outside the clip (off the screen, or outside the view
  // of a zoomed picture) is neither drawn nor rasterised for its size.
  if (!Overlaps(BoundsOf(dest), ctx.renderer.CurrentClipRect())) return;
  const Vec2 ppu = ScreenPixelsPerUnit(rect(), ctx.camera);
  // Texture pixels the screen wants per natural sprite pixel: a sliced
  // image's borders are drawn at one layout unit a sprite pixel, a simple
  // image's whole sprite is stretched over the destination.
  const float need =
      sliced ? std::max(ppu.x, ppu.y)
             : std::max(dest.Width() / natural->rect.width, dest.Height() / natural->rect.height);
  drawn_ = SpriteForScale(natural, need);
  if (sliced) {
    const float raster = drawn_->rect.width / natural->rect.width;
    AppendNineSlice(mesh_, *drawn_, dest, tint, (ppu.x + ppu.y) / 2 / raster);
  } else {
    AppendSpriteQuad(mesh_, *drawn_, dest, tint);
  }
  mesh_.Draw(ctx.renderer, drawn_->texture.get());
}

void UiImage::Describe(nlohmann::json& entry) const { entry["picture"] = pictureName(); }

}  // namespace eng
