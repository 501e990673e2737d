/*
 * Plays a picture's keypoints and its frame pictures as two separate routines, each with its own
 * index. Awake loads the data, Start finds out how the picture relates to its background and
 * starts looped ones, and Update follows the zoom and answers the trigger. Each keypoint routine
 * starts the next through StartAnimation until the list ends. Path positions are computed from
 * origin_, shift_ and kZoom_, which have to change together for the picture to stay on its path.
 */
#include "game/story/animated_item_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/level_controller.h"

namespace game {

namespace {
constexpr const char* kBackground = "BackgroundArt";
}  // namespace

void AnimatedItemController::DeclareFields(eng::FieldList<AnimatedItemController>& f) {
  f.Add("animationSpritesList", &AnimatedItemController::animationSpritesList)
      .Add("frameDelayList", &AnimatedItemController::frameDelayList)
      .Add("xmlPath", &AnimatedItemController::xmlPath)
      .Add("objectIndex", &AnimatedItemController::objectIndex)
      .Add("isLooped", &AnimatedItemController::isLooped)
      .Add("triggerActive", &AnimatedItemController::triggerActive);
}

void AnimatedItemController::Describe(nlohmann::json& entry) const {
  entry["keypoint"] = currentKeypointIndex_;
  entry["frame"] = currentSpriteIndex_;
  entry["zoom"] = kZoom_;
}

// The keypoints have to be in place before Start, which begins looped pictures only if the list is
// filled. A missing resource system counts as a missing file.
void AnimatedItemController::Awake() {
  if (!xmlPath.empty()) {
    eng::Resources* resources = eng::Resources::Current();
    std::optional<std::string> text = resources ? resources->LoadText(xmlPath) : std::nullopt;
    if (text)
      keypointsList_ = ReadAnimatedPictureFile(*text, xmlPath, objectIndex);
    else
      eng::LogWarning("AnimatedItemController on '{}': no animated picture file at \"{}\"; the picture stays still",
                      gameObject()->Path(), xmlPath);
  }
  image_ = gameObject()->GetComponent<eng::UiImage>();
}

void AnimatedItemController::SetKeypoints(KeypointList keypoints) {
  keypointsList_ = std::move(keypoints);
  currentKeypointIndex_ = 0;
}

eng::GameObject* AnimatedItemController::Background() const {
  if (eng::GameObject* named = world() ? world()->Find(kBackground) : nullptr) return named;
  // A find scene's painting fits itself under another name (its LevelPanel):
  // a picture on it takes its zoom, or it would move twice as far as the
  // painting it belongs to.
  for (eng::GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<LevelController>()) return o;
  return nullptr;
}

// The result is above zero in every case, which lets ApplyZoom divide by the zoom it stored last
// time.
float AnimatedItemController::BackgroundZoom() const {
  eng::GameObject* background = Background();
  LevelController* fit = background ? background->GetComponent<LevelController>() : nullptr;
  return fit && fit->cummulativeZoom > 0 ? fit->cummulativeZoom : 1.0f;
}

// Rescales by the ratio of new to old zoom: going from 1 to 1.5, an origin of 200 becomes 300. An
// unchanged zoom returns early, so calling this each frame does not scale the size again.
void AnimatedItemController::ApplyZoom() {
  const float zoom = BackgroundZoom();
  if (zoom == kZoom_) return;
  const float ratio = zoom / kZoom_;
  kZoom_ = zoom;
  origin_ = origin_ * ratio;
  shift_ = shift_ * ratio;
  if (!belowBackground_ && !isPanorama_) rect().SetSize(rect().size() * ratio);
}

// All three move together: the rect for what is seen now, origin_ for relative keypoints, and
// shift_ for absolute ones, which would otherwise pull the picture back to its old place.
void AnimatedItemController::ShiftPlace(eng::Vec2 by) {
  shift_ = shift_ + by;
  origin_ = origin_ + by;
  rect().SetAnchoredPosition(rect().anchoredPosition() + by);
}

void AnimatedItemController::Start() {
  eng::GameObject* background = Background();
  // Both flags must be known before the ApplyZoom below, which uses them to decide whether the
  // size is scaled here.
  belowBackground_ = false;
  for (eng::GameObject* o = gameObject()->parent(); o && background; o = o->parent())
    if (o == background) belowBackground_ = true;
  isPanorama_ = world() && world()->FindObjectOfType<PanoramaScrollApi>() != nullptr;
  ApplyZoom();
  if (isLooped) {
    if (!keypointsList_.empty()) StartAnimation();
    if (FrameCount() > 0) StartFrames();
  }
}

void AnimatedItemController::Update() {
  ApplyZoom();
  if (isLooped || !triggerActive) return;
  // A picture with both plays only its frames when triggered.
  if (FrameCount() > 0) {
    triggerActive = false;
    StartFrames();
  }
  // The frames branch clears triggerActive, so this is reached with it set only when there are no
  // frames. With neither frames nor keypoints the trigger stays set until there is something to
  // play.
  if (!keypointsList_.empty() && triggerActive) {
    triggerActive = false;
    // A finished run leaves the index past the end, where StartAnimation would return at once for
    // a picture that is not looped.
    if (currentKeypointIndex_ >= static_cast<int>(keypointsList_.size())) currentKeypointIndex_ = 0;
    StartAnimation();
  }
}

// The shorter list decides: 5 pictures with 3 delays give 3 frames, so an index below this count
// fits both lists.
int AnimatedItemController::FrameCount() const {
  return static_cast<int>(std::min(animationSpritesList.size(), frameDelayList.size()));
}

void AnimatedItemController::StartFrames() {
  if (animationSpritesList.size() != frameDelayList.size())
    eng::LogWarning("AnimatedItemController on '{}': {} frame pictures but {} delays; {} frames play",
                    gameObject()->Path(), animationSpritesList.size(), frameDelayList.size(), FrameCount());
  // Two frame routines would both advance currentSpriteIndex_ and skip pictures.
  StopRoutine(frames_);
  // Triggered again after the last frame: from the first one.
  if (currentSpriteIndex_ >= FrameCount()) currentSpriteIndex_ = 0;
  frames_ = StartRoutine(PlayFrames());
}

eng::Routine AnimatedItemController::PlayFrames() {
  for (;;) {
    // Counted anew on every pass, because the lists are public and may change during the wait.
    const int count = FrameCount();
    if (count == 0) co_return;
    if (image_) image_->SetPicture(animationSpritesList[static_cast<size_t>(currentSpriteIndex_)]);
    co_await eng::WaitSeconds(static_cast<float>(frameDelayList[static_cast<size_t>(currentSpriteIndex_)]) *
                              kDelayUnit);
    if (++currentSpriteIndex_ >= FrameCount()) {
      if (!isLooped) co_return;  // stays on its last frame
      currentSpriteIndex_ = 0;
    }
  }
}

// Called from outside to begin and by PlayKeypoint to go on. A picture that is not looped stops
// here with its index at the count.
void AnimatedItemController::StartAnimation() {
  const int count = static_cast<int>(keypointsList_.size());
  if (currentKeypointIndex_ >= count) {
    if (!isLooped || count == 0) return;
    currentKeypointIndex_ = 0;
  }
  StartRoutine(PlayKeypoint(currentKeypointIndex_));
}

eng::Routine AnimatedItemController::PlayKeypoint(int index) {
  // A copy, since SetKeypoints may replace the list while this routine waits.
  const Keypoint k = keypointsList_[static_cast<size_t>(index)];
  // At least one step, so perStep never divides by zero and a keypoint without duration still gets
  // applied. Half a second gives 30 steps.
  const int steps = std::max(1, StepCount(k.deltaTime, kStepsPerSecond));
  const float perStep = 1.0f / static_cast<float>(steps);
  const float a0 = image_ ? image_->color.a : 1.0f;
  const float s0 = rect().localScale().x;
  // -1 means the value is not changed, so its step is 0. Otherwise the change is spread evenly:
  // from 0.2 to 1 in 4 steps gives 0.4, 0.6, 0.8 and 1.
  const float alphaStep = k.alpha == -1 ? 0 : (k.alpha - a0) * perStep;
  const float scaleStep = k.scale == -1 ? 0 : (k.scale - s0) * perStep;
  const float rotationStep = k.rotate * perStep;
  bool moves = false;
  eng::Vec2 stepMove{};

  if (index == 0) {
    if (k.alpha != -1 && image_) image_->color = eng::Color::White().WithAlpha(k.alpha);
    if (k.scale != -1) rect().SetLocalScale({k.scale, k.scale, k.scale});
    const bool keepsPlace = !k.Moves() || (k.hasX && k.hasY && k.pos.x == 0 && k.pos.y == 0);
    eng::Vec2 at = rect().anchoredPosition();
    if (!keepsPlace) {
      if (k.hasX) at.x = k.pos.x * kZoom_ + shift_.x;
      if (k.hasY) at.y = -k.pos.y * kZoom_ + shift_.y;
      rect().SetAnchoredPosition(at);
    }
    // Taken from the place the picture really has, even when the keypoint kept it, so that later
    // relative moves start from there.
    origin_ = at;
  } else if (k.Moves()) {
    // A relative coordinate counts from the origin, an absolute one from shift_. With origin 100,
    // shift 0, zoom 2 and x 30, the target is 160 or 60. The y is subtracted because the file
    // counts downwards.
    eng::Vec2 target = origin_;
    if (k.hasX) target.x = (k.isDeltaDistanceX ? origin_.x : shift_.x) + k.pos.x * kZoom_;
    if (k.hasY) target.y = (k.isDeltaDistanceY ? origin_.y : shift_.y) - k.pos.y * kZoom_;
    stepMove = (target - origin_) * perStep;
    origin_ = target;
    moves = true;  // a wait keypoint moves the origin only
  }

  for (int i = 0; i < steps; ++i) {
    if (k.isFixed) {
      if (image_) image_->color = eng::Color::White().WithAlpha(a0 + alphaStep * static_cast<float>(i + 1));
      rect().SetLocalRotation(rect().localRotation() + rotationStep);
      const float s = s0 + scaleStep * static_cast<float>(i + 1);
      rect().SetLocalScale({s, s, s});
      // Added to the current position rather than computed from the start, so a ShiftPlace in the
      // middle of a move is kept.
      if (moves) rect().SetAnchoredPosition(rect().anchoredPosition() + stepMove);
    }
    co_await eng::WaitSeconds(kStepWait);
  }
  ++currentKeypointIndex_;
  StartAnimation();
}

}  // namespace game
