// The hint half of the in-scene button panel.
//
// Two helps. The recharging hint circles one item still to find with a
// lasso, scrolls the picture so the item comes to the middle of the view,
// and then blocks the button for a while, counting down on it. The preview
// hint shows the current task's item large on an overlay and costs one
// from the player's stock. When neither can help (recharging, no stock) the
// press opens the suggest dialog if the scene has one, and otherwise the
// button answers with a short sound and a pulse of its countdown or counter:
// a button must never seem dead.
//
// What a hint does depends on the scene kind, read once when the scene
// starts from the components on "GameController"; the puzzle, pair and
// difference controllers are reached through their small hint interfaces.
//
// The panel owns its routines: the countdown, the scroll, the puzzle turn
// and the pulses. Ending a recharge early stops them all, so the lasso is
// kept by the per-frame update instead (its 3 s and its pulse), which
// nothing stops but the panel's end.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/gui_helper.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/pick_item.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {

namespace {

// Used when the remote value cannot be parsed, and passed on as text when there is no application
// controller.
constexpr int kDefaultTimeout = 30;
constexpr int kMaxTimeout = 9999;  // what four digits show
constexpr float kPreviewBox = 340;  // layout units of the overlay's picture
constexpr float kLassoGrowth = 1.8f;  // lasso size over the item's
// A physical size on the screen, not layout units: PlaceLasso converts it through the dpi and the
// scale of the lasso's parent.
constexpr float kLassoMinMillimetres = 15;

// Null without an application controller, so callers test the result and a press still works in
// silence.
MusicManagerApi* Sounds() {
  AppController* app = AppController::Instance();
  return app ? app->AudioManager() : nullptr;
}

SuggestDialogApi* SuggestDialog() {
  const eng::World* world = eng::World::Current();
  // The dialog waits hidden until it is opened.
  return world ? world->FindObjectOfType<SuggestDialogApi>(true) : nullptr;
}

// Unlike the suggest dialog, the tips are searched without asking for hidden objects; the result
// may be null and is tested at each use.
HintTutorialApi* Tutorial() {
  const eng::World* world = eng::World::Current();
  return world ? world->FindObjectOfType<HintTutorialApi>() : nullptr;
}

// On screen here means found by name, which finds active objects only.
bool OnScreen(const char* name) {
  const eng::World* world = eng::World::Current();
  return world && world->Find(name) != nullptr;
}

// A whole decimal number in 0..kMaxTimeout, digits only.
std::optional<int> ParseTimeout(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end-of-text test refuses trailing characters, which from_chars alone would accept: "12s"
  // parses as 12 but leaves ptr on the "s". A number too large for an int comes back as an error
  // in ec, so it gives nullopt as well.
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > kMaxTimeout) return std::nullopt;
  return value;
}

// The centre of `object`'s rectangle in world space.
eng::Vec3 WorldCentre(const eng::GameObject* object) {
  eng::Vec3 corners[4];
  object->rect().GetWorldCorners(corners);
  // Corners 0 and 2 lie on a diagonal, so their mean is the centre even when the rectangle is
  // turned or its pivot is off centre.
  return (corners[0] + corners[2]) * 0.5f;
}

// Where an item's lasso lives: beside the item, so that it scrolls and
// zooms with the picture; and when the item lies in the picture's scroll
// content, on top of that content, since a hidden item is often half under
// a foreground shape that would hide the ring too.
eng::GameObject* LassoLayer(eng::GameObject* item) {
  eng::GameObject* parent = item->parent();
  const eng::World* world = eng::World::Current();
  eng::GameObject* canvas = world ? world->Find("LevelCanvas") : nullptr;
  const eng::ScrollRect* scroll = canvas ? canvas->GetComponentInChildren<eng::ScrollRect>() : nullptr;
  eng::GameObject* content = scroll ? scroll->content.get() : nullptr;
  // Climbs from the item's parent towards the root until it meets the scroll content. Without a
  // canvas, a scroll view or content the loop does not run, and the item's own parent is the
  // answer; that may be null for an item at the root.
  for (eng::GameObject* o = parent; o && content; o = o->parent())
    if (o == content) return content;
  return parent;
}

}  // namespace

// The first rule that applies wins, so the order of the tests is the priority. With the tips' tab
// on screen the answer is 3 even for an owner of the fast hint, and a running bonus day gives 15
// without looking at the remote value. A remote "45" therefore counts only when none of the four
// tests above it applies; "abc" or "10000" falls through to the default.
int HintRechargeSeconds(const RechargeRules& rules) {
  if (rules.tutorialTab) return 3;
  if (rules.fastHint) return 4;
  if (rules.debugBuild) return 5;
  if (!rules.dayEnded) return 15;
  if (std::optional<int> remote = ParseTimeout(rules.remoteTimeout)) return *remote;
  eng::LogDebug("KESTRIM GameButtonsPanel : HintTimeout '{}' is not a whole number of seconds from 0 to {}; {} s",
                rules.remoteTimeout, kMaxTimeout, kDefaultTimeout);
  return kDefaultTimeout;
}

