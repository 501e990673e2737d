// The fit of a scene's picture to the screen.
//
// A location's background is painted at one size (2560 x 1440) and must
// cover the whole screen at the smallest zoom, whatever the screen's shape:
// at a zoom of 1 a phone would otherwise show a quarter of it with nothing
// telling that it goes on. LevelController on the picture's rectangle
// scales it by the larger of screen width / its width and screen height /
// its height, so the picture covers the screen, keeps its aspect and
// overflows in one direction only. It fits when it is created and again in
// every frame that finds the screen of another size (the platform reports
// no full-screen state of its own: a switch shows as a new size).
//
// What lies on the picture (items, decoys, shapes in front) stays on its
// spot of it: every rectangle below takes the same factor on its offsets
// (anchored position and size difference), which scales the whole tree
// about the picture's pivot. Sizes stay the rectangles' own, never a
// transform scale, so the tap masks and the tap catcher measure what is
// drawn. Font sizes and effect distances below do not follow; the
// pictures carry none.
#pragma once

#include "engine/core/component.h"

namespace game {

class LevelController : public eng::Component {
  HA_COMPONENT(LevelController)
 public:
  // The factor of the last fit: the larger of the two ratios below.
  float kZoom = 1;
  // The product of every fit so far: the picture's scale from its authored
  // size (0.5 for a 2560 x 1440 picture on a 1280 x 720 screen).
  float cummulativeZoom = 1;

  // Screen width / picture width and screen height / picture height at the
  // last fit (the picture's size before it).
  float zoomWidth() const { return zoomWidth_; }
  float zoomHeight() const { return zoomHeight_; }

  // "fit" (kZoom) and "pictureScale" (cummulativeZoom) for the dump.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Fit();

  float deviceWidth_ = 0, deviceHeight_ = 0;  // the screen at the last fit, pixels
  float zoomWidth_ = 1, zoomHeight_ = 1;
};

}  // namespace game
