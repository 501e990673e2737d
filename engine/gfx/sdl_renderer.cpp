#include "engine/gfx/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/letterbox.h"
#include "engine/gfx/pixel_raster.h"

namespace eng {
namespace {

class SdlTexture;

// What the renderer and its textures share, so a texture that outlives the
// renderer knows its handle is gone (SDL frees every texture together with
// the renderer; destroying it again would be a use after free).
struct SdlDevice {
  SDL_Renderer* renderer = nullptr;
  std::unordered_set<SdlTexture*> live;
};

class SdlTexture final : public Texture {
 public:
  SdlTexture(std::shared_ptr<SdlDevice> device, SDL_Texture* handle, int w, int h, Image kept,
             bool opaque, std::vector<uint16_t> shown)
      : Texture(w, h, std::move(kept)),
        device_(std::move(device)),
        handle_(handle),
        opaque_(opaque),
        shown_(std::move(shown)) {
    device_->live.insert(this);
  }
  ~SdlTexture() override {
    if (handle_ && device_->renderer) SDL_DestroyTexture(handle_);
    device_->live.erase(this);
  }
  void* NativeHandle() const override { return handle_; }
  // Every pixel has full alpha: drawn untinted in alpha it needs no blending.
  bool opaque() const { return opaque_; }
  // Per row, the texels with any alpha (see PixelRows::shown); null when
  // not measured (an opaque texture, or one not drawn into a frame).
  const uint16_t* shown() const { return shown_.empty() ? nullptr : shown_.data(); }
  void Drop() {
    if (handle_) SDL_DestroyTexture(handle_);
    handle_ = nullptr;
  }

