/*
 * Runs the drag of an element to a place and what the place does with it. A press lifts the
 * element to the top of its canvas, Update keeps it under its pointer, and the release asks the
 * marked place through Accepts. A drop then goes through Left on the old place, Take on the new
 * one, a flight in MoveToStart and Arrived on landing; anything else flies home. Places find the
 * dragged element through the static TransformKeys::Instance and write themselves into its
 * mouseOverPosition. The ingredient place also counts landings, keeps the clock and ends the
 * scene.
 */
#include "game/scenes/kinds/placement.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/end_screen_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/task_object_script.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {
namespace {

constexpr const char* kTaskKey = "chocolate_hint_1";
constexpr const char* kWonKey = "Well done!";

// Whether finger `id` was taken away from the game this frame rather than lifted.
bool TouchCancelled(int id) {
  // An id that matches no current touch counts as an ordinary release.
  for (int i = 0; i < eng::Input::touchCount(); ++i)
    if (const eng::Touch t = eng::Input::GetTouch(i); t.fingerId == id) return t.phase == eng::TouchPhase::Canceled;
  return false;
}

std::string PathOf(const eng::GameObject* o) { return o ? o->Path() : std::string("-"); }

void ShowAll(const ItemList& list, bool show) {
  // Empty entries in a scene list are skipped, so a list may have gaps.
  for (const auto& o : list)
    if (o) o->SetActive(show);
}

// Lays `element` over all of `into` with a margin of `margin` of its size.
void Fill(eng::RectTransform& element, float margin) {
  // The anchors carry the whole layout: a margin of 0.1 spans 0.1 to 0.9, which is 80 % of each
  // side. Zero offsets put the edges right on the anchors, so the element follows when `into`
  // changes size.
  element.SetAnchors({margin, margin}, {1 - margin, 1 - margin});
  element.SetOffsetMin({0, 0});
  element.SetOffsetMax({0, 0});
  element.SetLocalScale({1, 1, 1});
  element.SetLocalRotation(0);
}

}  // namespace

// ---------------------------------------------------------------- places

void DropPlace::OnPointerEnter(eng::PointerEventData&) {
  instance_ = this;
  // A pointer passing over while nothing is dragged leaves no mark; checkPress tells a running
  // drag from an element that was merely pressed last.
  if (TransformKeys* element = TransformKeys::Instance(); element && element->checkPress)
    element->mouseOverPosition = gameObject();
}

void DropPlace::OnPointerExit(eng::PointerEventData&) {
  instance_ = this;
  // Only this place's own mark goes: the pointer may have entered the next
  // place already, and a release there must still land there.
  if (TransformKeys* element = TransformKeys::Instance(); element && element->mouseOverPosition.get() == gameObject())
    element->mouseOverPosition = nullptr;
}

void DropPlace::OnDestroy() {
  // Another place may have been entered since, and its entry must survive this one's end.
  if (instance_.get() == this) instance_.reset();
}

void PlaceKeysController::DeclareFields(eng::FieldList<PlaceKeysController>& f) {
  f.Add("waitID", &PlaceKeysController::waitID)
      .Add("unlocks", &PlaceKeysController::unlocks)
      .Add("locked", &PlaceKeysController::locked);
}

void PlaceKeysController::Start() {
  if (waitID.empty())
    eng::LogDebug("KESTRIM PlaceKeysController : {} waits for no key; any key opens it", PathOf(gameObject()));
  // The closed state is set here, whatever the scene has switched on, so Arrived has just to swap
  // the two lists.
  ShowAll(unlocks, false);
  ShowAll(locked, true);
}

// A wrong key is taken as well: it sits here until it is moved or displaced, and Arrived decides
// whether it opens anything. Once opened, the place takes no further key.
bool PlaceKeysController::Accepts(const TransformKeys& element) const { return !element.ingredient && !opened; }

void PlaceKeysController::Take(TransformKeys& element) {
  // The old key goes home before the new one is noted: BackToStart calls Left here, which empties
  // keyAtThePlace, and the line after fills it again.
  if (keyAtThePlace && keyAtThePlace.get() != element.gameObject())
    if (auto* old = keyAtThePlace->GetComponent<TransformKeys>()) old->BackToStart();
  keyAtThePlace = element.gameObject();
}

