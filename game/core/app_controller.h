// The application controller: the one component that lives for the whole
// run, on the launch scene's manager object (build index 0), which
// survives every later scene load. While it lives the launch scene is never
// loaded again: a load of index 0 opens the map instead.
//
// It owns every move between scenes that the player starts (MoveToLevel):
// the music for the next scene, the one-time bonus dialogs shown instead of
// a move, the interstitial before a move and the background load itself.
// One move at a time: while a move is under way further moves are ignored
// (loadSceneInProgress), and the move ends once the next scene has loaded.
// After every scene load it records progress, logs the level start, asks
// the ads manager for ads and applies its scene fixes. It also owns the app
// model with the current player and the player's progress store (Progress),
// whose properties it fronts.
//
// Scene list: 0 launch, 1 "MainMenu", 2 .. N-2 the locations, N-1
// "LoadScreen" (the story before a location, and the final story); the
// locations and their level numbers come from LocationCatalogue. Moves and
// the progress keys count in build indices, as the buttons bind them.
//
// The managers on the same object are reached through the interfaces of
// game/core/interfaces.h; while one is absent, what it would do is skipped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "game/core/app_model.h"
#include "game/core/interfaces.h"
#include "game/core/progress.h"
#include "game/core/sub_platform.h"

namespace eng {
class Scene;
struct PushNotification;
}  // namespace eng