 private:
  std::shared_ptr<SdlDevice> device_;
  SDL_Texture* handle_;
  bool opaque_;
  std::vector<uint16_t> shown_;
};

// SDL's software renderer works in whole texels, truncating uv * size: a
// coordinate a rounding error short of a texel boundary (1 - 6/9 of 9
// texels is 2.9999998) takes in the texel before it, so a nine-slice edge
// would show a row of its corner. Coordinates that close to a boundary are
// put on it as k / size, which multiplies back to exactly k; elsewhere the
// change is far below what any backend can show.
float SnapToTexel(float uv, int size) {
  const float n = static_cast<float>(size);
  const float k = std::round(uv * n);
  return std::fabs(uv * n - k) < 1e-3f ? k / n : uv;
}

SDL_Color ToSdl(Color c) {
  return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

bool SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool AllOpaque(const uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i)
    if (rgba[i * 4 + 3] != 255) return false;
  return true;
}

// Pixel p is covered when its centre p + 0.5 lies in [x0, x1), as the
// triangle filler decides: an edge at x starts or ends at pixel
// ceil(x - 0.5) (a centre on the edge belongs to the left or top side).
int PixelEdge(double x) { return PixelEdgeAt(x); }

// A straight quad: an axis-aligned rectangle on screen in SDL's rows
// (y down) showing the texel rectangle [tx0, tx1] x [ty0, ty1] (rows from
// the top of the texture) the right way up, in one colour.
struct StraightQuad {
  double x0, y0, x1, y1;
  double tx0, ty0, tx1, ty1;
  SDL_Color color;
};

// Two triangles (a, b, c) and (a, c, d) of `v` that make one straight quad,
// as the sprite and nine-slice meshes lay them out. False for anything
// else: a rotation, a mirror, a skew, differing vertex colours, a
// degenerate quad.
bool AsStraightQuad(const SDL_Vertex* v, const int* tri, StraightQuad& q) {
  if (tri[3] != tri[0] || tri[4] != tri[2]) return false;
  const SDL_Vertex* corner[4] = {&v[tri[0]], &v[tri[1]], &v[tri[2]], &v[tri[5]]};
  constexpr float kEps = 1e-3f;
  auto same = [](float a, float b) { return std::fabs(a - b) < kEps; };
  for (int i = 0; i < 4; ++i) {
    const SDL_Vertex& a = *corner[i];
    const SDL_Vertex& b = *corner[(i + 1) % 4];
    if (!SameColor(a.color, b.color)) return false;
    // Along a horizontal edge the texture row stays, along a vertical one
    // the column: anything else is turned or skewed.
    const bool horizontal = same(a.position.y, b.position.y);
    const bool vertical = same(a.position.x, b.position.x);
    if (horizontal == vertical) return false;
    if (horizontal && !same(a.tex_coord.y, b.tex_coord.y)) return false;
    if (vertical && !same(a.tex_coord.x, b.tex_coord.x)) return false;
  }
  const SDL_Vertex *lo = corner[0], *hi = corner[0];  // the top-left and bottom-right corners
  for (const SDL_Vertex* c : corner) {
    if (c->position.x + c->position.y < lo->position.x + lo->position.y) lo = c;
    if (c->position.x + c->position.y > hi->position.x + hi->position.y) hi = c;
  }
  q = {lo->position.x, lo->position.y, hi->position.x, hi->position.y,
       lo->tex_coord.x, lo->tex_coord.y, hi->tex_coord.x, hi->tex_coord.y, lo->color};
  // Mirrored pictures stay with the triangles.
  return q.x1 - q.x0 > kEps && q.y1 - q.y0 > kEps && q.tx1 > q.tx0 && q.ty1 > q.ty0;
}

// A surface's pixels as rows for the raster routines.
PixelRows RowsOf(SDL_Surface* s) {
  return {static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}

// The texels of a streaming texture of the software renderer: locking it
// hands out its own memory (nothing is copied) and unlocking does nothing.
PixelRows TexelsOf(SDL_Texture* handle, int w, int h) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(handle, nullptr, &pixels, &pitch) != 0) return {};
  SDL_UnlockTexture(handle);
  return {static_cast<uint8_t*>(pixels), w, h, pitch};
}

Rgba8 ToRgba8(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }

// Narrower opaque flat rectangles stay triangles on the software renderer.
constexpr double kStreamedFillWidth = 256;

// One piece of a copy along one axis: texels [t, t + tn) over pixels [p, p + pn).
struct Span {
  int t, tn, p, pn;
};

// Splits what the screen shows of texels [ta, tb] stretched over [xa, xb]
// (pixels; only [c0, c1) visible; the texture has `size` texels) into
// whole-texel copies: the texels wholly on screen as one piece, and a
// texel cut by the visible edge as a piece of its own over just its
// visible pixels. So every pixel samples the texel the triangle filler
// samples there (within the copy's rounding), and whole-texel source
// rectangles never shift the picture as it pans. Returns the count (0..3).
int SplitAxis(double xa, double xb, double ta, double tb, int c0, int c1, int size, Span out[3]) {
  const int p0 = std::max(c0, PixelEdge(xa)), p1 = std::min(c1, PixelEdge(xb));
  if (p1 <= p0) return 0;
  const double s = (xb - xa) / (tb - ta);  // pixels per texel
  auto texelAt = [&](int p) {
    const int t = static_cast<int>(std::floor(ta + (p + 0.5 - xa) / s));
    return std::clamp(t, 0, size - 1);
  };
  auto edgeOf = [&](int t) { return std::clamp(PixelEdge(xa + (t - ta) * s), p0, p1); };
  const int first = texelAt(p0), last = std::max(first, texelAt(p1 - 1));
  int n = 0;
  auto add = [&](int t, int tn, int p, int pe) {
    if (tn > 0 && pe > p) out[n++] = {t, tn, p, pe - p};
  };
  if (first == last) {
    add(first, 1, p0, p1);
    return n;
  }
  const bool cutFirst = PixelEdge(xa + (first - ta) * s) < p0;
  const bool cutLast = PixelEdge(xa + (last + 1 - ta) * s) > p1;
  const int midFirst = cutFirst ? first + 1 : first, midLast = cutLast ? last - 1 : last;
  const int midP0 = cutFirst ? edgeOf(first + 1) : p0, midP1 = cutLast ? edgeOf(last) : p1;
  if (cutFirst) add(first, 1, p0, edgeOf(first + 1));
  add(midFirst, midLast - midFirst + 1, midP0, midP1);
  if (cutLast) add(last, 1, edgeOf(last), p1);
  return n;
}

}  // namespace

