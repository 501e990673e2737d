/*
 * Runs a hidden-item scene played in pairs: it chooses the pictures for this play, offers them to
 * the word panel one name at a time, and scores each pair with a growing multiplier that a
 * draining bar limits. Set-up fills selectedItems and hides the rest; each accepted task moves its
 * items to activeItems, and ItemFound removes them from there. TaskCleared then offers the next
 * task and sets isNullItems once the panel stays empty, after which Update releases the key items.
 * Score and multiplier live in the AppController when there is one, else in the controller's own
 * fields.
 */
#include "game/scenes/find/game_logic_find_pair.h"

#include <algorithm>
#include <exception>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/gui_helper.h"
#include "game/scenes/find/tap_judge.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {
namespace {

// The bar's length after a pair, over the streak.
constexpr float kBarBase = 5;

// Compares object identity, not names or pictures. A null `o` would match an empty reference in
// the list, so callers rule out null first.
bool Holds(const ItemList& list, const eng::GameObject* o) {
  return std::any_of(list.begin(), list.end(), [o](const eng::Ref<eng::GameObject>& r) { return r.get() == o; });
}

}  // namespace

void GameLogicFindPair::DeclareFields(eng::FieldList<GameLogicFindPair>& f) {
  f.Add("initOnStart", &GameLogicFindPair::initOnStart)
      .Add("allActiveItems", &GameLogicFindPair::allActiveItems)
      .Add("needItems", &GameLogicFindPair::needItems)
      .Add("firstElements", &GameLogicFindPair::firstElements)
      .Add("secondElements", &GameLogicFindPair::secondElements)
      .Add("thirdElements", &GameLogicFindPair::thirdElements)
      .Add("panelUIPoint", &GameLogicFindPair::panelUIPoint)
      .Add("score", &GameLogicFindPair::score)
      .Add("multi", &GameLogicFindPair::multi)
      .Add("timerBar", &GameLogicFindPair::timerBar)
      .Add("scope", &GameLogicFindPair::scope)
      .Add("TextPanel", &GameLogicFindPair::TextPanel)
      .Add("black", &GameLogicFindPair::black)
      .Add("maxCountPress", &GameLogicFindPair::maxCountPress)
      .Add("maxTimeClick", &GameLogicFindPair::maxTimeClick)
      .Add("maxCountBlack", &GameLogicFindPair::maxCountBlack)
      .Add("timeScore", &GameLogicFindPair::timeScore)
      .Add("pauseScoreTimer", &GameLogicFindPair::pauseScoreTimer)
      .Add("isPanorama", &GameLogicFindPair::isPanorama);
}

void GameLogicFindPair::DeclareOperations(eng::OperationList<GameLogicFindPair>& op) {
  op.Add("InitGameLogicFind", &GameLogicFindPair::InitGameLogicFind)
      .Add("AddSelectedItemsToTextPanel", &GameLogicFindPair::AddSelectedItemsToTextPanel)
      .Add("SavePlayedItemsToPrefs", &GameLogicFindPair::SavePlayedItemsToPrefs);
}

void GameLogicFindPair::Awake() {
  PublishInstance(this);
  logicInitialized = false;
}

void GameLogicFindPair::OnDestroy() { WithdrawInstance(this); }

void GameLogicFindPair::Start() {
  eng::LogDebug("LUMO GameLogicFindPair : Start()");
  // A scroller found in the world switches the flag on; without one the value set in the scene
  // stands.
  if (world()->FindObjectOfType<PanoramaScrollApi>()) isPanorama = true;
  if (initOnStart) InitGameLogicFind();
  // The handler captures this, so the connection is kept in a member, tying the listening to the
  // controller's own lifetime.
  taps_ = InstallTapCatcher(*this, [this](const TapOutcome& tap) { OnTap(tap); });
}

// An object outside a scene gives -1, which is then used as the key for the progress calls.
int GameLogicFindPair::BuildIndex() const {
  const eng::Scene* scene = gameObject()->scene();
  return scene ? scene->buildIndex() : -1;
}

std::string GameLogicFindPair::SceneName() const {
  const eng::Scene* scene = gameObject()->scene();
  return scene ? scene->name() : std::string();
}

TextPanelWorker* GameLogicFindPair::TaskPanel() const {
  return TextPanel ? TextPanel->GetComponent<TextPanelWorker>() : nullptr;
}

