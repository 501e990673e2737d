// The game's window on the world: a drawing surface, input events, a clock.
//
// Two backends share this contract: a real SDL window (desktop play, also
// under SDL_VIDEODRIVER=dummy) and a headless one (tests and scripted runs:
// no window, caller-fed input, caller-driven clock). The game always sees
// the device profile's pixel size; the SDL backend scales the shown window
// when the profile is larger than the desktop and maps input back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/input_event.h"

namespace eng {

struct PlatformConfig {
  std::string title = "Hidden Atlas";
  int width = 1280, height = 720;  // the device profile's output, pixels
  float dpi = 0;                   // the profile's DPI; 0 = ask the display (headless: 160)
  float windowScale = 0;           // window pixels per game pixel; 0 = fit the desktop, at most 1
  bool vsync = true;
  bool hasMouse = true;            // false for touch-only device profiles
  // The game's screen becomes the window's size when the window is resized
  // (a desktop window); otherwise the profile's screen is shown scaled.
  bool followWindow = false;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Opens the window or surface; false (one error line) when that fails.
  virtual bool Init(const PlatformConfig& config) = 0;
  // The renderer, valid from a successful Init until Shutdown.
  virtual Renderer& renderer() = 0;
  // Appends the events that arrived since the last call to `out`. The
  // focus comes once per change: lost when the player leaves the game (the
  // application goes to the background; on the desktop another window takes
  // the focus or the window is minimised), gained when they are back.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Monotonic seconds since Init (headless: the caller-driven clock).
  virtual double RealTimeSeconds() const = 0;
  // Waits until `frameSeconds` after the previous call returned (frame
  // pacing); returns at once when the frame is already late. Headless moves
  // its clock instead of sleeping.
  virtual void SleepUntilNextFrame(double frameSeconds) = 0;
  // Waits `seconds` (headless: moves its clock).
  virtual void Delay(double seconds) = 0;
  // The game's output size in pixels (the profile's, not the window's).
  virtual PixelSize ScreenSize() const = 0;
  virtual float Dpi() const = 0;
  // Whether a pointer that can hover exists (false for touch profiles).
  virtual bool HasMouse() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Opens an already checked link with the system's browser or store;
  // headless only logs it. True when it was handed over.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Closes everything; textures still held elsewhere become inert. Safe to
  // call twice; the destructor calls it too.
  virtual void Shutdown() = 0;
};

// A real window through SDL (see sdl_platform.h for backend details).
std::unique_ptr<Platform> CreateSdlPlatform();

}  // namespace eng
