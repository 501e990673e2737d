// The end of a scene: notices that a find or find-pair scene is complete,
// waits three seconds (the player sees "Well done!"), books the scene's
// achievements and opens the score dialog, whose end screen then scores the
// scene.
//
// It lives on the scene's "GameController" object. A scene may instead show
// a stand first (a picture before the dialog): it starts EnableSkipStand,
// and two seconds later the next press closes the stand and opens the
// dialog.
//
// A scene with a placement repository never ends by itself: the repository
// decides when its slots are full. Pair scenes and the placement repository
// take part through the two small interfaces below; while neither exists,
// only find scenes end here.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/app_controller.h"
#include "game/core/interfaces.h"
#include "game/core/progress.h"

namespace game {

// Runs `f` on the application controller's persisted properties; without a
// controller (a scene played on its own) on a fresh front on the same store.
template <typename F>
void WithProgress(F&& f) {
  if (AppController* app = AppController::Instance()) {
    f(app->progress());
  } else {
    Progress progress;
    f(progress);
  }
}

// The end of a scene that keeps its own clock (puzzle, placement): counts
// the scene towards the rate prompt and lets the controller decide on it,
// books a scene won without a hint, and scores `seconds` on the end screen
// when one is open.
void FinishTimedScene(float seconds);
// Counts one more finished scene towards the rate prompt and lets the
// controller decide on it; every scene kind calls it as its end screen opens.
void CountFinishedScene();

class EndGame : public eng::Component {
  HA_COMPONENT(EndGame)
 public:
  // Scene fields "dialog", "stand", "sloted".
  static void DeclareFields(eng::FieldList<EndGame>& f);
  // "OpenScorescreen", "DialogTrue", "EnableSkipStand" (starts the routine).
  static void DeclareOperations(eng::OperationList<EndGame>& op);

  eng::Ref<eng::GameObject> dialog;  // the score dialog, inactive until the end
  eng::Ref<eng::GameObject> stand;   // shown before the dialog (optional)
  bool sloted = true;                // the scene may end by itself
  bool stop = false;                 // the end has been triggered
  bool atStand = false;              // a press now closes the stand

  // Seconds between completion and DialogTrue.
  static constexpr float kDialogDelay = 3.0f;
  // Seconds before a press may close the stand.
  static constexpr float kStandDelay = 2.0f;

  // Shows the dialog, scores the scene on its end screen, counts the scene
  // towards the rate prompt and lets the controller decide on it.
  void OpenScorescreen();
  // Switches wrong-tap counting off, books the achievements earned, then
  // OpenScorescreen.
  void DialogTrue();
  // The repository's target was served: the scene may end like any other.
  void AllowEnd() { sloted = true; }
  // Waits kStandDelay, then lets the next press close the stand.
  eng::Routine EnableSkipStand();
  void StartEnableSkipStand();

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Routine DialogTrueLater();
};

}  // namespace game