std::string CountdownText(int seconds) {
  // The clamp keeps both halves at two digits: 9999 gives "99:99", and a negative value shows as
  // "00:00".
  const int s = std::clamp(seconds, 0, kMaxTimeout);
  return fmt::format("{:02}:{:02}", s / 100, s % 100);
}

// Works on one axis at a time. Example for x: a view from -400 of width 800, content from -1000 of
// width 2000 and a target at 300 give a range of 1200 and a distance of 300 + 1000 - 400 = 900, so
// the position is 0.75. A target near the content's edge would give a value outside 0..1; the
// clamp then stops at the edge, and the target comes into view without reaching the middle.
eng::Vec2 CentringScrollPosition(eng::Rect view, eng::Rect content, eng::Vec2 target) {
  eng::Vec2 out;
  for (int axis = 0; axis < 2; ++axis) {
    const float range = axis == 0 ? content.width - view.width : content.height - view.height;
    // Leaves the axis at 0 where there is nothing to scroll, which also keeps the division below
    // away from a zero or negative range.
    if (range <= 1e-4f) continue;
    // Moving the content so the target sits at the view's centre puts the
    // view's low edge (target - content low edge - half the view) into it.
    const float fromLow = axis == 0 ? target.x - content.x - view.width / 2 : target.y - content.y - view.height / 2;
    (axis == 0 ? out.x : out.y) = std::clamp(fromLow / range, 0.0f, 1.0f);
  }
  return out;
}

eng::Vec2 PanoramaPanelTarget(eng::Vec2 fromCentre, float offset, float period, eng::Vec2 panel) {
  const float limit = std::abs(offset);
  float dx = fromCentre.x;
  // Takes off whole periods so that dx ends within half a period of zero. With a period of 1000,
  // an object 900 to the right becomes 900 - 1000 = -100, and a panel at 0 moves to +100 instead
  // of -900. A period of 0 leaves the distance as it is.
  if (period > 0) dx -= period * std::round(dx / period);
  // The limit applies to the panel's final y, not to the distance moved: a panel at y 50 with an
  // object 200 above the centre would go to -150, and an offset of 120 holds it at -120.
  return {panel.x - dx, std::clamp(panel.y - fromCentre.y, -limit, limit)};
}

// The longer side becomes `box`, so small pictures grow as well as large ones shrink: 200 x 500 in
// a box of 340 is scaled by 0.68 to 136 x 340. A size with a zero or negative side has no shape to
// keep and gives the full square, which also avoids a division by zero.
eng::Vec2 PreviewPictureSize(eng::Vec2 native, float box) {
  if (native.x <= 0 || native.y <= 0) return {box, box};
  const float scale = box / std::max(native.x, native.y);
  return {native.x * scale, native.y * scale};
}

void GameButtonsPanel::DeclareHintFields(eng::FieldList<GameButtonsPanel>& f) {
  f.Add("lassoTemplate", &GameButtonsPanel::lassoTemplate)
      .Add("photoHintBG", &GameButtonsPanel::photoHintBG)
      .Add("_btnHint", &GameButtonsPanel::_btnHint)
      .Add("hintImage", &GameButtonsPanel::hintImage)
      .Add("hintTimer", &GameButtonsPanel::hintTimer)
      .Add("WallGO", &GameButtonsPanel::WallGO);
}

void GameButtonsPanel::DeclareHintOperations(eng::OperationList<GameButtonsPanel>& op) {
  op.Add("Hits", &GameButtonsPanel::Hits)
      .Add("OnButtonClickScope", &GameButtonsPanel::OnButtonClickScope)
      .Add("LightItem", &GameButtonsPanel::LightItem)
      .Add("CloseLight", &GameButtonsPanel::CloseLight);
}

// ---------------------------------------------------------------- set-up

HintsType GameButtonsPanel::DetectHintsType() const {
  // The tests run in a fixed order and the first component found decides, so a controller carrying
  // two of them counts as the earlier kind. A scene without an active "GameController" is `other`,
  // where Hits gives no hint.
  const eng::GameObject* controller = world()->Find("GameController");
  if (!controller) return HintsType::other;
  if (controller->GetComponent<GameLogicFind>()) return HintsType::find;
  if (controller->GetComponent<PuzzleHintApi>()) return HintsType::puzzle;
  if (controller->GetComponent<PairHintApi>()) return HintsType::findpair;
  if (controller->GetComponent<DifferenceHintApi>()) return HintsType::difference;
  return HintsType::other;
}

