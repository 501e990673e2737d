// The one place that decides what a tap on a scene's picture was.
//
// A tap is a release of the primary pointer (the mouse, or the first
// finger on a touch profile) in the play area. The judge hears every
// release from the event system, after the release's click went out, and
// says which of four it was:
//  - a catch: it missed every item, but a tap catcher picked the item the
//    player meant (the catcher tells the judge during the click);
//  - a drag: the press got more than 10 px from where it went down, as the
//    event system measures it (pressReach; past the event system's own
//    threshold the click was withheld too), or another finger came down
//    during it (a pinch);
//  - a hit: it landed on an item the scene waits for (its own button);
//  - a miss: anything else. Only misses can count as wrong taps.
// A release on something drawn over the picture in the play area (the
// pop-up menu, a dialog) is no tap on the picture and is not judged.
// Listeners hear each decided tap through a connection they keep; nobody
// else reads raw input to judge a tap.
//
// The scene controller that counts wrong taps adds the judge to its own
// object. The judge also keeps the application controller's
// summaryTouchMoving up to date on a mouse profile (the distance from the
// press to the release), as the zoom canvas does on touch profiles; the
// judge decides nothing from it.
#pragma once

#include <functional>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {
class GameObject;
class EventSystem;
struct PointerEventData;
}  // namespace eng

namespace game {

enum class TapKind { Hit, Catch, Drag, Miss };

// One decided tap.
struct TapOutcome {
  TapKind kind = TapKind::Miss;
  eng::Vec2 position;  // where the pointer was released, screen pixels (y up)
  float reach = 0;     // how far the press got from where it went down, pixels
};

// "hit", "catch", "drag", "miss": for debug lines and tests.
const char* TapKindName(TapKind kind);

class TapJudge : public eng::Component, public eng::SingleInstance<TapJudge> {
  HA_COMPONENT(TapJudge)
 public:
  // Connects `listener` to every decided tap while the connection lives.
  [[nodiscard]] eng::Connection Listen(std::function<void(const TapOutcome&)> listener);
  // A tap catcher picked `item` for the tap being released now; the
  // release is then a catch. The next press of the primary pointer, or its
  // release, forgets it.
  void NoteCatch(eng::GameObject* item);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPress(const eng::PointerEventData& press);
  void OnRelease(const eng::PointerEventData& release);
  TapKind Decide(const eng::PointerEventData& release) const;
  // The front element under the pointer belongs to another root than the
  // picture's (its tap catcher's): the menu, a dialog, the score panel.
  bool OverAnotherLayer(const eng::EventSystem& events) const;

  eng::Signal<const TapOutcome&> decided_;
  eng::Connection pressed_, released_;
  bool gesture_ = false;           // another finger came down during the primary press
  eng::Ref<eng::GameObject> caught_;  // what a catcher picked during this release
};

}  // namespace game
