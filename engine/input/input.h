// What the player does with mouse, touches and keys, as the game reads it
// during a frame.
//
// The app loop feeds raw events through the plain calls below between
// BeginFrame() and the world's tick; everything the game reads then holds
// for the whole frame. "Down" and "Up" report what happened since the last
// BeginFrame, so they are true for exactly one frame.
//
// Device profiles:
//  - With a mouse (the desktop) mousePresent() is true and touches appear
//    only when the platform reports real ones.
//  - On a touch profile (phone, tablet: SetMousePresent(false)) the left
//    mouse button plays finger 0: Began on press, Moved while it moves
//    pressed, Ended on release. While LeftCtrl is held, a left-drag adds
//    finger 1 at the mirror image of the pointer around a centre, so moving
//    the mouse pinches (towards the centre) or spreads (away from it). With
//    LeftCtrl already held at the press, finger 1 begins 200 pixels to the
//    left of finger 0 and the centre lies midway, so the first move can
//    pinch as well as spread; pressing it mid-drag mirrors around the point
//    where the button went down and puts finger 1 down at the mirror point
//    at once. Releasing LeftCtrl lifts finger 1.
//  - Escape reports as Escape and as Back: the game listens for the device
//    back key, which a desktop lacks.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/input/key.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are screen pixels (y up).
struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// What the platform reports about a finger.
enum class TouchAction { Down, Move, Up, Cancel };

// Mouse buttons as the platform numbers them.
constexpr int kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2;
constexpr int kMouseButtonCount = 5;

class Input {
 public:
  // ---- read by the game (state of the current frame)
  // `button` is 0 (left), 1 (right), 2 (middle), 3 or 4.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pointer position in screen pixels from the lower-left corner.
  static Vec2 mousePosition();
  // Wheel movement this frame in notches; y > 0 is away from the player.
  static Vec2 mouseScrollDelta();
  static bool mousePresent();
  static int touchCount();
  // Touch `index` (0 <= index < touchCount()), in the order the fingers came.
  static eng::Touch GetTouch(int index);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // Some key or mouse button is held / went down this frame.
  static bool anyKey();
  static bool anyKeyDown();

  // ---- fed by the app loop
  // Starts a frame: forgets what went down or up, movement deltas and the
  // wheel; touches that began become stationary, ended ones go away.
  static void BeginFrame();
  // A button changed; the pointer is at `position` (it may have moved).
  static void MouseButton(int button, bool down, Vec2 position);
  static void MouseMove(Vec2 position);
  static void Wheel(float dy, float dx = 0);
  // A real finger. A finger that goes down and up within one frame still
  // reports Began in that frame and Ended in the next.
  static void Touch(int fingerId, TouchAction action, Vec2 position);
  // A key changed; repeats of a held key are ignored.
  static void KeyEvent(Key key, bool down);
  // false selects a touch profile: the mouse plays fingers from then on.
  static void SetMousePresent(bool present);
  // Back to nothing pressed, mouse present (for tests and new sessions).
  static void Reset();
};

}  // namespace eng