void PlaceKeysController::Arrived(TransformKeys& element) {
  // A key that no longer holds the place must not open it, nor may an open lock open twice.
  if (keyAtThePlace.get() != element.gameObject() || opened) return;
  if (!waitID.empty() && element.gameObject()->name() != waitID) return;
  opened = true;
  // From here on OnPointerDown and BackToStart refuse the key, so it stays in its lock.
  element.settled = true;
  eng::LogDebug("KESTRIM PlaceKeysController : {} opened by {}", PathOf(gameObject()), element.gameObject()->name());
  ShowAll(locked, false);
  ShowAll(unlocks, true);
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* sounds = app->AudioManager()) sounds->PlayFound();
}

void PlaceKeysController::Left(TransformKeys& element) {
  // A key that leaves must not wipe the entry of another one that has taken the place.
  if (keyAtThePlace.get() == element.gameObject()) {
    eng::LogDebug("keyAtThePlace = null ");
    keyAtThePlace = nullptr;
  }
}

void PlaceKeysController::Describe(nlohmann::json& entry) const {
  entry["holds"] = keyAtThePlace ? keyAtThePlace->name() : std::string();
  entry["needs"] = waitID;
  entry["open"] = opened;
}

// ---------------------------------------------------------------- the ingredient place

void PlaceIngridientsController::DeclareFields(eng::FieldList<PlaceIngridientsController>& f) {
  f.Add("itemsCount", &PlaceIngridientsController::itemsCount)
      .Add("endScreen", &PlaceIngridientsController::endScreen)
      .Add("textPanel", &PlaceIngridientsController::textPanel)
      .Add("time", &PlaceIngridientsController::time)
      .Add("smallFire", &PlaceIngridientsController::smallFire)
      .Add("bigFire", &PlaceIngridientsController::bigFire);
}

void PlaceIngridientsController::DeclareOperations(eng::OperationList<PlaceIngridientsController>& op) {
  op.Add("AddItemAndCheckEndGame", &PlaceIngridientsController::AddItemAndCheckEndGame);
}

void PlaceIngridientsController::Awake() { PublishInstance(this); }

void PlaceIngridientsController::OnDestroy() {
  // This override replaces the base version, so the base is called by hand to clear the place the
  // pointer touched last.
  WithdrawInstance(this);
  DropPlace::OnDestroy();
}

std::string PlaceIngridientsController::SceneName() const {
  const eng::Scene* scene = gameObject()->scene();
  return scene ? scene->name() : std::string();
}

void PlaceIngridientsController::Start() {
  if (TextPanelWorker* panel = textPanel ? textPanel->GetComponent<TextPanelWorker>() : nullptr)
    panel->DisplayText(true, LocalisedOrKey(kTaskKey));
  else
    eng::LogDebug("KESTRIM PlaceIngridientsController : {} has no task text panel", SceneName());

  // A count above what the scene holds could never be reached.
  int present = 0;
  if (eng::World* w = world())
    for (TransformKeys* element : w->FindObjectsOfType<TransformKeys>(true))
      if (element->ingredient) ++present;
  // A scene asking for 5 with 3 present needs 3; a count of zero or less means all that are
  // present.
  if (itemsCount > present || itemsCount <= 0) {
    eng::LogDebug("KESTRIM PlaceIngridientsController : {} asks for {} ingredients and holds {}; {} it is",
                  SceneName(), itemsCount, present, present);
    itemsCount = present;
  }
  ShowAll(smallFire, false);
  ShowAll(bigFire, false);
  if (time) {
    // A clock under an inactive parent would not be drawn, so its direct parent is switched on.
    eng::GameObject* holder = time->gameObject()->parent();
    if (holder && !holder->activeSelf()) holder->SetActive(true);
  }
}

void PlaceIngridientsController::Update() {
  // Win sets endGame before its wait, so the seconds of the big fire are not part of the time
  // handed to FinishTimedScene.
  if (endGame) return;
  GameLogicFind::TickClock(sec, min, time.get());
}

bool PlaceIngridientsController::Accepts(const TransformKeys& element) const { return element.ingredient && !endGame; }

// Several ingredients may be on their way at once; this remembers the latest, and the count does
// not depend on it.
void PlaceIngridientsController::Take(TransformKeys& element) { keyAtThePlace = element.gameObject(); }

