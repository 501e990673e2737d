/*
 * Takes a story screen from its first element to the opening of the next scene. StartAllAnimations
 * starts the elements and the delay after which taps count; Update then passes taps and pending
 * requests to the elements, whose end reports return through CheckForEndOfAllAnimations. When the
 * last one has ended, a routine picks the next scene and opens it. Awake clears the element list,
 * so it must be filled after Awake and before the start. started_ and opening_ are never reset, so
 * one instance tells one story.
 */
#include "game/story/load_scene_animation_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"
#include "game/story/loadscreen_image_and_text_manager.h"

namespace game {

namespace {

// None and a value outside the enum both give "none". These names go into the Describe output.
const char* WaitName(StoryElementWait w) {
  switch (w) {
    case StoryElementWait::Tap:
      return "tap";
    case StoryElementWait::Timed:
      return "timed";
    case StoryElementWait::None:
      break;
  }
  return "none";
}

// The order decides when several flags are set: an element with both isImageWithText and isText is
// reported as "imageWithText".
const char* KindName(const LoadscreenImageAndTextManager& e) {
  if (e.isImageWithText) return "imageWithText";
  if (e.isText) return "text";
  if (e.isImage) return "image";
  return "none";
}

}  // namespace

void LoadSceneAnimationController::DeclareFields(eng::FieldList<LoadSceneAnimationController>& f) {
  f.Add("activityIndicator", &LoadSceneAnimationController::activityIndicator)
      .Add("crossPromoPanel", &LoadSceneAnimationController::crossPromoPanel)
      .Add("tapCue", &LoadSceneAnimationController::tapCue);
}

void LoadSceneAnimationController::DeclareOperations(eng::OperationList<LoadSceneAnimationController>& op) {
  op.Add("StartAllAnimations", &LoadSceneAnimationController::StartAllAnimations)
      .Add("OpenLevelOrHidePrescript", &LoadSceneAnimationController::OpenLevelOrHidePrescript);
}

void LoadSceneAnimationController::Awake() {
  activeElements.clear();
  if (tapCue) tapCue->SetActive(false);
  AppController* app = AppController::Instance();
  if (!app) {
    eng::LogDebug("LoadSceneAnimationController on '{}': no application controller; the story count stays",
                  gameObject()->Path());
    return;
  }
  // Each story screen counts one towards the next cross promotion; the
  // launch scene shows the panel when any were counted.
  if (crossPromoPanel && app->SessionsFromLastPromo() > 0) {
    // A launch that finds 0 only raises the count to 1; one that finds 1 shows the panel and
    // resets it. A story screen without a panel only adds to the count, so one told after the
    // reset makes the next launch show the panel again.
    app->SetSessionsFromLastPromo(0);
    crossPromoPanel->SetActive(true);
  } else {
    app->SetSessionsFromLastPromo(app->SessionsFromLastPromo() + 1);
  }
}

// Built anew on each call, leaving out entries that are unset, being destroyed or without the
// component. Callers loop over this copy, so a change to activeElements during the loop does not
// disturb them. Do not keep the raw pointers across a co_await, as the objects may be gone by
// then.
std::vector<LoadscreenImageAndTextManager*> LoadSceneAnimationController::Elements() const {
  std::vector<LoadscreenImageAndTextManager*> out;
  out.reserve(activeElements.size());
  for (const eng::Ref<eng::GameObject>& object : activeElements)
    if (object && !object->destroyPending())
      if (auto* element = object->GetComponent<LoadscreenImageAndTextManager>()) out.push_back(element);
  return out;
}

// Does not look at heldForPromotion_; a caller that must respect the hold has to check it first.
void LoadSceneAnimationController::StartAllAnimations() {
  if (started_) return;
  started_ = true;
  StartRoutine(SkipDelay());
  for (LoadscreenImageAndTextManager* element : Elements()) element->StartAnimation();
}

void LoadSceneAnimationController::ReleaseHeldStory() {
  if (!heldForPromotion_) return;
  heldForPromotion_ = false;
  StartAllAnimations();
}

eng::Routine LoadSceneAnimationController::SkipDelay() {
  co_await eng::WaitSeconds(kSettleDelay);
  co_await eng::WaitSeconds(kSkipDelay);
  isSkipable = true;
  // A story with nothing to play has ended: the screen moves on now
  // rather than wait for an end no element will report.
  if (Elements().empty()) {
    eng::LogDebug("story screen '{}' has no story element; it moves on", gameObject()->Path());
    // AllEnded is true for an empty list, so this goes straight on to OpenNextScene.
    CheckForEndOfAllAnimations();
  }
}

void LoadSceneAnimationController::Update() {
  const bool tap = eng::Input::GetMouseButtonDown(eng::kMouseLeft);
  if ((tap || moveNext) && isSkipable) {
    eng::LogDebug("We move to next screen");
    // Cleared before the elements advance, so a request raised during the loop is kept for the
    // next update. A tap and a request in the same frame make one advance, not two.
    moveNext = false;
    for (LoadscreenImageAndTextManager* element : Elements()) element->NextKeypoint();
  }
  UpdateTapCue();
}

// Goes by the elements that still exist, so a destroyed one does not count as unfinished.
bool LoadSceneAnimationController::AllEnded() const {
  for (const LoadscreenImageAndTextManager* element : Elements())
    if (!element->isEnded) return false;
  return true;
}

bool LoadSceneAnimationController::WaitsForTapOnly() const {
  bool anyPlaying = false;
  for (const LoadscreenImageAndTextManager* element : Elements()) {
    if (element->isEnded) continue;
    // One element in another state is enough to withhold the cue, even if the rest wait for a tap.
    if (element->waiting() != StoryElementWait::Tap) return false;
    anyPlaying = true;
  }
  return anyPlaying;
}

void LoadSceneAnimationController::UpdateTapCue() {
  eng::GameObject* cue = tapCue.get();
  if (!cue) return;
  const bool show = started_ && isSkipable && !opening_ && WaitsForTapOnly();
  if (!show) {
    // Back to zero, so the cue fades in from the start the next time it is shown.
    cueAlpha_ = 0;
    if (cue->activeSelf()) cue->SetActive(false);
    return;
  }
  if (!cue->activeSelf()) cue->SetActive(true);
  // A frame of 0.1 s adds 0.1 / 0.5 = 0.2, so five such frames reach full opacity, and the cap
  // holds it there. Without a CanvasGroup the cue is simply switched on.
  cueAlpha_ = std::min(1.0f, cueAlpha_ + eng::Time::deltaTime() / kCueFadeIn);
  if (auto* group = cue->GetComponent<eng::CanvasGroup>()) group->alpha = cueAlpha_;
}

void LoadSceneAnimationController::CheckForEndOfAllAnimations() {
  if (opening_ || !AllEnded()) return;
  // Set before the routine starts, so another report during its opening delay cannot start a
  // second one.
  opening_ = true;
  StartRoutine(OpenNextScene());
}

void LoadSceneAnimationController::ShowActivity() {
  if (activityIndicator) activityIndicator->SetActive(true);
}

void LoadSceneAnimationController::OpenLastPlayedLocation() {
  AppController* app = AppController::Instance();
  if (!app) return;
  // A level of 1 or below is replaced by the first location, and the replacement is stored because
  // the move below reads it back.
  if (app->LastPlayedLevel() <= 1) app->SetLastPlayedLevel(SceneListLayout::kFirstLocation.value);
  app->MoveToLevel(app->LastPlayedLevel(), false);
}

void LoadSceneAnimationController::OpenMapAfterFinalStory() {
  AppController* app = AppController::Instance();
  if (!app) return;
  // Only the music change depends on the music manager; the map opens without it too.
  if (MusicManagerApi* music = app->AudioManager()) {
    music->fadeOut(music->BackgroundSource(), 1, 0);
    music->fadeIn(music->MenuSource(), 2, 0);
  }
  app->MoveToLevel(SceneListLayout::kMainMenu.value, false);
}

eng::Routine LoadSceneAnimationController::OpenNextScene() {
  ShowActivity();
  co_await eng::WaitSeconds(kOpenDelay);
  AppController* app = AppController::Instance();
  if (!app) {
    eng::LogDebug("story screen '{}' has ended but there is no application controller to move on with",
                    gameObject()->Path());
    co_return;
  }
  const eng::SceneManager& scenes = world()->scenes();
  // Read after the delay, so the value that counts is the one set when the delay ends.
  const int target = app->LevelToLoad();
  const int active = scenes.activeSceneIndex();
  const int count = scenes.sceneCountInBuildSettings();
  // The last index is left out because that scene is the final story: with 10 scenes, 8 is the
  // highest location and 9 is not one.
  const bool isLocation = target >= SceneListLayout::kFirstLocation.value && target < count - 1;
  // The launch scene (index 0) loads any target but itself, while other screens load only
  // locations. A target equal to the active index falls through: 0 on the launch scene opens the
  // location played last, and 9 on screen 9 opens the map.
  if (target != active && !loadSceneInProgress_) {
    if (isLocation || active == 0) {
      StartRoutine(LoadSceneRoutine(target));
    } else {
      // A story screen opened with no location chosen (a start on this
      // screen): the map is where one is chosen, not the launch scene.
      eng::LogDebug("story screen: LevelToLoad {} is no location; the map opens", target);
      app->MoveToLevel(SceneListLayout::kMainMenu.value, false);
    }
  } else if (active == 0) {
    OpenLastPlayedLocation();
  } else if (target == active) {
    OpenMapAfterFinalStory();
  }
}

eng::Routine LoadSceneAnimationController::LoadSceneRoutine(int buildIndex) {
  loadSceneInProgress_ = true;
  std::shared_ptr<eng::AsyncOperation> load = world()->scenes().LoadSceneAsync(buildIndex);
  // A failed load ends here; the application controller takes the player to the map.
  while (load && !load->isDone() && !load->failed()) co_await eng::NextFrame();
}

void LoadSceneAnimationController::OpenLevelOrHidePrescript() { StartRoutine(EndInSceneStory()); }

// Goes by the active scene's index alone, without asking LevelToLoad or the elements. With 10
// scenes, 0 leads to the location played last and 9 to the map, while in scene 4 the story ends
// with no move.
eng::Routine LoadSceneAnimationController::EndInSceneStory() {
  isAnimationEnded = true;
  const int active = world()->scenes().activeSceneIndex();
  const int last = world()->scenes().sceneCountInBuildSettings() - 1;
  if (active == 0 || active == last) ShowActivity();
  co_await eng::WaitFixedUpdate();
  // Done in whichever scene this runs, before any move; a scene without the panel or its component
  // is passed over.
  if (eng::GameObject* tip = world()->Find("ZoomInfoPanel"))
    if (auto* zoomTip = tip->GetComponent<ZoomTipApi>()) zoomTip->SetWaitBeforeSetup(true);
  co_await eng::NextFrame();
  if (active == 0)
    OpenLastPlayedLocation();
  else if (active == last)
    OpenMapAfterFinalStory();
}

void LoadSceneAnimationController::Describe(nlohmann::json& entry) const {
  nlohmann::json story;
  story["started"] = started_;
  story["skippable"] = isSkipable;
  // started_ is needed here because AllEnded is also true while the list is still empty, which
  // would report a story as ended before it began.
  story["ended"] = started_ && AllEnded();
  // Becomes true as soon as the last element has ended, so it covers the opening delay as well as
  // the load itself.
  story["loading"] = opening_ || loadSceneInProgress_;
  story["waitsForTap"] = WaitsForTapOnly();
  nlohmann::json elements = nlohmann::json::array();
  for (const LoadscreenImageAndTextManager* element : Elements())
    elements.push_back({{"name", element->gameObject()->name()},
                        {"kind", KindName(*element)},
                        {"wait", WaitName(element->waiting())},
                        {"ended", element->isEnded}});
  story["elements"] = std::move(elements);
  entry["story"] = std::move(story);
}

}  // namespace game