void GameButtonsPanel::StartHints() {
  // Must come first: the missing-countdown message below depends on the scene kind, and so do the
  // later presses and per-frame updates.
  hintsType = DetectHintsType();
  if (!hintTimer)
    if (eng::GameObject* timer = gameObject()->Find("Hint/timer")) hintTimer = timer->GetComponent<eng::Text>();
  if (!hintTimer && hintsType != HintsType::other)
    eng::LogDebug("KESTRIM GameButtonsPanel : no countdown text \"Hint/timer\" on {}; the hint recharges unseen",
                  gameObject()->Path());
  // Puts the scene's objects into the resting state whatever state they were saved in: no
  // countdown, the button shown as ready and the overlay closed.
  if (hintTimer) hintTimer->gameObject()->SetActive(false);
  ShowBlockedLook(false);
  if (photoHintBG) photoHintBG->SetActive(false);
  // Records the starting size, so that the first HintAdjustment does not take it for a change.
  _ScreenWidth = static_cast<float>(eng::Screen::width());
  _ScreenHeight = static_cast<float>(eng::Screen::height());
}

void GameButtonsPanel::UpdateHints() {
  // Runs before the early return below, so the recorded screen size stays current while no lasso
  // is shown.
  HintAdjustment();
  ShowStockLook();
  eng::GameObject* lasso = tmpOval.get();
  if (!lasso) return;
  // A found item hides its lasso (or the item is gone): it has done its work.
  const bool itemGone = !hintedObject;
  // Three ends are handled alike: the time is up, the lasso was hidden from outside, or the hinted
  // object no longer exists. DeleteOval clears the references as well, so the next frame stops at
  // the null test above.
  if (eng::Time::time() >= lassoEndsAt_ || !lasso->activeSelf() || itemGone) {
    DeleteOval();
    return;
  }
  // A gentle pulse, so that the ring stands out from a busy picture.
  const float phase = static_cast<float>(std::sin(eng::Time::time() * 2 * 3.14159265 * 1.25));
  // The sine runs 1.25 times a second, so the size swings between 0.92 and 1.08 and the opacity
  // between 0.70 and 1.00. Both are computed from the game time rather than added up, so a slow
  // frame cannot make them drift.
  const float scale = 1 + 0.08f * phase;
  lasso->rect().SetLocalScale({scale, scale, 1});
  if (auto* image = lasso->GetComponent<eng::UiImage>()) image->color = eng::Color::White().WithAlpha(0.85f + 0.15f * phase);
}

void GameButtonsPanel::ShowStockLook() {
  if (hintsType != HintsType::find) return;
  const int stock = GUIHelper::PreviewHintStock();
  // The badge is touched only when the stock differs from the one last seen. The field starts at
  // -1, so a first reading of 0 or more passes this test.
  if (stock == shownStock_) return;
  shownStock_ = stock;
  // The counter's badge greys out once the stock is used up.
  const GameLogicFind* find = GameLogicFind::Instance();
  eng::GameObject* badge = find && find->scope ? find->scope->gameObject()->parent() : nullptr;
  if (auto* image = badge ? badge->GetComponent<eng::UiImage>() : nullptr)
    image->color = stock > 0 ? eng::Color::White() : eng::Color{0.55f, 0.55f, 0.55f, 1};
}

// Collects the inputs at one moment and leaves the decision to HintRechargeSeconds, which reads no
// game state itself.
RechargeRules GameButtonsPanel::CurrentRechargeRules() const {
  RechargeRules rules;
  rules.debugBuild = AppController::isDebugBuild;
  rules.tutorialTab = OnScreen("HintInfoTab");
  if (AppController* app = AppController::Instance()) {
    rules.fastHint = app->lumoPlayer().FeatureFastHint();
    rules.dayEnded = app->IsDayEndedForHintBonus();
    rules.remoteTimeout = app->RemoteFeatureValue("HintTimeout").value_or("");
  } else {
    // Without a controller the default is supplied as valid text, so HintRechargeSeconds returns
    // 30 without logging a bad remote value. The other fields keep their defaults: no fast hint,
    // and no bonus day.
    rules.remoteTimeout = std::to_string(kDefaultTimeout);
  }
  return rules;
}

// ---------------------------------------------------------------- the hint

