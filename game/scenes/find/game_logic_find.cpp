/*
 * Runs a find scene from the choice of its items to the moment none is left. InitGameLogicFind
 * fills selectedItems, and AddSelectedItemsToTextPanel offers them as tasks until the panel takes
 * no more, putting the items of taken tasks into activeItems, the ones a tap may find. ItemFound
 * and TaskCleared report progress back: the first counts items down, the second refills the panel
 * and notices when it stays empty. Meanwhile Update runs the clock and turns the misses gathered
 * by OnTap into penalties. The free functions hold steps that need no controller state of their
 * own.
 */
#include "game/scenes/find/game_logic_find.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/pick_item.h"
#include "game/scenes/find/tap_judge.h"
#include "game/scenes/find/text_panel_worker.h"

namespace game {

void GameLogicFind::DeclareFields(eng::FieldList<GameLogicFind>& f) {
  f.Add("initOnStart", &GameLogicFind::initOnStart)
      .Add("isFindImage", &GameLogicFind::isFindImage)
      .Add("allActiveItems", &GameLogicFind::allActiveItems)
      .Add("needItems", &GameLogicFind::needItems)
      .Add("firstElements", &GameLogicFind::firstElements)
      .Add("secondElements", &GameLogicFind::secondElements)
      .Add("thirdElements", &GameLogicFind::thirdElements)
      .Add("panelUIPoint", &GameLogicFind::panelUIPoint)
      .Add("score", &GameLogicFind::score)
      .Add("multi", &GameLogicFind::multi)
      .Add("timerBar", &GameLogicFind::timerBar)
      .Add("scope", &GameLogicFind::scope)
      .Add("itemsLeftText", &GameLogicFind::itemsLeftText)
      .Add("TextPanel", &GameLogicFind::TextPanel)
      .Add("black", &GameLogicFind::black)
      .Add("maxCountPress", &GameLogicFind::maxCountPress)
      .Add("maxTimeClick", &GameLogicFind::maxTimeClick)
      .Add("maxCountBlack", &GameLogicFind::maxCountBlack)
      .Add("timeScore", &GameLogicFind::timeScore);
}

void GameLogicFind::DeclareOperations(eng::OperationList<GameLogicFind>& op) {
  op.Add("InitGameLogicFind", &GameLogicFind::InitGameLogicFind)
      .Add("AddSelectedItemsToTextPanel", &GameLogicFind::AddSelectedItemsToTextPanel)
      .Add("SavePlayedItemsToPrefs", &GameLogicFind::SavePlayedItemsToPrefs);
}

void GameLogicFind::Awake() {
  // EndGame and other code reach the running controller through Instance(), so it is published
  // here and withdrawn in OnDestroy.
  PublishInstance(this);
  logicInitialized = false;
}

void GameLogicFind::OnDestroy() { WithdrawInstance(this); }

void GameLogicFind::Start() {
  eng::LogDebug("LUMO GameLogicFind : Start()");
  if (initOnStart) InitGameLogicFind();
  taps_ = InstallTapCatcher(*this, [this](const TapOutcome& tap) { OnTap(tap); });
}

int GameLogicFind::BuildIndex() const {
  const eng::Scene* scene = gameObject()->scene();
  return scene ? scene->buildIndex() : -1;
}

std::string GameLogicFind::SceneName() const {
  const eng::Scene* scene = gameObject()->scene();
  return scene ? scene->name() : std::string();
}

TextPanelWorker* GameLogicFind::TaskPanel() const {
  return TextPanel ? TextPanel->GetComponent<TextPanelWorker>() : nullptr;
}

eng::GameObject* GameLogicFind::ItemSlot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(panelUIPoint.size())) return nullptr;
  return panelUIPoint[static_cast<size_t>(slot)].get();
}

namespace {

void ShowNumber(const eng::Ref<eng::GameObject>& holder, int value) {
  if (!holder) return;
  if (auto* text = holder->GetComponent<eng::Text>()) text->SetText(std::to_string(value));
}

}  // namespace