void PlaceIngridientsController::Arrived(TransformKeys& element) {
  if (element.settled) return;
  // In the pot for good: it is counted once, and goes into the brew.
  element.settled = true;
  // The routines that follow are started on the place, not on the element that is switched off
  // here.
  element.gameObject()->SetActive(false);
  AddItemAndCheckEndGame();
}

void PlaceIngridientsController::Left(TransformKeys& element) {
  if (keyAtThePlace.get() == element.gameObject()) keyAtThePlace = nullptr;
}

void PlaceIngridientsController::AddItemAndCheckEndGame() {
  if (endGame) return;
  // Raised before the branch, because SmallFire works out its pair from the new count.
  ++itemsAtPlace;
  AppController* app = AppController::Instance();
  if (itemsAtPlace >= itemsCount) {
    // The place's own sound source takes its volume from the app; without an app the volume is 0
    // and the win makes no sound here.
    const float volume = app ? app->SoundVolume() : 0;
    if (volume > 0)
      if (auto* sound = gameObject()->GetComponent<eng::AudioSource>()) {
        sound->SetVolume(volume);
        sound->Play();
      }
    StartRoutine(Win());
  } else {
    if (app)
      if (MusicManagerApi* sounds = app->AudioManager()) sounds->PlayFound();
    StartRoutine(SmallFire(kSmallFireSeconds));
  }
}

eng::Routine PlaceIngridientsController::SmallFire(float wait) {
  // The count is at least 1 by now, so 2 * k - 2 cannot wrap below zero. The first ingredient
  // lights entries 0 and 1, the third 4 and 5; a short list or an empty entry gives fewer fires.
  const size_t k = static_cast<size_t>(itemsAtPlace);
  std::vector<eng::Ref<eng::GameObject>> pair;
  for (size_t i : {2 * k - 2, 2 * k - 1})
    if (i < smallFire.size() && smallFire[i]) pair.push_back(smallFire[i]);
  if (pair.empty())
    eng::LogDebug("KESTRIM PlaceIngridientsController : {} has no small fires for ingredient {}", SceneName(), k);
  for (const auto& fire : pair) fire->SetActive(true);
  co_await eng::WaitSeconds(wait);
  // The references are checked again since a fire may have been destroyed during the wait.
  for (const auto& fire : pair)
    if (fire) fire->SetActive(false);
}

eng::Routine PlaceIngridientsController::Win() {
  // Set ahead of the wait: it stops the clock, refuses further ingredients and keeps new drags
  // from starting.
  endGame = true;
  if (TextPanelWorker* panel = textPanel ? textPanel->GetComponent<TextPanelWorker>() : nullptr)
    panel->DisplayText(true, LocalisedOrKey(kWonKey));
  // A SmallFire still waiting will later switch off fires that are already off, so the two
  // routines do not disturb each other.
  ShowAll(smallFire, false);
  ShowAll(bigFire, true);
  co_await eng::WaitSeconds(kWinDelay);
  ShowAll(bigFire, false);
  if (eng::GameObject* gui = world()->Find("GuiPanel"))
    if (auto* buttons = gui->GetComponent<GameButtonsPanel>(); buttons && buttons->hintTimer)
      buttons->hintTimer->gameObject()->SetActive(false);
  if (endScreen)
    endScreen->SetActive(true);
  else
    eng::LogDebug("KESTRIM PlaceIngridientsController : {} has no end screen to show", SceneName());
  // Reached with or without an end screen, so a scene lacking the dialog still reports its finish.
  FinishTimedScene(ElapsedSeconds());
}

void PlaceIngridientsController::Describe(nlohmann::json& entry) const {
  entry["placed"] = itemsAtPlace;
  entry["needed"] = itemsCount;
  // Held at zero: with a needed count of 0, one placed ingredient would otherwise show -1.
  entry["left"] = std::max(0, itemsCount - itemsAtPlace);
  entry["won"] = endGame;
}

// ---------------------------------------------------------------- a carried element

void TransformKeys::DeclareFields(eng::FieldList<TransformKeys>& f) {
  f.Add("ui", &TransformKeys::ui).Add("startPosKey", &TransformKeys::startPosKey).Add("ingredient", &TransformKeys::ingredient);
}

// The group is optional; without one SetCatchesRays does nothing.
void TransformKeys::Awake() { cvsGrp = gameObject()->GetComponent<eng::CanvasGroup>(); }

void TransformKeys::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

