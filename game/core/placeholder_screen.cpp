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
  return !allOpen && location.value > maxPlayed && location != SceneListLayout::kFirstLocation;
}

}  // namespace

void PlaceholderScreen::DeclareFields(eng::FieldList<PlaceholderScreen>& f) {
  f.AddEnum("role", &PlaceholderScreen::role,
            {{"menu", PlaceholderRole::Menu}, {"location", PlaceholderRole::Location}})
      .Add("title", &PlaceholderScreen::title)
      .Add("status", &PlaceholderScreen::status);
}

void PlaceholderScreen::DeclareOperations(eng::OperationList<PlaceholderScreen>& op) {
  op.Add("OpenLocation", &PlaceholderScreen::OpenLocation)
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
    case PlaceholderRole::Menu: {
      // Show which locations are open, as the finished map does.
      int maxPlayed = app ? app->MaxPlayedLevel() : 1;
      bool all = app && app->OpenAllLevels;
      for (const Location& location : LocationCatalogue::Current().locations()) {
        eng::GameObject* b = world()->Find(fmt::format("Level{}Button/Label", location.level().value));
        auto* label = b ? b->GetComponent<eng::Text>() : nullptr;
        const bool closed = Closed(location.build, maxPlayed, all);
        if (label) label->SetText(location.name + (closed ? " (closed)" : ""));
      }
      SetStatus("The map comes here. Open locations can be chosen.");
      // A location that could not be opened sent the player back here.
      if (app)
        if (std::string notice = app->TakeNotice(); !notice.empty()) {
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
  }
}

void PlaceholderScreen::OpenLocation(int n) {
  AppController* app = AppController::Instance();
  if (!app) return;
  const BuildIndex location = BuildIndexOf(LevelNumber(n));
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
  if (AppController* app = AppController::Instance()) app->MoveToLevel(world()->scenes().activeSceneIndex() + 1, true);
}

void PlaceholderScreen::Map() {
  if (AppController* app = AppController::Instance()) app->MoveToLevel(1, true);
}

}  // namespace game
