// One element of a story screen: a picture, a text or a picture with text
// that plays its keypoints once, frame by frame, and stops at wait
// keypoints until the player taps.
//
// The story screen controller owns the taps: it reads them in its per-frame
// update and calls NextKeypoint() on every element, so the element's
// routine sees the tap later in the same frame. A tap completes the running
// timed step at once and, through the skip flag, every timed step after it
// down to the next wait keypoint, which takes the tap and lets the keypoint
// after it play normally. A timed wait that runs out asks the controller to
// advance every element as a tap would.
//
// Positions: the loader lays the element out over its script rectangle with
// an anchored position of (0, 0); startPosition is that script position
// (x, -y) and fromPosition the negated anchored target of the last planned
// move. Keypoint positions are script units (y stored negated): an absolute
// target lands the element there, a relative one moves it from the last
// target, and an absent coordinate goes back to the element's start.
//
// Every interpolation is linear, 30 steps a second of the keypoint's
// duration, one step a frame while game time runs (a story stands still
// while the application is in the background). A text keeps the red, green and blue it had
// when Initialize ran; only its alpha follows the keypoints, and a picture
// is tinted white with the keypoint's alpha.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/story/keypoints.h"

namespace eng {
class GameObject;
class Text;
class UiImage;
}  // namespace eng

namespace game {

class StoryScreenApi;

// What an element is waiting for, for the controller that must not leave
// the player stuck on a screen that shows no way on.
enum class StoryElementWait {
  None,   // playing a timed step, not started, or ended
  Timed,  // a wait keypoint that gives up by itself
  Tap,    // a wait that only a tap ends
};

class LoadscreenImageAndTextManager : public eng::Component {
  HA_COMPONENT(LoadscreenImageAndTextManager)
 public:
  // Motion steps per second of a keypoint's duration; one step a frame.
  static constexpr float kStepsPerSecond = 30;

  // Filled by the loader before StartAnimation; played once, in order.
  KeypointList keypointsList;
  // The text child of a picture with text (set in the template).
  eng::Ref<eng::GameObject> textGO;
  // The element kind; at most one is true.
  bool isImage = false;
  bool isText = false;
  bool isImageWithText = false;
  // (x, -y, 0) of the element's script position, script units.
  eng::Vec3 startPosition{};
  // The negated anchored target of the last planned move, script units.
  eng::Vec3 fromPosition{};
  // True once the last keypoint has played.
  bool isEnded = false;
  // Set by a tap: timed steps complete at once until a wait keypoint.
  bool skipTillNextTimeWait = false;

  static void DeclareFields(eng::FieldList<LoadscreenImageAndTextManager>& f);

  // Takes the picture, the text and their colour by kind; call once after
  // the element is built and before StartAnimation.
  void Initialize();
  // Plays the current keypoint from its start (stopping whatever ran), or
  // ends the element when none is left and tells the controller.
  void StartAnimation();
  // A tap, given by the story screen controller: skip to the next wait
  // keypoint and let it pass. Taps on an ended element only count.
  void NextKeypoint();

  int currentKeypointIndex() const { return currentKeypointIndex_; }
  // Taps not yet taken by a wait keypoint.
  int tryToIncreaseIndex() const { return tryToIncreaseIndex_; }
  StoryElementWait waiting() const { return waiting_; }
  // The text colour taken at Initialize (transient: only its rgb is reused).
  eng::Color thisTextcolor() const { return textColor_; }

  void Describe(nlohmann::json& entry) const override;

 protected:
  void OnEnable() override;

 private:
  eng::Routine PlayKeypoint(int index);
  // The move of `k` from fromPosition, which becomes its target; false
  // when `k` does not move. `steps` share it out into `stepMove`.
  bool PlanMove(const Keypoint& k, int steps, eng::Vec3& target, eng::Vec2& stepMove);
  // The end state of timed keypoint `k`, with its move.
  void SetEndState(const Keypoint& k, bool moves, eng::Vec3 target);
  // Consumes one pending tap and moves to the next keypoint.
  void TakeAdvanceAndMoveOn(bool clearSkip);
  float CurrentAlpha() const;
  // Tints the picture white and the text in its own colour, both at `alpha`.
  void SetAlpha(float alpha);
  StoryScreenApi* Screen() const;

  eng::UiImage* image_ = nullptr;
  eng::Text* text_ = nullptr;
  eng::Color textColor_ = eng::Color::Black();
  int currentKeypointIndex_ = 0;
  int tryToIncreaseIndex_ = 0;
  bool started_ = false;
  StoryElementWait waiting_ = StoryElementWait::None;
};

}  // namespace game
