// The back key of the application controller (Android's back key; Escape
// on the desktop). One press closes what is open, topmost first: the
// dialogs above the scene are the controller's to close, then the scene
// decides the rest (its own dialogs, its menu, leaving for the map); it is
// told whether a dialog took the press so that one press never both
// closes a dialog and leaves the scene.
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/app_controller.h"

namespace game {

void AppController::checkAndroidButtonsPress() {
  if (!eng::Input::GetKeyDown(eng::Key::Back)) return;
  eng::LogDebug("LUMO AppController : checkAndroidButtonsPress - Android \"Back\" button pressed");
  const bool closed = closeDialogsIfNeeded();
  if (auto* scene = world()->FindObjectOfType<BackKeySceneApi>()) scene->HandleAndroidBackButtonPress(!closed);
}

bool AppController::closeDialogsIfNeeded() {
  bool closed = false;
  if (eng::GameObject* canvas = world()->Find("DialogCanvas")) {
    for (size_t i = 0; i < canvas->childCount(); ++i) {
      eng::GameObject* child = canvas->GetChild(i);
      if ((child->name() != "Dialog" && child->name() != "RateDialog") || !child->activeInHierarchy() ||
          child->destroyPending())
        continue;
      auto* dialog = child->GetComponent<BackClosableDialogApi>();
      if (!dialog) {
        eng::LogDebug("LUMO AppController : closeDialogsIfNeeded - '{}' cannot be closed by the back key",
                      child->Path());
        continue;
      }
      if (!dialog->IsOpenForBack()) continue;  // closing already
      dialog->CloseDialog();
      closed = true;
    }
  } else {
    eng::LogDebug("LUMO AppController : closeDialogsIfNeeded - the scene has no DialogCanvas");
  }
  // Panels elsewhere in the scene (the map's gallery and animal shelf) lie
  // below the dialog canvas: one of them closes only when nothing above it did.
  if (!closed)
    for (BackClosableDialogApi* panel : world()->FindObjectsOfType<BackClosableDialogApi>())
      if (panel->IsOpenForBack()) {
        panel->CloseDialog();
        closed = true;
        break;
      }
  if (world()->scenes().activeSceneName() == "MainMenu") {
    for (const char* name : {"OptionsBox", "StoryDialog"}) {
      if (eng::GameObject* box = world()->Find(name)) {
        box->SetActive(false);
        closed = true;
      }
    }
  }
  return closed;
}

}  // namespace game
