// The fit of a puzzle board to the screen: the board is laid out at its
// design size (one unit a pixel of the picture it was cut from) and must
// fill its parent's height, or its width where the screen is narrower,
// keeping its shape, so that square tiles stay square and turn into their
// own place on every screen.
//
// It scales the board uniformly about its centre, in the frame it is
// created and again whenever the parent's rectangle changes size. The
// tiles inside keep their design positions, so the board's taps and
// turns are measured in design units whatever the screen.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace game {

class PuzzleResiser : public eng::Component {
  HA_COMPONENT(PuzzleResiser)
 public:
  // The board's design size, read when the component is created (layout units).
  eng::Vec2 designSize{0, 0};

  // Fits the board into its parent's rectangle now.
  void ResetSize();
  // The factor of the last fit (1 before any).
  float Scale() const { return scale_; }

  // "boardScale" for the dump.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  eng::Vec2 parentSize_{-1, -1};  // the parent's size at the last fit
  float scale_ = 1;
};

}  // namespace game
