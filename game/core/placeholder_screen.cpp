#include "game/core/placeholder_screen.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"

namespace game {

void PlaceholderScreen::DeclareFields(eng::FieldList<PlaceholderScreen>& f) {
  f.AddEnum("role", &PlaceholderScreen::role, {{"location", PlaceholderRole::Location}})
      .Add("title", &PlaceholderScreen::title)
      .Add("status", &PlaceholderScreen::status);
}

void PlaceholderScreen::DeclareOperations(eng::OperationList<PlaceholderScreen>& op) {
  op.Add("Replay", &PlaceholderScreen::Replay)
      .Add("Next", &PlaceholderScreen::Next)
      .Add("Map", &PlaceholderScreen::Map);
}

void PlaceholderScreen::SetStatus(const std::string& text) {
  // A screen without a status text is allowed; the call then does nothing.
  if (eng::Text* t = status.get()) t->SetText(text);
}

void PlaceholderScreen::Start() {
  eng::SceneManager& scenes = world()->scenes();
  SetStatus(fmt::format("Location {} of {}: the picture task comes here.",
                        LevelNumberOf(BuildIndex(scenes.activeSceneIndex())).value,
                        LocationCatalogue::Current().size()));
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
