// Keeps the two pictures of a difference scene scrolled and zoomed alike,
// so that the same spot of the painting stands at the same place of both.
//
// Both pictures lie on one canvas, whose scale factor is the zoom, so they
// are always zoomed alike; what can part them is the scroll. One picture
// leads and the other takes its normalised position: the one being dragged
// (MouseOverControl on it says so); else the left one while a hint scrolls
// it (the controller's `moving`); else the one under the wheel or the
// pinch, which the zoom canvas keeps steady about its focus; else the one
// that led last, so a flick's glide after the finger lifted is followed
// too. ScrollToFinger follows each scroll change of the leader at once and
// checks again after every frame's scrolling.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/core/signal.h"
#include "engine/ui/scroll_rect.h"

namespace game {

// On each picture's scroll view: whether the player drags it now.
class MouseOverControl : public eng::Component {
  HA_COMPONENT(MouseOverControl)
 public:
  // The scroll view on the same object is being dragged.
  bool dragging() const;
};

class ScrollToFinger : public eng::Component {
  HA_COMPONENT(ScrollToFinger)
 public:
  // Scene fields "levelLeft", "levelRight": the two pictures' scroll views.
  static void DeclareFields(eng::FieldList<ScrollToFinger>& f);
  // "ScrollFingerLeft", "ScrollFingerRight".
  static void DeclareOperations(eng::OperationList<ScrollToFinger>& op);

  eng::Ref<eng::ScrollRect> levelLeft, levelRight;

  // A scroll change of the left or the right picture: the other follows
  // when this one leads.
  void ScrollFingerLeft();
  void ScrollFingerRight();

  // Which picture leads now (see the banner); true for the right one.
  bool RightLeads();

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Follow(eng::ScrollRect* from, eng::ScrollRect* to);
  // The point the zoom is about this frame, screen pixels: the wheel's
  // pointer or the fingers' midpoint; false when nothing zooms.
  static bool ZoomFocus(eng::Vec2& focus);

  bool rightLed_ = false;
  bool following_ = false;  // setting the follower's position: its change is no lead
  eng::Connection left_, right_;
};

}  // namespace game
