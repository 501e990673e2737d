// The tap catcher: a tap that hit no item lands on the picture's
// background, and the catcher may still pick the item the player meant.
//
// It looks for the nearest item the scene waits for; when that item lies
// within about 3 mm of the tap and its picture is opaque near the point of
// its rectangle closest to the tap (its AlphaTapMask decides), the catcher
// clicks the item's button as if the item itself had been tapped, and
// tells the scene's tap judge that this tap was a catch. Other taps stay
// misses for the judge to report.
//
// Find and find-pair controllers add the catcher, with a button bound to
// OnBackgroundTap, to the parent of "Items"; the catcher's rectangle and
// that parent's must coincide, as the tap (in the catcher's space) is
// compared with rectangles in the items' parent's space. The difference
// scene puts one on each of its pictures, tagged "LeftBackground" and
// "RightBackground". The catcher acts only in scenes with a
// "GameController" object.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/items_helper.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace game {

class BackCatcher : public eng::Component {
  HA_COMPONENT(BackCatcher)
 public:
  // "OnBackgroundTap", for the catcher's button.
  static void DeclareOperations(eng::OperationList<BackCatcher>& op);

  // The camera that draws the catcher's canvas; nullptr for an overlay
  // canvas. Chosen by the object's tag when the catcher is created.
  eng::Ref<eng::Camera> activeCamera;

  // The catcher's button was clicked: the pointer's position is the tap.
  void OnBackgroundTap();
  // Picks the nearest waited item to `tapLocalPosition` (local units from
  // the catcher's lower-left corner) if it lies nearer than
  // `criticalDistance` (the same units) and is opaque near the tap.
  void ProcessForFindScene(eng::Vec2 tapLocalPosition, float criticalDistance);
  // The alpha test of `target` at the point of its rectangle nearest to
  // `point`; false without an AlphaTapMask.
  bool CheckPointForAlphaTapMask(eng::GameObject* target, eng::Vec2 point);

  // The screen density the catcher works with: 240 for an unknown (0)
  // density, else `dpi` clamped to 40..640.
  static float ClampDpi(float dpi);
  // 3 mm in local units, given the local length of 100 screen pixels.
  static float CriticalDistance(float localPer100Pixels, float dpi);
  // The item's rectangle in its parent's space, measured from the parent's
  // lower-left corner.
  static eng::Rect RectInParent(const eng::GameObject& item);
  // How far `tap` lies from `r`: gap x^2 + gap y^2, its square root when
  // above 1; 0 inside (edges included).
  static float Measure(const eng::Rect& r, eng::Vec2 tap);

 protected:
  void Awake() override;

 private:
  // The candidates the scene waits for, in the scene's order.
  ItemList Candidates() const;
  // `screen` in the catcher's rectangle, from its lower-left corner.
  eng::Vec2 ToLocal(eng::Vec2 screen) const;
  void FindCamera();
  // Whether the scene holds an active "GameController".
  bool InFindScene() const;

  mutable eng::Ref<eng::GameObject> gameController_;  // the last one found
};

}  // namespace game
