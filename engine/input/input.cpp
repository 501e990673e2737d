/*
 * Turns the app loop's raw mouse, touch and key calls into per-frame state that the game polls.
 * One shared State holds it: the feeding calls write it, the getters read it, and BeginFrame has
 * to run before each frame's events, because it clears the down and up flags and moves the
 * touches' phases on. Real fingers and those the mouse plays go through the same FingerDown,
 * FingerMove and FingerLift, so both follow one set of phase rules.
 */
#include "engine/input/input.h"

#include <cassert>

namespace eng {
namespace {

// Fingers the mouse plays on a touch profile.
constexpr int kMouseFinger = 0;
constexpr int kMirrorFinger = 1;

struct TouchState {
  eng::Touch touch;
  bool endPending = false;  // lifted in the frame it began: ends next frame
  TouchPhase pendingPhase = TouchPhase::Ended;
};

struct State {
  bool held[kMouseButtonCount] = {};
  bool down[kMouseButtonCount] = {};
  bool up[kMouseButtonCount] = {};
  Vec2 mouse;
  Vec2 wheel;
  bool mousePresent = true;
  std::vector<TouchState> touches;
  bool keyHeld[kKeyCount] = {};
  bool keyDown[kKeyCount] = {};
  bool keyUp[kKeyCount] = {};
  // Touch-profile simulation: where the left button went down, and the
  // point finger 1 mirrors the pointer around.
  Vec2 pressPoint, mirrorCentre;
};

State& S() {
  static State state;
  return state;
}

TouchState* FindTouch(int fingerId) {
  for (auto& t : S().touches)
    if (t.touch.fingerId == fingerId) return &t;
  return nullptr;
}

void FingerDown(int fingerId, Vec2 pos) {
  State& s = S();
  // A second press of a finger id replaces its old entry, so an id appears at most once; the new
  // entry goes to the back, which keeps the touches in order of arrival.
  std::erase_if(s.touches, [&](const TouchState& t) { return t.touch.fingerId == fingerId; });
  s.touches.push_back({eng::Touch{fingerId, pos, {}, TouchPhase::Began}});
}

void FingerMove(int fingerId, Vec2 pos) {
  TouchState* t = FindTouch(fingerId);
  if (!t || t->endPending) return;
  TouchPhase& phase = t->touch.phase;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled || pos == t->touch.position) return;
  // Deltas add up over several moves in one frame: x going from 10 to 14 to 20 gives 10, however
  // many events brought it there.
  t->touch.deltaPosition += pos - t->touch.position;
  t->touch.position = pos;
  // A finger that moves in its first frame still reports Began, with the movement in its delta.
  if (phase != TouchPhase::Began) phase = TouchPhase::Moved;
}

void FingerLift(int fingerId, Vec2 pos, TouchPhase how) {
  // The lift may come at a new place. Moving first puts that last stretch into the delta, and it
  // has to precede the phase change because FingerMove ignores fingers that have ended.
  FingerMove(fingerId, pos);
  TouchState* t = FindTouch(fingerId);
  if (!t) return;
  if (t->touch.phase == TouchPhase::Began) {
    // The game must see the finger go down before it sees it lift.
    t->endPending = true;
    t->pendingPhase = how;
  } else {
    t->touch.phase = how;
  }
}

// With Ctrl held at the press, finger 1 goes down this far left of finger 0:
// fingers that begin on one point could only spread.
constexpr float kPinchStartGap = 200;

// A point reflection: around centre (400, 300) a pointer at (450, 320) gives (350, 280).
Vec2 Mirrored(Vec2 p) { return S().mirrorCentre * 2.0f - p; }

bool Simulating() { return !S().mousePresent && S().held[kMouseLeft]; }

void StartMirrorFinger() { FingerDown(kMirrorFinger, Mirrored(S().mouse)); }

int Index(Key key) {
  int i = static_cast<int>(key);
  assert(i >= 0 && i < kKeyCount && "not a key");
  return i;
}

void SetKey(Key key, bool down) {
  State& s = S();
  int i = Index(key);
  // Without this, the repeats of a held key would set keyDown again in later frames.
  if (s.keyHeld[i] == down) return;
  s.keyHeld[i] = down;
  (down ? s.keyDown : s.keyUp)[i] = true;
}

}  // namespace

bool Input::GetMouseButton(int button) {
  assert(button >= 0 && button < kMouseButtonCount);
  return S().held[button];
}
bool Input::GetMouseButtonDown(int button) {
  assert(button >= 0 && button < kMouseButtonCount);
  return S().down[button];
}
bool Input::GetMouseButtonUp(int button) {
  assert(button >= 0 && button < kMouseButtonCount);
  return S().up[button];
}
Vec2 Input::mousePosition() { return S().mouse; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }
bool Input::mousePresent() { return S().mousePresent; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }

eng::Touch Input::GetTouch(int index) {
  assert(index >= 0 && index < touchCount());
  return S().touches[index].touch;
}

bool Input::GetKey(Key key) { return S().keyHeld[Index(key)]; }
bool Input::GetKeyDown(Key key) { return S().keyDown[Index(key)]; }
bool Input::GetKeyUp(Key key) { return S().keyUp[Index(key)]; }

bool Input::anyKey() {
  const State& s = S();
  for (bool b : s.keyHeld)
    if (b) return true;
  for (bool b : s.held)
    if (b) return true;
  return false;
}

bool Input::anyKeyDown() {
  const State& s = S();
  for (bool b : s.keyDown)
    if (b) return true;
  for (bool b : s.down)
    if (b) return true;
  return false;
}

void Input::BeginFrame() {
  State& s = S();
  for (int i = 0; i < kMouseButtonCount; ++i) s.down[i] = s.up[i] = false;
  for (int i = 0; i < kKeyCount; ++i) s.keyDown[i] = s.keyUp[i] = false;
  s.wheel = {};
  // Ended touches go before the pending lifts are applied below; the other way round, a finger
  // lifted in its first frame would vanish without the game seeing it end.
  std::erase_if(s.touches, [](const TouchState& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) {
    t.touch.deltaPosition = {};
    if (t.endPending) {
      t.endPending = false;
      t.touch.phase = t.pendingPhase;
    } else {
      t.touch.phase = TouchPhase::Stationary;
    }
  }
}

void Input::MouseButton(int button, bool down, Vec2 position) {
  if (button < 0 || button >= kMouseButtonCount) return;  // extra buttons the game does not use
  State& s = S();
  // Runs before `held` changes: on a release Simulating() is still true, so the played fingers
  // follow to the final position; on a fresh press it is still false and no finger moves.
  MouseMove(position);
  if (s.held[button] == down) return;
  s.held[button] = down;
  (down ? s.down : s.up)[button] = true;
  if (s.mousePresent || button != kMouseLeft) return;
  if (down) {
    const bool pinching = s.keyHeld[Index(Key::LeftCtrl)];
    s.pressPoint = position;
    // Pressed at (500, 300) while pinching, the centre is (400, 300), so finger 1 starts at (300,
    // 300).
    s.mirrorCentre = pinching ? position - Vec2(kPinchStartGap / 2, 0) : position;
    FingerDown(kMouseFinger, position);
    if (pinching) StartMirrorFinger();
  } else {
    FingerLift(kMouseFinger, position, TouchPhase::Ended);
    // Does nothing when no mirror finger is down, as FingerLift skips ids it cannot find.
    FingerLift(kMirrorFinger, Mirrored(position), TouchPhase::Ended);
  }
}

void Input::MouseMove(Vec2 position) {
  State& s = S();
  s.mouse = position;
  if (!Simulating()) return;
  FingerMove(kMouseFinger, position);
  FingerMove(kMirrorFinger, Mirrored(position));
}

void Input::Wheel(float dy, float dx) { S().wheel += Vec2(dx, dy); }

void Input::Touch(int fingerId, TouchAction action, Vec2 position) {
  switch (action) {
    case TouchAction::Down: FingerDown(fingerId, position); break;
    case TouchAction::Move: FingerMove(fingerId, position); break;
    case TouchAction::Up: FingerLift(fingerId, position, TouchPhase::Ended); break;
    case TouchAction::Cancel: FingerLift(fingerId, position, TouchPhase::Canceled); break;
  }
}

void Input::KeyEvent(Key key, bool down) {
  // Read before SetKey overwrites it, so a repeat of a held LeftCtrl does not put finger 1 down
  // again.
  bool wasCtrl = GetKey(Key::LeftCtrl);
  SetKey(key, down);
  if (key == Key::Escape) SetKey(Key::Back, down);
  if (key == Key::LeftCtrl && Simulating() && wasCtrl != down) {
    if (down) {
      // With the button pressed at (500, 300) and the pointer now at (540, 300), finger 1 appears
      // at (460, 300).
      S().mirrorCentre = S().pressPoint;
      StartMirrorFinger();
    }
    else
      FingerLift(kMirrorFinger, Mirrored(S().mouse), TouchPhase::Ended);
  }
}

void Input::SetMousePresent(bool present) {
  State& s = S();
  if (s.mousePresent == present) return;
  // Fingers the mouse was playing do not survive a change of profile.
  if (!s.mousePresent && s.held[kMouseLeft]) {
    FingerLift(kMouseFinger, s.mouse, TouchPhase::Canceled);
    FingerLift(kMirrorFinger, Mirrored(s.mouse), TouchPhase::Canceled);
  }
  s.mousePresent = present;
}

void Input::Reset() { S() = State{}; }

}  // namespace eng
