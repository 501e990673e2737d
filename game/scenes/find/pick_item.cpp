/*
 * Carries out what follows a tap on a hidden item, from the glow to the removal of its task word.
 * Pick works alone in ordinary scenes and hands over to PickPair when a GameLogicFindPair exists.
 * Either way the item glows and goes in one routine, while DestroyWord, started beside it, clears
 * the word and reports to the scene. The two share textItem and isDuplicateItem, so both must be
 * settled within the call that starts them. The later methods serve items that fly to a slot, join
 * the repository or reveal fragments.
 */
#include "game/scenes/find/pick_item.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"
#include "game/scenes/find/game_logic_find_pair.h"
#include "game/scenes/find/gui_helper.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {

namespace {

// Takes the cue as a member pointer so that the two null checks stand in one place; without an
// application controller or audio manager the game stays silent.
void PlaySound(void (MusicManagerApi::*cue)()) {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) (audio->*cue)();
}

void FireTrigger(const eng::Ref<eng::GameObject>& object, const char* trigger) {
  if (!object) return;
  if (eng::Animator* animator = object->GetComponent<eng::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace

// Matches by type name and enables each component that bears it. The result is true if at least
// one was there, even if it was enabled already; a null item gives false.
bool EnableCarriedItem(eng::GameObject* item) {
  if (!item) return false;
  bool found = false;
  for (size_t i = 0; i < item->componentCount(); ++i) {
    eng::Component* c = item->GetComponentAt(i);
    if (std::string_view(c->TypeName()) == "TransNeedEl") {
      c->SetEnabled(true);
      found = true;
    }
  }
  return found;
}

// Turns "no location" into -1. Build index 0 is a valid answer, so callers must test for >= 0, as
// CheckNameForStand does.
int GalleryLocationOf(std::string_view pictureName) {
  const std::optional<BuildIndex> location = LocationCatalogue::Current().GalleryLocationOf(pictureName);
  return location ? location->value : -1;
}

// Places the box at the item's corner that faces the middle of the parent, so it extends inwards.
// An item from (0.2, 0.2) to (0.3, 0.3) has its centre at 0.25, so the box runs from (0.3, 0.3) to
// (0.42, 0.38), or to (0.34, 0.38) in a panorama. A centre at exactly 0.5 counts as right or
// upper.
PopUpBox ScorePopUpBox(eng::Vec2 itemMin, eng::Vec2 itemMax, bool panorama) {
  const eng::Vec2 size{panorama ? 0.04f : 0.12f, 0.08f};
  const eng::Vec2 c = (itemMin + itemMax) * 0.5f;
  eng::Vec2 low;
  if (c.x < 0.5f && c.y < 0.5f)
    low = itemMax;  // lower left: above and right of the item
  else if (c.y < 0.5f)
    low = {itemMin.x - size.x, itemMax.y};  // lower right: above and left
  else if (c.x < 0.5f)
    low = {itemMax.x, itemMin.y - size.y};  // upper left: below and right
  else
    low = itemMin - size;  // upper right: below and left
  return {low, low + size};
}

void PickItem::DeclareFields(eng::FieldList<PickItem>& f) {
  f.Add("photoBack", &PickItem::photoBack)
      .Add("copyImage", &PickItem::copyImage)
      .Add("postLight", &PickItem::postLight)
      .Add("lassoGO", &PickItem::lassoGO)
      .Add("scoreTemplate", &PickItem::scoreTemplate)
      .Add("repoID", &PickItem::repoID);
}

void PickItem::DeclareOperations(eng::OperationList<PickItem>& op) {
  op.Add("Pick", &PickItem::Pick)
      .Add("VerificationItem", &PickItem::VerificationItem)
      .Add("ActivateFragment", &PickItem::ActivateFragment)
      .Add("DestroyItem", &PickItem::DestroyItem)
      .Add("AnimateRoutineStarter", &PickItem::AnimateRoutineStarter)
      .Add("CheckNameForStand", &PickItem::CheckNameForStand)
      .Add("ActivateItemHighlight", &PickItem::ActivateItemHighlight);
}

// Stays null on an object without an outline; the highlight methods then do nothing.
void PickItem::Start() { highlightOutline = gameObject()->GetComponent<eng::Outline>(); }

// Asked anew at each use, because the running scene can change while a routine waits. Null when no
// scene runs or the scene has no panel.
TextPanelWorker* PickItem::FindPanel() {
  const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running();
  return scene ? scene->TaskPanel() : nullptr;
}

// DarkItem runs even for an item already picked; everything after it happens once per item,
// guarded by isPick. In pair mode PickPair sets isPick itself, and only when a pair is complete,
// so a merely highlighted item stays open to taps.
void PickItem::Pick() {
  if (GameButtonsPanel* buttons = GameButtonsPanel::Instance()) buttons->DarkItem();
  if (isPick) return;
  if (lassoGO) lassoGO->SetActive(false);
  if (GameLogicFindPair* pair = GameLogicFindPair::Instance()) {
    PickPair(*pair);
    return;
  }

  AnimateRoutineStarter();
  PlaySound(&MusicManagerApi::PlayFound);

  HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running();
  TextPanelWorker* panel = FindPanel();
  textItem = panel ? panel->GetElementWithName(gameObject()->name(), true) : nullptr;
  CheckNameForStand();

  // A task for three like items counts 3, 2, 1, 0: the first two finds only lower the number and
  // mark the item as a duplicate, which keeps it in the scene. The last find takes the other
  // branch and clears the word.
  if (TaskObjectScript* task = textItem.get(); task && task->Count >= 2) {
    isDuplicateItem = true;
    --task->Count;
    task->UpdateText();
  } else {
    if (task) {
      // DestroyWord removes the word only if it finds this zero after its wait, so it must be set
      // before that routine starts.
      task->Count = 0;
      task->IsPicked = true;
      FireTrigger(scene && scene->ShowsSilhouettes() ? task->ImageObject : task->TextObject, "Play");
    }
    // Without a task DestroyWord says so, and still moves the scene on.
    StartRoutine(DestroyWord());
  }

  isPick = true;
  // A carried item goes into the repository the moment it is found.
  JoinRepository();
  // The difference scene's timer counts its wrong taps the same way; it
  // resets here once that scene exists.
  if (scene) scene->ClearWrongTaps();
}

// A first tap highlights the item; a tap on a matching one completes the pair. The remembered item
// is fetched before PairPicked is asked, so both halves are at hand for the animation. Tapping the
// remembered item again changes nothing, and a tap that makes no pair moves the highlight to the
// new item.
void PickItem::PickPair(GameLogicFindPair& pair) {
  eng::GameObject* self = gameObject();
  eng::GameObject* remembered = pair.RememberedItem();
  if (remembered == self) return;
  PickItem* first = remembered ? remembered->GetComponent<PickItem>() : nullptr;
  if (first) first->ActivateItemHighlight(false);
  if (!pair.PairPicked(self)) {
    PlaySound(&MusicManagerApi::PlayClick);
    ActivateItemHighlight(true);
    return;
  }
  PlaySound(&MusicManagerApi::PlayFound);
  AnimateRoutineStarter();
  if (first) {
    // Found too: a tap on it while it glows must not start a new pair.
    first->isPick = true;
    first->AnimateRoutineStarter();
  }
  pair.ClearWrongTaps();
  const TextPanelWorker* panel = FindPanel();
  textItem = panel ? panel->GetElementWithName(self->name(), true) : nullptr;
  CheckNameForStand();
  // Runs for the second item only and takes off both at once; the first item never gets a textItem
  // here.
  CountPairOff();
  isPick = true;
  count = pair.ChangeScore();
  ShowScorePopUp(count, pair.isPanorama);
}

// Lowers the task by two while at least one item would remain: 5 becomes 3, then 1, and the next
// pair ends it; 4 becomes 2, then 0. From 2 down the count is set to 0 outright, so it cannot go
// negative.
void PickItem::CountPairOff() {
  TaskObjectScript* task = textItem.get();
  if (task && task->Count >= 3) {
    task->Count -= 2;
    task->UpdateText();
    return;
  }
  if (task) {
    task->Count = 0;
    task->IsPicked = true;
    FireTrigger(task->TextObject, "Play");
  }
  StartRoutine(DestroyWord());
}

// The pop-up becomes a child of the item's parent, not of the item, because the item is destroyed
// when its glow ends.
void PickItem::ShowScorePopUp(int points, bool panorama) {
  eng::GameObject* parent = gameObject()->parent();
  if (!scoreTemplate || !parent) return;
  eng::GameObject* popUp = eng::Instantiate(scoreTemplate, parent);
  if (!popUp) return;
  popUp->SetName("PopUpScoreText");
  if (auto* text = popUp->GetComponentInChildren<eng::Text>(true)) text->SetText("+" + std::to_string(points));
  // The item's box in the parent's normalised space, however it is anchored.
  const eng::Vec2 area = parent->rect().size();
  const eng::RectTransform& item = rect();
  // Prevents a division by zero in share; the pop-up already exists then and keeps the layout of
  // its template.
  if (area.x <= 0 || area.y <= 0) return;
  // An anchor is a fraction of the parent and an offset is in its units. With a parent 1000 wide,
  // an anchor of 0.5 and an offset of -50 give 0.45.
  auto share = [area](eng::Vec2 anchor, eng::Vec2 offset) {
    return eng::Vec2{anchor.x + offset.x / area.x, anchor.y + offset.y / area.y};
  };
  const PopUpBox box =
      ScorePopUpBox(share(item.anchorMin(), item.offsetMin()), share(item.anchorMax(), item.offsetMax()), panorama);
  eng::RectTransform& to = popUp->rect();
  // Anchors on the box with zero offsets make the pop-up fill it exactly and follow the parent's
  // size.
  to.SetAnchors(box.min, box.max);
  to.SetOffsetMin({0, 0});
  to.SetOffsetMax({0, 0});
}

void PickItem::AnimateRoutineStarter() { StartRoutine(AnimItem(false)); }

eng::Routine PickItem::AnimItem(bool /*flag*/) {
  // Lets the rest of the tap's handling finish before the scene is told of the find and the order
  // of siblings changes.
  co_await eng::WaitEndOfFrame();
  if (HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running()) scene->ItemFound(gameObject());
  gameObject()->SetAsLastSibling();
  StartRoutine(HighlightWhenFound());
}

// Clamps because the fades step past 0 and 1 by part of a frame. Either object may be absent.
void PickItem::SetGlow(float alpha) {
  const eng::Color glow = eng::Color::White().WithAlpha(std::clamp(alpha, 0.0f, 1.0f));
  for (const eng::Ref<eng::GameObject>* o : {&copyImage, &photoBack})
    if (*o)
      if (auto* image = (*o)->GetComponent<eng::UiImage>()) image->color = glow;
}

eng::Routine PickItem::HighlightWhenFound() {
  float alpha = 0;
  while (alpha < 1) {
    alpha += 2 * eng::Time::deltaTime();
    SetGlow(alpha);
    co_await eng::NextFrame();
  }
  co_await eng::WaitSeconds(0.5f);
  while (alpha > 0) {
    alpha -= 2 * eng::Time::deltaTime();
    SetGlow(alpha);
    co_await eng::NextFrame();
  }
  // Read only now, at the end of the glow, which is why Pick may set it after starting the
  // animation.
  if (!isDuplicateItem) {
    DestroyItem();
    co_return;
  }
  if (photoBack)
    if (auto* image = photoBack->GetComponent<eng::UiImage>()) {
      // The fade has left the image at alpha 0, so it must be made opaque again to show the new
      // picture.
      image->color = eng::Color::White();
      image->SetPicture(postLight);
      // A check mark reads only upright: undo the turn of the item under it.
      eng::RectTransform& mark = photoBack->rect();
      // For an item turned by 30 and a mark turned by 10 within it, the mark's whole rotation is
      // 40; 10 - 40 = -30 cancels the item's turn.
      mark.SetLocalRotation(mark.localRotation() - mark.rotation());
    }
}

void PickItem::DestroyItem() {
  eng::LogDebug("KESTRIM PickItem : DestroyItem - {}", gameObject()->name());
  world()->Destroy(gameObject());
}

// Both the panel and the scene are looked up after the wait, since either may have gone by then.
eng::Routine PickItem::DestroyWord() {
  if (GameButtonsPanel* buttons = GameButtonsPanel::Instance(); buttons && buttons->imageToFind)
    if (eng::GameObject* holder = buttons->imageToFind->gameObject()->parent())
      if (auto* shutter = holder->GetComponentInChildren<eng::Animator>()) shutter->SetTrigger("playShutter");
  co_await eng::WaitSeconds(0.5f);

  TextPanelWorker* panel = FindPanel();
  if (TaskObjectScript* task = textItem.get()) {
    if (task->Count == 0 && panel) panel->removeComponent(task->gameObject());
  } else {
    eng::LogWarning("KESTRIM PickItem : DestroyItem - textItem == null");
  }
  HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running();
  // TaskCleared stands before the panel test so that the scene is told of the find even when there
  // is no panel or no task.
  if (scene && scene->TaskCleared() && panel) {
    if (eng::GameObject* textPanel = world()->Find("TextPanel"))
      if (auto* worker = textPanel->GetComponent<TextPanelWorker>())
        worker->DisplayText(true, LocalisedOrKey("Well done!"));
  }
}

// Records a find only in the scene whose build index is the animal's own gallery location; the
// same picture elsewhere leaves no record.
void PickItem::CheckNameForStand() {
  // The record takes the gallery's spelling, which the picture name may lack.
  const std::optional<std::string> animal =
      LocationCatalogue::GalleryAnimalShownBy(GUIHelper::GetSpriteName(gameObject()));
  if (!animal) return;
  const int location = GalleryLocationOf(*animal);
  const eng::Scene* scene = gameObject()->scene();
  if (location >= 0 && scene && scene->buildIndex() == location) SetStandItem(*animal);
}

// A record already present ends the call, so the controller's found flag is raised only on the
// first find.
void PickItem::SetStandItem(const std::string& item) {
  const IntPref found = pref::GalleryItemFound(item);
  if (found.Present()) return;
  found.Set(1);
  if (AppController* app = AppController::Instance()) app->SetFoundStandItem(1);
}

// Stops the old pulse first, so that two routines never write the same outline colour.
void PickItem::ActivateItemHighlight(bool on) {
  StopRoutine(impulse_);
  impulse_ = {};
  eng::Outline* outline = highlightOutline.get();
  if (!outline) return;
  outline->SetEnabled(on);
  if (on) impulse_ = StartRoutine(HighlightImpulse());
}

// Swings the alpha between 0 and 1, about one second for a full cycle, starting downwards from
// 0.5. It has no end of its own: it runs until ActivateItemHighlight stops it or the outline is
// gone.
eng::Routine PickItem::HighlightImpulse() {
  if (!highlightOutline) co_return;
  const eng::Color base = highlightOutline->effectColor;
  float alpha = 0.5f;
  bool falling = true;
  while (true) {
    eng::Outline* outline = highlightOutline.get();
    if (!outline) co_return;
    const float step = 2 * eng::Time::deltaTime();
    if (falling) {
      alpha -= step;
      if (alpha <= 0) falling = false;
    } else {
      alpha += step;
      if (alpha >= 1) falling = true;
    }
    outline->effectColor = base.WithAlpha(alpha);
    co_await eng::NextFrame();
  }
}

// Zooms over two seconds to at least 2, or by 0.5 if that is more: a scale of 1 goes towards 2,
// one of 1.8 towards 2.3. The view heads for the centre of the target's anchors; its offsets are
// not counted.
eng::Routine PickItem::ScaleTo(eng::Ref<eng::GameObject> target) {
  eng::GameObject* levelCanvas = world()->Find("LevelCanvas");
  eng::Ref<eng::ScrollRect> scroll = levelCanvas ? levelCanvas->GetComponentInChildren<eng::ScrollRect>() : nullptr;
  eng::Ref<eng::CanvasScaler> scaler = levelCanvas ? levelCanvas->GetComponent<eng::CanvasScaler>() : nullptr;
  if (!target || !scroll || !scaler) {
    eng::LogWarning("PickItem on {}: no target, or no \"LevelCanvas\" with a scroll view and a canvas scaler to zoom",
                    gameObject()->Path());
    co_return;
  }
  const eng::Vec2 to = (target->rect().anchorMin() + target->rect().anchorMax()) * 0.5f;
  const float s0 = scaler->scaleFactor;
  const float targetScale = std::max(2.0f, s0 + 0.5f);
  float elapsed = 0;
  while (elapsed < 2) {
    if (!scroll || !scaler) co_return;
    const float t = elapsed / 2;
    // Starts from the present position each frame while t grows, so the view closes in faster than
    // the evenly rising scale.
    scroll->SetNormalizedPosition(eng::Vec2::Lerp(scroll->normalizedPosition(), to, t));
    scaler->scaleFactor = s0 + (targetScale - s0) * t;
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
}

// Returns the distance before the move, not what is left. From 25 away with a step of 10, calls
// return 25, 15, 5 and then 0; the smaller of step and distance prevents overshooting, and the
// test for d > 0 avoids dividing by zero.
float StepTowards(eng::GameObject& self, const eng::GameObject& dest, float step) {
  const eng::Vec3 from = self.rect().position();
  const eng::Vec3 to = dest.rect().position();
  const float d = eng::Vec3::Distance(from, to);
  if (d > 0) self.rect().SetPosition(from + (to - from) * (std::min(step, d) / d));
  return d;
}

// Flies the item to its slot as a sibling of that slot, then makes it the slot's child and
// stretches it to fill. The slot is checked after each wait because it can vanish during the
// flight.
eng::Routine PickItem::ItemBackToUI(int index) {
  const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running();
  eng::Ref<eng::GameObject> slot = scene ? scene->ItemSlot(index) : nullptr;
  if (!slot) {
    eng::LogWarning("PickItem on {}: no user-interface slot {} to fly to", gameObject()->Path(), index);
    co_return;
  }
  eng::GameObject* self = gameObject();
  self->SetParent(slot->parent());
  self->rect().SetPivot({0, 1});
  self->rect().SetAnchors({0, 1}, {0, 1});
  if (auto* button = self->GetComponent<eng::Button>()) button->interactable = true;
  if (auto* group = self->GetComponent<eng::CanvasGroup>()) group->blocksRaycasts = true;

  float d = 0;
  do {
    if (!self || !slot) co_return;
    d = StepTowards(*self, *slot, 10);
    co_await eng::NextFrame();
  } while (d > 1);
  if (!slot) co_return;

  self->SetParent(slot.get());
  self->rect().SetLocalScale({1, 1, 1});
  EnableCarriedItem(self);
  self->rect().SetPivot({0.5f, 0.5f});
  self->rect().SetAnchors({0, 0}, {1, 1});
  self->rect().SetOffsetMin({0, 0});
  self->rect().SetOffsetMax({0, 0});
  TextPanelWorker* panel = FindPanel();
  if (panel && textItem) panel->removeComponent(textItem->gameObject());
  // Looked up again: the scene may have ended during the flight.
  if (HiddenItemsSceneApi* now = HiddenItemsSceneApi::Running()) now->TaskCleared();
  // Last: the item is carried now, not picked.
  SetEnabled(false);
}

// The ID is cleared even if no repository was found, so a later call does not try again.
void PickItem::JoinRepository() {
  if (repoID.empty()) return;
  eng::GameObject* repository = world()->Find("RepositoryPanel");
  if (RepositoryApi* repo = repository ? repository->GetComponent<RepositoryApi>() : nullptr)
    repo->AddItemToRepository(repoID);
  else
    eng::LogDebug("PickItem on {}: no repository to take '{}'", gameObject()->Path(), repoID);
  // Once only: a later VerificationItem must not fill a second slot.
  repoID.clear();
}

// Sends the item past the top left of the screen in two seconds and destroys it there. The spin
// loops without end and relies on that. The callback holds a checked reference, since the item may
// be gone before the move completes.
void PickItem::VerificationItem() {
  JoinRepository();
  eng::Ref<eng::GameObject> self = gameObject();
  const eng::Vec3 away{-50, static_cast<float>(eng::Screen::height()) + 150, 0};
  eng::MoveTo(self.get(), away, 2).OnComplete([self] {
    if (eng::GameObject* o = self.get()) o->world()->Destroy(o);
  });
  eng::RotateTo(self.get(), 360, 1).SetRelative().SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Incremental);
}

// Reveals one fragment per call, the lowest number from "1" to "8" whose image is still fully
// transparent. With 1 and 2 shown, the next call shows 3; missing objects are passed over, and
// once all are shown nothing happens.
void PickItem::ActivateFragment() {
  for (int i = 1; i <= 8; ++i) {
    eng::GameObject* fragment = world()->Find(std::to_string(i));
    auto* image = fragment ? fragment->GetComponent<eng::UiImage>() : nullptr;
    if (image && image->color.a == 0) {
      image->color = eng::Color::White();
      return;
    }
  }
}

}  // namespace game
