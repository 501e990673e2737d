// The backend without a window: SDL's software renderer on an RGBA surface
// of the configured size. Input comes only from Inject and time only from
// Advance/SleepUntilNextFrame/Delay, so a run is the same every time. It
// needs no SDL video subsystem at all.
#pragma once

#include <memory>

#include "engine/platform/platform.h"

namespace eng {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  bool Init(const PlatformConfig& config) override;
  Renderer& renderer() override;
  void PollEvents(std::vector<InputEvent>& out) override;
  double RealTimeSeconds() const override;
  // Moves the clock to `frameSeconds` after the previous frame, if behind.
  void SleepUntilNextFrame(double frameSeconds) override;
  void Delay(double seconds) override;
  PixelSize ScreenSize() const override;
  float Dpi() const override;
  bool HasMouse() const override;
  void SetTitle(const std::string& title) override;
  bool OpenUrl(const std::string& url) override;
  void Shutdown() override;

  // Queues an event for the next PollEvents.
  void Inject(const InputEvent& event);
  // The screen becomes `width` x `height` pixels at `dpi` (not positive:
  // the density stays); false (one warning line) when it cannot.
  bool Resize(int width, int height, float dpi);
  // Moves the clock forward (negative values are ignored).
  void Advance(double seconds);
  const std::string& title() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