void GameButtonsPanel::Hits() {
  // Closing the menu and clearing the highlighting come before the recharge test, so a press that
  // is refused still tidies the screen.
  closeMenuIfNeeded();
  removeWordsHighlightingIfNeeded();
  AppController* app = AppController::Instance();
  if (useHints) {
    // The dialog is offered only while no bonus day runs. During one, or without a dialog in the
    // scene, the press falls through to the refusal below and the recharge goes on untouched.
    if (app && app->IsDayEndedForHintBonus())
      if (SuggestDialogApi* dialog = SuggestDialog()) {
        dialog->OpenDialog(SuggestDialogApi::DialogType::FastHint);
        return;
      }
    // No video to offer: show again how long the wait still is.
    Refuse(hintTimer ? hintTimer->gameObject() : _btnHint.get());
    return;
  }
  if (MusicManagerApi* sounds = Sounds()) sounds->PlayHint();
  hintObj = nullptr;

  switch (hintsType) {
    case HintsType::find:
    case HintsType::findpair: {
      eng::GameObject* item = hintsType == HintsType::find ? ChooseFindItem() : ChoosePairItem();
      // Leaves before useHints is set and countHint is raised, so a press that finds nothing costs
      // no recharge and does not count as a hint used.
      if (!item) {
        eng::LogDebug("KESTRIM GameButtonsPanel : Hits - no item left to hint; the hint stays ready");
        return;
      }
      useHints = true;
      hintObj = item;
      DoHintObj(item);
      break;
    }
    case HintsType::difference: {
      const eng::GameObject* controller = world()->Find("GameController");
      DifferenceHintApi* difference = controller ? controller->GetComponent<DifferenceHintApi>() : nullptr;
      // The same rule as for items: with no difference left, the press neither blocks the button
      // nor counts.
      if (!difference || difference->DifferencesLeft() == 0) return;
      useHints = true;
      difference->DifferenceHint();
      break;
    }
    case HintsType::puzzle: {
      eng::GameObject* tile = ChoosePuzzleTile();
      if (!tile) return;
      useHints = true;
      hintObj = tile;
      // The turn runs on its own over several frames while the recharge below starts at once; the
      // two do not wait for each other.
      StartRoutine(PuzzleRotateHits(eng::Ref<eng::GameObject>(tile)));
      break;
    }
    case HintsType::other:
      eng::LogDebug("KESTRIM GameButtonsPanel : Hint for Transiton scene");
      return;
  }

  ShowBlockedLook(true);
  ++countHint;
  // Taken before the tips are told to close their tab: the short recharge and the test below rely
  // on this copy, not on what is on screen afterwards.
  const RechargeRules rules = CurrentRechargeRules();
  timeout = HintRechargeSeconds(rules);
  if (rules.tutorialTab)
    if (HintTutorialApi* tips = Tutorial()) {
      tips->CloseTabHelper("HintPanel", 0);
      tips->ShowWikiInfo();
    }
  // Two countdowns would both lower the shared `timeout` and run it down twice as fast, so an old
  // one is stopped before the new one starts.
  StopRoutine(timerRoutine_);
  timerRoutine_ = StartRoutine(HintBlockTimer(hintTimer));
}

eng::GameObject* GameButtonsPanel::ChooseFindItem() const {
  const GameLogicFind* find = GameLogicFind::Instance();
  if (!find) return nullptr;
  std::vector<eng::GameObject*> candidates;
  // WaitedItems may hold entries that cannot be circled: empty references, inactive objects, or
  // ones already marked for destruction. Filtering first gives the remaining items an equal chance
  // in the draw.
  for (const auto& item : find->WaitedItems())
    if (item && item->activeInHierarchy() && !item->destroyPending()) candidates.push_back(item.get());
  if (candidates.empty()) return nullptr;
  // The upper bound has to be exclusive here: three candidates need an index from 0 to 2. The
  // empty case has already returned, so the range is never empty.
  return candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

// With an item selected, the hint is its twin, matched by sprite name; if no other item has that
// picture the result is null and Hits stays ready. With nothing selected, it is the first live
// item in the list, so repeated hints point at the same item until the list or the selection
// changes.
eng::GameObject* GameButtonsPanel::ChoosePairItem() const {
  const eng::GameObject* controller = world()->Find("GameController");
  const PairHintApi* pair = controller ? controller->GetComponent<PairHintApi>() : nullptr;
  if (!pair) return nullptr;
  const eng::GameObject* selected = pair->SelectedItem();
  eng::GameObject* chosen = nullptr;
  if (selected) {
    // The twin of the selected item: the last like picture in list order.
    const std::string picture = GUIHelper::GetSpriteName(selected);
    for (const auto& item : pair->PairHintItems())
      if (item && item.get() != selected && GUIHelper::GetSpriteName(item.get()) == picture) chosen = item.get();
    return chosen;
  }
  for (const auto& item : pair->PairHintItems())
    if (item) return item.get();
  return nullptr;
}

eng::GameObject* GameButtonsPanel::ChoosePuzzleTile() const {
  const eng::GameObject* controller = world()->Find("GameController");
  const PuzzleHintApi* puzzle = controller ? controller->GetComponent<PuzzleHintApi>() : nullptr;
  if (!puzzle) return nullptr;
  std::vector<eng::GameObject*> turned;
  // A rotation of exactly 0 means the tile is in place, which is why PuzzleRotateHits ends by
  // setting 0 instead of a nearby angle. Tiles the puzzle reports as turning are left out, so a
  // hint does not add its own rotation to one under way.
  for (const auto& tile : puzzle->PuzzleTiles())
    if (tile && tile->rect().localRotation() != 0 && !puzzle->TileTurning(tile.get())) turned.push_back(tile.get());
  if (turned.empty()) return nullptr;
  return turned[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(turned.size())))];
}

