/*
 * Lets the player carry an item from its slot to a target, and runs the target that waits for it.
 * Press registers the item with the RepositoryCatcher and lifts it out of its slot, Update moves
 * it, and Release weighs distance and id against the KeyElController. A match goes to Accept,
 * which lets the scene end; otherwise a routine flies the item back to slot `index`. checkPress
 * marks a press in progress, and delivered_ bars an item from further presses. CarryingAllowed
 * gates the lifting, the moving and the delivery, as well as the target's own start.
 */
#include "game/scenes/kinds/trans_need_el.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/pick_item.h"
#include "game/scenes/kinds/repository_catcher.h"

namespace game {

namespace {

// The pointer this frame: the first touch on a touch screen, else the mouse.
eng::Vec2 Pointer() {
  if (!eng::Input::mousePresent() && eng::Input::touchCount() > 0) return eng::Input::GetTouch(0).position;
  return eng::Input::mousePosition();
}

bool OnScreen(eng::Vec2 p) {
  // The upper bounds are exclusive: on a screen 1920 wide, x = 1919 is inside and 1920 is not.
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(eng::Screen::width()) &&
         p.y < static_cast<float>(eng::Screen::height());
}

eng::Vec3 At(eng::Vec2 p) { return {p.x, p.y, 0}; }

}  // namespace

void TransNeedEl::DeclareFields(eng::FieldList<TransNeedEl>& f) {
  f.Add("index", &TransNeedEl::index).Add("repoID", &TransNeedEl::repoID);
}

void TransNeedEl::Start() {
  gameController = world()->Find("GameController");
  eng::GameObject* panel = world()->Find("RepositoryPanel");
  repositoryCatcher = panel ? panel->GetComponentInChildren<RepositoryCatcher>(true) : nullptr;
  checkPos = true;
}

void TransNeedEl::OnDestroy() {
  WithdrawInstance(this);
  // Another item may have been registered since, so the entry is cleared only if it is still this
  // one.
  if (repositoryCatcher && repositoryCatcher->movingObj.get() == gameObject()) repositoryCatcher->SetMoving(nullptr);
}

void TransNeedEl::OnPointerDown(eng::PointerEventData& data) { Press(data.position); }

void TransNeedEl::OnPointerUp(eng::PointerEventData& data) {
  // The catcher may have ended this drag already, and a refused press never began one; both leave
  // checkPress false.
  if (checkPress) Release(data.position);
}

void TransNeedEl::Press(eng::Vec2 pointer) {
  eng::LogDebug("KESTRIM TransNeedEl : press {}", gameObject()->Path());
  // An item in flight is refused because the flight routine and the pointer would both set its
  // position.
  if (repoID.empty() || delivered_ || flying()) return;
  checkPress = true;
  PublishInstance(this);
  if (repositoryCatcher) repositoryCatcher->SetMoving(gameObject());
  // An item at (400, 300) grabbed at (410, 290) has the offset (-10, 10); with the pointer at
  // (600, 500), Check puts it at (590, 510).
  grabOffset_ = gameObject()->rect().position() - At(pointer);
  // A press made too early still counts as a press, but the item stays a child of its slot.
  if (!CarryingAllowed()) return;
  // Lifted out of the slot onto the top of its canvas, at its own size, so
  // it passes over the panel and the picture alike.
  eng::GameObject* self = gameObject();
  // An item that has flown home is stretched over its slot by its anchors, so its size depends on
  // the parent. Size and position are therefore read before the move and set again afterwards,
  // with centred anchors, where the size delta is the size itself.
  const eng::Vec2 size = self->rect().rect().size();
  const eng::Vec3 at = self->rect().position();
  self->SetParent(self->root());
  self->rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  self->rect().SetPivot({0.5f, 0.5f});
  self->rect().SetSizeDelta(size);
  self->rect().SetPosition(at);
  self->SetAsLastSibling();
}

void TransNeedEl::Check(eng::Vec2 pointer) { gameObject()->rect().SetPosition(At(pointer) + grabOffset_); }

void TransNeedEl::Update() {
  if (!checkPress) return;
  if (!CarryingAllowed()) return;
  Check(Pointer());
  if (!eng::Input::mousePresent() && eng::Input::touchCount() == 0) {
    eng::LogDebug("KESTRIM Loose focus");
    // The last touch vanished without a release reaching the item. The point (-1, -1) fails
    // OnScreen, so this drop cannot be a delivery.
    Release({-1, -1});
  }
}

void TransNeedEl::Release(eng::Vec2 pointer) {
  // Cleared first, so a later pointer-up or a call from the catcher does not drop the item again.
  checkPress = false;
  if (repositoryCatcher && repositoryCatcher->movingObj.get() == gameObject()) repositoryCatcher->SetMoving(nullptr);
  KeyElController* target = KeyElController::Instance();
  const float d = target ? eng::Vec3::Distance(gameObject()->rect().position(), target->gameObject()->rect().position())
                         : 1e9f;
  eng::LogDebug("KESTRIM TransNeedEl : release {}", gameObject()->Path());
  eng::LogDebug("KESTRIM : Repository Item dropped with distance: {}", d);
  // The item's own position is measured, not the pointer's, and the result replaces what hovering
  // had set. The limit is exclusive: 69.9 units reaches the target, 70 does not.
  if (target) target->enter = d < kReach;
  if (target && CarryingAllowed() && target->enter && OnScreen(pointer) && repoID == target->waitID) {
    target->Accept(*this);
    delivered_ = true;
    return;
  }
  // Any other drop, the wrong item at the target too, goes home: an item
  // left lying on the picture could hide what it covers.
  if (checkPos) SendHome();
}

void TransNeedEl::OnApplicationFocus(bool hasFocus) {
  // Unlike Release, losing focus never asks the target, so even the right item held over it goes
  // home.
  if (hasFocus || !checkPress) return;
  checkPress = false;
  if (repositoryCatcher && repositoryCatcher->movingObj.get() == gameObject()) repositoryCatcher->SetMoving(nullptr);
  SendHome();
}

void TransNeedEl::SendHome() {
  // One flight at a time: a second routine would move the same item twice a frame.
  if (!flying()) flight_ = StartRoutine(ItemBackToUI(index));
}

eng::Routine TransNeedEl::ItemBackToUI(int slotIndex) {
  // Kept as a reference because the slot may be destroyed during the flight; it is tested again
  // after each wait before it is used.
  eng::Ref<eng::GameObject> slot = repositoryCatcher ? repositoryCatcher->Slot(slotIndex) : nullptr;
  if (!slot) {
    eng::LogDebug("TransNeedEl on {}: no slot {} to fly home to", gameObject()->Path(), slotIndex);
    co_return;
  }
  eng::GameObject* self = gameObject();
  // An item that never left its slot, as after a press before carrying was allowed, skips the
  // flight and only has its layout reset.
  if (self->parent() != slot.get()) {
    // During the flight the item is the last child of the slot's parent, which draws it over the
    // neighbouring slots.
    self->SetParent(slot->parent());
    self->SetAsLastSibling();
    float d = 0;
    do {
      if (!slot) co_return;
      // With steps of at most 30 units, a flight of 300 units takes at least ten frames. The loop
      // ends once the reported distance is 1 or less, and the layout below closes the remaining
      // gap.
      d = StepTowards(*self, *slot, kFlightStep);
      co_await eng::NextGameFrame();
    } while (d > 1);
    if (!slot) co_return;
  }
  self->SetParent(slot.get());
  self->rect().SetPivot({0.5f, 0.5f});
  // Anchors on the slot's corners with zero offsets make the item fill the slot exactly, whatever
  // size it had while it was carried.
  self->rect().SetAnchors({0, 0}, {1, 1});
  self->rect().SetOffsetMin({0, 0});
  self->rect().SetOffsetMax({0, 0});
  self->rect().SetLocalScale({1, 1, 1});
  co_await eng::NextFrame();
}

void TransNeedEl::Describe(nlohmann::json& entry) const {
  entry["repoID"] = repoID;
  entry["draggable"] = enabled() && !repoID.empty() && !delivered_ && CarryingAllowed();
  entry["pressed"] = checkPress;
  entry["flying"] = flying();
  entry["delivered"] = delivered_;
}

void KeyElController::DeclareFields(eng::FieldList<KeyElController>& f) {
  f.Add("waitID", &KeyElController::waitID).Add("wanted", &KeyElController::wanted);
}

void KeyElController::DeclareOperations(eng::OperationList<KeyElController>& op) {
  op.Add("ElementEnter", &KeyElController::ElementEnter).Add("ElementExit", &KeyElController::ElementExit);
}

void KeyElController::Awake() {
  PublishInstance(this);
  if (wanted) wanted->SetActive(false);
}

void KeyElController::OnDestroy() { WithdrawInstance(this); }

void KeyElController::Update() {
  // The start of carrying is polled for, and started_ lets the rest run once only.
  if (started_ || served_ || !CarryingAllowed()) return;
  started_ = true;
  if (wanted) {
    if (auto* image = wanted->GetComponent<eng::UiImage>()) image->SetPicture("Images/Repository/" + waitID);
    wanted->SetActive(true);
  }
  eng::GameObject* panel = world()->Find("RepositoryPanel");
  auto* repository = panel ? panel->GetComponentInChildren<RepositoryCatcher>(true) : nullptr;
  // Asked only now because slots fill while the player is still finding items; an earlier look
  // could miss one that comes later.
  if (!repository || !repository->Carried(waitID)) {
    eng::LogDebug("KeyElController on {}: no carried item is '{}'; the scene ends without it", gameObject()->Path(),
                  waitID);
    AllowEnd();
  }
}

void KeyElController::Accept(TransNeedEl& item) {
  eng::GameObject* o = item.gameObject();
  o->SetParent(gameObject());
  // Set after the change of parent, so the item ends up on the target's position wherever within
  // reach it was dropped.
  o->rect().SetPosition(gameObject()->rect().position());
  // This also keeps Update from showing `wanted` again if the delivery comes before the target's
  // own start.
  served_ = true;
  if (wanted) wanted->SetActive(false);
  AllowEnd();
}

void KeyElController::AllowEnd() {
  eng::GameObject* controller = world()->Find("GameController");
  // Reached after a delivery and also when no carried item has the awaited id. Without a
  // GameController or its EndGame, nothing happens.
  if (EndGame* end = controller ? controller->GetComponent<EndGame>() : nullptr) end->AllowEnd();
}

void KeyElController::Describe(nlohmann::json& entry) const {
  entry["waitID"] = waitID;
  entry["waiting"] = started_ && !served_;
  entry["served"] = served_;
}

}  // namespace game
