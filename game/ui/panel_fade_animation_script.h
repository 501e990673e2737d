// How every pop-up panel appears and goes: its content grows from a dot to
// full size, and the whole panel fades out, texts three times as fast as
// images so the words are gone before the frame around them.
//
// The component sits on the panel's root. Its content is the first object
// below the root (depth first, inactive included); the elements that fade
// are every image and text of the root's subtree, inactive included. The
// animations advance on the fixed-rate step, so they last as many steps
// whatever the frame rate: ten steps to grow, 51 to fade (images are clear
// after 11, texts after 7). A panel shown while game time is held counts
// its steps in real time instead.
//
// The panel's owner asks through the three request flags (or the verbs
// that set them); the per-frame update consumes them in the order reset,
// hide, open. Open and hide replace each other: a new request stops the
// animation under way, so a panel closed while still growing fades at the
// size it had reached, and an open in the same frame as a hide wins.
// Scale and alpha stay where an animation leaves them; an owner that shows
// a hidden panel again asks for reset and open together.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/ui/graphic.h"

namespace game {

class PanelFadeAnimationScript : public eng::Component {
  HA_COMPONENT(PanelFadeAnimationScript)
 public:
  // Requests, cleared when taken up: grow the content, fade everything
  // out, give every element back the alpha it had when the component was
  // created.
  bool openPanel = false;
  bool hidePanel = false;
  bool resetPanel = false;
  // When set, the panel asks for reset and open each time it is activated
  // (panels that their owner shows by activating them).
  bool openOnEnable = false;
  // When set, the steps are real time's (one fixed step's length each),
  // for panels that stay alive while game time is held (the game gallery
  // holds it behind itself).
  bool unscaledTime = false;

  // The alphas recorded at creation: images and texts of the subtree, depth first.
  std::vector<float> imagesAlphaValue;
  std::vector<float> textAlphaValue;

  // The content's scale while collapsed (on all three axes).
  static constexpr float kCollapsedScale = 0.01f;
  // Fixed steps of the grow and of the fade.
  static constexpr int kOpenSteps = 10;
  static constexpr int kHideSteps = 51;
  // Alpha taken off an image in fade step k is k * kHideStep; a text loses
  // three times that.
  static constexpr float kHideStep = 0.02f;
  static constexpr float kTextFadeFactor = 3;

  // Scene fields: the three requests and openOnEnable.
  static void DeclareFields(eng::FieldList<PanelFadeAnimationScript>& f);
  // "Show" and "Hide", for buttons.
  static void DeclareOperations(eng::OperationList<PanelFadeAnimationScript>& op);

  // Reset and open: how an owner shows the panel, again or for the first time.
  void Show();
  // The fade-out.
  void Hide();

  // Appends the current alpha of every image, then of every text, of the
  // subtree to the two lists.
  void SetAlphaStartValue();
  // Clears resetPanel and gives each element the alpha recorded for its
  // place (colours otherwise unchanged).
  void ReturnToStartValue();

  // The object that grows; nullptr for a panel without children.
  eng::GameObject* content() const { return content_.get(); }
  // Whether the grow or the fade is under way.
  bool opening() const { return IsRoutineRunning(routine_) && opening_; }
  bool hiding() const { return IsRoutineRunning(routine_) && !opening_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  eng::Routine OpenRoutine();
  eng::Routine HideRoutine();
  // Stops the animation under way and starts `routine`.
  void Replace(eng::Routine routine, bool opening);

  eng::Ref<eng::GameObject> content_;
  eng::RoutineHandle routine_;
  bool opening_ = false;
};

}  // namespace game