namespace game {

class TAGsManager;

class AppController : public eng::Component,
                      public eng::SingleInstance<AppController>,
                      public PreviewHintStockApi {
  HA_COMPONENT(AppController)
 public:
  // Scene fields: ForceFirstLaunch, subPlatform, OpenAllLevels and the three
  // templates.
  static void DeclareFields(eng::FieldList<AppController>& f);
  // Operations for buttons (one argument at most):
  //   "MoveToLevel"(int build index)        a move without an interstitial;
  //   "MoveToLevelWithAds"(int build index) a move that may show one first;
  //   "CountTrickPress"                     the map's panel buttons (open-all rule);
  //   "helperCallbackLoadLevel", "cleanUps", "DebugChecks",
  //   "TryRecolorTextMessage", "FixZooming", "TryToReZoom".
  static void DeclareOperations(eng::OperationList<AppController>& op);

  // Class-wide settings and tables.
  // Debug lines of LumoUtils and a few test paths run only when set.
  static inline bool isDebugBuild = false;
  // Scenes in which the hint button is hidden.
  static inline std::vector<std::string> HideHintList{"fake_scene"};
  // Whether the scene `levelName` shows the hint button: false for the
  // scenes of HideHintList, true for every other name (an empty one too).
  static bool ShowHintForLevel(const std::string& levelName);
  // The push service's application id; by default the settings file's
  // "pushAppId".
  static inline std::function<std::string()> pushAppIdSource;
  // When set, answers every remote value lookup in place of the remote
  // values component (tests).
  static inline std::function<std::optional<std::string>(const std::string& key)> remoteValueForTests;

  // Scene values.
  bool ForceFirstLaunch = false;  // wipe the preference store when created
  AndroidSubPlatform subPlatform = AndroidSubPlatform::GooglePlay;
  eng::TemplateRef RateDialogTemplate;
  eng::TemplateRef DialogTemplate;
  eng::TemplateRef hintBonusPanelTemplate;  // the bonus dialog MoveToLevel may show

  // Every location is selectable on the map (and ads use test units). Never
  // stored: it lasts until the application ends.
  bool OpenAllLevels = false;
  // Presses of the map's panel buttons during this scene visit.
  int trickCounter = 0;
  // Scratch values of the find scenes: how far the current touch moved and
  // where it began.
  float summaryTouchMoving = 0;
  eng::Vec3 mouseDownPosition;
  // Build index the current or last move aims at.
  int levelToLoad = 0;
  // A move is under way; further moves are ignored.
  bool loadSceneInProgress = false;
  // Frame timing saved while the application is in the background.
  int savedTragetFrameRate = -1;
  float savedFixedDeltaTime = 0.05f;
  // True from a focus loss until focus comes back: the game stands still.
  bool IsAway() const { return away_; }
  // Holds game time (every scene clock, scaled wait, tween and fixed step)
  // while a panel covers the scene, as the focus loss does; each hold is
  // given back by its holder with HoldGameTime(false). Game time runs
  // again once no hold is left and the game has the focus.
  void HoldGameTime(bool hold);
  // Holds taken and not yet given back.
  int GameTimeHolds() const { return timeHolds_; }

  int LevelToLoad() const { return levelToLoad; }

  // Running score of the current scene; negative values store 0.
  int ScoreValue() const { return scoreValue_; }
  void SetScoreValue(int value) { scoreValue_ = value < 0 ? 0 : value; }
  int ScoreMultiplierValue() const { return scoreMultiplierValue_; }
  void SetScoreMultiplierValue(int value) { scoreMultiplierValue_ = value; }
  // 1 once the scene's gallery item was found; back to 0 when a location loads.
  int FoundStandItem() const { return foundStandItem_; }
  void SetFoundStandItem(int value) { foundStandItem_ = value; }

  // The managers on the controller's object (nullptr when absent), looked
  // up again while missing. GUIParams re-measures the screen before answering.
  ScreenMetricsApi* GUIParams();
  AdsManagerApi* ADsManager();
  game::TAGsManager* TAGsManager();
  MusicManagerApi* AudioManager();
  // A remote feature value by key (the tests' stand-in when set); nothing
  // when no one has a value for `key`.
  std::optional<std::string> RemoteFeatureValue(const std::string& key) { return RemoteValue(key); }

  // The player's progress store, which lives as long as the controller.
  // The properties and class-wide operations below front it under the
  // names the rest of the game uses.
  Progress& progress() { return progress_; }

  // Persisted properties (keys and rules in progress.h).
  int SessionCount() const { return progress_.SessionCount(); }
  void SetSessionCount(int value) { progress_.SetSessionCount(value); }
  int LastPlayedLevel() { return progress_.LastPlayedLevel(); }
  void SetLastPlayedLevel(int value) { progress_.SetLastPlayedLevel(value); }
  int LastPlayedGameLevel() { return progress_.LastPlayedGameLevel(); }
  void SetLastPlayedGameLevel(int value) { progress_.SetLastPlayedGameLevel(value); }
  int MaxPlayedLevel() { return progress_.MaxPlayedLevel(); }
  void SetMaxPlayedLevel(int value) { progress_.SetMaxPlayedLevel(value); }
  int PlayedLevelsRateCount() const { return progress_.PlayedLevelsRateCount(); }
  void SetPlayedLevelsRateCount(int value) { progress_.SetPlayedLevelsRateCount(value); }
  int PlayerRatedGame() const { return progress_.PlayerRatedGame(); }
  void SetPlayerRatedGame(int value) { progress_.SetPlayerRatedGame(value); }
  int ScenesPlayedFromLastAD() const { return progress_.ScenesPlayedFromLastAD(); }
  void SetScenesPlayedFromLastAD(int value) { progress_.SetScenesPlayedFromLastAD(value); }
  bool IsDayEndedForHintBonus() const { return progress_.IsDayEndedForHintBonus(); }
  void SetIsDayEndedForHintBonus(bool ignored = true) { progress_.SetIsDayEndedForHintBonus(ignored); }
  float MusicVolume() { return progress_.MusicVolume(); }
  void SetMusicVolume(float value) { progress_.SetMusicVolume(value); }
  float SoundVolume() { return progress_.SoundVolume(); }
  void SetSoundVolume(float value) { progress_.SetSoundVolume(value); }
  int AchivMaxStarsLevels() const { return progress_.AchivMaxStarsLevels(); }
  void SetAchivMaxStarsLevels(int value) { progress_.SetAchivMaxStarsLevels(value); }
  int AchivLevelsWithoutHint() const { return progress_.AchivLevelsWithoutHint(); }
  void SetAchivLevelsWithoutHint(int value) { progress_.SetAchivLevelsWithoutHint(value); }
  int AchivLevelsWithoutBlackScreen() const { return progress_.AchivLevelsWithoutBlackScreen(); }
  void SetAchivLevelsWithoutBlackScreen(int value) { progress_.SetAchivLevelsWithoutBlackScreen(value); }
  int SessionsFromLastPromo() const { return progress_.SessionsFromLastPromo(); }
  void SetSessionsFromLastPromo(int value) { progress_.SetSessionsFromLastPromo(value); }

  // Per-location records by build index, and the scoring parameters by
  // location name (rules in progress.h).
  static void SetStarsForLevel(int levelNum, int stars) { Progress::SetStarsForLevel(levelNum, stars); }
  static int GetStarsForLevel(int levelNum) { return Progress::GetStarsForLevel(levelNum); }
  static void SetMaxPlayedItemsCountForLevel(int levelNum, int count) {
    Progress::SetMaxPlayedItemsCountForLevel(levelNum, count);
  }
  static int GetMaxPlayedItemsCountForLevel(int levelNum) { return Progress::GetMaxPlayedItemsCountForLevel(levelNum); }
  static int GetPlayedItemsCountForLevel(int levelNum) { return Progress::GetPlayedItemsCountForLevel(levelNum); }
  static void SetPlayedItemsForLevel(int levelNum, const std::vector<std::string>& names) {
    Progress::SetPlayedItemsForLevel(levelNum, names);
  }
  static std::vector<std::string> GetPlayedItemsForLevel(int levelNum) {
    return Progress::GetPlayedItemsForLevel(levelNum);
  }
  static const std::map<std::string, LevelParameters>& LevelsData() { return Progress::LevelsData(); }
  static LevelParameters getLevelParameters(const std::string& levelName) {
    return Progress::getLevelParameters(levelName);
  }

  // The model and its player (created with the controller).
  AppModel* model() const { return model_.get(); }
  LumoPlayer& lumoPlayer() { return model_->CurrentPlayer; }
  // PreviewHintStockApi: the current player's preview hints, which the
  // scenes' counters show.
  int FeaturePreviewHint() const override { return model_->CurrentPlayer.FeaturePreviewHint(); }

  // The one way to start a move to the scene at `levelNum` (build index 1..N;
  // N stands for "after the final story" and opens the menu). Ignored while a
  // move is under way.
  void MoveToLevel(int levelNum, bool tryToShowAds);
  void MoveToLevelWithoutAds(int levelNum) { MoveToLevel(levelNum, false); }
  void MoveToLevelWithAds(int levelNum) { MoveToLevel(levelNum, true); }
  // Loads levelToLoad now: the ads manager calls it once its interstitial
  // has closed or could not be shown. A call while a load runs is ignored.
  void helperCallbackLoadLevel();
  // Shows the busy indicator, then loads in the background the scene a move
  // to `levelNum` opens, and ends the move once it is active.
  eng::Routine SafeApplicationLoadLevel(int levelNum);

  // True when every location is to be selectable: already opened, or the
  // remote value "openAllScenes" is "YES".
  bool ShouldOpenAllLevels();
  // One press of a map panel button; the fifth in one scene visit opens
  // every location until the application ends.
  void CountTrickPress();

  // Location name by level number (LevelNumber); the first location's name
  // for every number without a location of its own, empty while the
  // catalogue knows no location.
  static std::string GetLevelNameByIndex(int index);

  // Scene fixes after each load.
  // The message of a first screen (the first text under "FirstScreen/Down")
  // reads on any picture: the game's text colour (kept without the screen
  // metrics), sized to fit between 10 and 40, cut at its box, with a soft
  // black outline. Nothing without that text.
  void TryRecolorTextMessage();
  // The picture's scroll view (the first under "LevelCanvas") keeps its
  // content inside the view and glides after a flick, slowing to 2% of its
  // speed per second. Nothing without that canvas or a scroll view.
  void FixZooming();
  // Sets the picture's zoom (the ZoomCanvas on "LevelCanvas") to the
  // phones' initial zoom, PhoneLevelInitScale of the screen metrics (its
  // default without them). Nothing without that canvas or its ZoomCanvas.
  void TryToReZoom();
  // The back key (Escape on the desktop), each frame: the dialogs above
  // the scene close first, then the scene answers (BackKeySceneApi), told
  // whether a dialog took the press. One debug line per press.
  void checkAndroidButtonsPress();
  // Closes what is open above the scene: under "DialogCanvas" the open
  // "Dialog" (message or suggest dialog) and "RateDialog"; with neither
  // open, one open panel elsewhere that the back key closes (the map's
  // gallery or animal shelf); on the map its "OptionsBox" and
  // "StoryDialog". True when it closed something.
  bool closeDialogsIfNeeded();
  // Whether taps on the picture that miss every item count as wrong taps:
  // dialogs switch counting off while they are open. Reaches every scene
  // controller that counts (one debug line each); nothing without one.
  static void IgnoreClicking(bool value);
  // Shows the message dialog (DialogTemplate, named "Dialog", filling the
  // scene's "DialogCanvas") with the texts of the localisation keys `title`
  // and `info`; true when a dialog shows them. One at a time: while one is
  // open (or still fading out) the new message takes its place and it grows
  // again. Without the template or the canvas, or with both keys empty, one
  // warning line and nothing shows; one empty key leaves its line empty.
  bool DisplayDialog(const std::string& title, const std::string& info);
  // Makes the one-time bonus dialog `name` from `templ`, filling the scene's
  // "DialogCanvas"; stores 1 under `shownKey` and logs `event` with the
  // scene's name and build index `level`. The dialog, or nullptr (one
  // warning line) without the template or the canvas.
  eng::GameObject* CreateBonusDialog(const eng::TemplateRef& templ, const std::string& name, const char* event,
                                     const IntPref& shownKey, int level);
  // Decides, after a finished scene (PlayedLevelsRateCount already counts
  // it), whether the rate prompt opens: once per RateThreshold() scenes in
  // a run, never once the player has rated. Opening sets the count to 0
  // and makes or reuses "RateDialog" under the scene's "DialogCanvas"; a
  // scene without the canvas or template keeps the count for the next one.
  void CheckRateDialog();
  // Finished scenes between two rate prompts: the remote
  // "feature_ScenesBetweenRateDialog"; 3 (and one debug line) when it is
  // not a whole number of at least 1.
  int RateThreshold();
  // The store page to rate the game on: the remote "feature_RateURL", else
  // the store of the build's flavour for the package; empty when neither.
  std::string RateLink();

  // ScoreValue 0, ScoreMultiplierValue 1.
  void cleanUps();
  // What the map is to tell the player when it opens (a location that could
  // not be opened), and empties it; empty when there is nothing to tell.
  std::string TakeNotice() { return std::exchange(notice_, {}); }
  // Opened push notifications are ignored.
  void HandleNotificationOpened(const eng::PushNotification& notification);
  void DebugChecks() {}
  // The dump shows `away` (the game stands still until focus comes back).
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The application went to the background (false) or came back (true):
  // game time stops and the loop idles while away, and the music holds;
  // coming back restores the frame timing in force before. The first
  // change also tests the preference store once.
  void OnApplicationFocus(bool focusStatus) override;

 private:
  // Stores 3 under "LumoTestPrefs" and reads it back, once per store; an
  // error line when the store does not keep it.
  static void TestPreferenceStore();
  bool away_ = false;
  int timeHolds_ = 0;
  // Time scale 0 while away or held, else 1.
  void ApplyTimeScale();
  // Makes or reuses the rate dialog and opens it (CheckRateDialog's open).
  void OpenRatePrompt();
  bool duplicate_ = false;  // a second controller, destroyed at the end of its first frame
  void OnSceneWasLoaded(eng::Scene& scene);
  // A scene whose file cannot be read: the move that asked for it ends and
  // the player goes back to the map (loaded again when they are on it),
  // which says so. When the map itself cannot be read the player stays.
  void OnSceneLoadFailed(int index);
  // Step 2 of a move: the music of the next scene.
  void ChooseMusic(int levelNum, int leaving, int sceneCount);
  // Shows the bonus dialog `name` in place of the move; false (with one
  // debug line) when it cannot be shown, and the move goes on.
  bool ShowBonusDialog(const std::string& name, const char* event, const IntPref& shownKey, int leaving);
  // The end of a move that shows no dialog: the interstitial, or the load.
  void ProceedWithMove(int levelNum, bool tryToShowAds);
  void StartLoad(int levelNum);
  // A remote feature value; nothing when no one has a value for `key`.
  std::optional<std::string> RemoteValue(const std::string& key);

  template <typename Api>
  Api* FindOnObject(eng::Ref<eng::Component>& cache);

  Progress progress_;
  std::unique_ptr<AppModel> model_ = std::make_unique<AppModel>();  // created with the controller
  int scoreValue_ = 0;
  int scoreMultiplierValue_ = 1;
  int foundStandItem_ = 0;
  std::string notice_;
  eng::Ref<eng::Component> guiParams_, adsManager_, tagsManager_, audioManager_;
  eng::RoutineHandle loadRoutine_;
};

}  // namespace game
