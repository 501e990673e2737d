/*
 * Turns the screen's size and DPI into a scale factor and hands it to the Canvas on the same
 * object. ScaleFor does the arithmetic from its arguments and the fields alone, CurrentScale feeds
 * it the live screen, and Apply writes the result and remembers it for Update to compare.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

namespace eng {

void CanvasScaler::DeclareFields(FieldList<CanvasScaler>& f) {
  f.AddEnum("uiScaleMode", &CanvasScaler::uiScaleMode,
            {{"constantPixelSize", ScaleMode::ConstantPixelSize},
             {"scaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
             {"constantPhysicalSize", ScaleMode::ConstantPhysicalSize}})
      .AddEnum("screenMatchMode", &CanvasScaler::screenMatchMode,
               {{"matchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                {"expand", ScreenMatchMode::Expand},
                {"shrink", ScreenMatchMode::Shrink}})
      .Add("scaleFactor", &CanvasScaler::scaleFactor)
      .Add("referenceResolution", &CanvasScaler::referenceResolution)
      .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Add("match", &CanvasScaler::matchWidthOrHeight)  // the short name scene files use
      .Add("referenceDpi", &CanvasScaler::referenceDpi)
      .Add("fallbackDpi", &CanvasScaler::fallbackDpi);
}

float CanvasScaler::ScaleFor(float width, float height, float dpi) const {
  float scale = 1;
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      scale = scaleFactor;
      break;
    case ScaleMode::ScaleWithScreenSize:
      // A zero or negative size has no usable logarithm, so the scale stays 1.
      if (referenceResolution.x > 0 && referenceResolution.y > 0 && width > 0 && height > 0) {
        const float byWidth = std::log2(width / referenceResolution.x);
        const float byHeight = std::log2(height / referenceResolution.y);
        switch (screenMatchMode) {
          case ScreenMatchMode::MatchWidthOrHeight:
            // For 2560x720 against 1280x720 the logs are 1 and 0: match 0.5 gives 2^0.5, about
            // 1.41, while expand gives 1 and shrink 2.
            scale = std::exp2(Lerp(byWidth, byHeight, Clamp01(matchWidthOrHeight)));
            break;
          case ScreenMatchMode::Expand:
            scale = std::exp2(std::min(byWidth, byHeight));
            break;
          case ScreenMatchMode::Shrink:
            scale = std::exp2(std::max(byWidth, byHeight));
            break;
        }
      }
      break;
    case ScaleMode::ConstantPhysicalSize: {
      const float d = dpi > 0 ? dpi : fallbackDpi;
      if (d > 0 && referenceDpi > 0) scale = d / referenceDpi;
      break;
    }
  }
  // Also catches a zero or negative scaleFactor. A NaN let through would never equal applied_,
  // making Update write every frame.
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

float CanvasScaler::CurrentScale() const {
  return ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()),
                  Screen::dpi());
}

void CanvasScaler::Apply() {
  Canvas* canvas = gameObject()->GetComponent<Canvas>();
  // applied_ is left alone here; while it is still 0, which no scale equals, Update retries each
  // frame and picks up a canvas that becomes valid later.
  if (!canvas || !canvas->isRootCanvas()) {
    if (!warned_)
      LogWarning("canvas scaler on '{}': needs a root Canvas on the same object; scaling nothing",
                 gameObject()->Path());
    warned_ = true;
    return;
  }
  // Remembers the scaler's own result, as the canvas may raise a tiny factor to its minimum.
  applied_ = CurrentScale();
  canvas->SetScaleFactor(applied_);
}

void CanvasScaler::Update() {
  if (CurrentScale() != applied_) Apply();
}

}  // namespace eng
