/*
 * Fills a row of slots from the front, tracks the item being dragged and runs a play clock.
 * `index` is both the number of filled slots and the next one to fill, and the lists of slots,
 * items and locks belong together by position. Adding an item writes its id and slot number into
 * the TransNeedEl at that position, and the item later uses the number to find its way back. A
 * drag registered through SetMoving can be ended from here, but the item itself decides what the
 * drop means.
 */
#include "game/scenes/kinds/repository_catcher.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/kinds/game_logic_puzzle.h"
#include "game/scenes/kinds/trans_need_el.h"

namespace game {

bool CarryingAllowed() {
  // A find scene decides alone: the puzzle is asked only when there is no GameLogicFind.
  if (const GameLogicFind* find = GameLogicFind::Instance()) return find->isNullItems;
  const GameLogicPuzzle* puzzle = GameLogicPuzzle::Instance();
  return !puzzle || puzzle->Solved();
}

void RepositoryCatcher::DeclareFields(eng::FieldList<RepositoryCatcher>& f) {
  f.Add("repoSlots", &RepositoryCatcher::repoSlots)
      .Add("repoItems", &RepositoryCatcher::repoItems)
      .Add("locks", &RepositoryCatcher::locks)
      .Add("slots", &RepositoryCatcher::slots);
}

void RepositoryCatcher::DeclareOperations(eng::OperationList<RepositoryCatcher>& op) {
  op.Add("ReleaseMovingObj", &RepositoryCatcher::ReleaseMovingObj);
}

void RepositoryCatcher::Start() {
  eng::GameObject* score = world()->Find("holder/Score");
  time = score ? score->GetComponent<eng::Text>() : nullptr;
  endGame = !time || GameLogicPuzzle::Instance();
}

std::string RepositoryCatcher::ClockText(int minutes, float seconds) {
  return fmt::format("{:02}:{:02}", minutes, static_cast<int>(std::lround(seconds)));
}

void RepositoryCatcher::Update() {
  // On a touch screen the release may come after the finger left the item.
  if (movingObj && !eng::Input::mousePresent() && eng::Input::touchCount() == 1 &&
      eng::Input::GetTouch(0).phase == eng::TouchPhase::Ended)
    ReleaseMovingObjAt(eng::Input::GetTouch(0).position);

  // Tested every frame and after the touch release, so setting endGame stops the clock where it
  // stands while drags still end properly.
  if (endGame || !time) return;
  sec += eng::Time::deltaTime();
  if (sec >= 60) {
    sec = 0;
    min += 1;
  }
  time->SetText(ClockText(min, sec));
}

eng::GameObject* RepositoryCatcher::Slot(int i) const {
  if (i < 0 || i >= static_cast<int>(repoSlots.size())) return nullptr;
  return repoSlots[static_cast<size_t>(i)].get();
}

TransNeedEl* RepositoryCatcher::Carried(const std::string& repoID) const {
  // Slots from `index` on are not searched, so an id on an unfilled item is not found. With the
  // same id in two slots the first one is returned.
  for (int i = 0; i < index && i < static_cast<int>(repoItems.size()); ++i) {
    eng::GameObject* o = repoItems[static_cast<size_t>(i)].get();
    TransNeedEl* item = o ? o->GetComponent<TransNeedEl>() : nullptr;
    if (item && item->repoID == repoID) return item;
  }
  return nullptr;
}

void RepositoryCatcher::AddItemToRepository(const std::string& repoID) {
  if (index >= static_cast<int>(repoItems.size())) {
    eng::LogDebug("RepositoryCatcher on {}: all {} slots are full, '{}' has none", gameObject()->Path(),
                  repoItems.size(), repoID);
    return;
  }
  // Both failures return before anything is written, so `index` counts only slots that were really
  // filled.
  eng::GameObject* item = repoItems[static_cast<size_t>(index)].get();
  auto* carried = item ? item->GetComponent<TransNeedEl>() : nullptr;
  if (!carried) {
    eng::LogDebug("RepositoryCatcher on {}: slot {} has no carried item for '{}'", gameObject()->Path(), index,
                  repoID);
    return;
  }
  item->SetName(repoID);
  carried->repoID = repoID;
  carried->index = index;
  if (auto* image = item->GetComponent<eng::UiImage>()) image->SetPicture("Images/Repository/" + repoID);
  item->SetActive(true);
  // The list of locks may be shorter than the list of items; a slot without a lock simply has
  // nothing to fade.
  if (index < static_cast<int>(locks.size()) && locks[static_cast<size_t>(index)])
    StartRoutine(RemoveLock(locks[static_cast<size_t>(index)]));
  index += 1;
}

eng::Routine RepositoryCatcher::RemoveLock(eng::Ref<eng::GameObject> lock) {
  // Faded rather than switched off, so the player sees which slot opened.
  const float step = 1.0f / kLockFadeSeconds;
  // The lock may be destroyed between two frames, so the reference is tested again after each
  // wait. The fade follows time, not frames: a frame of 0.035 s takes 0.035 / 0.35 = 0.1 off the
  // alpha.
  while (lock) {
    auto* image = lock->GetComponent<eng::UiImage>();
    if (!image || image->color.a <= 0) break;
    image->color.a = std::max(0.0f, image->color.a - step * eng::Time::deltaTime());
    co_await eng::NextFrame();
  }
  // A lock without an image gets here at once and is switched off without a fade.
  if (lock) lock->SetActive(false);
}

void RepositoryCatcher::ReleaseMovingObj() { ReleaseMovingObjAt(eng::Input::mousePosition()); }

void RepositoryCatcher::ReleaseMovingObjAt(eng::Vec2 pointer) {
  eng::GameObject* moving = movingObj.get();
  // Cleared before the item is told, so a second call finds nothing to release.
  movingObj = nullptr;
  if (!moving) return;
  // A placement scene's draggable key would be released here first.
  auto* carried = moving->GetComponent<TransNeedEl>();
  // The item may have had its own pointer-up already; checkPress is false by then, which keeps one
  // drop from being handled twice.
  if (carried && carried->enabled() && carried->checkPress) carried->Release(pointer);
}

void RepositoryCatcher::Describe(nlohmann::json& entry) const {
  entry["filled"] = index;
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < repoSlots.size(); ++i) {
    // A slot beyond the end of the shorter lists is reported with an empty id and as not locked.
    const eng::GameObject* item = i < repoItems.size() ? repoItems[i].get() : nullptr;
    const auto* carried = item ? item->GetComponent<TransNeedEl>() : nullptr;
    const eng::GameObject* lock = i < locks.size() ? locks[i].get() : nullptr;
    list.push_back({{"item", carried ? carried->repoID : ""}, {"locked", lock && lock->activeSelf()}});
  }
  entry["slots"] = list;
}

}  // namespace game
