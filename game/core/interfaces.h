// What the application controller, the scene controllers and the in-scene
// panels ask of components that other parts of the game provide.
//
// A component takes part by deriving from the interface as well as from
// eng::Component; callers find it by component lookup (the managers on the
// controller's own object, scene controllers anywhere in the loaded scenes)
// or, for the few asked on every tap or frame, through RunningScene's list of
// live implementers. While no component implements an interface the call
// does nothing or answers a harmless default, so every caller is already in
// place before the scene kind or manager it waits for is built.
//
// Each interface says who implements it; "No implementer yet" marks the
// ones whose scene kind or manager is still to come.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
}  // namespace eng

namespace game {

class TextPanelWorker;

// Hidden items are held as checked references: a controller keeps its lists
// for the whole scene while found items are destroyed.
using ItemList = std::vector<eng::Ref<eng::GameObject>>;
using NameList = std::vector<std::string>;

// The scene controllers asked on every tap or frame (is a puzzle, a
// find-pair or a difference scene running, and what does it wait for?)
// derive from RunningScene<Api>. Walking the whole scene to find one costs
// tens of microseconds in a full scene, too much for each tap; so every
// implementer is counted while it exists, and Running() looks only at those
// few.
template <typename Api>
class RunningScene {
 public:
  // The first implementer that is a component on an active object, or nullptr.
  static Api* Running() {
    for (RunningScene* live : Live()) {
      const auto* component = dynamic_cast<const eng::Component*>(live);
      const eng::GameObject* object = component ? component->gameObject() : nullptr;
      if (object && object->activeInHierarchy() && !component->destroyPending())
        return dynamic_cast<Api*>(live);
    }
    return nullptr;
  }

 protected:
  RunningScene() { Live().push_back(this); }
  RunningScene(const RunningScene&) : RunningScene() {}
  RunningScene& operator=(const RunningScene&) { return *this; }
  virtual ~RunningScene() { std::erase(Live(), this); }

 private:
  static std::vector<RunningScene*>& Live() {
    static std::vector<RunningScene*> live;
    return live;
  }
};

// ---- Managers on the application controller's object.

// The ads manager on the controller's object.
// Implemented by ADsManager (game/ads).
class AdsManagerApi {
 public:
  virtual ~AdsManagerApi() = default;
  // Shows an interstitial if one may be shown, then (or at once) calls the
  // controller's helperCallbackLoadLevel. True while an ad is being shown.
  virtual bool LumoShowInterstitial() = 0;
  virtual void RequestInterstitialHighAd() = 0;
  virtual void RequestRewardedVideo() = 0;
  // Plays a rewarded video for a reward of `type` (the suggest dialog's
  // types); false when none is ready, and the caller tells the player.
  virtual bool ShowRewardedVideo(int /*type*/) { return false; }
};

// The audio manager on the controller's object: the two music sources and
// their fades (seconds), which the controller's moves use; and the sound
// cues and the volume refresh, for everyone who reaches the audio manager
// through the controller. A stand-in may leave the second group out: those
// calls then do nothing.
// Implemented by AudioManager.
class MusicManagerApi {
 public:
  virtual ~MusicManagerApi() = default;
  virtual eng::AudioSource* BackgroundSource() = 0;
  virtual eng::AudioSource* MenuSource() = 0;
  virtual void fadeIn(eng::AudioSource* source, float time, float delay) = 0;
  virtual void fadeOut(eng::AudioSource* source, float time, float delay) = 0;

  // Takes the controller's MusicVolume and SoundVolume into every source.
  virtual void UpdateVolumes() {}
  virtual void PlayMenuButton() {}
  virtual void PlayHint() {}
  virtual void PlayPenalty() {}
  virtual void PlayFound() {}
  virtual void PlayClick() {}
  virtual void PlayRotate() {}
  virtual void PlaySpecificSound(int /*index*/) {}
};

// The screen metrics on the controller's object.
// Implemented by GUIParameters.
class ScreenMetricsApi {
 public:
  // The phones' initial zoom of a scene's picture unless the scene sets one.
  static constexpr float kDefaultPhoneInitialZoom = 1.15f;

