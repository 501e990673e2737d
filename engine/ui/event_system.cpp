/*
 * Keeps one state per pointer id in pointers_ and advances it once per Process: place the pointer
 * on fresh raycast hits, then run the hover, press, drag and release steps that apply. Scrolling
 * follows, and pointers that were not seen are dropped last. Handlers can switch this system off
 * midway, so Active() is asked again between steps, and cancelling waits for the end of Process.
 * The static lists enabled_ and instances_ are shared by all event systems and settle which one
 * sends.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {
namespace {

using namespace PointerEvents;

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == o; });
}

void Prune(std::vector<Ref<EventSystem>>& list) { std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; }); }

}  // namespace

void EventSystem::DeclareFields(FieldList<EventSystem>& f) {
  f.Add("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

// ---------------------------------------------------------------- lifetime

EventSystem* EventSystem::current() {
  // References to destroyed systems go first, so back() is a live one.
  Prune(enabled_);
  return enabled_.empty() ? nullptr : enabled_.back().get();
}

void EventSystem::Install(World& world) {
  // The hook captures no system but looks up the current one every Tick, so it keeps working when
  // scenes bring or remove their own.
  world.AddSystem(Phase::Early, [] {
    if (EventSystem* es = EnsureCurrent()) es->Process();
  });
}

EventSystem* EventSystem::EnsureCurrent() {
  if (EventSystem* es = current()) return es;
  Prune(instances_);
  World* w = World::Current();
  if (!instances_.empty() || !w) return nullptr;
  GameObject* o = w->CreateObject("EventSystem");
  w->DontDestroyOnLoad(o);
  return o->AddComponent<EventSystem>();
}

void EventSystem::Awake() { instances_.emplace_back(this); }

void EventSystem::OnEnable() {
  // Read before the list changes; afterwards current() would be this system and the old sender
  // could not be told to stop.
  EventSystem* previous = current();
  // Erasing first moves a system that is already listed to the end instead of listing it twice.
  std::erase(enabled_, Ref<EventSystem>(this));
  enabled_.emplace_back(this);
  // The one that sent events so far lets go of its presses and hovers.
  if (previous && previous != this) previous->StopSending();
}

void EventSystem::OnDisable() {
  std::erase(enabled_, Ref<EventSystem>(this));
  StopSending();
}

void EventSystem::StopSending() {
  // Cancelling while events are being sent would pull the pointer states
  // from under the sender; it waits for the end of Process.
  if (processing_)
    cancelPending_ = true;
  else
    CancelAll();
}

void EventSystem::OnDestroy() {
  std::erase(instances_, Ref<EventSystem>(this));
  std::erase(enabled_, Ref<EventSystem>(this));
}

// Being enabled is not enough: a handler may have enabled another system, which then sends in
// place of this one.
bool EventSystem::Active() const { return isActiveAndEnabled() && current() == this; }

// ---------------------------------------------------------------- queries

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
  return GraphicRaycaster::RaycastAll(screenPoint);
}

int EventSystem::primaryPointerId() const { return Input::mousePresent() ? kMouseLeftId : 0; }

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

int EventSystem::PressedPointerCount() const {
  return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](const auto& e) { return e.second.pressed; }));
}

Signal<const PointerEventData&>& EventSystem::Pressed() {
  static Signal<const PointerEventData&> notice;
  return notice;
}

Signal<const PointerEventData&>& EventSystem::Released() {
  static Signal<const PointerEventData&> notice;
  return notice;
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(primaryPointerId()); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  // Objects destroyed since the raycast do not count, so a pointer whose hits are all gone is over
  // nothing.
  return std::any_of(it->second.under.begin(), it->second.under.end(),
                     [](const Ref<GameObject>& r) { return static_cast<bool>(r); });
}

const std::vector<GameObject*>& EventSystem::ObjectsUnderPrimaryPointer() const {
  underPrimaryView_.clear();
  auto it = pointers_.find(primaryPointerId());
  if (it != pointers_.end())
    for (const auto& r : it->second.under)
      if (GameObject* o = r.get()) underPrimaryView_.push_back(o);
  return underPrimaryView_;
}

// ---------------------------------------------------------------- frame

void EventSystem::Process() {
  if (!isActiveAndEnabled()) return;
  processing_ = true;
  // Pointers reported below set this again; the loop at the end removes those that did not.
  for (auto& [id, p] : pointers_) p.seen = false;
  if (Input::mousePresent()) ProcessMouse();
  for (int i = 0; i < Input::touchCount() && Active(); ++i) ProcessTouch(Input::GetTouch(i));
  if (Active()) ProcessScroll();
  // Pointers Input no longer reports (a profile change, a reset) end here.
  for (auto it = pointers_.begin(); it != pointers_.end() && Active();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // Cancel runs handlers, yet the iterator stays valid: while processing_ is true, StopSending
    // only sets a flag and does not empty pointers_.
    Cancel(it->second);
    it = pointers_.erase(it);
  }
  processing_ = false;
  // The flag outlives a quick disable and enable within one frame, so presses and hovers are still
  // dropped then. processing_ is already false, so a system disabled by a handler of CancelAll
  // cancels at once.
  if (cancelPending_) {
    cancelPending_ = false;
    CancelAll();
  }
}

void EventSystem::Place(Pointer& p, Vec2 position, const std::vector<RaycastResult>& hits) {
  PointerEventData& d = p.data;
  // Without an earlier position there is nothing to measure from, so the first delta is zero.
  d.delta = p.placed ? position - d.position : Vec2{};
  d.position = position;
  p.placed = true;
  p.under.clear();
  for (const auto& h : hits) p.under.push_back(h.gameObject);
  d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::ProcessMouse() {
  static constexpr int kButtons = 3;
  Vec2 pos = Input::mousePosition();
  // One raycast serves all three buttons, since they share the mouse position.
  std::vector<RaycastResult> hits = RaycastAll(pos);
  for (int b = 0; b < kButtons && Active(); ++b) {
    // Buttons 0, 1, 2 become ids -1, -2, -3; the cast below relies on PointerButton being declared
    // in the same order.
    int id = -1 - b;
    Pointer& p = pointers_[id];
    p.seen = true;
    p.data.pointerId = id;
    p.data.button = static_cast<PointerButton>(b);
    p.data.scrollDelta = {};
    Place(p, pos, hits);
    Ref<GameObject> hit = p.data.pointerCurrentRaycast.gameObject;
    // Entering comes first: a pointer that jumps onto an object and presses
    // in one frame enters it before pressing it.
    if (b == 0) UpdateHover(p.data, hit.get());
    // Press, drag and release run in this order so that a button going down and up within one
    // frame still makes a full click.
    if (Input::GetMouseButtonDown(b) && Active()) Press(p);
    if (Active()) Drag(p);
    if (Input::GetMouseButtonUp(b) && Active()) Release(p, false);
  }
}

void EventSystem::ProcessTouch(const Touch& touch) {
  Pointer& p = pointers_[touch.fingerId];
  p.seen = true;
  PointerEventData& d = p.data;
  d.pointerId = touch.fingerId;
  d.button = PointerButton::Left;
  // A finger id can come back while its old entry remains. Without this the first delta would be
  // the jump from the old lift to the new landing.
  if (touch.phase == TouchPhase::Began) p.placed = false;
  Place(p, touch.position, RaycastAll(touch.position));
  Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
  switch (touch.phase) {
    case TouchPhase::Began:
      UpdateHover(d, hit.get());
      if (Active()) Press(p);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // A finger whose press this system did not see, or has cancelled, stays ignored until its
      // next Began.
      if (!p.pressed) break;
      UpdateHover(d, hit.get());
      if (Active()) Drag(p);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (p.pressed) {
        // The last movement counts before the release: a finger first reported 30 pixels away as
        // it lifts is past a threshold of 10 and does not click.
        Drag(p);
        if (Active()) Release(p, touch.phase == TouchPhase::Canceled);
      }
      if (Active()) ExitAll(d);
      break;
  }
}

void EventSystem::ProcessScroll() {
  Vec2 wheel = Input::mouseScrollDelta();
  if (wheel.x == 0 && wheel.y == 0) return;
  Pointer& p = pointers_[kMouseLeftId];
  if (!Input::mousePresent()) {
    // Touch profiles have no hovering mouse, but a wheel still scrolls.
    p.seen = true;
    Place(p, Input::mousePosition(), RaycastAll(Input::mousePosition()));
  }
  p.data.scrollDelta = wheel;
  // With a mouse present, ProcessMouse has already placed this pointer, so the hits are this
  // frame's.
  ExecuteHierarchy(p.data.pointerCurrentRaycast.gameObject.get(), &ScrollHandler::OnScroll, p.data);
}

// ---------------------------------------------------------------- presses

void EventSystem::Press(Pointer& p) {
  PointerEventData& d = p.data;
  d.eligibleForClick = true;
  d.dragging = false;
  d.pressReach = 0;
  d.pressDragged = false;
  d.delta = {};
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  d.pressEventCamera = d.pointerCurrentRaycast.eventCamera;
  p.pressed = true;
  Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
  d.rawPointerPress = hit;
  // Click and drag targets are settled before the down handlers run, so what those change does not
  // redirect this press.
  d.pointerClick = GetEventHandler<PointerClickHandler>(hit.get());
  d.pointerDrag = GetEventHandler<DragHandler>(hit.get());
  d.pointerPress = nullptr;
  Ref<GameObject> pressed = ExecuteHierarchy(hit.get(), &PointerDownHandler::OnPointerDown, d);
  // With no down handler, the object that would take the click stands in as the pressed one, so
  // double clicks work on it too.
  if (!pressed) pressed = d.pointerClick.get();

  double now = Time::unscaledTime();
  // Presses on one object at 1.0 and 1.2 seconds count 1 and 2; a third at 1.6 comes 0.4 after the
  // last and counts 1. The null test keeps two presses on empty space from matching. Down handlers
  // have already run and saw the previous count.
  bool again = pressed && pressed == d.lastPress && now - d.clickTime < kDoubleClickSeconds;
  d.clickCount = again ? d.clickCount + 1 : 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  if (GameObject* drag = d.pointerDrag.get(); drag && Active())
    Execute(drag, &InitializePotentialDragHandler::OnInitializePotentialDrag, d);
  if (Active()) Pressed().Emit(d);
}

void EventSystem::Drag(Pointer& p) {
  PointerEventData& d = p.data;
  if (!p.pressed) return;
  const float reach = Vec2::Distance(d.position, d.pressPosition);
  d.pressReach = std::max(d.pressReach, reach);
  // Judged from the current distance, but not cleared when the pointer comes back, so a drag
  // returned to its start is still a drag.
  if (reach > pixelDragThreshold) d.pressDragged = true;
  // Clearing eligibleForClick makes this run at most once per press, and rules out the click even
  // when no object takes the drag. A reach of exactly the threshold still clicks.
  if (!d.dragging && d.eligibleForClick && reach > pixelDragThreshold) {
    d.eligibleForClick = false;
    if (GameObject* target = d.pointerDrag.get()) {
      d.dragging = true;
      Execute(target, &BeginDragHandler::OnBeginDrag, d);
      GameObject* press = d.pointerPress.get();
      if (press && press != d.pointerDrag.get() && Active()) {
        Execute(press, &PointerUpHandler::OnPointerUp, d);
        // Emptied so that Release does not send a second up to the same object.
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
      }
    }
  }
  // Not an else: the frame that begins a drag also sends its first OnDrag, provided the pointer
  // moved in it.
  if (d.dragging && d.IsPointerMoving() && Active())
    if (GameObject* target = d.pointerDrag.get()) Execute(target, &DragHandler::OnDrag, d);
}

void EventSystem::Release(Pointer& p, bool canceled) {
  PointerEventData& d = p.data;
  if (!p.pressed) return;
  // Cleared before the handlers run, so PressedPointerCount already leaves this pointer out when
  // they ask.
  p.pressed = false;
  Ref<GameObject> press = d.pointerPress;
  Ref<GameObject> click = d.pointerClick;
  Execute(press.get(), &PointerUpHandler::OnPointerUp, d);
  // Click handlers are compared, not the elements hit: pressing a button's label and releasing
  // over its icon still clicks when both lead up to the same handler.
  GameObject* releasedOver = GetEventHandler<PointerClickHandler>(d.pointerCurrentRaycast.gameObject.get());
  if (!canceled && d.eligibleForClick && click && click.get() == releasedOver && Active())
    Execute(click.get(), &PointerClickHandler::OnPointerClick, d);
  if (d.dragging && Active())
    if (GameObject* target = d.pointerDrag.get()) Execute(target, &EndDragHandler::OnEndDrag, d);
  d.lastPress = press;
  d.eligibleForClick = false;
  d.dragging = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerClick = nullptr;
  d.pointerDrag = nullptr;
  if (!canceled && Active()) Released().Emit(d);
}

// ---------------------------------------------------------------- hovering

void EventSystem::UpdateHover(PointerEventData& d, GameObject* target) {
  // Held by reference because an exit handler below may destroy the target before it is stored.
  Ref<GameObject> targetRef(target);
  std::vector<Ref<GameObject>> chain;
  // Parents count as hovered too. Moving from one child to its sibling sends exit and enter to the
  // children alone, as their parent is in both the old and the new chain.
  for (GameObject* o = target; o; o = o->parent()) chain.emplace_back(o);
  // Leave what is no longer under the pointer, deepest first.
  auto before = d.hovered;
  for (const auto& h : before)
    if (GameObject* o = h.get(); o && !Contains(chain, o) && Active()) Execute(o, &PointerExitHandler::OnPointerExit, d);
  d.pointerEnter = targetRef;
  d.enterEventCamera = d.pointerCurrentRaycast.eventCamera;
  for (const auto& c : chain)
    if (GameObject* o = c.get(); o && !Contains(before, o) && Active())
      Execute(o, &PointerEnterHandler::OnPointerEnter, d);
  std::erase_if(chain, [](const Ref<GameObject>& r) { return !r; });
  d.hovered = std::move(chain);
}

void EventSystem::ExitAll(PointerEventData& d) {
  // Taken out before sending, so handlers find the pointer already hovering over nothing.
  auto before = std::move(d.hovered);
  d.hovered.clear();
  d.pointerEnter = nullptr;
  for (const auto& h : before)
    if (GameObject* o = h.get()) Execute(o, &PointerExitHandler::OnPointerExit, d);
}

// Sends here do not depend on Active(), because this also runs once the system is disabled, and
// the up, end-drag and exit must still go out then.
void EventSystem::Cancel(Pointer& p) {
  PointerEventData& d = p.data;
  if (p.pressed) {
    p.pressed = false;
    Execute(d.pointerPress.get(), &PointerUpHandler::OnPointerUp, d);
    if (d.dragging)
      if (GameObject* target = d.pointerDrag.get()) Execute(target, &EndDragHandler::OnEndDrag, d);
  }
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = d.rawPointerPress = d.pointerClick = d.pointerDrag = nullptr;
  ExitAll(d);
  p.under.clear();
}

void EventSystem::CancelAll() {
  // Moved to a local map first: a handler that causes another CancelAll finds pointers_ empty and
  // cannot disturb this loop.
  auto pointers = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, p] : pointers) Cancel(p);
}

}  // namespace eng
