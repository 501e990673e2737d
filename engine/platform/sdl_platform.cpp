#include "engine/platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/log.h"
#include "engine/gfx/letterbox.h"
#include "engine/gfx/sdl_renderer.h"

namespace eng {
namespace {

// Init and Shutdown must use the same mask, because SDL counts the users of each subsystem.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

Key KeyFromSdl(SDL_Keycode k) {
  // Letters, digits and F1 to F12 are consecutive both in SDL and in Key, so an offset is enough:
  // SDLK_c is SDLK_a + 2 and gives A + 2 = C. Reordering those runs in Key would break this.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    default: return Key::Unknown;
  }
}

// Returns false for buttons beyond the three named ones and leaves `out` unset, so the caller must
// not read it then.
bool ButtonFromSdl(Uint8 b, MouseButton& out) {
  switch (b) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    default: return false;
  }
}

}  // namespace

// Whether the player is with the game: the window holds the keyboard focus
// and is not minimised or hidden. Desktops report the two apart and in any
// order (a minimised window may or may not lose the focus first), so the
// game hears one change when the two together change, never a repeat. The
// window is shown, hidden and shown again while it is set up: nothing
// counts until the desktop first gives it the focus.
struct FocusState {
  std::optional<bool> inputFocus;  // unknown until the desktop says
  bool minimised = false;
  std::optional<bool> told;        // what the game heard last

  // Takes one window event; the focus the game is to hear now, if it changed.
  std::optional<bool> Take(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: inputFocus = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: inputFocus = false; break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: minimised = false; break;
      default: return std::nullopt;
    }
    if (!inputFocus) return std::nullopt;
    const bool with = !minimised && inputFocus.value_or(false);
    if (told == with) return std::nullopt;
    told = with;
    return with;
  }
  // The application itself went to the background or came back (phones).
  std::optional<bool> TakeApplication(bool front) {
    inputFocus = front;
    minimised = false;
    if (told == front) return std::nullopt;
    told = front;
    return front;
  }
};

struct SdlPlatform::Impl {
  PlatformConfig config;
  bool sdlUp = false;
  FocusState focus;
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  // Performance counter value that RealTimeSeconds counts from.
  Uint64 start = 0;
  // When the previous frame was due or, if it was late, when it really came; in RealTimeSeconds
  // time.
  double lastFrame = 0;
  float dpi = 96;

  // Software drawing goes to a profile-sized surface of our own, copied into
  // the window surface on Present. (A software window renderer with a
  // target texture would also work, but SDL then rewrites touch positions
  // against the target's size.)
  SDL_Surface* frame = nullptr;

  // Draws into `frame` instead of the window. On failure it may leave `frame` allocated; Init then
  // calls Shutdown, which frees it.
  bool StartSoftware() {
    frame = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32,
                                           SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!r) {
      LogError("sdl platform: no software renderer: {}", SDL_GetError());
      return false;
    }
    // Surfaces with an alpha channel blend by default. Without this, translucent pixels in the
    // frame would be mixed with the black fill in ShowFrame instead of being copied.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    renderer = std::make_unique<SdlRenderer>(r, frame);
    // The hook keeps a pointer to this Impl, which lives on the heap and owns the renderer, so the
    // pointer stays valid while the renderer is in place.
    renderer->SetPresentHook([this] { ShowFrame(); });
    return true;
  }

  void ShowFrame() {
    SDL_Surface* shown = SDL_GetWindowSurface(window);  // re-fetched: resizes replace it
    if (!shown) return;
    Letterbox box = Letterbox::Fit({frame->w, frame->h}, {shown->w, shown->h});
    // Clears the whole window surface so that the bars beside or above the picture are black and
    // hold no remains of earlier frames.
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    SDL_Rect dst{box.x, box.y, box.width, box.height};
    // At equal size a plain blit does the job without the cost of scaling.
    if (box.width == frame->w && box.height == frame->h)
      SDL_BlitSurface(frame, nullptr, shown, &dst);
    else
      SDL_BlitScaled(frame, nullptr, shown, &dst);
    SDL_UpdateWindowSurface(window);
  }

  // A desktop window draws at its own size once resized, so the game lays
  // itself out for it. The software fallback keeps drawing into its frame
  // of the first size, shown scaled: its renderer cannot change surfaces.
  // `size` is the window's new size, which the renderer's output reaches
  // only later.
  void FollowWindow(PixelSize size) {
    if (!config.followWindow || !renderer || frame) return;
    const PixelSize drawable = size;
    if (drawable.width <= 0 || drawable.height <= 0) return;
    if (drawable.width == config.width && drawable.height == config.height) return;
    if (!renderer->SetOffscreenSize(drawable)) return;
    config.width = drawable.width;
    config.height = drawable.height;
  }

  // Places the profile's picture in the current window, measured in the units SDL uses for mouse
  // positions.
  Letterbox Fit() const {
    PixelSize w;
    if (window) SDL_GetWindowSize(window, &w.width, &w.height);
    return Letterbox::Fit({config.width, config.height}, w);
  }
};

