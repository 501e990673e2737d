#include "game/scenes/find/game_logic_find.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"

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
  PublishInstance(this);
  logicInitialized = false;
}

void GameLogicFind::OnDestroy() { WithdrawInstance(this); }

void GameLogicFind::Start() {}
void GameLogicFind::Update() {}
void GameLogicFind::InitGameLogicFind() {}
void GameLogicFind::AddSelectedItemsToTextPanel() {}
void GameLogicFind::ActivateSelectedItems(const std::string&) {}
std::string GameLogicFind::TranslateWord(const std::string& name) const { return name; }
int GameLogicFind::GetSelectedItemCount(const std::string&) const { return 0; }
void GameLogicFind::AddRandomItemsToSelectedItems(int) {}
std::string GameLogicFind::GetSpriteFromSelectedItemsByItemName(const std::string&) const { return ""; }

void GameLogicFind::SavePlayedItemsToPrefs() {
  const eng::Scene* scene = gameObject()->scene();
  Progress::SetPlayedItemsForLevel(scene ? scene->buildIndex() : -1, playedItemsNames);
}

void GameLogicFind::MakeItemAvailable(eng::GameObject* item) {
  if (!item) return;
  if (auto* button = item->GetComponent<eng::Button>()) button->interactable = true;
  if (auto* group = item->GetComponent<eng::CanvasGroup>()) {
    group->blocksRaycasts = true;
    group->ignoreParentGroups = false;
  }
}

bool GameLogicFind::IsWaitedItem(const eng::GameObject* element) const {
  return element && std::any_of(activeItems.begin(), activeItems.end(),
                                [element](const eng::Ref<eng::GameObject>& item) { return item.get() == element; });
}

}  // namespace game
