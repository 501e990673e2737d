// A self-running decoration: a picture that plays a keypoint list
// (opacity, scale, rotation, position) and a list of frame pictures, both
// over and over by default, or once when the scene triggers it.
//
// Positions of an animated picture file are picture units, y downwards,
// scaled by the background's zoom: a picture on a location's background
// must stay on its spot of the painting whatever the screen. The zoom is
// the scale of the background picture from its painted size, so it is the
// same whether read before or after the background's own fit in a frame;
// a new zoom rescales the motion origin and, for a picture that is not
// below the background, its size (the background's fit scales its own
// children itself, and so does a panorama view in the scene). A first
// keypoint at (0, 0), or without a position, keeps the picture where the
// scene put it; an absent coordinate keeps its current value.
//
// Keypoint steps: 60 per second of duration (at least one), each followed
// by a wait of 0.01 s of game time, so at most one step a frame. Rotation
// adds up over the loop. Frames stay their delay in hundredths of a second
// of game time.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/story/keypoints.h"

namespace eng {
class UiImage;
}

namespace game {

class AnimatedItemController : public eng::Component {
  HA_COMPONENT(AnimatedItemController)
 public:
  static constexpr float kStepsPerSecond = 60;
  static constexpr float kStepWait = 0.01f;    // seconds of game time after each step
  static constexpr float kDelayUnit = 0.01f;   // seconds per unit of a frame delay

  // Frame pictures (resource paths) and, per frame, its delay in hundredths
  // of a second; set by the scene or the story loader. Only as many frames
  // play as both lists have.
  std::vector<std::string> animationSpritesList;
  std::vector<int> frameDelayList;
  // Resource path of the animated picture file; read when the component is created.
  std::string xmlPath;
  // Which "object" of that file describes this picture, from 0.
  int objectIndex = 0;
  // Play for ever from the start; false: play once each time triggered.
  bool isLooped = true;
  // Set by the scene to start a picture that is not looped; cleared when it starts.
  bool triggerActive = false;

  static void DeclareFields(eng::FieldList<AnimatedItemController>& f);

  // Replaces the keypoints (the story loader, tests); plays from the first.
  void SetKeypoints(KeypointList keypoints);
  const KeypointList& keypoints() const { return keypointsList_; }
  // Starts the keypoint routine for the current keypoint; after the last
  // one a looped picture starts again from the first.
  void StartAnimation();

  int currentKeypointIndex() const { return currentKeypointIndex_; }
  int currentSpriteIndex() const { return currentSpriteIndex_; }
  // The background zoom positions and sizes are scaled by.
  float kZoom() const { return kZoom_; }
  // Moves the picture and its whole path by `by` (layout units, kept
  // through zoom changes and loops): a panorama's wrap of a decoration.
  void ShiftPlace(eng::Vec2 by);

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  eng::Routine PlayKeypoint(int index);
  eng::Routine PlayFrames();
  void StartFrames();
  int FrameCount() const;
  // The painting the picture belongs to: "BackgroundArt", else the nearest
  // ancestor that fits itself with a LevelController; null without one.
  eng::GameObject* Background() const;
  // The background's scale from its painted size, or 1 without a background.
  float BackgroundZoom() const;
  void ApplyZoom();

  KeypointList keypointsList_;
  eng::UiImage* image_ = nullptr;
  int currentKeypointIndex_ = 0;
  int currentSpriteIndex_ = 0;
  // The motion origin, anchored units: where the last keypoint's move ends.
  eng::Vec2 origin_{};
  eng::Vec2 shift_{};  // the panorama's jumps, at the current zoom
  float kZoom_ = 1;
  bool belowBackground_ = false;
  // A panorama view sizes what it shows itself.
  bool isPanorama_ = false;
  eng::RoutineHandle frames_;
};

}  // namespace game
