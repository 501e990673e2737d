// The SDL window backend. The window may show the game scaled (profile
// larger than the desktop, or the user resized it); the game keeps drawing
// at the profile's size and receives input in profile pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/platform.h"

namespace eng {

class SdlPlatform final : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  bool Init(const PlatformConfig& config) override;
  Renderer& renderer() override;
  void PollEvents(std::vector<InputEvent>& out) override;
  double RealTimeSeconds() const override;
  void SleepUntilNextFrame(double frameSeconds) override;
  void Delay(double seconds) override;
  PixelSize ScreenSize() const override;
  float Dpi() const override;
  bool HasMouse() const override;
  void SetTitle(const std::string& title) override;
  bool OpenUrl(const std::string& url) override;
  void Shutdown() override;

  // The window's size in window coordinates (what mouse events use).
  PixelSize WindowSize() const;
  // SDL's id of the window (for tests that push events).
  uint32_t WindowId() const;
  // Name of the SDL render driver in use ("software", "opengl", ...).
  std::string RenderDriverName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