SdlPlatform::SdlPlatform() : impl_(new Impl) {}
SdlPlatform::~SdlPlatform() { Shutdown(); }

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

bool SdlPlatform::Init(const PlatformConfig& config) {
  // Makes a repeated Init start clean, without leaking the earlier window or renderer.
  Shutdown();
  Impl& m = *impl_;
  m.config = config;
  // Checked before SDL starts, and also because the scale below divides by both sizes.
  if (config.width <= 0 || config.height <= 0) {
    LogError("sdl platform: bad output size {}x{}", config.width, config.height);
    return false;
  }
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    LogError("sdl platform: SDL video did not start: {}", SDL_GetError());
    return false;
  }
  m.sdlUp = true;

  // Fit the profile on the desktop, leaving room for window decorations.
  float scale = config.windowScale;
  // Takes the tightest of three limits. A 2400x1080 profile on a usable area of 1920x1040 gets
  // min(1, 1824/2400, 936/1080) = 0.76, so the window is 1824x821. If the bounds can't be read,
  // the scale stays 1.
  if (scale <= 0) {
    scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
      scale = std::min({1.0f, usable.w * 0.95f / config.width, usable.h * 0.9f / config.height});
  }
  const int ww = std::max(1, static_cast<int>(std::lround(config.width * scale)));
  const int wh = std::max(1, static_cast<int>(std::lround(config.height * scale)));
  m.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ww, wh, SDL_WINDOW_RESIZABLE);
  if (!m.window) {
    LogError("sdl platform: no {}x{} window: {}", ww, wh, SDL_GetError());
    Shutdown();
    return false;
  }

  const char* driver = SDL_GetCurrentVideoDriver();
  // These drivers show nothing on a screen, so the accelerated renderer is not even tried and the
  // software path is taken.
  const bool dummy =
      driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  SDL_Renderer* r = nullptr;
  if (!dummy) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    r = SDL_CreateRenderer(m.window, -1, flags);
    // Not an error: `r` stays null and the software path below takes over.
    if (!r) LogInfo("sdl platform: no accelerated renderer ({}); using software", SDL_GetError());
  }
  if (r) {
    // Always draw offscreen at the profile's size: resizing the window later
    // then only changes how the frame is shown.
    m.renderer = std::make_unique<SdlRenderer>(r, PixelSize{config.width, config.height});
  } else if (!m.StartSoftware()) {
    Shutdown();
    return false;
  }

  m.dpi = config.dpi;
  // A profile without a DPI asks the first display, and 96 stands in when the display doesn't
  // tell.
  if (m.dpi <= 0) {
    float ddpi = 0;
    m.dpi = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96.0f;
  }
  // Taken last, so the time spent opening the window doesn't count towards the first frame.
  m.start = SDL_GetPerformanceCounter();
  m.lastFrame = 0;
  return true;
}

Renderer& SdlPlatform::renderer() {
  assert(impl_->renderer && "renderer() before a successful Init");
  return *impl_->renderer;
}