  virtual ~ScreenMetricsApi() = default;
  virtual bool IsTablet() const = 0;
  virtual void Recheck() = 0;
  // The zoom (canvas scale factor) a scene's picture opens at on phones.
  virtual float PhoneInitialZoom() const = 0;
  // The colour of the game's texts; nothing when the metrics name none.
  virtual std::optional<eng::Color> DefaultTextColor() const { return std::nullopt; }
};

// The in-scene button panel: its busy indicator shows while a scene loads.
// Implemented by GameButtonsPanel.
class HintPanelApi {
 public:
  virtual ~HintPanelApi() = default;
  virtual eng::GameObject* activityIndicator() = 0;
};

// The scene's own answer to the back key, after the dialogs above the
// scene (under "DialogCanvas") had their turn; `mayLeave` is false when one
// of them was closed by the same press.
// Implemented by GameButtonsPanel.
class BackKeySceneApi {
 public:
  virtual ~BackKeySceneApi() = default;
  virtual void HandleAndroidBackButtonPress(bool mayLeave) = 0;
};

// A find or find-pair scene controller: taps it should not count as wrong.
// Implemented by GameLogicFind and DifferenceTimer; the pair controller to come.
class TapCountingApi {
 public:
  virtual ~TapCountingApi() = default;
  virtual void SetIgnoreClickCounting(bool ignore) = 0;
  // "Find", "FindPair", "Difference": names the controller in debug lines.
  virtual const char* CountingName() const = 0;
};

// ---- Pop-up panels.

// The message dialog that AppController::DisplayDialog makes from its
// DialogTemplate under "DialogCanvas": a title, a text and an OK button
// that closes it. There is one at a time: a message while one is open
// replaces the open one's texts.
// Implemented by DialogPanelManager.
class MessageDialogApi {
 public:
  virtual ~MessageDialogApi() = default;
  // Shows the texts of the two localisation keys (a key without a text
  // shows the key itself; an empty key leaves its line empty).
  virtual void SetDialog(const std::string& title, const std::string& info) = 0;
  // Grows the dialog again as for a new message; a dialog already fading
  // out after its OK stays instead of going.
  virtual void Reopen() = 0;
  // False once its OK was pressed: it is fading out and will be destroyed.
  virtual bool IsOpen() const = 0;
};

// A dialog under "DialogCanvas" that the back key closes: the child
// "Dialog" (the message dialog, or the suggest dialog in its place) and
// the child "RateDialog" (the rate prompt); and, with none of those open,
// a panel wherever it stands that is open on an active object (the map's
// gallery and animal shelf).
// Implemented by DialogPanelManager, SuggestDialogManager, RatePanelManager,
// HintBonusPanelManager, CrossPromoManager, NewCrossPromoManager and
// AnimalShelf.
class BackClosableDialogApi {
 public:
  virtual ~BackClosableDialogApi() = default;
  // Closes it as its own close button does.
  virtual void CloseDialog() = 0;
  // False once it is closing: the back key then passes it by.
  virtual bool IsOpenForBack() const = 0;
};

// The suggest dialog of a scene: it offers a short rewarded video when the
// player asks for help that is not there right now (the hint while it
// recharges, a preview with none left, the time jump). The type also names
// the video's reward. Opening it shows and grows the dialog. Callers find
// it by component lookup in the loaded scenes; while there is none they
// answer the player themselves.
// Implemented by SuggestDialogManager (game/ui).
class SuggestDialogApi {
 public:
  virtual ~SuggestDialogApi() = default;
  enum class DialogType : int { FastHint = 0, PreviewHint = 1, Skip = 2 };
  virtual void OpenDialog(DialogType type) = 0;
};

// ---- What the hint buttons ask of the scene kinds and the tips.

// The first-play tips of the first location, while one of their tabs is on
// screen: the hint press and the free preview close their tab at once, and
// after the hint the tips go on to the article. Found by component lookup.
// Implemented by HintInfoManager (game/scenes/hud).
class HintTutorialApi {
 public:
  virtual ~HintTutorialApi() = default;
  // Closes the tab named `tab` after `wait` seconds.
  virtual void CloseTabHelper(const std::string& tab, float wait) = 0;
  // Starts the tips' article step.
  virtual void ShowWikiInfo() = 0;
};

// A panorama under the picture's canvas: its panel scrolls by anchored
// position, vertically no further than Offset() either way, and what lies
// on it repeats every WrapPeriod() sideways. Found among the canvas's
// descendants.
// Implemented by PanoramaScrollingManager.
class PanoramaScrollApi {
 public:
  virtual ~PanoramaScrollApi() = default;
  virtual eng::GameObject* ScrollPanel() const = 0;
  // Layout units.
  virtual float Offset() const = 0;
  // Layout units of the panel; 0 when nothing repeats.
  virtual float WrapPeriod() const { return 0; }
};

// A puzzle controller on "GameController", as the hint sees it: its tiles,
// and the verb that counts a tile the hint turned into place.
// Implemented by GameLogicPuzzle.
class PuzzleHintApi {
 public:
  virtual ~PuzzleHintApi() = default;
  // Every tile of the puzzle; a tile's name is its number from 1.
  virtual const ItemList& PuzzleTiles() const = 0;
  // The tile numbered `index` + 1 now stands upright: mark it and check
  // whether the puzzle is solved.
  virtual void TilePlacedByHint(int index) = 0;
  // Whether a tap's turn of `tile` is running: the hint leaves such a tile
  // alone, or two turns would fight over it.
  virtual bool TileTurning(const eng::GameObject* /*tile*/) const { return false; }
};

// A find-pair controller on "GameController", as the hint sees it.
// Implemented by GameLogicFindPair.
class PairHintApi {
 public:
  virtual ~PairHintApi() = default;
  // The item picked first and waiting for its twin, or nullptr.
  virtual eng::GameObject* SelectedItem() const = 0;
  // The items of the current task still to find.
  virtual const ItemList& PairHintItems() const = 0;
};

// A difference controller on "GameController", as the hint sees it: it
// marks one difference in both pictures itself and scrolls to it.
// Implemented by GameLogicDifference.
class DifferenceHintApi {
 public:
  virtual ~DifferenceHintApi() = default;
  virtual int DifferencesLeft() const = 0;
  virtual void DifferenceHint() = 0;
  // While set, the right picture follows the left one's scroll.
  virtual void SetMoving(bool moving) = 0;
};

// ---- Story screens.

// The story screen controller on the story elements' parent object. It
// reads the taps in its per-frame update and hands each to every element
// (LoadscreenImageAndTextManager::NextKeypoint); an element tells it when
// it has played its last keypoint, and asks it to advance every element,
// as a tap does, when a timed wait has run out (seen at the controller's
// next update).
// Implemented by LoadSceneAnimationController.
class StoryScreenApi {
 public:
  virtual ~StoryScreenApi() = default;
  virtual void CheckForEndOfAllAnimations() = 0;
  virtual void RequestMoveNext() = 0;
};

// The zoom tip of the first location, on the scene object "ZoomInfoPanel":
// a story told inside a scene asks it to hold back until the story is over.
// Implemented by ZoomInfoManager (game/scenes/hud).
class ZoomTipApi {
 public:
  virtual ~ZoomTipApi() = default;
  virtual void SetWaitBeforeSetup(bool wait) = 0;
};

// ---- The picture of a scene.

// The picture's zoom, on the scene object "LevelCanvas". After each scene
// load the controller opens the picture at the phones' initial zoom.
// Implemented by ZoomCanvas.
class PictureZoomApi {
 public:
  virtual ~PictureZoomApi() = default;
  // Sets the zoom (the canvas scale factor) directly, without the limits.
  virtual void SetScaleFactor(float scale) = 0;
};

// ---- The current player.

// The player's preview-hint stock; the application controller implements it
// for its current player. Asked every frame by the find scene, so it is
// found through the list of live implementers, not by walking the scene.
// Implemented by AppController.
class PreviewHintStockApi : public RunningScene<PreviewHintStockApi> {
 public:
  virtual ~PreviewHintStockApi() = default;
  virtual int FeaturePreviewHint() const = 0;
};

// ---- Scene controllers and scene panels.

// A running scene controller that waits for taps on items: the find and
// find-pair controllers answer for the items of their current task still to
// be found (their activeItems), the difference controller for the
// differences still to find in either picture (both of its lists). Only
// controllers on active objects are asked.
// Implemented by GameLogicFind and GameLogicDifference; the pair controller to come.
class WaitedItemsApi {
 public:
  virtual ~WaitedItemsApi() = default;
  // Whether `element` is one of the items this scene waits for right now.
  virtual bool IsWaitedItem(const eng::GameObject* element) const = 0;
};

// A running scene controller whose hidden items and tap catcher report to
// it: an item tells it when it is found and when its task is done, the
// catcher asks which items it waits for, the word panel how to show a
// task, the hints which picture to preview. The controller owns the task
// bookkeeping and the wrong-tap count; these verbs are the only way in.
// Implemented by GameLogicFind and GameLogicFindPair; the difference and puzzle controllers to come.
class HiddenItemsSceneApi : public RunningScene<HiddenItemsSceneApi> {
 public:
  virtual ~HiddenItemsSceneApi() = default;
  // The items of the current task still to find, in the scene's order;
  // entries may be gone. Valid until the scene's next change.
  virtual const ItemList& WaitedItems() const = 0;
  // The word panel the scene offers its tasks to, or nullptr.
  virtual TextPanelWorker* TaskPanel() const = 0;
  // Whether the tasks show the items' silhouettes instead of their words.
  virtual bool ShowsSilhouettes() const = 0;
  // `item` was picked: the scene no longer waits for it and counts it off
  // the items left (the item calls this at the end of the frame of its pick).
  virtual void ItemFound(const eng::GameObject* item) = 0;
  // A pick starts the wrong-tap count afresh.
  virtual void ClearWrongTaps() = 0;
  // The task of a found item has left the panel: the scene offers the next
  // one. True when there was none left to offer: the scene is complete.
  virtual bool TaskCleared() = 0;
  // The user-interface slot `index` found items can fly to, or nullptr.
  virtual eng::GameObject* ItemSlot(int index) const = 0;
  // The picture of the current task's first item named `itemName` (a
  // resource path), or "": what the photo hint previews.
  virtual std::string PreviewPicture(const std::string& itemName) const = 0;
};

// The end-of-scene score panel. While one is active in the scene, a burst
// of wrong taps gives no penalty (the player is reading the score). The
// end screen derives from it as well as from eng::Component.
// Implemented by EndScreenController.
class EndScreenPanelApi {
 public:
  virtual ~EndScreenPanelApi() = default;
};

// A running find-pair scene controller. A component joins in by deriving
// from it as well as from eng::Component; while none is alive, tasks and
// picks follow the plain find scene.
// Implemented by GameLogicFindPair.
class FindPairSceneApi {
 public:
  virtual ~FindPairSceneApi() = default;
};

// A running find-pair scene's items of the current task still to find.
// Its controller derives from this as well as from eng::Component.
// No implementer yet: the find-pair scene.
class PairSceneItemsApi : public RunningScene<PairSceneItemsApi> {
 public:
  virtual const ItemList& PairActiveItems() const = 0;
};

// A running find-pair scene controller, as the end of a scene sees it.
// Implemented by GameLogicFindPair.
class PairSceneEndApi {
 public:
  virtual ~PairSceneEndApi() = default;
  // Every pair was found: the scene is complete.
  virtual bool IsNullItems() const = 0;
  // Wrong-tap penalties in this scene.
  virtual int CountBlackScreen() const = 0;
  // What the end screen scores the scene by (its points).
  virtual float EndScoreValue() const = 0;
  virtual void SavePlayedItemsToPrefs() = 0;
};

// A running difference scene's differences still to find in each picture;
// nullptr for a list the scene has not made.
// Implemented by GameLogicDifference.
class DifferenceSceneItemsApi : public RunningScene<DifferenceSceneItemsApi> {
 public:
  virtual const ItemList* SelectedElementsLeft() const = 0;
  virtual const ItemList* SelectedElementsRight() const = 0;
};

// A running spot-the-difference scene controller: it saves the differences
// it asked for at the end of a point-scored level.
// Implemented by GameLogicDifference.
class DifferenceSceneEndApi {
 public:
  virtual ~DifferenceSceneEndApi() = default;
  virtual void SavePlayedItemsToPrefs() = 0;
};

// A running puzzle scene. Its controller derives from this as well as from
// eng::Component; while one runs, masks test a 3 x 3 pixel square.
// Implemented by GameLogicPuzzle.
class PuzzleSceneApi : public RunningScene<PuzzleSceneApi> {};

// The placement repository on the scene object "RepositoryPanel": items
// with a repository id join it when they are verified. A component joins in
// by deriving from it as well as from eng::Component; without one the item
// only flies away.
// Implemented by RepositoryCatcher.
class RepositoryApi {
 public:
  virtual ~RepositoryApi() = default;
  virtual void AddItemToRepository(const std::string& repoID) = 0;
};

// The placement repository's catcher, on the "RepositoryPanel" object or
// below it: the slots items are carried to.
// Implemented by RepositoryCatcher.
class RepositorySlotsApi {
 public:
  virtual ~RepositorySlotsApi() = default;
  virtual int SlotCount() const = 0;
};

// A scene whose picture must not be zoomed out below GUIParameters::MinZoom
// (the panorama manager, the difference scene). While no component derives
// from it, the zoom floor of every scene is 1.
// Implemented by GameLogicDifference and PanoramaScrollingManager.
class ZoomFloorSceneApi {
 public:
  virtual ~ZoomFloorSceneApi() = default;
};

// The first-play tips: a tab that points at a button until the player
// has used it.
// Implemented by HintInfoManager (game/scenes/hud).
class TutorialTipsApi {
 public:
  virtual ~TutorialTipsApi() = default;
  // Closes the tab named `tab` after `wait` seconds (0: at once).
  virtual void CloseTabHelper(const std::string& tab, float wait) = 0;
};

}  // namespace game