void GameButtonsPanel::ShowBlockedLook(bool blocked) {
  // The two pictures are swapped by opacity and both objects keep their active state. The colour
  // is replaced, not multiplied, so any other tint on these images is lost here.
  auto tint = [](const eng::Ref<eng::GameObject>& object, float alpha) {
    if (!object) return;
    if (auto* image = object->GetComponent<eng::UiImage>()) image->color = eng::Color::White().WithAlpha(alpha);
  };
  tint(hintImage, blocked ? 1.0f : 0.0f);
  tint(_btnHint, blocked ? 0.0f : 1.0f);
}

void GameButtonsPanel::StopsHintBlockTimer() {
  ShowBlockedLook(false);
  useHints = false;
}

// The value in `timeout` is left behind; that does no harm, since Hits sets it anew before it
// starts the next countdown.
void GameButtonsPanel::EndRechargeNow() {
  if (hintTimer) hintTimer->gameObject()->SetActive(false);
  StopsHintBlockTimer();
  StopAllRoutines();
}

// The text is shown first and the number lowered after, so zero gets its own second: a timeout of
// 3 shows 00:03, 00:02, 00:01 and 00:00, and the button is freed one second after the last, when
// the value is -1. Without a text the same loop still times the block, only unseen.
eng::Routine GameButtonsPanel::HintBlockTimer(eng::Ref<eng::Text> timer) {
  if (timer) timer->gameObject()->SetActive(true);
  while (true) {
    if (timeout < 0) {
      if (timer) timer->gameObject()->SetActive(false);
      StopsHintBlockTimer();
      co_return;
    }
    if (timer) timer->SetText(CountdownText(timeout));
    --timeout;
    co_await eng::WaitSeconds(1);
  }
}

// The sound comes even when `target` is null, so the press is answered where there is nothing to
// pulse.
void GameButtonsPanel::Refuse(eng::GameObject* target) {
  if (MusicManagerApi* sounds = Sounds()) sounds->PlayClick();
  if (target) StartRoutine(Pulse(target));
}

