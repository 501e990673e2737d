#include "game/core/placeholder_screen.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"

namespace game {

void PlaceholderScreen::DeclareFields(eng::FieldList<PlaceholderScreen>& f) {
  f.AddEnum("role", &PlaceholderScreen::role,
            {{"launch", PlaceholderRole::Launch},
             {"menu", PlaceholderRole::Menu},
             {"location", PlaceholderRole::Location},
             {"story", PlaceholderRole::Story}})
      .Add("title", &PlaceholderScreen::title)
      .Add("status", &PlaceholderScreen::status);
}

void PlaceholderScreen::DeclareOperations(eng::OperationList<PlaceholderScreen>& op) {
  op.Add("Continue", &PlaceholderScreen::Continue)
      .Add("OpenLocation", &PlaceholderScreen::OpenLocation)
      .Add("Replay", &PlaceholderScreen::Replay)
      .Add("Next", &PlaceholderScreen::Next)
      .Add("Map", &PlaceholderScreen::Map);
}

void PlaceholderScreen::SetStatus(const std::string& text) {
  if (eng::Text* t = status.get()) t->SetText(text);
}

void PlaceholderScreen::Start() {
  AppController* app = AppController::Instance();
  eng::SceneManager& scenes = world()->scenes();
  switch (role) {
    case PlaceholderRole::Launch:
      SetStatus("The intro story comes here. Start opens the location played last.");
      break;
    case PlaceholderRole::Menu: {
      // Show which locations are open, as the finished map does.
      int maxPlayed = app ? app->MaxPlayedLevel() : 1;
      bool all = app && app->OpenAllLevels;
      for (int n = 1; n <= 13; ++n) {
        eng::GameObject* b = world()->Find(fmt::format("Level{}Button/Label", n));
        auto* label = b ? b->GetComponent<eng::Text>() : nullptr;
        bool closed = !all && n >= maxPlayed && n + 1 > 2;
        if (label) label->SetText(AppController::GetLevelNameByIndex(n) + (closed ? " (closed)" : ""));
      }
      SetStatus("The map comes here. Open locations can be chosen.");
      break;
    }
    case PlaceholderRole::Location:
      SetStatus(fmt::format("Location {} of 13: the picture task comes here.", scenes.activeSceneIndex() - 1));
      break;
    case PlaceholderRole::Story: {
      int target = app ? app->LevelToLoad() : 0;
      bool finalStory = target == scenes.activeSceneIndex();
      if (eng::Text* t = title.get())
        t->SetText(finalStory ? std::string("The end of the journey")
                              : "The road to " + AppController::GetLevelNameByIndex(target - 1));
      SetStatus("The story screen comes here.");
      break;
    }
  }
}

void PlaceholderScreen::Continue() {
  AppController* app = AppController::Instance();
  if (!app) {
    eng::LogWarning("PlaceholderScreen: no application controller; nothing to move with");
    return;
  }
  eng::SceneManager& scenes = world()->scenes();
  int active = scenes.activeSceneIndex();
  if (role == PlaceholderRole::Launch) {
    // As the intro story ends: the location played last, the first at a first start.
    if (app->LastPlayedLevel() <= 1) app->SetLastPlayedLevel(2);
    app->MoveToLevel(app->LastPlayedLevel(), false);
    return;
  }
  // The story screen: L is where the move aims, A where we are.
  int target = app->LevelToLoad();
  if (target != active) {
    if (!loading_) StartRoutine(LoadDirectly(target));
  } else {
    app->MoveToLevel(1, false);  // after the final story, the map
  }
}

eng::Routine PlaceholderScreen::LoadDirectly(int buildIndex) {
  loading_ = true;
  auto op = world()->scenes().LoadSceneAsync(buildIndex);
  while (!op->isDone()) co_await eng::NextFrame();
}

void PlaceholderScreen::OpenLocation(int n) {
  AppController* app = AppController::Instance();
  if (!app) return;
  bool closed = !app->OpenAllLevels && n >= app->MaxPlayedLevel() && n + 1 > 2;
  if (closed) {
    SetStatus(AppController::GetLevelNameByIndex(n) + " is still closed: finish the locations before it.");
    return;
  }
  app->MoveToLevel(n + 1, false);
}

void PlaceholderScreen::Replay() {
  if (AppController* app = AppController::Instance()) app->MoveToLevel(world()->scenes().activeSceneIndex(), true);
}

void PlaceholderScreen::Next() {
  if (AppController* app = AppController::Instance()) app->MoveToLevel(world()->scenes().activeSceneIndex() + 1, true);
}

void PlaceholderScreen::Map() {
  if (AppController* app = AppController::Instance()) app->MoveToLevel(1, true);
}

}  // namespace game
