// The in-scene button panel ("GuiPanel"): the hint buttons and the item
// picture of the current task, the pop-up menu, and the buttons of the
// end-of-scene screen that lead on (replay, next location, the map).
//
// So far it carries the end-of-scene buttons, the item picture the task
// panel shows silhouettes on, and the busy indicator; the hint buttons and
// the pop-up menu join it with the hint work, and until then the calls the
// find scene makes into them (DarkItem, textItemClick) do nothing.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class UiImage;
}  // namespace eng

namespace game {

class GameButtonsPanel : public eng::Component, public eng::SingleInstance<GameButtonsPanel>, public HintPanelApi {
  HA_COMPONENT(GameButtonsPanel)
 public:
  // Scene fields "imageToFind", "activityIndicator".
  static void DeclareFields(eng::FieldList<GameButtonsPanel>& f);
  // "Replay", "Next", "MenuButtonClickAfterLevelEnd".
  static void DeclareOperations(eng::OperationList<GameButtonsPanel>& op);

  // The picture of the item to find (the task's silhouette in word mode).
  eng::Ref<eng::UiImage> imageToFind;
  // A busy indicator shown while a scene loads.
  eng::Ref<eng::GameObject> activityIndicatorObject;
  // Hints used in this scene.
  int countHint = 0;

  // End-of-scene buttons: each plays the menu sound, logs its analytics
  // event and asks the application controller for the move (with ads):
  // this scene again, the build index after it (the last location's next
  // is the final story), the map.
  void Replay();
  void Next();
  void MenuButtonClickAfterLevelEnd();

  // Un-highlights the task words (hint work; nothing yet).
  void DarkItem() {}
  // A task word pressed for a photo hint (hint work; nothing yet).
  void textItemClick(const std::string& /*itemName*/) {}

  // HintPanelApi.
  eng::GameObject* activityIndicator() override { return activityIndicatorObject.get(); }

 protected:
  void Awake() override { PublishInstance(this); }
  void OnDestroy() override { WithdrawInstance(this); }

 private:
  // The panel's scene (else the active one).
  int CurrentBuildIndex() const;
  // The common steps of the end-of-scene buttons; `operation` names the
  // button in the debug line.
  void LeaveScene(const char* operation, const char* event, int levelNum);
};

}  // namespace game