// Makes sure the controller's object has one TapJudge and adds the listener to it, then puts a
// button and a BackCatcher on the parent of "Items". The connection is returned in every case, so
// taps are judged even in a scene without "Items" or when the catcher cannot be bound.
eng::Connection InstallTapCatcher(eng::Component& controller, std::function<void(const TapOutcome&)> listener) {
  eng::GameObject* self = controller.gameObject();
  TapJudge* judge = self->GetComponent<TapJudge>();
  if (!judge) judge = self->AddComponent<TapJudge>();
  eng::Connection taps = judge->Listen(std::move(listener));

  eng::GameObject* items = controller.world()->Find("Items");
  eng::GameObject* background = items ? items->parent() : nullptr;
  // A background that already has a button is left as it is, so a second call adds no second
  // catcher.
  if (!background || background->GetComponent<eng::Button>()) return taps;
  auto* button = background->AddComponent<eng::Button>();
  auto* catcher = background->AddComponent<BackCatcher>();
  const std::string error = button->onClick.bindings().Add(*catcher, "OnBackgroundTap");
  if (!error.empty())
    eng::LogWarning("{}: the tap catcher on {} cannot be bound: {}", self->Path(), background->Path(), error);
  return taps;
}

void GameLogicFind::InitGameLogicFind() {
  eng::LogDebug("LUMO GameLogicFind : InitGameLogicFind()");
  countClick = 0.8f;
  // The items are chosen once per scene. With initOnStart set and the operation called as well,
  // the later call only lays the words out again and leaves the running tasks alone.
  if (logicInitialized) {
    if (TextPanelWorker* panel = TaskPanel()) panel->ArrangeWords();
    return;
  }
  logicInitialized = true;

  const int build = BuildIndex();
  Progress::SetMaxPlayedItemsCountForLevel(build, static_cast<int>(allActiveItems.size()));
  ItemsToFind = Progress::getLevelParameters(SceneName()).ItemsToFind;
  // The needItems are always added below, so only the rest is drawn at random: with ItemsToFind 12
  // and 3 needItems, 9 are drawn. A negative result is treated as 0 by
  // AddRandomItemsToSelectedItems.
  const int toChoose = ItemsToFind - static_cast<int>(needItems.size());

  try {
    if (scope) scope->SetText(GUIHelper::GetScopeString(-1));
    keepPreviewHintCount = GUIHelper::PreviewHintStock();
    const IntPref passes = pref::FindGame(build);
    // The first three passes use the lists set in the scene: no stored count takes firstElements,
    // 1 secondElements, 2 thirdElements. Any other stored value draws at random.
    if (!passes.Present()) {
      selectedItems = firstElements;
    } else if (passes.Get() == 1) {
      selectedItems = secondElements;
    } else if (passes.Get() == 2) {
      selectedItems = thirdElements;
    } else {
      eng::LogDebug("Add random items to active list");
      AddRandomItemsToSelectedItems(toChoose);
    }
  } catch (const std::exception& e) {
    eng::LogDebug("LUMO GameLogicFind : InitGameLogicFind - {}", e.what());
  }

  // Also covers a scene list left empty and an exception above, after which the scene still gets
  // items.
  if (selectedItems.empty()) AddRandomItemsToSelectedItems(toChoose);
  selectedItems.insert(selectedItems.end(), needItems.begin(), needItems.end());
  // Taken before any task is offered, because ActivateSelectedItems erases entries from
  // selectedItems. From here on ItemFound counts this number down, and Update ends the game at 0.
  selectedItemsCount = static_cast<int>(selectedItems.size());
  playedItemsNames = ItemsHelper::GetElementsImageNames(selectedItems);
  ItemsHelper::RandomizeList(selectedItems);
  AddSelectedItemsToTextPanel();
}