// An index outside panelUIPoint gives null instead of reading past the list; a slot whose
// reference is empty gives null too, so callers must expect it.
eng::GameObject* GameLogicFindPair::ItemSlot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(panelUIPoint.size())) return nullptr;
  return panelUIPoint[static_cast<size_t>(slot)].get();
}

// Chooses this play's items, records their pictures and offers the first task. The order matters:
// the picture total needs the full allActiveItems, which choosing shrinks, and the picture names
// must be read before offering tasks takes items out of selectedItems.
void GameLogicFindPair::InitGameLogicFind() {
  eng::LogDebug("LUMO GameLogicFindPair : InitGameLogicFind()");
  // A second run would choose afresh from a list already cut down and offer tasks again, so later
  // calls only lay out the words.
  if (logicInitialized) {
    if (TextPanelWorker* panel = TaskPanel()) panel->ArrangeWords();
    return;
  }
  logicInitialized = true;

  const int build = BuildIndex();
  // The progress store counts the pictures found against this: a pair's
  // two items show one picture, so the picture holds half as many.
  NameList pictures = ItemsHelper::GetElementsImageNames(allActiveItems);
  // std::unique drops only neighbouring equals, hence the sort: cup, key, cup becomes cup, cup,
  // key and then counts as 2 pictures.
  std::sort(pictures.begin(), pictures.end());
  pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
  Progress::SetMaxPlayedItemsCountForLevel(build, static_cast<int>(pictures.size()));
  ItemsToFind = Progress::getLevelParameters(SceneName()).ItemsToFind;
  int toChoose = ItemsToFind - static_cast<int>(needItems.size());
  if (toChoose <= 0) {
    // A level that asks for no pairs could never be finished: ask for all.
    eng::LogWarning("GameLogicFindPair on {}: level '{}' asks for {} pairs; every pair of the picture is asked for",
                    gameObject()->Path(), SceneName(), toChoose);
    // The number of items serves here as a number of pairs. With 20 items the limit becomes 40,
    // which the choice cannot reach before it has gone through the whole list.
    toChoose = static_cast<int>(allActiveItems.size());
  }

  try {
    if (scope) scope->SetText(GUIHelper::GetScopeString(-1));
    keepPreviewHintCount = GUIHelper::PreviewHintStock();
    const IntPref passes = pref::FindGame(build);
    // No stored value picks the first list, 1 the second and 2 the third; any other stored value
    // gives null and so the random choice.
    const ItemList* fixed = !passes.Present()    ? &firstElements
                            : passes.Get() == 1 ? &secondElements
                            : passes.Get() == 2 ? &thirdElements
                                                : nullptr;
    if (fixed) {
      // A copy, because offering tasks empties selectedItems while the scene's own list has to
      // stay as it was set.
      selectedItems = *fixed;
      // An empty list leaves the choice to the random one below, which
      // needs every item still there.
      if (!selectedItems.empty()) RemoveInactiveItems(0);
    } else {
      eng::LogDebug("Add random items to active list");
      AddRandomItemsToSelectedItems(toChoose);
    }
  } catch (const std::exception& e) {
    // A failure here is only logged; set-up goes on with whatever has been chosen so far.
    eng::LogDebug("LUMO GameLogicFindPair : InitGameLogicFind - {}", e.what());
  }

  // Catches an empty fixed list, a fixed list from which every item was left out for want of a
  // twin, and an exception raised before anything was chosen.
  if (selectedItems.empty()) AddRandomItemsToSelectedItems(toChoose);
  // The key items join after the twin check, so that check does not count them, but before the
  // names are gathered and the list is shuffled, so they are recorded and their tasks come at
  // random places.
  selectedItems.insert(selectedItems.end(), needItems.begin(), needItems.end());
  // Each picture once: the store counts every name it is handed, and the
  // two items of a pair show one picture.
  playedItemsNames.clear();
  for (const std::string& picture : ItemsHelper::GetElementsImageNames(selectedItems))
    if (std::find(playedItemsNames.begin(), playedItemsNames.end(), picture) == playedItemsNames.end())
      playedItemsNames.push_back(picture);
  ItemsHelper::RandomizeList(selectedItems);
  AddSelectedItemsToTextPanel();
}

