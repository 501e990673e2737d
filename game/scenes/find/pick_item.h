// A hidden item of a find scene: what happens when the player finds it.
//
// The scene binds Pick to the tap of the item's own button (the tap catcher
// reaches it the same way). A pick counts the item off its task on the word
// panel, plays the found sound, makes the item glow and vanish (or, when
// like items of its task are still to find, stay marked as found), and once
// the task is complete removes it from the panel and lets the scene
// controller offer the next one. Found gallery animals are recorded for the
// gallery, each only in its own location. The item tells the running
// scene controller what happened through its verbs (HiddenItemsSceneApi),
// never by changing its state.
//
// Everything after the tap runs in routines of this component; they hold
// other objects through checked references and look again after every
// wait, since tasks, controllers and the item itself may go meanwhile.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class Outline;
}  // namespace eng

namespace game {

class GameLogicFindPair;
class TaskObjectScript;
class TextPanelWorker;

// Carried items and keys wait with their carrying component ("TransNeedEl")
// disabled until they are released; enables it when the item has one.
// False when there is none.
bool EnableCarriedItem(eng::GameObject* item);

// One frame of a flight: moves `self` towards `dest` (world positions) by
// at most `step` units and answers the distance there was before the move;
// a flight repeats it a frame apart until that is 1 unit or less. (A plain
// step rather than a routine to await: clang 14 cannot build a routine
// awaiting another here under the fuzzers' instrumentation.)
float StepTowards(eng::GameObject& self, const eng::GameObject& dest, float step);

// The gallery animal's location (build index) for a picture name, or -1.
int GalleryLocationOf(std::string_view pictureName);

// Where a found pair's points pop-up goes, in its parent's normalised
// space (0..1, y up): a box 0.12 wide (0.04 in a panorama, whose picture is
// wider) and 0.08 high against the corner of the item's box
// (`itemMin`..`itemMax`, the same space) that faces the picture's centre,
// so it never runs off the picture's edge.
struct PopUpBox {
  eng::Vec2 min, max;
};
PopUpBox ScorePopUpBox(eng::Vec2 itemMin, eng::Vec2 itemMax, bool panorama);

class PickItem : public eng::Component {
  HA_COMPONENT(PickItem)
 public:
  // Scene fields "photoBack", "copyImage", "postLight", "lassoGO",
  // "scoreTemplate", "repoID".
  static void DeclareFields(eng::FieldList<PickItem>& f);
  // "Pick", "VerificationItem", "ActivateFragment", "DestroyItem",
  // "AnimateRoutineStarter", "CheckNameForStand", "ActivateItemHighlight"(bool).
  static void DeclareOperations(eng::OperationList<PickItem>& op);

  // --- Set in the scene.
  eng::Ref<eng::GameObject> photoBack;  // backdrop (image) lit when found
  eng::Ref<eng::GameObject> copyImage;  // glow copy (image) of the item's picture
  std::string postLight;                // picture path shown on photoBack by a found item that stays
  eng::Ref<eng::GameObject> lassoGO;    // the hint lasso, set by the hints
  eng::TemplateRef scoreTemplate;       // the points pop-up of pair scenes
  std::string repoID;                   // placement repository id; "" for ordinary items

  // --- State.
  bool isPick = false;
  bool isDuplicateItem = false;  // like items of its task were still to find
  eng::Ref<TaskObjectScript> textItem;
  eng::Ref<eng::Outline> highlightOutline;  // found on the item when the scene starts
  int count = 0;                            // points of the last pair
  eng::Vec3 movetoPosition;

  // The item is found (the item's button).
  void Pick();
  // Records the item's picture for the gallery if it is this location's animal.
  void CheckNameForStand();
  // Records gallery item `item` (a picture name) once.
  void SetStandItem(const std::string& item);
  // Shows the outline pulsing, or hides it.
  void ActivateItemHighlight(bool on);
  // Starts the found routine.
  void AnimateRoutineStarter();
  // Destroys the item's object (at the end of the frame).
  void DestroyItem();
  // Puts the item into the repository (if it has an id) and flies it off
  // the top of the screen, spinning; destroyed on arrival.
  void VerificationItem();
  // Lights the first still transparent fragment among the objects "1".."8".
  void ActivateFragment();

  // Routines.
  eng::Routine AnimItem(bool flag);  // the flag is not used
  eng::Routine HighlightWhenFound();
  eng::Routine HighlightImpulse();
  eng::Routine DestroyWord();
  // Zooms the picture onto `target` in 2 s.
  eng::Routine ScaleTo(eng::Ref<eng::GameObject> target);
  // Flies the item into the running scene's user-interface slot `index`.
  eng::Routine ItemBackToUI(int index);

 protected:
  void Start() override;

 private:
  // Pick in a find-pair scene: pairs this item with the remembered one.
  void PickPair(GameLogicFindPair& pair);
  // Counts a found pair off its task (two items).
  void CountPairOff();
  // Shows a pair's points beside the item.
  void ShowScorePopUp(int points, bool panorama);
  // Puts a carried item (one with a repository id) into the repository.
  void JoinRepository();
  // Colours copyImage and photoBack white with `alpha`.
  void SetGlow(float alpha);
  // The running scene's word panel, or nullptr.
  static TextPanelWorker* FindPanel();

  eng::RoutineHandle impulse_;
};

}  // namespace game