struct SdlRenderer::Impl {
  std::shared_ptr<SdlDevice> device = std::make_shared<SdlDevice>();
  SDL_Texture* target = nullptr;
  SDL_Surface* frame = nullptr;  // drawn into directly where it can (not owned)
  PixelSize offscreen;
  bool ok = true;
  bool clipEmpty = false;
  bool software = false;       // SDL's own rasteriser: whole pixels, nearest texels
  bool geometryOnly = false;   // every draw as triangles (the reference for tests)
  std::vector<SDL_Vertex> scratch;
  std::vector<StraightQuad> quads;
  std::function<void()> presentHook;

  SDL_Renderer* r() const { return device->renderer; }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PixelSize offscreen) : impl_(new Impl) {
  assert(renderer);
  impl_->device->renderer = renderer;
  Init(offscreen);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* frame) : impl_(new Impl) {
  assert(renderer && frame);
  assert(frame->format->format == SDL_PIXELFORMAT_RGBA32 && "the frame holds r, g, b, a bytes");
  impl_->device->renderer = renderer;
  impl_->frame = frame;
  Init({});
}

void SdlRenderer::Init(PixelSize offscreen) {
  SDL_Renderer* renderer = impl_->r();
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  impl_->software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (offscreen.width > 0 && offscreen.height > 0) {
    impl_->target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                      offscreen.width, offscreen.height);
    if (impl_->target && SDL_SetRenderTarget(renderer, impl_->target) == 0) {
      impl_->offscreen = offscreen;
      SDL_SetTextureBlendMode(impl_->target, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(impl_->target, SDL_ScaleModeLinear);
    } else {
      LogWarning("renderer: no offscreen target of {}x{} ({}); drawing at the window's size",
                 offscreen.width, offscreen.height, SDL_GetError());
      if (impl_->target) SDL_DestroyTexture(impl_->target);
      impl_->target = nullptr;
      impl_->ok = false;
    }
  }
}

bool SdlRenderer::SetOffscreenSize(PixelSize size) {
  SDL_Renderer* r = impl_->r();
  if (!r || size.width <= 0 || size.height <= 0) return false;
  SDL_Texture* target =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
  if (!target || SDL_SetRenderTarget(r, target) != 0) {
    LogWarning("renderer: no offscreen target of {}x{} ({}); drawing as before", size.width, size.height,
               SDL_GetError());
    if (target) SDL_DestroyTexture(target);
    if (impl_->target) SDL_SetRenderTarget(r, impl_->target);
    return false;
  }
  if (impl_->target) SDL_DestroyTexture(impl_->target);
  impl_->target = target;
  impl_->offscreen = size;
  // The frame keeps the old size: draws go through SDL into the target.
  impl_->frame = nullptr;
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
  SDL_RenderSetClipRect(r, nullptr);
  return true;
}

SdlRenderer::~SdlRenderer() { Release(); }

bool SdlRenderer::ok() const { return impl_->ok; }

void SdlRenderer::Release() {
  if (!impl_->r()) return;
  for (SdlTexture* t : impl_->device->live) t->Drop();
  impl_->device->live.clear();
  if (impl_->target) SDL_DestroyTexture(impl_->target);
  impl_->target = nullptr;
  SDL_DestroyRenderer(impl_->r());
  impl_->device->renderer = nullptr;
}

PixelSize SdlRenderer::RealOutputSize() const {
  PixelSize s;
  if (impl_->r()) SDL_GetRendererOutputSize(impl_->r(), &s.width, &s.height);
  return s;
}

std::string SdlRenderer::DriverName() const {
  SDL_RendererInfo info;
  if (!impl_->r() || SDL_GetRendererInfo(impl_->r(), &info) != 0 || !info.name) return {};
  return info.name;
}

void SdlRenderer::SetPresentHook(std::function<void()> hook) { impl_->presentHook = std::move(hook); }

PixelSize SdlRenderer::OutputSize() const {
  if (impl_->target) return impl_->offscreen;
  return RealOutputSize();
}

void SdlRenderer::Clear(Color c) {
  if (!impl_->r()) return;
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(impl_->r(), s.r, s.g, s.b, s.a);
  SDL_RenderClear(impl_->r());
}

void SdlRenderer::SetGeometryOnly(bool on) { impl_->geometryOnly = on; }

void SdlRenderer::SetWholePixelCopies(bool on) { impl_->software = on; }