// Shuffles the picture's items, then takes whole pictures: the first item met brings in every item
// showing the same picture, so twins are never split.
void GameLogicFindPair::AddRandomItemsToSelectedItems(int maxPairs) {
  selectedItems.clear();
  playedItemsNames = Progress::GetPlayedItemsForLevel(BuildIndex());
  eng::LogDebug("playedItemsNames.count = {}", playedItemsNames.size());
  // The clamp comes before the cast, since a negative count would turn into a huge unsigned one.
  const size_t limit = 2 * static_cast<size_t>(std::max(0, maxPairs));
  ItemsHelper::RandomizeList(allActiveItems);
  for (const auto& item : allActiveItems) {
    // Tested only between pictures, so the limit can be passed. For 3 pairs it is 6: with 4 items
    // chosen, a picture shown by 4 more brings the total to 8.
    if (selectedItems.size() >= limit) break;
    if (!item || Holds(selectedItems, item.get())) continue;
    const std::string picture = GUIHelper::GetSpriteName(item.get());
    for (const auto& like : allActiveItems)
      if (like && GUIHelper::GetSpriteName(like.get()) == picture) selectedItems.push_back(like);
  }
  RemoveInactiveItems(0);
}

// First evens out the chosen items per picture, then deactivates the items that are neither chosen
// nor key items and drops them from allActiveItems. That cut is lasting: a later random choice
// sees only what remains.
void GameLogicFindPair::RemoveInactiveItems(int from) {
  // A picture that the chosen items show an odd number of times would
  // leave one item without a twin, and the play could never end: the last
  // of them is left out (the authoring step refuses such a level; this is
  // for a scene changed after it).
  std::map<std::string, int> shown;
  for (const auto& item : selectedItems)
    if (item) ++shown[GUIHelper::GetSpriteName(item.get())];
  // Runs from the end so that an erase does not shift entries still to be visited.
  for (size_t i = selectedItems.size(); i-- > 0;) {
    eng::GameObject* item = selectedItems[i].get();
    if (!item) continue;
    // A reference, so the decrement below is seen by the picture's remaining items. Three chosen
    // cups: the last is erased, the count falls to 2 and the other two stay. A single cup is
    // erased and leaves 0.
    int& count = shown[GUIHelper::GetSpriteName(item)];
    if (count % 2 == 0) continue;
    eng::LogWarning("GameLogicFindPair on {}: '{}' shows a picture {} chosen items show, an odd number; left out",
                    gameObject()->Path(), item->Path(), count);
    --count;
    selectedItems.erase(selectedItems.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Nothing left to play: the random choice that follows needs every item.
  if (selectedItems.empty()) return;
  // The index advances only past kept items, because an erase moves the next one into the same
  // place. Empty references are erased as well.
  for (size_t i = static_cast<size_t>(std::max(0, from)); i < allActiveItems.size();) {
    eng::GameObject* item = allActiveItems[i].get();
    // The items every play asks for join the chosen ones later: they stay.
    if (item && (Holds(selectedItems, item) || Holds(needItems, item))) {
      ++i;
      continue;
    }
    if (item) item->SetActive(false);
    allActiveItems.erase(allActiveItems.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Offers tasks from `index` on until the panel declines one, then lays the words out. Start-up and
// TaskCleared both come through here.
void GameLogicFindPair::AddSelectedItemsToTextPanel() {
  eng::LogDebug("LUMO GameLogicFindPair : AddSelectedItemsToTextPanel");
  TextPanelWorker* panel = TaskPanel();
  if (!panel) {
    eng::LogWarning("GameLogicFindPair on {}: no TextPanel with a TextPanelWorker to offer tasks to",
                    gameObject()->Path());
    return;
  }
  // `index` moves only past empty entries. An accepted task needs no step, since its items leave
  // the list: from cup, key, cup at 0, accepting cup leaves key at 0.
  while (index < static_cast<int>(selectedItems.size())) {
    const eng::Ref<eng::GameObject> item = selectedItems[static_cast<size_t>(index)];
    if (!item) {
      ++index;
      continue;
    }
    const std::string name = item->name();
    // The count has to be taken before ActivateSelectedItems moves the items out. Any answer but 1
    // ends the loop with the list untouched, so the same item is offered again on the next call.
    if (panel->TryAddWord(name, TranslateWord(name), GetSelectedItemCount(name)) != 1) break;
    // The frame beside the word shows the picture whose pairs are asked for.
    if (GameButtonsPanel* buttons = GameButtonsPanel::Instance(); buttons && buttons->imageToFind)
      if (const auto* image = item->GetComponent<eng::UiImage>()) buttons->imageToFind->SetPicture(image->pictureName());
    ActivateSelectedItems(name);
  }
  panel->ArrangeWords();
}

// Moves every item of that name at once, as the name is what makes a task, whereas pairs are
// matched by picture. The backward walk keeps erasing from skipping entries, and leaves the items
// in activeItems in reverse order.
void GameLogicFindPair::ActivateSelectedItems(const std::string& itemName) {
  eng::LogDebug("LUMO GameLogicFindPair : ActivateSelectedItems - {}", itemName);
  for (size_t i = selectedItems.size(); i-- > 0;) {
    const eng::Ref<eng::GameObject> item = selectedItems[i];
    if (!item || item->name() != itemName) continue;
    GameLogicFind::MakeItemAvailable(item.get());
    activeItems.push_back(item);
    selectedItems.erase(selectedItems.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::string GameLogicFindPair::TranslateWord(const std::string& name) const { return TaskWord(name); }

int GameLogicFindPair::GetSelectedItemCount(const std::string& itemName) const {
  return CountNamed(selectedItems, itemName);
}

// The first item with the name decides: if it has no UiImage the result is empty, even when a
// later namesake has one.
std::string GameLogicFindPair::GetSpriteFromSelectedItemsByItemName(const std::string& itemName) const {
  // The current task's items have left selectedItems; look there too.
  for (const ItemList* list : {&activeItems, &selectedItems})
    for (const auto& item : *list)
      if (item && item->name() == itemName) {
        const auto* image = item->GetComponent<eng::UiImage>();
        return image ? image->pictureName() : std::string();
      }
  return "";
}

// Tells whether `item` completes a pair with the remembered one. A different picture makes `item`
// the new remembered one, so cup, key, key pairs on the third pick. Picking the same object twice
// does not count. After a match both stay remembered until ItemFound clears them.
bool GameLogicFindPair::PairPicked(eng::GameObject* item) {
  newItem = item;
  const eng::GameObject* first = oldItem.get();
  if (first && first != item && GUIHelper::GetSpriteName(first) == GUIHelper::GetSpriteName(item)) return true;
  oldItem = item;
  return false;
}

int GameLogicFindPair::Points() const {
  const AppController* app = AppController::Instance();
  return app ? app->ScoreValue() : ownPoints_;
}

int GameLogicFindPair::Multiplier() const {
  const AppController* app = AppController::Instance();
  return app ? app->ScoreMultiplierValue() : ownMultiplier_;
}

// Points never go below 0, so a penalty larger than the score simply empties it.
void GameLogicFindPair::SetPoints(int points) {
  points = std::max(0, points);
  if (AppController* app = AppController::Instance())
    app->SetScoreValue(points);
  else
    ownPoints_ = points;
}

void GameLogicFindPair::SetMultiplier(int value) {
  if (AppController* app = AppController::Instance())
    app->SetScoreMultiplierValue(value);
  else
    ownMultiplier_ = value;
}

// The label's parent may be inactive, which would keep the text hidden, so it is switched on
// first; only that one level is checked.
void GameLogicFindPair::ShowPoints() {
  if (!score) return;
  if (eng::GameObject* holder = score->gameObject()->parent(); holder && !holder->activeSelf()) holder->SetActive(true);
  score->SetText(std::to_string(Points()));
}

// Scores one pair, raises the multiplier and restarts the bar. Returns the points of this pair,
// not the new total.
int GameLogicFindPair::ChangeScore() {
  int perPair = Progress::getLevelParameters(SceneName()).ItemScore;
  if (perPair < 0) {
    // A level scored by time has no points per pair: a pair must not cost points.
    eng::LogWarning("GameLogicFindPair on {}: level '{}' gives no points per pair (ItemScore {}); the pair scores 0",
                    gameObject()->Path(), SceneName(), perPair);
    perPair = 0;
  }
  // Uses the multiplier as it stood before this pair. With 100 per pair and a multiplier of 1, the
  // first pair gives 100 and the label then shows x2, which is what the next pair will earn.
  const int points = perPair * Multiplier();
  SetMultiplier(Multiplier() + 1);
  SetPoints(Points() + points);
  ShowPoints();
  if (multi) multi->SetText("x" + std::to_string(Multiplier()));
  countClick += kStreakStep;
  // Each further pair of a streak gets a shorter bar: the second has half the time of the first,
  // the third a third of it.
  timeScore = kBarBase / countClick;
  isStartTimer = true;
  // Keeps the full length, against which RunBar works out how much of the bar is left.
  scoreper = timeScore;
  return points;
}

// Drops the multiplier to 1 and empties the bar, leaving the points alone. It does not stop the
// timer; both callers clear isStartTimer themselves.
void GameLogicFindPair::EndStreak() {
  if (multi) multi->SetText("");
  countClick = 0;
  SetMultiplier(1);
  if (timerBar) timerBar->fillAmount = 0;
}

// Drains the bar and ends the streak when its time is up. Without a timerBar nothing counts down,
// so a streak then has no time limit.
void GameLogicFindPair::RunBar(float dt) {
  if (!timerBar || pauseScoreTimer || !isStartTimer) return;
  // With 2 of 5 seconds left the bar shows 0.4. The check on scoreper avoids dividing by zero.
  timerBar->fillAmount = scoreper > 0 ? std::clamp(timeScore / scoreper, 0.0f, 1.0f) : 0;
  // In a panorama time runs at a third of the speed, so a 5 second bar lasts 15 seconds.
  timeScore -= isPanorama ? dt / 3 : dt;
  if (timeScore > 0) return;
  isStartTimer = false;
  EndStreak();
}

void GameLogicFindPair::Update() {
  const float dt = eng::Time::deltaTime();
  RefreshPreviewCounter(keepPreviewHintCount, scope.get());
  // isCheckNull makes this a single release, although isNullItems stays set on later frames.
  if (isNullItems && !isCheckNull) {
    ReleaseKeyItems(needItems);
    isCheckNull = true;
  }
  RunBar(dt);
  if (wrongTaps.Update(dt, {maxCountPress, maxTimeClick, maxCountBlack}, black.get(), *world()) ==
      WrongTapWindow::Step::Penalty)
    Penalty();
}

// Only a miss counts towards a penalty. Taps are ignored altogether while the controller is
// disabled, counting is off or the black screen shows.
void GameLogicFindPair::OnTap(const TapOutcome& tap) {
  if (!isActiveAndEnabled() || ignoreClickCounting || WrongTapWindow::Blacked(black.get())) return;
  if (tap.kind == TapKind::Drag) {
    eng::LogDebug("LUMO GameLogicFindPair : summaryTouchMoving = {}", tap.reach);
    return;
  }
  if (tap.kind == TapKind::Miss) wrongTaps.Count();
}

// Costs points and, where the scene has a bar, the running streak. The points change before the
// label is refreshed, so it shows the reduced score.
void GameLogicFindPair::Penalty() {
  ++countBlackScreen;
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayPenalty();
  SetPoints(Points() - kPenaltyPoints);
  ShowPoints();
  if (timerBar) {
    isStartTimer = false;  // the streak is over: the bar stays empty
    EndStreak();
  }
}

void GameLogicFindPair::SavePlayedItemsToPrefs() { Progress::SetPlayedItemsForLevel(BuildIndex(), playedItemsNames); }

// Takes the item out of the current task. If it was half of the remembered pair both halves are
// forgotten, so a found item cannot match a later pick.
void GameLogicFindPair::ItemFound(const eng::GameObject* item) {
  std::erase_if(activeItems, [item](const eng::Ref<eng::GameObject>& o) { return o.get() == item; });
  if (oldItem.get() == item || newItem.get() == item) {
    oldItem = nullptr;
    newItem = nullptr;
  }
}

// The next task is offered before the words are counted; counting first would find the panel empty
// between two tasks and complete the scene too early. Without a panel the answer is false and the
// scene is not marked complete.
bool GameLogicFindPair::TaskCleared() {
  AddSelectedItemsToTextPanel();
  const TextPanelWorker* panel = TaskPanel();
  if (panel && panel->WordsCount() == 0) isNullItems = true;
  return panel && panel->WordsCount() == 0;
}

bool GameLogicFindPair::IsWaitedItem(const eng::GameObject* element) const {
  // The null test matters because a null element would equal an empty reference in activeItems.
  return element && Holds(activeItems, element);
}

// Writes the current play state into `entry`: a scene without a bar reports a fill of 0, and no
// remembered item gives an empty path.
void GameLogicFindPair::Describe(nlohmann::json& entry) const {
  entry["points"] = Points();
  entry["multiplier"] = Multiplier();
  entry["barFill"] = timerBar ? timerBar->fillAmount : 0.0f;
  entry["remembered"] = oldItem ? oldItem->Path() : std::string();
  entry["pairsComplete"] = isNullItems;
}

}  // namespace game
