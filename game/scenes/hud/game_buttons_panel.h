// The in-scene button panel ("GuiPanel"): the hint buttons and the item
// picture of the current task, the pop-up menu, and the buttons of the
// end-of-scene screen that lead on (replay, next location, the map).
//
// The component is written in three files: this one's .cpp holds the
// end-of-scene buttons and what both halves share; game_buttons_panel_hints.cpp
// the hint half (the recharging hint, the preview hint, the lasso, the
// scroll to a hinted item); game_buttons_panel_menu.cpp the menu half (the
// pop-up menu, the panel's dialogs, the back key inside a scene).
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

  // ---- Hints (game_buttons_panel_hints.cpp).

  // Un-highlights the task words.
  void DarkItem();
  // A task word pressed for a photo hint: shows that item's preview.
  void textItemClick(const std::string& itemName);
  // Un-highlights the task words and closes the preview overlay.
  void removeWordsHighlightingIfNeeded();

  // ---- Menu and navigation (game_buttons_panel_menu.cpp).

  // Closes the pop-up menu when it stands open.
  void closeMenuIfNeeded();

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