void SdlRenderer::DrawTriangles(const Texture* texture, const Vertex* vertices, int count,
                                const int* indices, int indexCount) {
  assert(count >= 0 && indexCount >= 0);
  assert((indices ? indexCount : count) % 3 == 0 && "triangle lists come in threes");
  if (!impl_->r() || impl_->clipEmpty || count <= 0) return;
  SDL_Texture* handle = nullptr;
  if (texture) {
    handle = static_cast<SDL_Texture*>(texture->NativeHandle());
    if (!handle) return;  // CPU-only, or its renderer is gone: nothing to show
  }
  const float height = static_cast<float>(OutputSize().height);
  auto& out = impl_->scratch;
  out.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    out[i].position = {v.pos.x, height - v.pos.y};
    out[i].color = ToSdl(v.color);
    out[i].tex_coord = texture ? SDL_FPoint{SnapToTexel(v.uv.x, texture->width()),
                                            SnapToTexel(v.uv.y, texture->height())}
                               : SDL_FPoint{v.uv.x, v.uv.y};
  }
  if (indices && !impl_->geometryOnly && DrawStraightQuads(texture, out.data(), indices, indexCount))
    return;
  if (!impl_->geometryOnly && DrawIntoFrame(texture, out.data(), count, indices, indexCount)) return;
  if (handle) {
    // A copy may have left the texture unblended or modulated.
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
  }
  SDL_RenderGeometry(impl_->r(), handle, out.data(), count, indices, indices ? indexCount : 0);
}

