/*
 * Runs one play of a two-picture scene, from choosing the pairs to showing the score. Start sets
 * the target count, then fills two parallel lists of chosen pairs, first from a prepared set and
 * then by chance. A find goes through TakePair, which shrinks those lists, and then
 * CheckCountDifference, which lowers the separate counter and calls Win at zero. Hints draw from
 * the same lists, so they point at pairs still listed. Update runs the clock until Win sets its
 * flag, and that frozen time can become the score.
 */
#include "game/scenes/kinds/game_logic_difference.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/end_screen_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/items_helper.h"
#include "game/scenes/find/task_object_script.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/scenes/kinds/difference_timer.h"
#include "game/scenes/kinds/pick_difference_item.h"

namespace game {

void GameLogicDifference::DeclareFields(eng::FieldList<GameLogicDifference>& f) {
  f.Add("levelRight", &GameLogicDifference::levelRight)
      .Add("levelLeft", &GameLogicDifference::levelLeft)
      .Add("firstElements", &GameLogicDifference::firstElements)
      .Add("secondElements", &GameLogicDifference::secondElements)
      .Add("thirdElements", &GameLogicDifference::thirdElements)
      .Add("countDifferences", &GameLogicDifference::countDifferences)
      .Add("oval", &GameLogicDifference::oval)
      .Add("cycle", &GameLogicDifference::cycle)
      .Add("endScreen", &GameLogicDifference::endScreen)
      .Add("clock", &GameLogicDifference::clock);
}

void GameLogicDifference::DeclareOperations(eng::OperationList<GameLogicDifference>& op) {
  op.Add("DifferenceHint", &GameLogicDifference::DifferenceHint)
      .Add("SavePlayedItemsToPrefs", &GameLogicDifference::SavePlayedItemsToPrefs)
      .Add("CheckCountDifference", &GameLogicDifference::CheckCountDifference);
}

namespace {

void SetTappable(eng::GameObject* o, bool tappable) {
  // A null object, or one without a Button, is passed over, so callers need not check first.
  if (auto* button = o ? o->GetComponent<eng::Button>() : nullptr) button->interactable = tappable;
}

int IndexOf(const ItemList& list, const eng::GameObject* o) {
  // Matches by pointer, not by name, so two objects that share a name stay distinct; the first hit
  // wins.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) return static_cast<int>(i);
  return -1;
}

}  // namespace

void GameLogicDifference::Awake() { PublishInstance(this); }

void GameLogicDifference::OnDestroy() { WithdrawInstance(this); }

std::string GameLogicDifference::SceneName() const {
  const eng::Scene* scene = gameObject()->scene();
  // An object outside a scene gives an empty name. The name is the key for both the level
  // parameters and the finish count.
  return scene ? scene->name() : std::string();
}

std::string GameLogicDifference::CounterText(int n) {
  // For 1 to 5 the whole phrase is the lookup key, so 3 looks up "3 differences" and a language
  // can inflect it. Other numbers translate only the noun: 7 gives "7 " and the word for
  // "differences".
  if (n >= 1 && n <= 5) return LocalisedOrKey(fmt::format("{} differences", n));
  return fmt::format("{} {}", n, LocalisedOrKey("differences"));
}

void GameLogicDifference::ShowCounter(const std::string& text) {
  if (!countDifferences) return;
  // The panel takes precedence; a plain Text is written to only when the counter object has no
  // TextPanelWorker.
  if (auto* panel = countDifferences->GetComponent<TextPanelWorker>()) {
    panel->DisplayText(true, text);
  } else if (auto* label = countDifferences->GetComponent<eng::Text>()) {
    label->SetText(text);
  }
}

void GameLogicDifference::InstallTapCatchers() {
  for (eng::GameObject* tagged : world()->FindGameObjectsWithTag("Items")) {
    eng::GameObject* background = tagged->parent();
    // Several tagged objects can share one parent. The first adds the button and the rest find it
    // here, so a picture gets one catcher; a parent that came with its own button is left as it
    // is.
    if (!background || background->GetComponent<eng::Button>()) continue;
    auto* button = background->AddComponent<eng::Button>();
    auto* catcher = background->AddComponent<BackCatcher>();
    // The handler is bound by name, and an empty string means success. A failure is only logged,
    // and the loop goes on to the next picture.
    const std::string error = button->onClick.bindings().Add(*catcher, "OnBackgroundTap");
    if (!error.empty())
      eng::LogWarning("GameLogicDifference: the tap catcher on {} cannot be bound: {}", background->Path(), error);
  }
}

void GameLogicDifference::Start() {
  InstallTapCatchers();
  const LevelParameters p = Progress::getLevelParameters(SceneName());
  // Must be set before any selection: SelectElements and RandomElements both stop at this number.
  countDiff = p.ItemsToFind;
  // Win stores 1 after the first finish and 2 after each later one, so the third set serves every
  // play from then on.
  const int finishes = pref::DifferenceSceneFinishes(SceneName()).Get();
  if (finishes == 0)
    SelectElements(firstElements);
  else if (finishes == 1)
    SelectElements(secondElements);
  else
    SelectElements(thirdElements);
  // Adds nothing when the prepared set already reached countDiff.
  RandomElements();
  // Fewer pairs than the level asks for: the play asks for those there are,
  // or it could never be won.
  if (countDiff < 0 || countDiff > static_cast<int>(selectedElementsRight.size())) {
    eng::LogWarning("GameLogicDifference on {}: the level asks for {} differences, the pictures hold {} pairs",
                    gameObject()->Path(), countDiff, selectedElementsRight.size());
    // With 10 asked for and 7 pairs chosen, the play counts down from 7. A negative request
    // selects nothing, so it becomes 0.
    countDiff = static_cast<int>(selectedElementsRight.size());
  }
  // Recorded now because TakePair empties these lists as the play goes on, while
  // SavePlayedItemsToPrefs needs the full choice.
  playedItemsNames = ItemsHelper::GetElementsImageNames(selectedElementsRight);
  ShowCounter(CounterText(countDiff));
}

bool GameLogicDifference::Chosen(const eng::GameObject* right) const {
  // Looking at the right list is enough, since Choose enters both halves of a pair together.
  return IndexOf(selectedElementsRight, right) >= 0;
}

void GameLogicDifference::Choose(eng::GameObject* right, eng::GameObject* left) {
  if (auto* pick = right->GetComponent<PickDifferenceItem>()) pick->ShowChange();
  right->SetActive(true);
  SetTappable(right, true);
  SetTappable(left, true);
  // Both lists grow in the same call, which keeps entry i of one the twin of entry i of the other;
  // DifferenceHint relies on that.
  selectedElementsRight.push_back(right);
  selectedElementsLeft.push_back(left);
}

void GameLogicDifference::SelectElements(const ItemList& set) {
  for (const eng::Ref<eng::GameObject>& right : set) {
    // Empty entries and repeats are skipped before the limit is tested, so neither uses up a
    // place.
    if (!right || Chosen(right.get())) continue;
    if (static_cast<int>(selectedElementsRight.size()) >= countDiff) break;
    // The twin is sought by name because a prepared set has its own order, and its indices do not
    // match levelLeft.
    const auto twin = std::find_if(levelLeft.begin(), levelLeft.end(), [&](const eng::Ref<eng::GameObject>& left) {
      return left && left->name() == right->name();
    });
    if (twin == levelLeft.end()) {
      eng::LogWarning("GameLogicDifference on {}: '{}' of the prepared set has no twin in the left picture; left out",
                      gameObject()->Path(), right->name());
      // The skipped entry does not count towards countDiff, so a later entry or RandomElements can
      // take its place.
      continue;
    }
    Choose(right.get(), twin->get());
  }
}

void GameLogicDifference::RandomElements() {
  // Holds the indices of pairs that are still free: present in both lists, with neither half
  // chosen. Taking the shorter length keeps each index valid on both sides.
  std::vector<size_t> open;
  for (size_t i = 0; i < std::min(levelRight.size(), levelLeft.size()); ++i)
    if (levelRight[i] && levelLeft[i] && !Chosen(levelRight[i].get()) &&
        IndexOf(selectedElementsLeft, levelLeft[i].get()) < 0)
      open.push_back(i);
  while (static_cast<int>(selectedElementsRight.size()) < countDiff && !open.empty()) {
    // The draw is without replacement: the chosen index leaves the list, so no pair comes twice
    // and the loop ends even when the level asks for more than there are.
    const size_t at = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(open.size())));
    const size_t i = open[at];
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
    Choose(levelRight[i].get(), levelLeft[i].get());
  }
}

