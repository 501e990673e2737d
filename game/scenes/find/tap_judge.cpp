#include "game/scenes/find/tap_judge.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/gui_helper.h"

namespace game {
namespace {

// A press that got farther than this (pixels) from where it went down is a
// drag, not a tap. The application raises the event system's own drag
// threshold to 20 px so scroll views do not steal clicks; a press beyond
// either is a drag.
constexpr float kTapReach = 10;

}  // namespace

const char* TapKindName(TapKind kind) {
  switch (kind) {
    case TapKind::Hit: return "hit";
    case TapKind::Catch: return "catch";
    case TapKind::Drag: return "drag";
    case TapKind::Miss: return "miss";
  }
  return "?";
}

void TapJudge::Awake() {
  PublishInstance(this);
  pressed_ = eng::EventSystem::Pressed().Connect([this](const eng::PointerEventData& d) { OnPress(d); });
  released_ = eng::EventSystem::Released().Connect([this](const eng::PointerEventData& d) { OnRelease(d); });
}

void TapJudge::OnDestroy() {
  pressed_.Disconnect();
  released_.Disconnect();
  WithdrawInstance(this);
}

eng::Connection TapJudge::Listen(std::function<void(const TapOutcome&)> listener) {
  return decided_.Connect(std::move(listener));
}

void TapJudge::NoteCatch(eng::GameObject* item) { caught_ = item; }

void TapJudge::OnPress(const eng::PointerEventData& press) {
  const eng::EventSystem* events = eng::EventSystem::current();
  if (!events || !isActiveAndEnabled()) return;
  const bool several = events->PressedPointerCount() > 1;
  if (press.pointerId == events->primaryPointerId()) {
    gesture_ = several;
    caught_ = nullptr;  // a catch belongs to the click between this press and its release
  } else {
    gesture_ = gesture_ || several;
  }
}

TapKind TapJudge::Decide(const eng::PointerEventData& release) const {
  // A catch is a pick, whatever the press did on its way.
  if (caught_) return TapKind::Catch;
  if (release.pressDragged || release.pressReach > kTapReach || gesture_) return TapKind::Drag;
  if (GUIHelper::IsActiveItem(release.position)) return TapKind::Hit;
  return TapKind::Miss;
}

bool TapJudge::OverAnotherLayer(const eng::EventSystem& events) const {
  // The pop-up menu and the dialogs stand above the picture in the play
  // area; a release on them is a press of theirs, not a tap on the picture.
  const std::vector<eng::GameObject*>& under = events.ObjectsUnderPrimaryPointer();
  const BackCatcher* catcher = world()->FindObjectOfType<BackCatcher>();
  if (under.empty() || !catcher) return false;
  return under.front()->root() != catcher->gameObject()->root();
}

void TapJudge::OnRelease(const eng::PointerEventData& release) {
  const eng::EventSystem* events = eng::EventSystem::current();
  const bool primary = events && release.pointerId == events->primaryPointerId();
  const bool mine =
      primary && isActiveAndEnabled() && GUIHelper::IsPlayArea(release.position) && !OverAnotherLayer(*events);
  if (mine) {
    const TapOutcome tap{Decide(release), release.position, release.pressReach};
    if (AppController* app = AppController::Instance(); app && eng::Input::mousePresent())
      app->summaryTouchMoving = eng::Vec2::Distance(release.position, release.pressPosition);
    eng::LogDebug("TapJudge : {} at {} {}, {} px from the press", TapKindName(tap.kind), tap.position.x,
                  tap.position.y, tap.reach);
    caught_ = nullptr;
    decided_.Emit(tap);
    return;
  }
  if (primary) caught_ = nullptr;
}

}  // namespace game