// Replaces selectedItems with up to maxItems items, preferring those not yet asked for in this
// level. Played ones fill up the rest, and items that share a name are drawn together so that
// their common task covers as many of them as fit.
void GameLogicFind::AddRandomItemsToSelectedItems(int maxItems) {
  selectedItems.clear();
  playedItemsNames = Progress::GetPlayedItemsForLevel(BuildIndex());
  if (maxItems < 0) maxItems = 0;
  const size_t limit = static_cast<size_t>(maxItems);

  ItemList played, notPlayed;
  ItemsHelper::SplitItemsObjsByImageNames(playedItemsNames, allActiveItems, played, notPlayed);
  ItemsHelper::RandomizeList(played);

  // Enough unplayed items: with a limit of 10 and 14 unplayed, the first 10 are taken and no
  // played item is used.
  if (notPlayed.size() >= limit) {
    selectedItems.assign(notPlayed.begin(), notPlayed.begin() + static_cast<std::ptrdiff_t>(limit));
    ItemsHelper::AddUniqueObjectImageNamesToList(playedItemsNames, selectedItems);
    return;
  }

  ItemList candidates = notPlayed;
  candidates.insert(candidates.end(), played.begin(), played.end());
  // Unplayed items stand first in candidates, so with a limit of 10 and 4 unplayed this takes
  // those 4 and up to 6 shuffled played ones. The minimum keeps the range inside candidates when
  // there are fewer than the limit.
  ItemList working(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(std::min(limit, candidates.size())));
  std::vector<ItemList> groups;
  ItemList singles;
  while (!working.empty()) {
    const eng::Ref<eng::GameObject> first = working.front();
    if (!first) {
      working.erase(working.begin());
      continue;
    }
    // Searched in all candidates, not just in working, so a group can bring in members beyond the
    // limit. Example with limit 5: working holds A, B, C, A, D and a third A lies behind them. The
    // group of three A goes in first, then B and C; D no longer fits.
    ItemList like = ItemsHelper::GetElementsWithName(candidates, first->name());
    if (like.size() <= 1) {
      singles.push_back(first);
      working.erase(working.begin());
    } else {
      ItemsHelper::RemoveListFromList(working, like);
      groups.push_back(std::move(like));
    }
  }
  for (const ItemList& group : groups)
    for (const auto& member : group)
      if (selectedItems.size() < limit) selectedItems.push_back(member);
  for (const auto& single : singles)
    if (selectedItems.size() < limit) selectedItems.push_back(single);
  ItemsHelper::AddUniqueObjectImageNamesToList(playedItemsNames, selectedItems);
}

void GameLogicFind::AddSelectedItemsToTextPanel() {
  eng::LogDebug("LUMO GameLogicFind : AddSelectedItemsToTextPanel");
  ShowNumber(itemsLeftText, selectedItemsCount);
  TextPanelWorker* panel = TaskPanel();
  if (!panel) {
    eng::LogWarning("GameLogicFind on {}: no TextPanel with a TextPanelWorker to offer tasks to", gameObject()->Path());
    return;
  }
  // index is the next entry to offer and lives across calls, so each call goes on where the panel
  // last refused. A single item stays in selectedItems and index steps over it; a group is erased.
  // From A, B, B, C the call takes A (index 1), then both B, leaving A, C with index 1 at C.
  while (index < static_cast<int>(selectedItems.size())) {
    const eng::Ref<eng::GameObject> item = selectedItems[static_cast<size_t>(index)];
    if (!item) {  // gone before its task came up: nothing to offer
      ++index;
      continue;
    }
    const std::string name = item->name();
    const int count = GetSelectedItemCount(name);
    // The panel answers 1 (taken) or -1 (it holds a task, or could not build
    // one); anything but a taken task ends the offering for now.
    if (panel->TryAddWord(name, TranslateWord(name), count) != 1) break;
    if (count == 1) {
      MakeItemAvailable(item.get());
      activeItems.push_back(item);
      ++index;
    } else {
      ActivateSelectedItems(name);  // those entries leave selectedItems: index stays
    }
  }
  panel->ArrangeWords();
}

