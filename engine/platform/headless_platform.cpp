/*
 * Runs the platform contract in memory: drawing lands in an SDL surface, events come from a queue
 * that Inject fills and PollEvents empties, and time is a number its callers move. Reading the
 * clock does not advance it, so a loop that waits for time to pass has to call Delay, Advance or
 * SleepUntilNextFrame.
 */
#include "engine/platform/headless_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>

#include "engine/base/log.h"
#include "engine/gfx/sdl_renderer.h"

namespace eng {

struct HeadlessPlatform::Impl {
  PlatformConfig config;
  SDL_Surface* surface = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  std::vector<InputEvent> queue;
  double now = 0;
  double lastFrame = 0;
};

HeadlessPlatform::HeadlessPlatform() : impl_(new Impl) {}
HeadlessPlatform::~HeadlessPlatform() { Shutdown(); }

bool HeadlessPlatform::Init(const PlatformConfig& config) {
  // Lets Init be called again: the old renderer and surface go first, and so do events injected
  // before this call.
  Shutdown();
  impl_->config = config;
  if (config.width <= 0 || config.height <= 0) {
    LogError("headless platform: bad output size {}x{}", config.width, config.height);
    return false;
  }
  impl_->surface =
      SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!impl_->surface) {
    LogError("headless platform: no {}x{} surface: {}", config.width, config.height,
             SDL_GetError());
    return false;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!r) {
    LogError("headless platform: no software renderer: {}", SDL_GetError());
    SDL_FreeSurface(impl_->surface);
    impl_->surface = nullptr;
    return false;
  }
  impl_->renderer = std::make_unique<SdlRenderer>(r, impl_->surface);
  impl_->now = impl_->lastFrame = 0;
  return true;
}

Renderer& HeadlessPlatform::renderer() {
  assert(impl_->renderer && "renderer() before a successful Init");
  return *impl_->renderer;
}

void HeadlessPlatform::PollEvents(std::vector<InputEvent>& out) {
  out.insert(out.end(), impl_->queue.begin(), impl_->queue.end());
  impl_->queue.clear();
}

double HeadlessPlatform::RealTimeSeconds() const { return impl_->now; }

void HeadlessPlatform::SleepUntilNextFrame(double frameSeconds) {
  // With the last frame at 1.0 and 0.02 per frame, a clock at 1.005 moves to 1.02. One already at
  // 1.05 stays, and the next frame counts from 1.05, so lost time is not caught up.
  impl_->now = std::max(impl_->now, impl_->lastFrame + std::max(0.0, frameSeconds));
  impl_->lastFrame = impl_->now;
}

void HeadlessPlatform::Delay(double seconds) { Advance(seconds); }

void HeadlessPlatform::Advance(double seconds) {
  if (seconds > 0) impl_->now += seconds;
}

PixelSize HeadlessPlatform::ScreenSize() const {
  // Without a renderer the configured size answers; with one its output size does, since Resize
  // leaves the configured size alone.
  if (!impl_->renderer) return {impl_->config.width, impl_->config.height};
  return impl_->renderer->OutputSize();
}

bool HeadlessPlatform::Resize(int width, int height, float dpi) {
  if (!impl_->renderer || !impl_->renderer->SetOffscreenSize({width, height})) return false;
  // Set after the size was accepted, so a refused resize leaves the density untouched.
  if (dpi > 0) impl_->config.dpi = dpi;
  return true;
}

float HeadlessPlatform::Dpi() const { return impl_->config.dpi > 0 ? impl_->config.dpi : 160.0f; }

bool HeadlessPlatform::HasMouse() const { return impl_->config.hasMouse; }

void HeadlessPlatform::SetTitle(const std::string& title) { impl_->config.title = title; }

bool HeadlessPlatform::OpenUrl(const std::string& url) {
  LogInfo("headless: would open {}", url);
  return true;
}

const std::string& HeadlessPlatform::title() const { return impl_->config.title; }

void HeadlessPlatform::Inject(const InputEvent& event) { impl_->queue.push_back(event); }

void HeadlessPlatform::Shutdown() {
  // The renderer draws into the surface, so it goes before the surface is freed.
  impl_->renderer.reset();
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
  impl_->surface = nullptr;
  impl_->queue.clear();
}

}  // namespace eng