// The scale follows half a sine wave: 1 at the start, 1.35 at 0.2 s, and back towards 1. It is set
// outright, not multiplied, so the target is taken to rest at scale 1.
eng::Routine GameButtonsPanel::Pulse(eng::Ref<eng::GameObject> target) {
  // Grows to 1.35 and back in 0.4 s.
  constexpr float kSeconds = 0.4f;
  float elapsed = 0;
  while (elapsed < kSeconds) {
    if (!target) co_return;
    const float s = 1 + 0.35f * std::sin(3.14159265f * elapsed / kSeconds);
    target->rect().SetLocalScale({s, s, 1});
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  // The last step inside the loop rarely falls on the very end; at 0.39 s the scale is still about
  // 1.03. This puts it back to exactly 1.
  if (target) target->rect().SetLocalScale({1, 1, 1});
}

// Turns the tile in one direction until it is within a step of upright, snaps it to 0 and only
// then reports it to the puzzle. With a step of 10, a tile at 90 climbs to 350 and snaps from
// there. The reference is tested again after each wait, because the tile may be destroyed between
// frames.
eng::Routine GameButtonsPanel::PuzzleRotateHits(eng::Ref<eng::GameObject> tile) {
  const float kStep = Timings().PuzzleRotationAngleSpeed;  // degrees a frame step, the way a tap turns a tile
  while (tile) {
    float z = std::fmod(tile->rect().localRotation(), 360.0f);
    // fmod keeps the sign of its input, so -90 is brought to 270; the test below needs an angle
    // from 0 up to 360.
    if (z < 0) z += 360;
    if (z <= kStep || z >= 360 - kStep) break;
    tile->rect().SetLocalRotation(z + kStep);
    co_await eng::NextGameFrame();
  }
  if (!tile) co_return;
  tile->rect().SetLocalRotation(0);
  const eng::GameObject* controller = world()->Find("GameController");
  PuzzleHintApi* puzzle = controller ? controller->GetComponent<PuzzleHintApi>() : nullptr;
  int number = 0;
  const std::string& name = tile->name();
  const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole name must be a number of 1 or more. Names count from 1 and the puzzle's index from
  // 0, so tile "12" is reported as 11. When the name or the puzzle does not fit, the tile stays
  // upright but nothing is counted.
  if (!puzzle || ec != std::errc() || ptr != name.data() + name.size() || number < 1) {
    eng::LogDebug("KESTRIM GameButtonsPanel : PuzzleRotateHits - tile '{}' has no number or no puzzle to count it", name);
    co_return;
  }
  puzzle->TilePlacedByHint(number - 1);
}

// ---------------------------------------------------------------- the lasso

void GameButtonsPanel::DoHintObj(eng::GameObject* target) {
  if (!target) return;
  ScrollMoveToObj(target);
  // The old lasso goes before the new one is made: DeleteOval works on tmpOval and hintedObject,
  // which are overwritten below.
  DeleteOval();
  PickItem* item = target->GetComponent<PickItem>();
  // An object without a PickItem carries the lasso as its own child; PlaceLasso recognises that
  // case by comparing the lasso's parent with the target.
  eng::GameObject* parent = item ? LassoLayer(target) : target;
  eng::GameObject* lasso = eng::Instantiate(lassoTemplate, parent);
  if (!lasso) {
    eng::LogDebug("KESTRIM GameButtonsPanel : DoHintObj - no lasso from '{}'; {} is hinted by the scroll only",
                  lassoTemplate.path, target->name());
    return;
  }
  lasso->SetName("HintLasso");
  // PlaceLasso reads these two references and the lasso's parent, so they must be set before it is
  // called.
  tmpOval = lasso;
  hintedObject = target;
  if (item) item->lassoGO = lasso;
  lasso->SetAsLastSibling();
  PlaceLasso();
  lassoEndsAt_ = eng::Time::time() + kLassoSeconds;
}

void GameButtonsPanel::PlaceLasso() {
  eng::GameObject* lasso = tmpOval.get();
  eng::GameObject* target = hintedObject.get();
  if (!lasso || !target) return;
  // Sized and centred on the item's rectangle, not its pivot: items are
  // placed by their top-left corner.
  const eng::Vec2 size = target->rect().size();
  // At least kLassoMinMillimetres on the screen, however far the picture is zoomed out.
  const float pixelsPerUnit = lasso->parent() ? std::abs(lasso->parent()->rect().lossyScale().x) : 1;
  const float dpi = eng::Screen::dpi() > 0 ? eng::Screen::dpi() : 96;
  // The smallest side in the units of the lasso's parent. At 96 dpi, 15 mm are about 57 pixels; at
  // a scale of 0.25 pixels per unit that takes about 227 units. The lower bound on the scale
  // avoids a division by zero for a picture scaled down to nothing.
  const float minSide = kLassoMinMillimetres / 25.4f * dpi / std::max(pixelsPerUnit, 1e-3f);
  // One side serves both axes, so the lasso is square and long items are enclosed by their longer
  // side: an item of 100 x 60 gets 180 x 180 unless the minimum is larger.
  const float side = std::max({size.x * kLassoGrowth, size.y * kLassoGrowth, minSide});
  // With both anchors on one point the size delta is the size itself; with stretched anchors it
  // would be added to the parent's size.
  lasso->rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  lasso->rect().SetPivot({0.5f, 0.5f});
  lasso->rect().SetSizeDelta({side, side});
  if (lasso->parent() == target) {
    lasso->rect().SetAnchoredPosition({0, 0});
  } else {
    eng::Vec3 centre = WorldCentre(target);
    // Only x and y follow the item; the lasso keeps its own depth.
    centre.z = lasso->rect().position().z;
    lasso->rect().SetPosition(centre);
  }
}

void GameButtonsPanel::DeleteOval() {
  eng::GameObject* lasso = tmpOval.get();
  // The item's link is cleared only if it still points at this lasso, so a link set to another
  // object is left alone. The call does nothing harmful when no lasso is shown, and DoHintObj
  // relies on that for the first hint.
  if (eng::GameObject* item = hintedObject.get())
    if (auto* pick = item->GetComponent<PickItem>(); pick && pick->lassoGO.get() == lasso) pick->lassoGO = nullptr;
  hintedObject = nullptr;
  tmpOval = nullptr;
  if (lasso) world()->Destroy(lasso);
}

void GameButtonsPanel::HintAdjustment() {
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  if (w == _ScreenWidth && h == _ScreenHeight) return;
  _ScreenWidth = w;
  _ScreenHeight = h;
  // Needed because the lasso's smallest side depends on the scale of its parent, which can change
  // with the screen. Without a lasso the call returns at once.
  PlaceLasso();
}

// ---------------------------------------------------------------- scrolling

void GameButtonsPanel::ScrollMoveToObj(eng::GameObject* hitObj) {
  if (!hitObj) return;
  eng::GameObject* canvas = nullptr;
  DifferenceHintApi* difference = nullptr;
  if (hintsType == HintsType::difference) {
    canvas = world()->Find("LevelCanvasLeft");
    const eng::GameObject* controller = world()->Find("GameController");
    difference = controller ? controller->GetComponent<DifferenceHintApi>() : nullptr;
    if (canvas && difference) difference->SetMoving(true);
  } else {
    canvas = world()->Find("LevelCanvas");
  }
  if (!canvas) {
    eng::LogDebug("KESTRIM GameButtonsPanel : ScrollMoveToObj - LevelCanvas == null");
    return;
  }
  // Two moves running together would set the position in turn on the same frames, so the earlier
  // one gives way to the new one.
  StopRoutine(scrollRoutine_);
  if (PanoramaScrollApi* panorama = canvas->GetComponentInChildren<PanoramaScrollApi>()) {
    eng::GameObject* panel = panorama->ScrollPanel();
    if (!panel) return;
    // The object's distance from the view's centre in the panel's units.
    eng::GameObject* view = panel->parent() ? panel->parent() : canvas;
    const eng::Affine toPanel = panel->rect().worldToLocal();
    const eng::Vec2 middle = toPanel.Apply(WorldCentre(view).xy());
    const eng::Vec2 object = toPanel.Apply(WorldCentre(hitObj).xy());
    // Both points are in the panel's own space and only their difference is passed on, so where
    // that space has its origin does not matter.
    const eng::Vec2 to = PanoramaPanelTarget(object - middle, panorama->Offset(), panorama->WrapPeriod(),
                                             panel->rect().anchoredPosition());
    scrollRoutine_ = StartRoutine(movePanel(panel, panel->rect().anchoredPosition(), to, 0.5f));
    return;
  }
  eng::ScrollRect* scroll = canvas->GetComponentInChildren<eng::ScrollRect>();
  if (!scroll || !scroll->content) {
    eng::LogDebug("KESTRIM GameButtonsPanel : ScrollMoveToObj - no scroll view under {}", canvas->name());
    return;
  }
  // A scroll view without a separate viewport serves as its own.
  eng::GameObject* viewport = scroll->viewport ? scroll->viewport.get() : scroll->gameObject();
  const eng::Affine toView = viewport->rect().worldToLocal();
  eng::Vec3 corners[4];
  scroll->content->rect().GetWorldCorners(corners);
  // Builds the upright box around the four corners in the viewport's space. The corners come from
  // world space, so the current zoom is already in them and the result needs no scale factor.
  eng::Vec2 lo = toView.Apply(corners[0].xy()), hi = lo;
  for (int i = 1; i < 4; ++i) {
    const eng::Vec2 p = toView.Apply(corners[i].xy());
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const eng::Vec2 target = toView.Apply(WorldCentre(hitObj).xy());
  const eng::Vec2 to = CentringScrollPosition(viewport->rect().rect(), eng::Rect::MinMax(lo, hi), target);
  eng::LogDebug("KESTRIM GameButtonsPanel : ScrollMoveToObj - {} at {} {}, scroll to {} {}", hitObj->name(),
                target.x, target.y, to.x, to.y);
  // Ends any glide left over from a drag, which would otherwise pull against the routine.
  scroll->StopMovement();
  scrollRoutine_ = StartRoutine(moveScroll(scroll, scroll->normalizedPosition(), to, 1));
}

eng::Routine GameButtonsPanel::moveScroll(eng::Ref<eng::ScrollRect> scroll, eng::Vec2 startPosition,
                                          eng::Vec2 endPosition, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    // The player's own drag wins over the hint's move.
    if (!scroll || scroll->isDragging()) break;
    scroll->SetNormalizedPosition(eng::Vec2::Lerp(startPosition, endPosition, elapsed / time));
    // The position is computed from the share of time passed, not added up, so the move takes the
    // same time at any frame rate.
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  // Completes the last fraction the loop leaves open, and only when the time ran out: after a
  // break for a drag, setting the end position would snatch the picture from the player's finger.
  if (scroll && elapsed >= time) scroll->SetNormalizedPosition(endPosition);
  if (const eng::GameObject* controller = world()->Find("GameController"))
    if (auto* difference = controller->GetComponent<DifferenceHintApi>()) difference->SetMoving(false);
}

eng::Routine GameButtonsPanel::movePanel(eng::Ref<eng::GameObject> scrollPanel, eng::Vec2 startPosition,
                                         eng::Vec2 endPosition, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    if (!scrollPanel) co_return;
    scrollPanel->rect().SetAnchoredPosition(eng::Vec2::Lerp(startPosition, endPosition, elapsed / time));
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame();
  }
  // Sets the exact end, since the last step in the loop stops short of it.
  if (scrollPanel) scrollPanel->rect().SetAnchoredPosition(endPosition);
  if (const eng::GameObject* controller = world()->Find("GameController"))
    if (auto* difference = controller->GetComponent<DifferenceHintApi>()) difference->SetMoving(false);
}

// ---------------------------------------------------------------- the preview

void GameButtonsPanel::OnButtonClickScope() {
  closeMenuIfNeeded();
  if (MusicManagerApi* sounds = Sounds()) sounds->PlayMenuButton();
  // The tips' tab lets a preview through with an empty stock; textItemClick tests the same tab and
  // then takes nothing from the player.
  if (GUIHelper::PreviewHintStock() > 0 || OnScreen("PhotoHintInfoTab")) {
    if (hintsType != HintsType::find) return;
    const GameLogicFind* find = GameLogicFind::Instance();
    const TextPanelWorker* panel = find ? find->TaskPanel() : nullptr;
    if (!panel) return;
    for (const auto& word : panel->_wordsList)
      if (word && !word->destroyPending()) {
        // The first live word on the panel stands for the current task, so the button previews
        // that one and stops there.
        textItemClick(word->name());
        return;
      }
    eng::LogDebug("KESTRIM GameButtonsPanel : OnButtonClickScope - no task on the panel to preview");
    return;
  }
  eng::LogDebug("KESTRIM GameButtonsPanel : FeaturePreviewHint == 0");
  if (SuggestDialogApi* dialog = SuggestDialog()) {
    removeWordsHighlightingIfNeeded();
    dialog->OpenDialog(SuggestDialogApi::DialogType::PreviewHint);
    return;
  }
  eng::LogDebug("KESTRIM GameButtonsPanel : no suggest dialog to offer preview hints");
  const GameLogicFind* find = GameLogicFind::Instance();
  eng::Text* counter = find ? find->scope.get() : nullptr;
  // Writes the empty stock on the counter before it pulses, so the number the player is pointed to
  // is 0.
  if (counter) counter->SetText(GUIHelper::GetScopeString(0));
  Refuse(counter ? counter->gameObject()->parent() : nullptr);
}

void GameButtonsPanel::textItemClick(const std::string& itemName) {
  const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running();
  const std::string picture = scene ? scene->PreviewPicture(itemName) : std::string();
  if (picture.empty()) {
    // Nothing to show: nothing is spent.
    eng::LogDebug("KESTRIM GameButtonsPanel : textItemClick - no item '{}' of the current task to preview", itemName);
    return;
  }
  const bool freePreview = OnScreen("PhotoHintInfoTab");
  const int stock = GUIHelper::PreviewHintStock();
  // This call back cannot loop: OnButtonClickScope calls textItemClick only with a stock above 0
  // or the tips' tab on screen, and both were just found untrue.
  if (!freePreview && stock <= 0) {
    // A highlighted word pressed with the stock used up: the same answer as
    // the preview button's, never a free preview.
    OnButtonClickScope();
    return;
  }
  // Counts free previews from the tips as well as paid ones.
  ++countScope;
  if (photoHintBG) photoHintBG->SetActive(true);
  if (freePreview) {
    if (HintTutorialApi* tips = Tutorial()) tips->CloseTabHelper("PhotoHintPanel", 0);
  } else {
    // The counter is worked out from the stock read above, not read again: with 3 in stock it
    // shows the text for 2, and then one is taken from the player.
    if (const GameLogicFind* find = GameLogicFind::Instance(); find && find->scope)
      find->scope->SetText(GUIHelper::GetScopeString(stock - 1));
    if (AppController* app = AppController::Instance()) app->lumoPlayer().TakePreviewHint(1);
  }
  if (!photoHintBG) {
    eng::LogDebug("KESTRIM GameButtonsPanel : textItemClick - no preview overlay (photoHintBG) to show {}", picture);
    return;
  }
  eng::GameObject* holder = photoHintBG->childCount() > 1 ? photoHintBG->GetChild(1) : nullptr;
  eng::UiImage* image = holder ? holder->GetComponent<eng::UiImage>() : nullptr;
  if (!image) {
    eng::LogDebug("KESTRIM GameButtonsPanel : textItemClick - the preview overlay's child 1 has no image");
    return;
  }
  image->SetPicture(picture);
  // Must come before the resize: it makes the holder's size the new picture's own, and the next
  // line scales that. Without it, the shape of the picture shown before would be kept and the new
  // one stretched into it.
  image->SetNativeSize();
  holder->rect().SetSizeDelta(PreviewPictureSize(holder->rect().sizeDelta(), kPreviewBox));
}

void GameButtonsPanel::LightItem() {
  // Set first, because the same flag is what the panel is told. It is set even without a running
  // scene or task panel, so a later DarkItem still has something to clear.
  lightItem = true;
  if (const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running())
    if (TextPanelWorker* panel = scene->TaskPanel()) panel->HighlighteWords(lightItem);
}

void GameButtonsPanel::DarkItem() {
  lightItem = false;
  if (const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running())
    if (TextPanelWorker* panel = scene->TaskPanel()) panel->HighlighteWords(lightItem);
}

void GameButtonsPanel::CloseLight() {
  if (photoHintBG) photoHintBG->SetActive(false);
  // Outside puzzles the flag stays as it was, so words that were highlighted remain so after the
  // overlay closes, and another can be tapped.
  if (hintsType == HintsType::puzzle) lightItem = false;
}

// The highlighting and the overlay are tested apart, since either can be on without the other: the
// preview button opens the overlay without lighting the words.
void GameButtonsPanel::removeWordsHighlightingIfNeeded() {
  if (lightItem) DarkItem();
  if (photoHintBG && photoHintBG->activeSelf()) photoHintBG->SetActive(false);
}

}  // namespace game
