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
#include "engine/core/routine.h"
#include "game/core/interfaces.h"
#include "game/ui/panel_resizers.h"

namespace eng {
class ScrollRect;
class Text;
class UiImage;
}  // namespace eng

namespace game {

// The kind of the running scene, which decides what a hint does.
enum class HintsType : int { find = 0, puzzle = 1, difference = 2, findpair = 3, other = 4 };

// What decides the hint's recharge.
struct RechargeRules {
  bool fastHint = false;       // the player owns the fast hint
  bool debugBuild = false;     // AppController::isDebugBuild
  bool dayEnded = true;        // no fast-hint bonus day is running
  std::string remoteTimeout;   // the remote value "HintTimeout"
  bool tutorialTab = false;    // the tips' "HintInfoTab" is on screen
};
// The recharge in seconds: 4 with the fast hint, 5 in a debug build, the
// remote value (0..9999; 30 when it is not such a whole number) while no
// bonus day runs, 15 during one; 3 whatever else while the tips ask for the
// hint.
int HintRechargeSeconds(const RechargeRules& rules);
// The countdown's text: seconds as four digits with a colon in the middle,
// 15 -> "00:15", 120 -> "01:20" (not minutes); clamped to 0..9999.
std::string CountdownText(int seconds);
// The normalized scroll position that puts `target` (a point in the
// viewport's units) in the middle of `view` when the content spans
// `content` (both in the viewport's units), clamped to 0..1 on each axis;
// an axis on which the content fits the view gives 0.
eng::Vec2 CentringScrollPosition(eng::Rect view, eng::Rect content, eng::Vec2 target);
// Where a panorama's panel goes to show an object lying `fromCentre` (the
// panel's layout units) from the view's centre, the panel standing at
// `panel`: moved opposite it, y held within +-offset. With a `period` the
// panel goes the short way round (the object wraps on the way).
eng::Vec2 PanoramaPanelTarget(eng::Vec2 fromCentre, float offset, float period = 0, eng::Vec2 panel = {});
// The size the preview shows a picture of `native` size at: scaled to fit
// a box `box` units square, keeping its shape.
eng::Vec2 PreviewPictureSize(eng::Vec2 native, float box);

class GameButtonsPanel : public eng::Component,
                         public eng::SingleInstance<GameButtonsPanel>,
                         public HintPanelApi,
                         public BackKeySceneApi {
  HA_COMPONENT(GameButtonsPanel)
 public:
  // Scene fields "imageToFind", "activityIndicator", and the hint half's.
  static void DeclareFields(eng::FieldList<GameButtonsPanel>& f);
  // "Replay", "Next", "MenuButtonClickAfterLevelEnd", and the hint half's.
  static void DeclareOperations(eng::OperationList<GameButtonsPanel>& op);

  // The picture of the item to find (the task's silhouette in word mode).
  eng::Ref<eng::UiImage> imageToFind;
  // A busy indicator shown while a scene loads.
  eng::Ref<eng::GameObject> activityIndicatorObject;
  // Recharging hints used in this scene (0: played without a hint).
  int countHint = 0;

  // End-of-scene buttons: each plays the menu sound, logs its analytics
  // event and asks the application controller for the move (with ads):
  // this scene again, the build index after it (the last location's next
  // is the final story), the map.
  void Replay();
  void Next();
  void MenuButtonClickAfterLevelEnd();

  // ---- Hints (game_buttons_panel_hints.cpp).

  // Scene fields of the hint half: "lassoTemplate", "photoHintBG",
  // "_btnHint", "hintImage", "hintTimer", "WallGO".
  static void DeclareHintFields(eng::FieldList<GameButtonsPanel>& f);
  // "Hits", "OnButtonClickScope", "LightItem", "CloseLight".
  static void DeclareHintOperations(eng::OperationList<GameButtonsPanel>& op);

  // The lasso laid over a hinted item (a template with an image).
  eng::TemplateRef lassoTemplate{"templates/hint_lasso"};
  // The preview overlay; its child 1 shows the item's picture.
  eng::Ref<eng::GameObject> photoHintBG;
  // The hint button's own picture, and the one laid over it while it recharges.
  eng::Ref<eng::GameObject> _btnHint;
  eng::Ref<eng::GameObject> hintImage;
  // The countdown on the hint button ("Hint/timer" when the scene sets none).
  eng::Ref<eng::Text> hintTimer;
  // The blocker shown while a rewarded video plays (the ads set it).
  eng::Ref<eng::GameObject> WallGO;

  // Preview hints used in this scene.
  int countScope = 0;
  // The task words are highlighted and a tap on one previews its item.
  bool lightItem = false;
  HintsType hintsType = HintsType::other;
  // A hint is recharging: the button is blocked.
  bool useHints = false;
  // Seconds of the recharge still to show.
  int timeout = 0;
  // The object the last hint chose, the lasso now shown, and the item it circles.
  eng::Ref<eng::GameObject> hintObj;
  eng::Ref<eng::GameObject> tmpOval;
  eng::Ref<eng::GameObject> hintedObject;

  // The hint button: circles one item still to find (scrolling the picture
  // to it) and blocks itself for the recharge; while it recharges a press
  // offers the suggest dialog, or shows the countdown again.
  void Hits();
  // The preview button: previews the current task's item, or says the
  // stock is used up.
  void OnButtonClickScope();
  // Highlights the task words, so that tapping one previews its item.
  void LightItem();
  // Closes the preview overlay.
  void CloseLight();
  // Un-highlights the task words.
  void DarkItem();
  // A task word pressed for a photo hint: shows that item's preview and
  // uses one from the stock.
  void textItemClick(const std::string& itemName);
  // Un-highlights the task words and closes the preview overlay.
  void removeWordsHighlightingIfNeeded();

  // Ends the blocked look (button shown, useHints false); leaves the
  // countdown text and its routine alone.
  void StopsHintBlockTimer();
  // Ends a running recharge at once (a watched video, a bonus, the tips):
  // hides the countdown, ends the blocked look and stops the panel's
  // routines (the countdown and any scroll still moving).
  void EndRechargeNow();
  // Scrolls the picture so that `hitObj` comes to the middle of the view
  // (1 s), at the picture's current zoom.
  void ScrollMoveToObj(eng::GameObject* hitObj);
  // Lays the lasso over `target` and scrolls to it; the lasso goes after 3 s.
  void DoHintObj(eng::GameObject* target);
  // Removes the lasso now.
  void DeleteOval();
  // Puts the lasso back on its item after the screen changed size.
  void HintAdjustment();
  // The scene kind, looked up on "GameController".
  HintsType DetectHintsType() const;

  // Seconds the lasso stays.
  static constexpr float kLassoSeconds = 3;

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
  // Set-up: the menu's positions, then the hint half's (the scene kind).
  void Start() override;
  void Update() override;
  void OnDestroy() override { WithdrawInstance(this); }
  // Every routine of the panel stops (one debug line).
  void OnApplicationQuit() override;

 private:
  // The panel's scene (else the active one).
  int CurrentBuildIndex() const;
  // The common steps of the end-of-scene buttons; `operation` names the
  // button in the debug line.
  void LeaveScene(const char* operation, const char* event, int levelNum);

  // Hint half: set-up when the scene starts, and the per-frame lasso work.
  void StartHints();
  void UpdateHints();
  RechargeRules CurrentRechargeRules() const;
  // Greys the preview counter's badge while the stock is used up.
  void ShowStockLook();
  // The answer to a press that cannot help now: a short sound and `target` pulsing.
  void Refuse(eng::GameObject* target);
  // Candidates of the hint by scene kind; nullptr when there is nothing to hint.
  eng::GameObject* ChooseFindItem() const;
  eng::GameObject* ChoosePairItem() const;
  eng::GameObject* ChoosePuzzleTile() const;
  void ShowBlockedLook(bool blocked);
  void PlaceLasso();
  eng::Routine HintBlockTimer(eng::Ref<eng::Text> timer);
  eng::Routine moveScroll(eng::Ref<eng::ScrollRect> scroll, eng::Vec2 startPosition, eng::Vec2 endPosition, float time);
  eng::Routine movePanel(eng::Ref<eng::GameObject> scrollPanel, eng::Vec2 startPosition, eng::Vec2 endPosition, float time);
  eng::Routine PuzzleRotateHits(eng::Ref<eng::GameObject> tile);
  eng::Routine Pulse(eng::Ref<eng::GameObject> target);

  eng::RoutineHandle timerRoutine_, scrollRoutine_;
  double lassoEndsAt_ = 0;       // game time the lasso goes at
  int shownStock_ = -1;          // the preview stock the badge's look shows
  float _ScreenWidth = 0, _ScreenHeight = 0;  // screen size at the last lasso adjustment

  // Menu half: its set-up at Start, and its routines.
  void SetUpMenu();
  eng::Routine MoveScrollBar(eng::Vec3 toPosition);
  eng::Routine CloseDialog(eng::Ref<eng::GameObject> dialog);
  // The object at `path` (inactive ones too), or nullptr with one debug line.
  eng::GameObject* DialogAt(const std::string& path, const char* operation) const;
  void OpenPanelAt(const std::string& path) { OpenPanel(DialogAt(path, "OpenPanel")); }
  void BackButtonAt(const std::string& path) { BackButton(DialogAt(path, "BackButton")); }

  // Keeps the open dialog's "Panel" whole on the screen it was opened on,
  // and again after the screen changes.
  void FitOpenDialog();
  ScreenShape dialogScreen_;

  // Dialogs opened and not yet closed, the last on top.
  std::vector<eng::Ref<eng::GameObject>> openDialogs_;
  // Dialogs fading out, each with the routine that hides it.
  struct Closing {
    eng::Ref<eng::GameObject> dialog;
    eng::RoutineHandle routine;
  };
  std::vector<Closing> closing_;
  eng::RoutineHandle moveRoutine_;
};

}  // namespace game