void GameLogicFind::ActivateSelectedItems(const std::string& itemName) {
  auto holds = [](const ItemList& list, const eng::GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const eng::Ref<eng::GameObject>& r) { return r.get() == o; });
  };
  // Hides the items that are neither still to be offered nor being looked for, so they cannot be
  // mistaken for members of the task.
  for (const auto& item : allActiveItems)
    if (item && !holds(selectedItems, item.get()) && !holds(activeItems, item.get())) item->SetActive(false);
  eng::LogDebug("LUMO GameLogicFind : ActivateSelectedItems - {}", itemName);
  // Runs from the back so that an erase does not shift entries still to be visited. The group
  // therefore enters activeItems in reverse order.
  for (size_t i = selectedItems.size(); i-- > 0;) {
    const eng::Ref<eng::GameObject> item = selectedItems[i];
    if (!item || item->name() != itemName) continue;
    MakeItemAvailable(item.get());
    activeItems.push_back(item);
    selectedItems.erase(selectedItems.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::string TaskWord(const std::string& name) {
  std::string key = name;
  // Localisation keys carry no underscores: "red_ball" is looked up as "redball". Without a
  // translation the name is returned with its underscores, not the key.
  std::erase(key, '_');
  const std::string text = LocalisedOrKey(key);
  return text.empty() || text == key ? name : text;
}

int CountNamed(const ItemList& list, const std::string& itemName) {
  return static_cast<int>(std::count_if(list.begin(), list.end(),
                                        [&](const eng::Ref<eng::GameObject>& o) { return o && o->name() == itemName; }));
}

void ReleaseKeyItems(const ItemList& needItems) {
  for (const auto& item : needItems) {
    if (!item) break;
    if (item->CompareTag("key")) EnableCarriedItem(item.get());
  }
}

void RefreshPreviewCounter(int& kept, eng::Text* scope) {
  const int stock = GUIHelper::PreviewHintStock();
  // Called every frame, so the text is set only when the stock has changed since the last look.
  if (stock == kept) return;
  kept = stock;
  if (scope) scope->SetText(GUIHelper::GetScopeString(-1));
}

std::string GameLogicFind::TranslateWord(const std::string& name) const { return TaskWord(name); }

int GameLogicFind::GetSelectedItemCount(const std::string& itemName) const {
  return CountNamed(selectedItems, itemName);
}

// Searches activeItems, not selectedItems: a name whose task is not on the panel yet gives an
// empty string.
std::string GameLogicFind::GetSpriteFromSelectedItemsByItemName(const std::string& itemName) const {
  for (const auto& item : activeItems)
    if (item && item->name() == itemName) {
      const auto* image = item->GetComponent<eng::UiImage>();
      return image ? image->pictureName() : std::string();
    }
  return "";
}

void GameLogicFind::TickClock(float& sec, int& min, eng::Text* time) {
  sec += eng::Time::deltaTime();
  if (sec >= 60) {
    sec = 0;
    ++min;
  }
  if (time) time->SetText(ClockText(min, sec));
}

std::string GameLogicFind::ClockText(int min, float sec) {
  int seconds = static_cast<int>(std::lround(sec));
  // Rounding can reach a full minute before the clock itself does: min 2 and sec 59.6 would read
  // 02:60, and the carry makes it 03:00.
  if (seconds >= 60) {
    seconds -= 60;
    ++min;
  }
  return fmt::format("{:02}:{:02}", min, seconds);
}

void GameLogicFind::Update() {
  const float dt = eng::Time::deltaTime();
  RefreshPreviewCounter(keepPreviewHintCount, scope.get());
  // Set before RunClock, so the clock already stands still in the frame that sees the last item
  // found. It follows the item count, while isNullItems follows the panel's words.
  if (selectedItemsCount == 0 && !isEndGame) isEndGame = true;
  // isCheckNull makes this happen once: the key items are released when the panel has run empty,
  // not in every frame after it.
  if (isNullItems && !isCheckNull) {
    ReleaseKeyItems(needItems);
    isCheckNull = true;
  }
  RunClock(dt);
  if (wrongTaps.Update(dt, {maxCountPress, maxTimeClick, maxCountBlack}, black.get(), *world()) ==
      WrongTapWindow::Step::Penalty)
    Penalty();
}

void GameLogicFind::OnTap(const TapOutcome& tap) {
  // Taps are judged before the frame's updates: the black screen that
  // ends in this frame's update still swallows them.
  if (!isActiveAndEnabled() || ignoreClickCounting || WrongTapWindow::Blacked(black.get())) return;
  if (tap.kind == TapKind::Drag) {
    eng::LogDebug("LUMO GameLogicFind : summaryTouchMoving = {}", tap.reach);
    return;
  }
  // Only counts. Whether the misses add up to a penalty is decided in Update, by the window's own
  // rules. Drags and taps of other kinds do not count.
  if (tap.kind == TapKind::Miss) wrongTaps.Count();
}

void GameLogicFind::RunClock(float dt) {
  if (isEndGame) return;
  sec += dt;
  // A loop with a remainder, because Penalty adds 30 seconds at once: 45 becomes 75, and the next
  // frame turns that into one more minute and about 15 seconds.
  while (sec >= 60) {
    sec -= 60;
    ++min;
  }
  if (score) score->SetText(ClockText(min, sec));
}

void GameLogicFind::Penalty() {
  // EndGame::DialogTrue reads this count and books the achievement for a scene without black
  // screens only when it is 0.
  ++countBlackScreen;
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayPenalty();
  sec += 30;
  if (timerBar) {
    countClick = 0.8f;
    if (multi) multi->SetText("");
    timerBar->fillAmount = 0;
    if (AppController* app = AppController::Instance()) app->SetScoreMultiplierValue(1);
  }
}

void GameLogicFind::SavePlayedItemsToPrefs() {
  const eng::Scene* scene = gameObject()->scene();
  Progress::SetPlayedItemsForLevel(scene ? scene->buildIndex() : -1, playedItemsNames);
}

// Called when the panel has taken the item's task, so that the item reacts to taps. Button and
// canvas group are both optional.
void GameLogicFind::MakeItemAvailable(eng::GameObject* item) {
  if (!item) return;
  if (auto* button = item->GetComponent<eng::Button>()) button->interactable = true;
  if (auto* group = item->GetComponent<eng::CanvasGroup>()) {
    group->blocksRaycasts = true;
    group->ignoreParentGroups = false;
  }
}

// Call once for each found item. The count drops even when the item is not in activeItems, and
// Update looks for exactly 0. Leaving activeItems makes IsWaitedItem false for the item.
void GameLogicFind::ItemFound(const eng::GameObject* item) {
  std::erase_if(activeItems, [item](const eng::Ref<eng::GameObject>& o) { return o.get() == item; });
  --selectedItemsCount;
  ShowNumber(itemsLeftText, selectedItemsCount);
}

bool GameLogicFind::TaskCleared() {
  // New tasks must be offered before the words are counted. Otherwise clearing the last word on
  // the panel would set isNullItems, and so end the scene through EndGame, while items still wait
  // to be offered. Without a panel the result is false.
  AddSelectedItemsToTextPanel();
  const TextPanelWorker* panel = TaskPanel();
  if (panel && panel->WordsCount() == 0) isNullItems = true;
  return panel && panel->WordsCount() == 0;
}

// Compares objects, not names, so another item with the same name does not pass for a waited one.
bool GameLogicFind::IsWaitedItem(const eng::GameObject* element) const {
  return element && std::any_of(activeItems.begin(), activeItems.end(),
                                [element](const eng::Ref<eng::GameObject>& item) { return item.get() == element; });
}

}  // namespace game
