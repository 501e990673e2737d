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
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class UiImage;
}  // namespace eng

namespace game {

class GameButtonsPanel : public eng::Component,
                         public eng::SingleInstance<GameButtonsPanel>,
                         public HintPanelApi,
                         public BackKeySceneApi {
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

  // The pop-up menu. Its Animator plays "menuOpen" (it slides up from
  // behind the panel), "menuClose" (back down) and "idle" (stands closed).
  eng::Ref<eng::GameObject> scrollMenu;
  // The menu's world positions (screen pixels, y up): at scene start
  // (closed), and open: (x of startPos, half the panel height, 0). Both
  // are meaningful only once hasMenuPositions is set at set-up.
  eng::Vec3 startPos, needPos;
  bool hasMenuPositions = false;
  // The menu was last asked to open (not where it stands).
  bool pressMission = false;
  // The menu moves: presses on the menu button are ignored meanwhile.
  bool moveScrollBar = false;

  // Seconds the menu takes to open or close, and a dialog to fade out.
  static constexpr float kMenuMoveSeconds = 0.5f;
  static constexpr float kDialogCloseSeconds = 0.5f;
  // How close (world units) the menu must stand to needPos to count as open.
  static constexpr float kOpenTolerance = 0.00001f;

  // Scene field "scrollMenu"; operations "Menu", "MenuOpenOrClose", and
  // "OpenPanel" and "BackButton" with a dialog's path ("DialogCanvas/Wiki").
  static void DeclareMenuFields(eng::FieldList<GameButtonsPanel>& f);
  static void DeclareMenuOperations(eng::OperationList<GameButtonsPanel>& op);

  // The menu button: the menu sound, the task words un-highlighted, then
  // the menu opens or closes.
  void Menu();
  // Opens the menu when it was last asked to close, else closes it; a
  // press while it moves is ignored (one debug line).
  void MenuOpenOrClose();
  // Closes the menu when it stands open.
  void closeMenuIfNeeded();
  // The menu stands where it stands open and is not moving.
  bool MenuStandsOpen();

  // Shows one of the panel's dialogs, growing it in through its fade;
  // wrong taps are not counted until BackButton closes it. The article
  // ("Wiki") also ends the tutorial's step that points at it.
  void OpenPanel(eng::GameObject* OpenGO);
  // Fades the dialog out and hides it kDialogCloseSeconds later.
  void BackButton(eng::GameObject* dialog);
  // The last dialog opened with OpenPanel and not yet closed; nullptr for none.
  eng::GameObject* OpenPanelDialog() const;

  // Leaves the scene for the map without an interstitial: the busy
  // indicator, the "LoadMenuBeforeEndLevel" event, the menu sound.
  static void LeaveForMap();
  // The back key in a scene. With `mayLeave` false (a dialog above the
  // scene was closed by the same press) it closes the menu and clears the
  // highlighting only. Otherwise it closes the one thing open, topmost
  // first: a dialog of the panel, the score dialog (as its map button), the
  // menu; with nothing open it leaves for the map. Never while the scene's
  // end is being booked.
  void HandleAndroidBackButtonPress(bool mayLeave = true) override;

  // HintPanelApi.
  eng::GameObject* activityIndicator() override { return activityIndicatorObject.get(); }

 protected:
  void Awake() override { PublishInstance(this); }
  // Set-up: the menu's positions, then the rest of the panel.
  void Start() override;
  void OnDestroy() override { WithdrawInstance(this); }
  // Every routine of the panel stops (one debug line).
  void OnApplicationQuit() override;

 private:
  // The panel's scene (else the active one).
  int CurrentBuildIndex() const;
  // The common steps of the end-of-scene buttons; `operation` names the
  // button in the debug line.
  void LeaveScene(const char* operation, const char* event, int levelNum);

  // Menu half: its set-up at Start, and its routines.
  void SetUpMenu();
  eng::Routine MoveScrollBar(eng::Vec3 toPosition);
  eng::Routine CloseDialog(eng::Ref<eng::GameObject> dialog);
  // The object at `path` (inactive ones too), or nullptr with one debug line.
  eng::GameObject* DialogAt(const std::string& path, const char* operation) const;
  void OpenPanelAt(const std::string& path) { OpenPanel(DialogAt(path, "OpenPanel")); }
  void BackButtonAt(const std::string& path) { BackButton(DialogAt(path, "BackButton")); }

  // Dialogs opened and not yet closed, the last on top.
  std::vector<eng::Ref<eng::GameObject>> openDialogs_;
  // Dialogs fading out, each with the routine that hides it.
  struct Closing {
    eng::Ref<eng::GameObject> dialog;
    eng::RoutineHandle routine;
  };
  std::vector<Closing> closing_;
  eng::RoutineHandle moveRoutine_;
  float holderX_ = 0;  // the holder's world x at set-up
};

}  // namespace game
