/*
 * Carries out a find on a difference pair and applies the change a right object holds. Both bound
 * operations end in Pick, which needs a running GameLogicDifference: it takes the twin, circles
 * the pair, scores through DifferenceTimer, has the scene check its count and plays the sound, in
 * that order. The circles are placed in the parent of the object they cover, the points pop-up in
 * shares of the screen. ShowChange is separate from a pick and takes effect once per object.
 */
#include "game/scenes/kinds/pick_difference_item.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_file.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/level_controller.h"
#include "game/scenes/kinds/difference_timer.h"
#include "game/scenes/kinds/game_logic_difference.h"

namespace game {

void PickDifferenceItem::DeclareFields(eng::FieldList<PickDifferenceItem>& f) {
  f.Add("scorePopup", &PickDifferenceItem::scorePopup)
      .Add("hasChange", &PickDifferenceItem::hasChange)
      .Add("changedPicture", &PickDifferenceItem::changedPicture)
      .Add("changedPos", &PickDifferenceItem::changedPos)
      .Add("changedSize", &PickDifferenceItem::changedSize)
      .Add("changedAngle", &PickDifferenceItem::changedAngle);
}

void PickDifferenceItem::DeclareOperations(eng::OperationList<PickDifferenceItem>& op) {
  op.Add("PickDiffRight", &PickDifferenceItem::PickDiffRight).Add("PickDiffLeft", &PickDifferenceItem::PickDiffLeft);
}

// Pick reads the name again while it is still empty, so a pick that comes before Start has it too.
void PickDifferenceItem::Start() { itemName = gameObject()->name(); }

void PickDifferenceItem::ShowChange() {
  if (!hasChange || changed_) return;
  changed_ = true;
  // The change is written in the painting's pixels; the picture's fit has
  // scaled everything on it since.
  const auto* fit = gameObject()->GetComponentInParent<LevelController>();
  // Position and size grow with the fit, the angle does not: at a zoom of 1.5 a changedPos of
  // (100, 40) becomes (150, 60). Outside a LevelController the pixels are used as they are.
  const float scale = fit ? fit->cummulativeZoom : 1.0f;
  eng::RectTransform& rt = gameObject()->rect();
  rt.SetAnchoredPosition(changedPos * scale);
  rt.SetSizeDelta(changedSize * scale);
  rt.SetLocalRotation(changedAngle);
  if (auto* image = gameObject()->GetComponent<eng::UiImage>()) image->SetPicture(changedPicture);
}

void PickDifferenceItem::Pick(bool right) {
  if (itemName.empty()) itemName = gameObject()->name();
  GameLogicDifference* scene = GameLogicDifference::Instance();
  if (!scene) {
    eng::LogWarning("PickDifferenceItem on {}: no difference scene to report the find to", gameObject()->Path());
    return;
  }
  // Without a twin just the circles are left out; the score, the count check and the sound still
  // follow.
  if (eng::GameObject* twin = scene->TakePair(gameObject(), right)) CreatCycle(gameObject(), twin);
  ChangeScore();
  scene->CheckCountDifference();
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayFound();
}

namespace {

// The circle's place and size over `target`, in `target`'s parent.
void PlaceOver(eng::GameObject& circle, const eng::GameObject& target, eng::Vec2 size) {
  eng::RectTransform& rt = circle.rect();
  const eng::RectTransform& at = target.rect();
  // With the target's anchors and parent, both anchored positions are measured from the same point
  // and can be added to directly.
  rt.SetAnchors(at.anchorMin(), at.anchorMax());
  rt.SetPivot({0.5f, 0.5f});
  // The circle turns on its centre but the target may not, so the step from pivot to centre is
  // added: a 40 x 20 target with its pivot at (0, 0) shifts the circle by (20, 10).
  const eng::Vec2 own = at.sizeDelta();
  rt.SetAnchoredPosition(at.anchoredPosition() +
                         eng::Vec2{(0.5f - at.pivot().x) * own.x, (0.5f - at.pivot().y) * own.y});
  rt.SetSizeDelta(size);
  rt.SetLocalScale({1, 1, 1});
  circle.SetAsLastSibling();
}

}  // namespace

void PickDifferenceItem::CreatCycle(eng::GameObject* gameThis, eng::GameObject* gameOther) {
  const GameLogicDifference* scene = GameLogicDifference::Instance();
  if (!gameThis || !gameOther || !scene) return;
  const eng::Vec2 own = gameThis->rect().sizeDelta();
  // Five units of margin on either side, then the floor: an object of 20 x 60 gives 30 x 70,
  // raised to 35 x 70.
  const eng::Vec2 size{std::max(own.x + 10, 35.0f), std::max(own.y + 10, 35.0f)};
  for (eng::GameObject* target : {gameThis, gameOther}) {
    eng::GameObject* circle = eng::Instantiate(scene->cycle, target->parent());
    if (!circle) return;
    PlaceOver(*circle, *target, size);
  }
}

PickDifferenceItem::Box PickDifferenceItem::PopupPlace(Box object) {
  const eng::Vec2 size{0.12f, 0.08f};
  const eng::Vec2 c = (object.min + object.max) * 0.5f;
  Box out;
  // The object's centre picks the quadrant, and the pop-up's corner touches the object's corner
  // nearest the middle. An object from (0.7, 0.2) to (0.8, 0.3) has its centre at (0.75, 0.25), so
  // the pop-up goes up and left, from (0.58, 0.3) to (0.7, 0.38).
  if (c.x >= 0.5f && c.y >= 0.5f) {
    out.max = object.min;
    out.min = out.max - size;
    return out;
  }
  if (c.x < 0.5f && c.y < 0.5f)
    out.min = object.max;
  else if (c.y < 0.5f)
    out.min = {object.min.x - size.x, object.max.y};
  else
    out.min = {object.max.x, object.min.y - size.y};
  out.max = out.min + size;
  return out;
}

void PickDifferenceItem::ChangeScore() {
  DifferenceTimer* timer = DifferenceTimer::Instance();
  // ScoreFind must run before Score is read, so that count gets the total after this find. Without
  // a timer the find is worth 0 and the pop-up reads "+0".
  const int points = timer ? timer->ScoreFind() : 0;
  count = timer ? timer->Score() : points;
  if (scorePopup.path.empty()) return;
  // The pop-up goes on the panel's canvas, beside the object as the player
  // sees it: the object's rectangle is measured on the screen, since its
  // anchors are the picture's corner, not its place.
  eng::GameObject* panel = world()->Find("GuiPanel");
  eng::GameObject* layer = panel ? panel->parent() : nullptr;
  if (!layer) return;
  eng::GameObject* popup = eng::Instantiate(scorePopup, layer);
  if (!popup) return;
  popup->SetName("AddToScoreText");
  if (auto* text = popup->GetComponentInChildren<eng::Text>(true)) text->SetText("+" + std::to_string(points));
  eng::Vec3 corners[4];
  gameObject()->rect().GetWorldCorners(corners);
  // At least 1, so the divisions below never divide by zero.
  const float w = std::max(1, eng::Screen::width()), h = std::max(1, eng::Screen::height());
  // Starting from a real corner and then widening over the four gives the upright bounds even of a
  // rotated object.
  Box box{{corners[0].x / w, corners[0].y / h}, {corners[0].x / w, corners[0].y / h}};
  for (const eng::Vec3& p : corners) {
    box.min = {std::min(box.min.x, p.x / w), std::min(box.min.y, p.y / h)};
    box.max = {std::max(box.max.x, p.x / w), std::max(box.max.y, p.y / h)};
  }
  const Box place = PopupPlace(box);
  eng::RectTransform& rt = popup->rect();
  rt.SetAnchors(place.min, place.max);
  // With no size and no offset of its own, the pop-up fills exactly the span between its anchors.
  rt.SetSizeDelta({0, 0});
  rt.SetAnchoredPosition({0, 0});
  rt.SetLocalScale({1, 1, 1});
}

}  // namespace game
