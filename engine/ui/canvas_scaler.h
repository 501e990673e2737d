// Canvas scalers: how many screen pixels one layout unit of a root canvas
// covers, so one layout works on every screen.
//
//   constantPixelSize     the scale is `scaleFactor` whatever the screen;
//   scaleWithScreenSize   layouts are made for `referenceResolution`; the
//                         scale follows the screen's width (match 0), its
//                         height (match 1) or a blend between them, taken in
//                         log space so that doubling one side and halving
//                         the other cancels out at match 0.5:
//                           2 ^ lerp(log2(w / refW), log2(h / refH), match);
//                         or, by `screenMatchMode`, the smaller of the two
//                         ratios (expand: the whole reference layout fits
//                         on the screen, nothing is cut off) or the larger
//                         (shrink: the layout covers the screen);
//   constantPhysicalSize  a layout unit is 1 / referenceDpi inch on the
//                         device (Screen::dpi(), or fallbackDpi when the
//                         platform does not know).
//
// It sets the Canvas on the same object at set-up, when enabled, and when
// its result changes (the screen was resized or a field was changed), which
// it checks every Update. It does not fight others who set the canvas's
// scale factor in between (the picture canvas's zoom): it only writes when
// its own result changes.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
  HA_COMPONENT(CanvasScaler)
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{1280, 720};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 = width, 1 = height; for MatchWidthOrHeight only
  float referenceDpi = 160;      // layout units per inch for constantPhysicalSize
  float fallbackDpi = 160;       // used when the screen's DPI is unknown (0)

  static void DeclareFields(FieldList<CanvasScaler>& f);

  // The scale factor the settings give for a screen of w x h pixels at
  // `dpi`; always positive.
  float ScaleFor(float width, float height, float dpi) const;
  // The scale for the current screen.
  float CurrentScale() const;
  // Writes the current scale to the canvas now.
  void Apply();

 protected:
  void Awake() override { Apply(); }
  void OnEnable() override { Apply(); }
  void Update() override;

 private:
  float applied_ = 0;  // what was last written to the canvas (0 = nothing yet)
  bool warned_ = false;
};

}  // namespace eng
