// The event system: turns this frame's input into pointer events on the
// interface elements under each pointer.
//
// Each frame, before any component updates, the current event system
// raycasts under every pointer (front to back) and sends enter and exit,
// down, up, click, drag and scroll events (see event_handlers.h):
//  - a click needs down and up over the same click handler with no drag in
//    between; once the pointer has moved more than pixelDragThreshold from
//    where it went down the press is a drag and will not click, and the
//    object handling drags gets begin-drag, drag and end-drag;
//  - if another object takes the drag, the pressed object gets its up
//    when the drag begins;
//  - each finger is its own pointer; the mouse is pointers -1, -2, -3
//    (left, right, middle); enter and exit follow the left one and the
//    fingers; the wheel scrolls what is under the mouse.
// The primary pointer is the mouse on a profile with one, else finger 0
// (which the mouse plays on a touch profile).
//
// Besides the handlers, anyone may listen to every press and release of
// the sending event system through the class-wide notices Pressed() and
// Released(); a release is noticed after its up, click and end-drag went
// out, carrying pressReach and pressDragged, so the listener can tell a
// tap from a drag by the same measure that withheld the click.
//
// Hooking it up: the app calls EventSystem::Install(world) once; the world
// then runs the current event system in Phase::Early of every Tick, after
// the app has fed Input for the frame. A scene may carry its own
// EventSystem object (its fields set in the file); when no scene has one,
// Install's hook makes a persistent one on first use. A disabled event
// system sends nothing, which is how the game blocks input.
//
// Handlers may destroy objects, deactivate canvases, disable this system
// or load scenes while events are being sent: every object is held by a
// checked reference and re-checked before the next event.
#pragma once

#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/signal.h"
#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/ui/event_handlers.h"

namespace eng {

class World;

class EventSystem : public Component {
  HA_COMPONENT(EventSystem)
 public:
  static constexpr int kMouseLeftId = -1, kMouseRightId = -2, kMouseMiddleId = -3;

  // Pixels a pointer may wander from its press before the press is a drag.
  float pixelDragThreshold = 10;

  static void DeclareFields(FieldList<EventSystem>& f);

  // The event system that sends events: the one enabled last that is
  // still enabled; nullptr when there is none.
  static EventSystem* current();
  // Registers the per-frame work with `world` (Phase::Early). Call once.
  static void Install(World& world);
  // The current event system; makes a persistent one when no event system
  // exists at all (a disabled one counts: then this returns nullptr).
  static EventSystem* EnsureCurrent();

  // Sends this frame's events; the hook from Install calls it.
  void Process();

  // Every element under `screenPoint`, front first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  // Whether the primary pointer (or `pointerId`) was over an element when
  // events were last sent. A finger that lifted this frame still counts.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;
  // The elements under the primary pointer when events were last sent,
  // front first; valid until the next call.
  const std::vector<GameObject*>& ObjectsUnderPrimaryPointer() const;
  int primaryPointerId() const;
  // A pointer's state as of the last Process, or nullptr when not tracked.
  const PointerEventData* GetPointer(int pointerId) const;
  // Pointers held down now (mouse buttons and fingers).
  int PressedPointerCount() const;

  // Every press, after its down went out; the data is valid during the call.
  static Signal<const PointerEventData&>& Pressed();
  // Every release that was not cancelled, after its up, click and end-drag
  // went out; the data is valid during the call. Pointers that go away
  // (a cancelled touch, a disabled event system) are not released.
  static Signal<const PointerEventData&>& Released();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Pointer {
    PointerEventData data;
    bool pressed = false;
    bool seen = false;   // still reported by Input this frame
    bool placed = false;  // has a position, so deltas make sense
    std::vector<Ref<GameObject>> under;  // raycast of this frame, front first
  };

  bool Active() const;
  // Moves the pointer to `position` and takes `hits` (front first) as what is under it.
  void Place(Pointer& p, Vec2 position, const std::vector<RaycastResult>& hits);
  void ProcessMouse();
  void ProcessTouch(const Touch& touch);
  void ProcessScroll();
  void Press(Pointer& p);
  void Drag(Pointer& p);
  void Release(Pointer& p, bool canceled);
  void UpdateHover(PointerEventData& d, GameObject* target);
  void ExitAll(PointerEventData& d);
  // Ends presses and drags and leaves hovered objects, for pointers that
  // went away or when the system stops.
  void Cancel(Pointer& p);
  void CancelAll();
  // CancelAll now, or at the end of Process when events are being sent.
  void StopSending();

  std::map<int, Pointer> pointers_;
  bool processing_ = false;
  bool cancelPending_ = false;
  mutable std::vector<GameObject*> underPrimaryView_;

  static inline std::vector<Ref<EventSystem>> instances_;  // set up and not destroyed
  static inline std::vector<Ref<EventSystem>> enabled_;    // in order of enabling
};

}  // namespace eng
