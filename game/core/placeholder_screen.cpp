#include "game/core/placeholder_screen.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"

namespace game {
namespace {

// Locations after the first stay closed until the one before is finished
// (MaxPlayedLevel is the highest open build index), unless all are open.
bool Closed(BuildIndex location, int maxPlayed, bool allOpen) {
  // The first location is exempt because MaxPlayedLevel reads 1, the map's index, until progress
  // is stored. With a maximum of 3, build index 3 is open and 4 is closed.
  return !allOpen && location.value > maxPlayed && location != SceneListLayout::kFirstLocation;
}

}  // namespace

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
  // A screen without a status text is allowed; the call then does nothing.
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
      // Without a controller the maximum is 1 and nothing is forced open, so just the first
      // location shows as open.
      bool all = app && app->OpenAllLevels;
      for (const Location& location : LocationCatalogue::Current().locations()) {
        // The object name uses the level number, while the Closed test below needs the build
        // index. A button or label that the scene lacks is skipped.
        eng::GameObject* b = world()->Find(fmt::format("Level{}Button/Label", location.level().value));
        auto* label = b ? b->GetComponent<eng::Text>() : nullptr;
        const bool closed = Closed(location.build, maxPlayed, all);
        if (label) label->SetText(location.name + (closed ? " (closed)" : ""));
      }
      SetStatus("The map comes here. Open locations can be chosen.");
      // A location that could not be opened sent the player back here.
      if (app)
        if (std::string notice = app->TakeNotice(); !notice.empty()) {
          // Comes after the general status line so that the notice replaces it.
          SetStatus(notice);
          app->DisplayDialog("Error", "location_open_failed");
        }
      break;
    }
    case PlaceholderRole::Location:
      SetStatus(fmt::format("Location {} of {}: the picture task comes here.",
                            LevelNumberOf(BuildIndex(scenes.activeSceneIndex())).value,
                            LocationCatalogue::Current().size()));
      break;
    case PlaceholderRole::Story: {
      int target = app ? app->LevelToLoad() : 0;
      // A target equal to this scene marks the final story; Continue makes the same comparison and
      // then returns to the map.
      bool finalStory = target == scenes.activeSceneIndex();
      if (eng::Text* t = title.get())
        t->SetText(finalStory ? std::string("The end of the journey")
                              : "The road to " + AppController::GetLevelNameByIndex(
                                                         LevelNumberOf(BuildIndex(target)).value));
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
  // The story screen: L is where the move aims, A where we are. A start on
  // this screen has chosen no location: the map is where one is chosen.
  int target = app->LevelToLoad();
  if (target < SceneListLayout::kFirstLocation.value) {
    app->MoveToLevel(SceneListLayout::kMainMenu.value, false);
  } else if (target != active) {
    // Once its routine has begun, loading_ keeps a second Continue from starting the same load
    // again.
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
  const BuildIndex location = BuildIndexOf(LevelNumber(n));
  // Start labels the buttons with this same test, so label and refusal follow one rule. It takes
  // the build index, while GetLevelNameByIndex below takes the level number n.
  if (Closed(location, app->MaxPlayedLevel(), app->OpenAllLevels)) {
    SetStatus(AppController::GetLevelNameByIndex(n) + " is still closed: finish the locations before it.");
    return;
  }
  app->MoveToLevel(location.value, false);
}

void PlaceholderScreen::Replay() {
  if (AppController* app = AppController::Instance()) app->MoveToLevel(world()->scenes().activeSceneIndex(), true);
}

void PlaceholderScreen::Next() {
  // Adds one to the build index, so it relies on the scene list keeping the locations in playing
  // order.
  if (AppController* app = AppController::Instance()) app->MoveToLevel(world()->scenes().activeSceneIndex() + 1, true);
}

void PlaceholderScreen::Map() {
  if (AppController* app = AppController::Instance()) app->MoveToLevel(1, true);
}

}  // namespace game