void TransformKeys::Start() {
  if (!ui) {
    // Without a home a miss would have nowhere to go: where it stands is home.
    eng::LogDebug("KESTRIM TransformKeys : {} has no home; it returns to {}", PathOf(gameObject()),
                  PathOf(gameObject()->parent()));
    ui = gameObject()->parent();
  }
  // A zero vector stands for "not set in the scene". BackToStart reads the home's position afresh,
  // so this is just the first value.
  if (ui && startPosKey == eng::Vec3{}) startPosKey = ui->rect().position();
}

bool TransformKeys::AtHome() const { return isTargetable && !checkPress && !myCurrentPlace && gameObject()->parent() == ui.get(); }

eng::GameObject* TransformKeys::TopLayer() const { return gameObject()->root(); }

void TransformKeys::Lift() {
  // Out of its home or place, above the rest of its canvas, at its own size
  // and where it stood.
  eng::RectTransform& rt = rect();
  // Read before the move. Fill leaves stretched anchors with a sizeDelta of zero, so the drawn
  // size would be lost once the anchors shrink to a point.
  const eng::Vec2 size = rt.size(), seen = rt.lossyScale();
  const eng::Vec3 at = rt.position();
  gameObject()->SetParent(TopLayer(), true);
  gameObject()->SetAsLastSibling();
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetLocalScale({1, 1, 1});
  rt.SetLocalRotation(0);
  // The same size on the screen as before, whatever scale the camp is fitted by.
  const eng::Vec2 top = rt.lossyScale();
  // With its own scale at 1, the element's total scale is that of the layer: seen at 1.5 under a
  // layer of 2, it needs 0.75. A layer scale of zero is passed over, as it cannot be divided by.
  if (top.x > 0 && top.y > 0) rt.SetLocalScale({seen.x / top.x, seen.y / top.y, 1});
  // Comes last, because the new anchors and pivot shift the element.
  rt.SetPosition(at);
}

void TransformKeys::SetCatchesRays(bool on) {
  // Whoever switches rays off must switch them on again: both ways out of a drag do so, or the
  // element could not be pressed any more.
  if (!cvsGrp) return;
  cvsGrp->blocksRaycasts = on;
  cvsGrp->interactable = on;
}

void TransformKeys::OnPointerDown(eng::PointerEventData& data) {
  // Refuses an element in flight, one used up, and a second finger on one already dragged.
  if (!isTargetable || settled || checkPress) return;
  if (const PlaceIngridientsController* scene = PlaceIngridientsController::Running(); scene && scene->endGame) return;
  instance_ = this;
  // Drops a mark left by an earlier drag. myCurrentPlace stays as it is: the old place hears Left
  // when the element is released, not when it is picked up.
  mouseOverPosition = nullptr;
  checkPress = true;
  pointerId_ = data.pointerId;
  camera_ = data.pressEventCamera;
  SetCatchesRays(false);
  Lift();
  // Puts the element under the pointer at once instead of a frame later.
  Update();
}

void TransformKeys::Update() {
  if (!checkPress) return;
  const eng::EventSystem* events = eng::EventSystem::current();
  const eng::PointerEventData* pointer = events ? events->GetPointer(pointerId_) : nullptr;
  if (!pointer) {
    // The pointer went away without a release (a cancelled touch).
    CancelDrag();
    return;
  }
  // After Lift the parent is the top layer, so the pointer is converted into that layer's own
  // units.
  const eng::RectTransform* layer = rect().parent();
  eng::Vec2 local;
  if (layer && eng::RectUtil::ScreenPointToLocalPointInRectangle(*layer, pointer->position, camera_.get(), local))
    rect().SetLocalPosition({local.x, local.y, 0});
}

void TransformKeys::OnPointerUp(eng::PointerEventData& data) {
  // Releases of other pointers are ignored, as is a late one for a drag that CancelDrag has
  // already ended.
  if (!checkPress || data.pointerId != pointerId_) return;
  if (TouchCancelled(data.pointerId)) {
    CancelDrag();
    return;
  }
  checkPress = false;
  SetCatchesRays(true);
  eng::GameObject* over = mouseOverPosition.get();
  DropPlace* target = over ? over->GetComponent<DropPlace>() : nullptr;
  // A mark can outlast the pointer's way off the screen, so the release point is tested too. The
  // far edges are excluded: at a width of 800, x may go up to just under 800.
  const bool inside = data.position.x >= 0 && data.position.y >= 0 && data.position.x < eng::Screen::width() &&
                      data.position.y < eng::Screen::height();
  // Released over the place it came from, the element goes home; that is how a key is taken out of
  // its place.
  if (target && inside && over != myCurrentPlace.get() && target->Accepts(*this)) {
    // The old place lets go before myCurrentPlace changes, since that reference is the way to
    // reach it.
    if (DropPlace* current = myCurrentPlace ? myCurrentPlace->GetComponent<DropPlace>() : nullptr) current->Left(*this);
    myCurrentPlace = over;
    target->Take(*this);
    StartFlight(over, false);
  } else {
    BackToStart();
  }
}

