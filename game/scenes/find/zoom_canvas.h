// Zoom and pan of a scene's picture.
//
// The picture lies on the canvas "LevelCanvas": the scale factor of its
// canvas scaler is the zoom, the first scroll view under it pans. ZoomCanvas
// on that canvas zooms with the wheel and with a two-finger pinch on every
// profile (on touch profiles the mouse plays the first finger and Ctrl-drag
// the second), and with the keys Z (out) and X (in), always between
// minScale and MaxScale(). Panning is off while two fingers are down and
// comes back once every finger is lifted. When the screen changes size the
// picture is centred and zooms back out within 0.1 s.
//
// The limits are the picture's: where a background fit (LevelController)
// has scaled the picture to cover the screen, a zoom of 1 shows all of it
// that fits and the largest zoom shows it as large as an unfitted picture
// at GUIParameters::MaxZoom: one painted pixel spans MaxZoom screen pixels.
//
// A zoom keeps the spot of the picture under its focus where it is: the
// pointer for the wheel, the point between the fingers for a pinch, the
// centre of the scroll view for the keys and for zooms set in code. Then it
// keeps the picture covering the view (or, where it is smaller than the
// view, inside it): the canvas scale alone would zoom about the content's
// anchor, and the scroll view leaves content that no longer exceeds the
// view where it happens to be.
//
// A wheel or a pinch reaches the picture only where a tap would: over
// anything drawn above it that takes taps (an ad, a dialog, the button
// panel) it zooms nothing, so what blocks a tap blocks the zoom too.
//
// The wheel is the zoom's alone: the scroll views under the canvas no
// longer scroll with it, on a touch profile either. Where the canvas holds
// several pictures side by side, a zoom about a focus keeps the spot steady
// in the picture under the focus (the others are kept alike by the scene).
//
// It also keeps the application controller's record of the pointer:
// summaryTouchMoving (pixels a touch travelled) on touch profiles,
// mouseDownPosition with a mouse. Nothing decides a tap from them: the
// scene's TapJudge tells taps from drags by the event system's measure.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/level_controller.h"

namespace game {

class ZoomCanvas : public eng::Component, public PictureZoomApi {
  HA_COMPONENT(ZoomCanvas)
 public:
  // Panning of the scroll view is on.
  bool ScrollIsEnabled = true;
  // The canvas's scaler (the one on the canvas unless the scene names
  // another), found when first needed; its scale factor is the zoom. A
  // scaler in another mode than constantPixelSize is switched to it (one
  // warning): no other mode follows the scale factor.
  eng::Ref<eng::CanvasScaler> canScal;
  // The screen size last seen, in pixels.
  float deviceWidth = 0, deviceHeight = 0;
  // The smallest zoom: GUIParameters::MinZoom in scenes that ask for it
  // (ZoomFloorSceneApi), else 1.
  float minScale = 1;

  static void DeclareFields(eng::FieldList<ZoomCanvas>& f);

  // The zoom now: the scaler's scale factor; 1 without a scaler (one warning).
  float CurrentScale();
  // Sets the zoom directly, without the limits (the initial zoom on phones).
  // Set before the scene starts, it is kept instead of minScale.
  void SetScaleFactor(float scale) override;
  // Keeps `value` and turns both panning directions of the first scroll
  // view under the canvas on or off.
  void SetScrollEnabled(bool value);
  // Zooms back to minScale over `zoomingTime` seconds of game time, a step
  // at the end of each frame.
  eng::Routine ZoomToOrigine(float zoomingTime);

  // The first scroll view on the canvas or under it; nullptr when none.
  eng::ScrollRect* ScrollView() const;
  // The scroll view whose view holds the screen point (a canvas may hold
  // several pictures side by side); else the first one.
  eng::ScrollRect* ScrollViewAt(eng::Vec2 screen) const;
  // The largest zoom: GUIParameters::MaxZoom over the scale of the
  // picture's fit (1 without one), never below minScale.
  float MaxScale();

 protected:
  void Start() override;
  void Update() override;

 private:
  void CheckScreenChange();
  void HandleKeys();
  void MeasureDrag();
  void HandleZoomInput();
  // Whether the top element under `screenPoint` is on this canvas (or
  // nothing is there): what a tap there would reach.
  bool ReachesPicture(eng::Vec2 screenPoint) const;
  // Sets the zoom and keeps the spot under `focus` (screen pixels) in
  // place; without one, the spot under the view's centre (see the banner).
  void ApplyScale(float scale, std::optional<eng::Vec2> focus = std::nullopt);
  eng::CanvasScaler* Scaler();
  // The picture's scale from its authored size, from its fit; 1 without one.
  float PictureScale();

  eng::Ref<LevelController> fit_;  // the picture's fit, found when first needed
  eng::RoutineHandle zoomBack_;
  bool warnedNoScaler_ = false;
  bool started_ = false;
  bool scaleSetBeforeStart_ = false;
};

}  // namespace game