bool SdlRenderer::DrawStraightQuads(const Texture* texture, const SDL_Vertex* v, const int* indices,
                                    int indexCount) {
  if (indexCount % 6 != 0) return false;
  auto& quads = impl_->quads;
  quads.clear();
  for (int i = 0; i < indexCount; i += 6) {
    StraightQuad q;
    if (!AsStraightQuad(v, indices + i, q)) return false;
    // SDL's software fill streams past the cache, which pays only over long
    // rows: a small opaque rectangle fills faster as two triangles.
    if (!texture && impl_->software && !impl_->frame && q.color.a == 255 &&
        q.x1 - q.x0 < kStreamedFillWidth)
      return false;
    quads.push_back(q);
  }
  // The clip in SDL's rows, within the output: copies are cut to it here,
  // so SDL never re-rounds a source rectangle to clip it.
  const PixelBox box = VisibleBox();
  const int cx0 = box.x0, cy0 = box.y0, cx1 = box.x1, cy1 = box.y1;
  SDL_Renderer* r = impl_->r();
  if (impl_->frame) {
    // Whatever SDL still has queued lands first.
    SDL_RenderFlush(r);
    const PixelRows dst = RowsOf(impl_->frame);
    const PixelBox& clip = box;
    if (!texture) {
      for (const StraightQuad& q : quads) FillRectangle(dst, clip, q.x0, q.y0, q.x1, q.y1, ToRgba8(q.color));
      return true;
    }
    const int tw = texture->width(), th = texture->height();
    PixelRows src = TexelsOf(static_cast<SDL_Texture*>(texture->NativeHandle()), tw, th);
    if (!src.pixels) return false;
    const bool opaque = static_cast<const SdlTexture*>(texture)->opaque();
    src.shown = static_cast<const SdlTexture*>(texture)->shown();
    for (const StraightQuad& q : quads)
      CopyStretched(dst, clip, q.x0, q.y0, q.x1, q.y1, src, q.tx0 * tw, q.ty0 * th, q.tx1 * tw,
                    q.ty1 * th, ToRgba8(q.color), !(opaque && q.color.a == 255));
    return true;
  }
  if (!texture) {
    for (const StraightQuad& q : quads) {
      const int x0 = std::max(cx0, PixelEdge(q.x0)), x1 = std::min(cx1, PixelEdge(q.x1));
      const int y0 = std::max(cy0, PixelEdge(q.y0)), y1 = std::min(cy1, PixelEdge(q.y1));
      if (x1 <= x0 || y1 <= y0) continue;
      SDL_SetRenderDrawBlendMode(r, q.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
      const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderFillRect(r, &rect);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return true;
  }
  auto* handle = static_cast<SDL_Texture*>(texture->NativeHandle());
  const bool opaque = static_cast<const SdlTexture*>(texture)->opaque();
  const int tw = texture->width(), th = texture->height();
  for (const StraightQuad& q : quads) {
    SDL_SetTextureBlendMode(handle, opaque && q.color.a == 255 ? SDL_BLENDMODE_NONE
                                                                : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(handle, q.color.r, q.color.g, q.color.b);
    SDL_SetTextureAlphaMod(handle, q.color.a);
    const double tx0 = q.tx0 * tw, tx1 = q.tx1 * tw, ty0 = q.ty0 * th, ty1 = q.ty1 * th;
    if (impl_->software) {
      // Whole pixels and whole texels, nearest: split at cut texels.
      Span xs[3], ys[3];
      const int nx = SplitAxis(q.x0, q.x1, tx0, tx1, cx0, cx1, tw, xs);
      const int ny = nx ? SplitAxis(q.y0, q.y1, ty0, ty1, cy0, cy1, th, ys) : 0;
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          const SDL_Rect src{xs[i].t, ys[j].t, xs[i].tn, ys[j].tn};
          const SDL_Rect dst{xs[i].p, ys[j].p, xs[i].pn, ys[j].pn};
          SDL_RenderCopy(r, handle, &src, &dst);
        }
    } else {
      // A GPU places and clips exactly: the whole texels of the visible
      // part, at their exact place, cut by the scissor.
      auto cover = [](double xa, double xb, double ta, double tb, int c0, int c1, int n,
                      int& t0, int& t1, float& p0, float& p1) {
        const double s = (xb - xa) / (tb - ta);
        const double va = std::max<double>(xa, c0), vb = std::min<double>(xb, c1);
        if (vb <= va) return false;
        t0 = std::clamp(static_cast<int>(std::floor(ta + (va - xa) / s)), 0, n - 1);
        t1 = std::clamp(static_cast<int>(std::ceil(ta + (vb - xa) / s)), t0 + 1, n);
        p0 = static_cast<float>(xa + (t0 - ta) * s);
        p1 = static_cast<float>(xa + (t1 - ta) * s);
        return true;
      };
      int u0, u1, w0, w1;
      float x0, x1, y0, y1;
      if (!cover(q.x0, q.x1, tx0, tx1, cx0, cx1, tw, u0, u1, x0, x1) ||
          !cover(q.y0, q.y1, ty0, ty1, cy0, cy1, th, w0, w1, y0, y1))
        continue;
      const SDL_Rect src{u0, w0, u1 - u0, w1 - w0};
      const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderCopyF(r, handle, &src, &dst);
    }
  }
  return true;
}

PixelBox SdlRenderer::VisibleBox() const {
  const PixelSize size = OutputSize();
  PixelBox box{0, 0, size.width, size.height};
  if (ClipDepth() > 0) {
    const Rect c = CurrentClipRect();
    box.x0 = std::max(box.x0, static_cast<int>(std::lround(c.x)));
    box.x1 = std::min(box.x1, static_cast<int>(std::lround(c.x + c.width)));
    box.y0 = std::max(box.y0, static_cast<int>(size.height - std::lround(c.y + c.height)));
    box.y1 = std::min(box.y1, static_cast<int>(size.height - std::lround(c.y)));
  }
  return box;
}

bool SdlRenderer::DrawIntoFrame(const Texture* texture, const SDL_Vertex* v, int count,
                                const int* indices, int indexCount) {
  if (!impl_->frame) return false;
  for (int i = 1; i < count; ++i)
    if (!SameColor(v[i].color, v[0].color)) return false;
  const int tw = texture ? texture->width() : 0, th = texture ? texture->height() : 0;
  PixelRows src;
  if (texture) {
    src = TexelsOf(static_cast<SDL_Texture*>(texture->NativeHandle()), tw, th);
    if (!src.pixels) return false;
  }
  SDL_RenderFlush(impl_->r());
  const PixelRows dst = RowsOf(impl_->frame);
  const PixelBox clip = VisibleBox();
  const Rgba8 tint = ToRgba8(v[0].color);
  const bool blend = !(texture && static_cast<const SdlTexture*>(texture)->opaque() && tint.a == 255);
  auto corner = [&](int i) {
    const SDL_Vertex& p = v[i];
    return RasterVertex{p.position.x, p.position.y, double(p.tex_coord.x) * tw,
                        double(p.tex_coord.y) * th};
  };
  const int n = indices ? indexCount : count;
  for (int i = 0; i + 2 < n; i += 3) {
    const int ia = indices ? indices[i] : i, ib = indices ? indices[i + 1] : i + 1,
              ic = indices ? indices[i + 2] : i + 2;
    if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
    FillTriangle(dst, clip, corner(ia), corner(ib), corner(ic), src, tint, blend);
  }
  return true;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(int width, int height, const uint8_t* pixels,
                                                    bool keepPixels) {
  if (width <= 0 || height <= 0 || !pixels) {
    LogWarning("renderer: cannot make a {}x{} texture", width, height);
    return nullptr;
  }
  if (!impl_->r()) {
    LogWarning("renderer: texture of {}x{} asked for after the renderer was released", width,
               height);
    return nullptr;
  }
  // Drawing into a frame reads the texels itself: a streaming texture of
  // the software renderer lends them without a copy.
  SDL_Texture* handle =
      SDL_CreateTexture(impl_->r(), SDL_PIXELFORMAT_RGBA32,
                        impl_->frame ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                        width, height);
  if (!handle) {
    LogWarning("renderer: texture of {}x{} failed: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(handle, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  // Copies sample as the backend's triangles do (the software filler takes
  // the nearest texel), so a picture looks the same whichever way it goes.
  SDL_SetTextureScaleMode(handle, impl_->software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const bool opaque = AllOpaque(pixels, static_cast<size_t>(width) * height);
  // Copies into the frame skip a picture's clear margins.
  std::vector<uint16_t> shown;
  if (impl_->frame && !opaque && width <= 0xFFFF)
    ShownSpans({const_cast<uint8_t*>(pixels), width, height, width * 4}, shown);
  Image kept;
  if (keepPixels) {
    kept.width = width;
    kept.height = height;
    kept.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  }
  return std::make_shared<SdlTexture>(impl_->device, handle, width, height, std::move(kept),
                                      opaque, std::move(shown));
}

Image SdlRenderer::ReadPixels() {
  PixelSize s = OutputSize();
  if (!impl_->r() || s.width <= 0 || s.height <= 0) return {};
  Image image(s.width, s.height);
  if (SDL_RenderReadPixels(impl_->r(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                           s.width * 4) != 0) {
    LogWarning("renderer: reading pixels failed: {}", SDL_GetError());
    return {};
  }
  return image;
}

void SdlRenderer::Present() {
  SDL_Renderer* r = impl_->r();
  if (!r) return;
  if (!impl_->target) {
    SDL_RenderPresent(r);
    if (impl_->presentHook) impl_->presentHook();
    return;
  }
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  Letterbox box = Letterbox::Fit(impl_->offscreen, RealOutputSize());
  SDL_Rect dst{box.x, box.y, box.width, box.height};
  SDL_RenderCopy(r, impl_->target, nullptr, &dst);
  SDL_RenderPresent(r);
  if (impl_->presentHook) impl_->presentHook();
  SDL_SetRenderTarget(r, impl_->target);
  // Switching targets drops the clip; the game's stack still holds.
  Rect clip = CurrentClipRect();
  ApplyClip(ClipDepth() > 0 ? &clip : nullptr);
}

void SdlRenderer::ApplyClip(const Rect* clip) {
  SDL_Renderer* r = impl_->r();
  if (!r) return;
  if (!clip) {
    impl_->clipEmpty = false;
    SDL_RenderSetClipRect(r, nullptr);
    return;
  }
  // Snap the edges to whole pixels and flip to SDL's top-left rows.
  const long height = OutputSize().height;
  long x0 = std::lround(clip->x), x1 = std::lround(clip->x + clip->width);
  long top = height - std::lround(clip->y + clip->height), bottom = height - std::lround(clip->y);
  impl_->clipEmpty = x1 <= x0 || bottom <= top;
  if (impl_->clipEmpty) return;  // DrawTriangles skips everything
  SDL_Rect rect{static_cast<int>(x0), static_cast<int>(top), static_cast<int>(x1 - x0),
                static_cast<int>(bottom - top)};
  SDL_RenderSetClipRect(r, &rect);
}

}  // namespace eng
