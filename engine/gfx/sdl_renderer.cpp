#include "engine/gfx/sdl_renderer.h"

#include <SDL.h>

#include <cassert>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/letterbox.h"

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
  SdlTexture(std::shared_ptr<SdlDevice> device, SDL_Texture* handle, int w, int h, Image kept)
      : Texture(w, h, std::move(kept)), device_(std::move(device)), handle_(handle) {
    device_->live.insert(this);
  }
  ~SdlTexture() override {
    if (handle_ && device_->renderer) SDL_DestroyTexture(handle_);
    device_->live.erase(this);
  }
  void* NativeHandle() const override { return handle_; }
  void Drop() {
    if (handle_) SDL_DestroyTexture(handle_);
    handle_ = nullptr;
  }

 private:
  std::shared_ptr<SdlDevice> device_;
  SDL_Texture* handle_;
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

}  // namespace

struct SdlRenderer::Impl {
  std::shared_ptr<SdlDevice> device = std::make_shared<SdlDevice>();
  SDL_Texture* target = nullptr;
  PixelSize offscreen;
  bool ok = true;
  bool clipEmpty = false;
  std::vector<SDL_Vertex> scratch;
  std::function<void()> presentHook;

  SDL_Renderer* r() const { return device->renderer; }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PixelSize offscreen) : impl_(new Impl) {
  assert(renderer);
  impl_->device->renderer = renderer;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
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
  SDL_RenderGeometry(impl_->r(), handle, out.data(), count, indices, indices ? indexCount : 0);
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
  SDL_Texture* handle = SDL_CreateTexture(impl_->r(), SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, width, height);
  if (!handle) {
    LogWarning("renderer: texture of {}x{} failed: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(handle, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
  Image kept;
  if (keepPixels) {
    kept.width = width;
    kept.height = height;
    kept.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  }
  return std::make_shared<SdlTexture>(impl_->device, handle, width, height, std::move(kept));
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
