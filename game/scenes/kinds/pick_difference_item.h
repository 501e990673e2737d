// One object of a difference pair: what a tap on it does, and, in the
// right picture, the change it shows once its pair is asked for.
//
// The scene binds the object's button to PickDiffRight in the right
// picture and to PickDiffLeft in the left one (the tap catcher of each
// picture reaches it the same way). A pick takes the pair from the
// controller (GameLogicDifference::TakePair), lays a circle over both
// objects, scores the find through DifferenceTimer, shows the points beside
// the object, counts down and plays the found sound.
//
// A right object starts with its twin's look; ShowChange gives it its own:
// another picture (another colour, flipped, another object), none at all
// (missing), or another place (moved). Sizes are the rectangle's own, so the
// tap catcher measures what is drawn.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"

namespace game {

class PickDifferenceItem : public eng::Component {
  HA_COMPONENT(PickDifferenceItem)
 public:
  // Scene fields: "scorePopup" and the change ("hasChange", "changedPicture",
  // "changedPos", "changedSize", "changedAngle").
  static void DeclareFields(eng::FieldList<PickDifferenceItem>& f);
  // "PickDiffRight", "PickDiffLeft".
  static void DeclareOperations(eng::OperationList<PickDifferenceItem>& op);

  eng::TemplateRef scorePopup{"templates/difference_score"};  // the points pop-up; empty: none
  std::string itemName;  // the object's own name, read when the scene starts
  int index = 0;         // the twin's place in the other list at the last pick
  int count = 0;         // the points of the last find, then the new total

  // The change a right object shows once its pair is chosen.
  bool hasChange = false;
  std::string changedPicture;  // "" shows nothing: the object is missing here
  eng::Vec2 changedPos;        // anchored position (the painting's pixels, before its fit)
  eng::Vec2 changedSize;       // size (the painting's pixels, before its fit)
  float changedAngle = 0;      // degrees anticlockwise, as the transform holds it

  // The bound clicks of a right and a left object.
  void PickDiffRight() { Pick(true); }
  void PickDiffLeft() { Pick(false); }
  // Takes the change (once; nothing without one).
  void ShowChange();
  // Lays a circle from the controller's template over `gameThis` and one
  // over `gameOther`, both sized to `gameThis` (at least 35 units a side).
  static void CreatCycle(eng::GameObject* gameThis, eng::GameObject* gameOther);

  // Where the points pop-up goes for an object covering `object` on the
  // screen (its lower-left and upper-right corners as shares of the screen,
  // y up): the pop-up's anchors, diagonally beside it towards the middle
  // of the screen, 0.12 x 0.08 of the screen large.
  struct Box {
    eng::Vec2 min, max;
  };
  static Box PopupPlace(Box object);

 protected:
  void Start() override;

 private:
  void Pick(bool right);
  void ChangeScore();
  bool changed_ = false;
};

}  // namespace game
