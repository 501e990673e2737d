// Pointer events and the interfaces that receive them.
//
// A component takes an event by implementing its handler interface. The
// event system sends each event to the first object, from the one hit up
// through its parents, that carries an active, enabled component with that
// handler; every such component on that object gets it. Enter and exit go
// to each object under the pointer that the pointer enters or leaves.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic_raycaster.h"

namespace eng {

enum class PointerButton { Left, Right, Middle };

// One pointer's state, passed to every handler. The mouse buttons are
// pointers -1 (left), -2 (right) and -3 (middle); a finger's pointer id is
// its finger id. Positions are screen pixels (y up).
struct PointerEventData {
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vec2 position;
  Vec2 delta;          // movement since the last frame
  Vec2 pressPosition;  // where the press began
  Vec2 scrollDelta;    // wheel notches this frame (scroll events)
  int clickCount = 0;  // 2 for a second click on the same object within kDoubleClickSeconds
  double clickTime = 0;  // unscaled time of the last press
  Ref<GameObject> pointerEnter;     // deepest object under the pointer
  Ref<GameObject> pointerPress;     // the object that took the press (or would take its click)
  Ref<GameObject> rawPointerPress;  // the object hit by the press, handler or not
  Ref<GameObject> pointerClick;     // the object that takes clicks for this press
  Ref<GameObject> pointerDrag;      // the object that takes drags for this press
  Ref<GameObject> lastPress;        // pointerPress of the previous press
  std::vector<Ref<GameObject>> hovered;  // objects the pointer is inside, deepest first
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<const Camera> pressEventCamera;  // camera of the canvas pressed; empty for overlay
  Ref<const Camera> enterEventCamera;
  bool dragging = false;
  bool eligibleForClick = false;
  // How far the pointer got from pressPosition during its press (pixels),
  // and whether that went past the event system's pixelDragThreshold, which
  // makes the press a drag that never clicks (drag handler or not). Both
  // are cleared by the next press and kept through the release, so a
  // listener to the release can tell a drag from a tap.
  float pressReach = 0;
  bool pressDragged = false;
  bool used = false;  // a handler may mark the event taken; reset before each event

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

constexpr double kDoubleClickSeconds = 0.3;

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Down and up on the same object without a drag in between.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
// At the press, before any drag: the object that would be dragged may stop
// its own movement (a scrolling list caught by a finger).
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
// Every frame the pointer moves during a drag. The drag target is the
// object that handles this interface.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};

// Sending events by hand (the event system uses the same rules).
namespace PointerEvents {

// Whether `o` carries an active, enabled component handling H.
template <typename H>
bool CanHandle(const GameObject* o) {
  if (!o) return false;
  for (size_t i = 0; i < o->componentCount(); ++i) {
    Component* c = o->GetComponentAt(i);
    if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return true;
  }
  return false;
}

// The first object from `start` up through its parents that handles H.
template <typename H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent())
    if (CanHandle<H>(o)) return o;
  return nullptr;
}

// Sends to the H handlers on `target` alone; true when one took it. A
// handler may destroy or deactivate anything: the rest are asked again.
template <typename H>
bool Execute(GameObject* target, void (H::*fn)(PointerEventData&), PointerEventData& data) {
  if (!target) return false;
  std::vector<Ref<Component>> handlers;
  for (size_t i = 0; i < target->componentCount(); ++i)
    if (dynamic_cast<H*>(target->GetComponentAt(i))) handlers.emplace_back(target->GetComponentAt(i));
  bool taken = false;
  for (const auto& ref : handlers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    data.used = false;
    (dynamic_cast<H*>(c)->*fn)(data);
    taken = true;
  }
  return taken;
}

// Sends to the first object from `start` upwards that handles H; returns
// that object (nullptr when none did, or it was destroyed on the spot).
template <typename H>
GameObject* ExecuteHierarchy(GameObject* start, void (H::*fn)(PointerEventData&), PointerEventData& data) {
  Ref<GameObject> target = GetEventHandler<H>(start);
  if (!target) return nullptr;
  Execute(target.get(), fn, data);
  return target.get();
}

}  // namespace PointerEvents
}  // namespace eng