void TransformKeys::OnApplicationFocus(bool hasFocus) {
  // The release may never arrive once the focus is gone, so the drag ends here.
  if (!hasFocus && checkPress) CancelDrag();
}

void TransformKeys::CancelDrag() {
  checkPress = false;
  mouseOverPosition = nullptr;
  SetCatchesRays(true);
  BackToStart();
}

void TransformKeys::BackToStart() {
  // A used-up element keeps its place whoever asks for its return.
  if (settled) return;
  // Called while myCurrentPlace is still known, so a key place becomes free as the key sets off,
  // not when it gets home.
  if (DropPlace* current = myCurrentPlace ? myCurrentPlace->GetComponent<DropPlace>() : nullptr) current->Left(*this);
  myCurrentPlace = nullptr;
  if (ui) startPosKey = ui->rect().position();
  StartFlight(ui.get(), true);
}

void TransformKeys::StartFlight(eng::GameObject* target, bool home) {
  // Without a target no flight starts and the element stays where it is.
  if (!target) return;
  // A new flight takes over from one under way (a key knocked out of its
  // place while still flying in must still go home).
  ++flight_;
  // MoveToStart copies the raised number and compares it after each frame: if flight 4 is under
  // way when 5 starts, 4 finds the mismatch and ends without landing.
  StartRoutine(MoveToStart(eng::Ref<eng::GameObject>(target), home));
}

eng::Routine TransformKeys::MoveToStart(eng::Ref<eng::GameObject> target, bool home) {
  const unsigned mine = flight_;
  isTargetable = false;
  // A dragged element is in the top layer already; one displaced from its place has to be lifted
  // first.
  if (gameObject()->parent() != TopLayer()) Lift();
  while (true) {
    // Tested before anything else, so a replaced flight touches neither the parent nor
    // isTargetable, which now belong to the new one.
    if (mine != flight_) co_return;
    if (!target) break;
    // The target is measured again each frame, so the flight follows a target that moves.
    const eng::Vec3 at = rect().position(), to = target->rect().position();
    const float dx = to.x - at.x, dy = to.y - at.y, distance = std::hypot(dx, dy);
    if (distance <= 1) break;
    // The last step is cut to what is left: a distance of 75 takes steps of 30, 30 and 15. The
    // test above has ended the flight at 1 or less, so the divisions by distance are never by
    // zero.
    const float step = std::min(kFlightStep, distance);
    rect().SetPosition({at.x + dx / distance * step, at.y + dy / distance * step, at.z});
    co_await eng::NextGameFrame();
  }
  if (!target) {
    // The place went away under it: home, or where it stands when home went too.
    isTargetable = true;
    if (!home) BackToStart();
    co_return;
  }
  // The parent comes first, as Fill sets anchors that are shares of the parent. Home keeps a
  // margin of a tenth, a place is filled to its edges.
  gameObject()->SetParent(target.get(), false);
  Fill(rect(), home ? 0.1f : 0.0f);
  eng::LogDebug("TransformKeys : {} landed in {}", gameObject()->name(), target->name());
  isTargetable = true;
  // Places hear of the landing, not of the release, so a lock opens and an ingredient counts when
  // the element is seen to arrive.
  if (!home)
    if (DropPlace* place = target->GetComponent<DropPlace>()) place->Arrived(*this);
}

void TransformKeys::Describe(nlohmann::json& entry) const {
  entry["home"] = ui ? ui->Path() : std::string();
  entry["place"] = myCurrentPlace ? myCurrentPlace->Path() : std::string();
  // Being in flight has no flag of its own; isTargetable is false for just that time.
  entry["flying"] = !isTargetable;
  entry["dragging"] = checkPress;
  entry["settled"] = settled;
  entry["ingredient"] = ingredient;
}

}  // namespace game
