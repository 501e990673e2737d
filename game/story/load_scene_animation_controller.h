// The story screen controller: it runs the story elements of a story
// screen, lets the player tap through them and opens the next scene once
// every element has played its last keypoint.
//
// It is the one place that decides a tap on a story screen: its per-frame
// update reads the primary press and hands it to every element
// (NextKeypoint), so the elements' routines see it later in the same frame.
// A timed wait that ran out asks for the same advance (RequestMoveNext),
// obeyed at the next update. For the first 2.05 s of game time taps are
// dropped and a request stays pending, so a player who is still tapping
// from the screen before does not skip the story's opening.
//
// Where the story leads is read from the application controller when the
// story is over: LevelToLoad is the location whose story was told (loaded
// here, directly); in the launch scene the location played last opens
// through the controller; after the final story (LevelToLoad is this
// screen's own index) the music changes to the map's and the map opens.
//
// A story screen never leaves the player stuck: a screen with no element
// (no script could be read, or it held nothing) moves on once it is
// skippable, and while every element still playing waits for a tap the
// "tap to continue" cue fades in.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class CanvasGroup;
}

namespace game {

class LoadscreenImageAndTextManager;

class LoadSceneAnimationController : public eng::Component, public StoryScreenApi {
  HA_COMPONENT(LoadSceneAnimationController)
 public:
  // Game seconds before taps count: a short settle, then the skip delay.
  static constexpr float kSettleDelay = 0.05f;
  static constexpr float kSkipDelay = 2.0f;
  // Game seconds between the story's end and the next scene's move.
  static constexpr float kOpenDelay = 0.1f;
  // Seconds the "tap to continue" cue takes to fade in.
  static constexpr float kCueFadeIn = 0.5f;

  // Scene fields.
  eng::Ref<eng::GameObject> activityIndicator;  // spinner while the next scene opens
  eng::Ref<eng::GameObject> crossPromoPanel;    // launch scene only: the "more games" panel
  eng::Ref<eng::GameObject> tapCue;             // "tap to continue"; its CanvasGroup fades it

  // The story elements, each with a LoadscreenImageAndTextManager; filled
  // by the story script loader before StartAllAnimations. Entries may be gone.
  std::vector<eng::Ref<eng::GameObject>> activeElements;
  // An element's request to advance every element, as a tap does.
  bool moveNext = false;
  // The story told inside a scene has ended (OpenLevelOrHidePrescript).
  bool isAnimationEnded = false;
  // Taps and moveNext are obeyed only once this is true.
  bool isSkipable = false;

  static void DeclareFields(eng::FieldList<LoadSceneAnimationController>& f);
  static void DeclareOperations(eng::OperationList<LoadSceneAnimationController>& op);

  // Starts the skip delay and every element, in list order. Called once by
  // the loader (or the cross-promotion panel's continue button); a second
  // call does nothing.
  void StartAllAnimations();
  // StoryScreenApi: an element played its last keypoint; when every element
  // has, the next scene opens (once).
  void CheckForEndOfAllAnimations() override;
  void RequestMoveNext() override { moveNext = true; }
  // The end of a story told inside a scene: the launch scene and this screen
  // open their next scene, others only mark isAnimationEnded.
  void OpenLevelOrHidePrescript();

  // The launch's promotion dialog is deciding or showing: the loader leaves
  // the story to it. ReleaseHeldStory starts a story held so (nothing when
  // none is held).
  void HoldForPromotion() { heldForPromotion_ = true; }
  void ReleaseHeldStory();
  bool heldForPromotion() const { return heldForPromotion_; }

  bool started() const { return started_; }
  bool loadSceneInProgress() const { return loadSceneInProgress_; }
  // Every element has ended (true for none).
  bool AllEnded() const;
  // Every element not yet ended waits for a tap, and at least one has not ended.
  bool WaitsForTapOnly() const;

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  eng::Routine SkipDelay();
  eng::Routine OpenNextScene();
  eng::Routine LoadSceneRoutine(int buildIndex);
  eng::Routine EndInSceneStory();
  // The moves of the launch scene (the location played last) and of the
  // final story (the map, with its music).
  void OpenLastPlayedLocation();
  void OpenMapAfterFinalStory();
  void ShowActivity();
  void UpdateTapCue();
  std::vector<LoadscreenImageAndTextManager*> Elements() const;

  bool started_ = false;
  bool heldForPromotion_ = false;
  bool opening_ = false;
  bool loadSceneInProgress_ = false;
  float cueAlpha_ = 0;
};

}  // namespace game