eng::GameObject* GameLogicDifference::TakePair(eng::GameObject* picked, bool right) {
  if (!picked) return nullptr;
  // For a pick in the right picture, own is the right list and the twin is sought in the left one;
  // for a left pick the roles swap.
  ItemList& own = right ? selectedElementsRight : selectedElementsLeft;
  ItemList& other = right ? selectedElementsLeft : selectedElementsRight;
  // Picks within one frame add up, and the first pick of a new frame drops the old ones. The test
  // has to come before takenFrame_ is updated.
  if (takenFrame_ != eng::Time::frameCount()) taken_.clear();
  takenFrame_ = eng::Time::frameCount();
  taken_.push_back(picked);
  eng::GameObject* twin = nullptr;
  for (size_t i = 0; i < other.size(); ++i) {
    if (!other[i] || other[i]->name() != picked->name()) continue;
    // The pointer is read out before the erase below removes the entry it came from.
    twin = other[i].get();
    // Records where the twin stood in its list before it was removed.
    if (auto* pick = picked->GetComponent<PickDifferenceItem>()) pick->index = static_cast<int>(i);
    SetTappable(twin, false);
    taken_.push_back(twin);
    other.erase(other.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  // Runs even when no twin was found, so the picked object cannot be tapped again in either case.
  SetTappable(picked, false);
  if (const int at = IndexOf(own, picked); at >= 0) own.erase(own.begin() + at);
  return twin;
}

void GameLogicDifference::CheckCountDifference() {
  // The counter is kept apart from the lists, so a find counts even if TakePair returned no twin.
  // Below zero nothing happens, so the win comes only at exactly 0.
  --countDiff;
  if (countDiff > 0) {
    ShowCounter(CounterText(countDiff));
  } else if (countDiff == 0) {
    Win();
  }
}

void GameLogicDifference::Win() {
  if (won_) return;
  // Also stops Update, so elapsed keeps the time of the last find for the score below.
  won_ = true;
  ShowCounter(LocalisedOrKey("Well done!"));
  const IntPref finishes = pref::DifferenceSceneFinishes(SceneName());
  // Saved before the end screen is looked for, so a scene without one still moves on to its next
  // set.
  finishes.Set(finishes.Get() == 0 ? 1 : 2);
  const DifferenceTimer* timer = gameObject()->GetComponent<DifferenceTimer>();
  const int points = timer ? timer->Score() : 0;
  if (AppController* app = AppController::Instance()) {
    // Without a DifferenceTimer there is no count to check, so this achievement does not advance.
    if (timer && timer->countBlack == 0) app->SetAchivLevelsWithoutBlackScreen(app->AchivLevelsWithoutBlackScreen() + 1);
    if (const GameButtonsPanel* panel = GameButtonsPanel::Instance(); panel && panel->countHint == 0)
      app->SetAchivLevelsWithoutHint(app->AchivLevelsWithoutHint() + 1);
  }
  if (!endScreen) {
    eng::LogWarning("GameLogicDifference on {}: no end screen to show the score on", gameObject()->Path());
    return;
  }
  endScreen->SetActive(true);
  CountFinishedScene();
  EndScreenController* end = endScreen->GetComponentInChildren<EndScreenController>(true);
  if (!end) return;
  end->score = points;
  // A time-scored level (every location is) is scored by the seconds the
  // play took; its points would read as hours.
  const LevelParameters p = Progress::getLevelParameters(SceneName());
  end->ScoreAndStarsCalculation(p.ItemScore <= 0 ? elapsed : static_cast<float>(points));
}

void GameLogicDifference::Update() {
  // Keeps elapsed at the value Win hands to the end screen.
  if (won_) return;
  elapsed += eng::Time::deltaTime();
  if (clock) {
    // At 125.5 seconds this gives 2 minutes, and 5.5 seconds go to the text.
    const int minutes = static_cast<int>(elapsed / 60);
    clock->SetText(GameLogicFind::ClockText(minutes, elapsed - 60.0f * static_cast<float>(minutes)));
  }
}

void GameLogicDifference::DifferenceHint() {
  // The smaller size keeps one index valid in both lists.
  const size_t pairs = std::min(selectedElementsRight.size(), selectedElementsLeft.size());
  if (pairs == 0) return;
  const size_t a = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(pairs)));
  eng::GameObject* right = selectedElementsRight[a].get();
  eng::GameObject* left = selectedElementsLeft[a].get();
  if (!right || !left) return;
  // The old markers go first, so asking again does not leave an earlier pair on screen.
  if (rightOval) world()->Destroy(rightOval.get());
  if (leftOval) world()->Destroy(leftOval.get());
  auto mark = [this](eng::GameObject* target) -> eng::GameObject* {
    // The marker shares the target's parent and, below, its anchors, so the two anchored positions
    // are measured from the same origin.
    eng::GameObject* marker = eng::Instantiate(oval, target->parent());
    if (!marker) return nullptr;
    eng::RectTransform& rt = marker->rect();
    const eng::RectTransform& at = target->rect();
    rt.SetAnchors(at.anchorMin(), at.anchorMax());
    rt.SetPivot({0.5f, 0.5f});
    const eng::Vec2 size = at.sizeDelta();
    // Moves from the target's pivot to its centre. A 100 by 40 target with its pivot at (0, 0) is
    // shifted by (50, 20); one with a centred pivot is not shifted.
    rt.SetAnchoredPosition(at.anchoredPosition() + eng::Vec2{(0.5f - at.pivot().x) * size.x, (0.5f - at.pivot().y) * size.y});
    // The marker is square and a little larger than the longer side: 100 by 40 gives 140, and the
    // floor of 35 makes 49 the smallest.
    const float side = std::max({size.x, size.y, 35.0f}) * 1.4f;
    rt.SetSizeDelta({side, side});
    marker->SetAsLastSibling();
    return marker;
  };
  rightOval = mark(right);
  leftOval = mark(left);
  // The left picture's scroll moves and the right one follows it; the left
  // twin stands where the right one does in its own picture.
  if (GameButtonsPanel* panel = GameButtonsPanel::Instance()) panel->ScrollMoveToObj(left);
  // A countdown left from an earlier hint would remove the new markers too early, since
  // DestroyOvals works on whatever the two fields hold when it wakes.
  StopRoutine(ovals_);
  ovals_ = StartRoutine(DestroyOvals(kOvalSeconds));
}

eng::Routine GameLogicDifference::DestroyOvals(float seconds) {
  co_await eng::WaitSeconds(seconds);
  if (rightOval) world()->Destroy(rightOval.get());
  if (leftOval) world()->Destroy(leftOval.get());
}

void GameLogicDifference::SavePlayedItemsToPrefs() {
  const eng::Scene* scene = gameObject()->scene();
  // Index -1 stands for an object that is in no scene.
  Progress::SetPlayedItemsForLevel(scene ? scene->buildIndex() : -1, playedItemsNames);
}

void GameLogicDifference::Describe(nlohmann::json& entry) const { entry["differencesLeft"] = countDiff; }

bool GameLogicDifference::IsWaitedItem(const eng::GameObject* element) const {
  if (!element) return false;
  // TakePair has already removed these objects from both lists, so the search below would miss
  // them.
  if (takenFrame_ == eng::Time::frameCount() && std::find(taken_.begin(), taken_.end(), element) != taken_.end())
    return true;
  return IndexOf(selectedElementsRight, element) >= 0 || IndexOf(selectedElementsLeft, element) >= 0;
}

}  // namespace game