void SdlPlatform::PollEvents(std::vector<InputEvent>& out) {
  if (!impl_->sdlUp) return;
  const Letterbox box = impl_->Fit();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back(InputEvent::Simple(InputEventType::Quit));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          impl_->FollowWindow({e.window.data1, e.window.data2});
          out.push_back(InputEvent::Resized(e.window.data1, e.window.data2));
        } else if (std::optional<bool> with = impl_->focus.Take(e.window.event)) {
          out.push_back(InputEvent::Simple(*with ? InputEventType::FocusGained : InputEventType::FocusLost));
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        if (std::optional<bool> with = impl_->focus.TakeApplication(e.type == SDL_APP_DIDENTERFOREGROUND))
          out.push_back(InputEvent::Simple(*with ? InputEventType::FocusGained : InputEventType::FocusLost));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k = KeyFromSdl(e.key.keysym.sym);
        if (k == Key::Unknown && e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) k = Key::Back;
        out.push_back(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k, e.key.repeat != 0)
                                            : InputEvent::KeyUp(k));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseButton b;
        // Touches also arrive as fingers; skip SDL's mouse copies of them.
        if (e.button.which == SDL_TOUCH_MOUSEID || !ButtonFromSdl(e.button.button, b)) break;
        Vec2 p = box.WindowPixelToGame(e.button.x, e.button.y);
        out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(p, b)
                                                    : InputEvent::MouseUp(p, b));
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back(InputEvent::MouseMove(
            box.WindowPixelToGame(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        out.push_back(InputEvent::Wheel(
            box.WindowPixelToGame(mx, my),
            sign * e.wheel.preciseY, sign * e.wheel.preciseX));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are 0..1 across the window.
        PixelSize w = WindowSize();
        float wx = std::clamp(e.tfinger.x, 0.0f, 1.0f) * w.width;
        float wy = std::clamp(e.tfinger.y, 0.0f, 1.0f) * w.height;
        Vec2 p = box.WindowToGame(std::min(wx, w.width - 0.01f), std::min(wy, w.height - 0.01f));
        int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
        out.push_back(e.type == SDL_FINGERDOWN   ? InputEvent::TouchDown(id, p)
                      : e.type == SDL_FINGERUP ? InputEvent::TouchUp(id, p)
                                               : InputEvent::TouchMove(id, p));
        break;
      }
      default:
        break;
    }
  }
}

double SdlPlatform::RealTimeSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - impl_->start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::SleepUntilNextFrame(double frameSeconds) {
  const double target = impl_->lastFrame + frameSeconds;
  const double now = RealTimeSeconds();
  if (now < target) {
    Delay(target - now);
    // Stores the planned time rather than the time of waking, so the small errors of each sleep
    // don't add up over many frames.
    impl_->lastFrame = target;
  } else {
    impl_->lastFrame = now;  // late: pace from now on rather than rush to catch up
  }
}

void SdlPlatform::Delay(double seconds) {
  // SDL_Delay takes whole milliseconds and the cast drops the fraction, so 0.0167 seconds sleeps
  // for 16 ms.
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

PixelSize SdlPlatform::ScreenSize() const { return {impl_->config.width, impl_->config.height}; }

float SdlPlatform::Dpi() const { return impl_->dpi; }

bool SdlPlatform::HasMouse() const { return impl_->config.hasMouse; }

bool SdlPlatform::OpenUrl(const std::string& url) {
  // SDL hands the link to the desktop's opener directly, without a shell.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  LogWarning("cannot open '{}': {}", url, SDL_GetError());
  return false;
}

void SdlPlatform::SetTitle(const std::string& title) {
  // The title is kept even without a window; in that case there is nothing on screen to update.
  impl_->config.title = title;
  if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

PixelSize SdlPlatform::WindowSize() const {
  PixelSize s;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &s.width, &s.height);
  return s;
}

// Returns 0 without a window, a value SDL doesn't give to real windows.
uint32_t SdlPlatform::WindowId() const {
  return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

std::string SdlPlatform::RenderDriverName() const {
  return impl_->renderer ? impl_->renderer->DriverName() : std::string();
}

// Releases things in the reverse order of their creation: the renderer draws into the frame or the
// window, so it goes first, and SDL itself goes last. Each handle is cleared afterwards, which
// makes a second call do nothing and lets Init use this after a partial start.
void SdlPlatform::Shutdown() {
  Impl& m = *impl_;
  m.renderer.reset();
  if (m.frame) SDL_FreeSurface(m.frame);
  m.frame = nullptr;
  if (m.window) SDL_DestroyWindow(m.window);
  m.window = nullptr;
  if (m.sdlUp) SDL_QuitSubSystem(kSubsystems);
  m.sdlUp = false;
}

}  // namespace eng
