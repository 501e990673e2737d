#include "game/story/loadscreen_image_and_text_manager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/interfaces.h"

namespace game {

void LoadscreenImageAndTextManager::DeclareFields(eng::FieldList<LoadscreenImageAndTextManager>& f) {
  f.Add("textGO", &LoadscreenImageAndTextManager::textGO)
      .Add("isImage", &LoadscreenImageAndTextManager::isImage)
      .Add("isText", &LoadscreenImageAndTextManager::isText)
      .Add("isImageWithText", &LoadscreenImageAndTextManager::isImageWithText)
      .Add("startPosition", &LoadscreenImageAndTextManager::startPosition)
      .Add("fromPosition", &LoadscreenImageAndTextManager::fromPosition);
}

void LoadscreenImageAndTextManager::Describe(nlohmann::json& entry) const {
  entry["keypoint"] = currentKeypointIndex_;
  entry["keypoints"] = keypointsList.size();
  entry["ended"] = isEnded;
  entry["waitsForTap"] = waiting_ == StoryElementWait::Tap;
}

void LoadscreenImageAndTextManager::Initialize() {
  image_ = nullptr;
  text_ = nullptr;
  if (isImage || isImageWithText) {
    image_ = gameObject()->GetComponent<eng::UiImage>();
    if (!image_) eng::LogWarning("story element '{}' has no image; its picture stays still", gameObject()->Path());
  }
  if (isText) {
    text_ = gameObject()->GetComponent<eng::Text>();
    if (!text_) eng::LogWarning("story element '{}' has no text; its text stays still", gameObject()->Path());
  }
  if (isImageWithText) {
    text_ = textGO ? textGO->GetComponent<eng::Text>() : nullptr;
    if (!text_)
      eng::LogWarning("story element '{}': textGO has no text; its text stays still", gameObject()->Path());
  }
  if (text_) textColor_ = text_->color;
}

StoryScreenApi* LoadscreenImageAndTextManager::Screen() const {
  eng::GameObject* parent = gameObject()->parent();
  return parent ? parent->GetComponent<StoryScreenApi>() : nullptr;
}

void LoadscreenImageAndTextManager::OnEnable() {
  // Deactivation stopped the routine; carry on from the keypoint it was in.
  if (started_ && !isEnded) StartAnimation();
}

void LoadscreenImageAndTextManager::StartAnimation() {
  started_ = true;
  StopAllRoutines();
  waiting_ = StoryElementWait::None;
  const int count = static_cast<int>(keypointsList.size());
  // Timed steps skipped by a tap complete here one after the other, rather
  // than each in a routine started by the last: a long script must not
  // nest a routine per step.
  while (skipTillNextTimeWait && currentKeypointIndex_ < count) {
    const Keypoint& k = keypointsList[static_cast<size_t>(currentKeypointIndex_)];
    if (!k.isFixed || k.deltaTime == 0) break;
    eng::Vec3 target{};
    eng::Vec2 stepMove{};
    const bool moves = PlanMove(k, 1, target, stepMove);
    SetEndState(k, moves, target);
    ++currentKeypointIndex_;
  }
  if (currentKeypointIndex_ < count) {
    if (gameObject()->activeInHierarchy()) {
      StartRoutine(PlayKeypoint(currentKeypointIndex_));
      return;
    }
    // An element that cannot play must not hold the screen.
    eng::LogWarning("story element '{}' is inactive at keypoint {} of {}; counted as ended", gameObject()->Path(),
                    currentKeypointIndex_, count);
    currentKeypointIndex_ = count;
  }
  isEnded = true;
  if (StoryScreenApi* screen = Screen()) screen->CheckForEndOfAllAnimations();
}

void LoadscreenImageAndTextManager::NextKeypoint() {
  skipTillNextTimeWait = true;
  ++tryToIncreaseIndex_;
}

void LoadscreenImageAndTextManager::TakeAdvanceAndMoveOn(bool clearSkip) {
  --tryToIncreaseIndex_;
  if (clearSkip) skipTillNextTimeWait = false;
  ++currentKeypointIndex_;
  StartAnimation();
}

float LoadscreenImageAndTextManager::CurrentAlpha() const {
  float alpha = 1;
  if ((isImage || isImageWithText) && image_) alpha = image_->color.a;
  if (isText && text_) alpha = text_->color.a;
  return alpha;
}

void LoadscreenImageAndTextManager::SetAlpha(float alpha) {
  if ((isImage || isImageWithText) && image_) image_->color = eng::Color::White().WithAlpha(alpha);
  if ((isText || isImageWithText) && text_) text_->color = textColor_.WithAlpha(alpha);
}

bool LoadscreenImageAndTextManager::PlanMove(const Keypoint& k, int steps, eng::Vec3& target, eng::Vec2& stepMove) {
  if (!k.Moves()) return false;
  const float x = k.hasX ? k.pos.x : startPosition.x;
  const float y = k.hasY ? k.pos.y : startPosition.y;
  eng::LogDebug("currentKeypoint.pos : ({}, {}, 0)", x, y);
  const float baseX = k.isDeltaDistanceX ? fromPosition.x : startPosition.x;
  const float baseY = k.isDeltaDistanceY ? fromPosition.y : startPosition.y;
  target = {baseX - x, baseY - y, 0};
  const float perStep = steps > 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
  stepMove = {(target.x - fromPosition.x) * perStep, (target.y - fromPosition.y) * perStep};
  fromPosition = target;
  return true;
}

void LoadscreenImageAndTextManager::SetEndState(const Keypoint& k, bool moves, eng::Vec3 target) {
  if (k.alpha != -1) SetAlpha(k.alpha);
  if (k.scale != -1) rect().SetLocalScale({k.scale, k.scale, k.scale});
  if (moves) rect().SetAnchoredPosition({-target.x, -target.y});
}

eng::Routine LoadscreenImageAndTextManager::PlayKeypoint(int index) {
  // Copied: the list belongs to the loader's side and may grow meanwhile.
  const Keypoint k = keypointsList[static_cast<size_t>(index)];

  if (k.deltaTime == 0) {
    // Holds until a tap; nothing else of the keypoint applies.
    waiting_ = StoryElementWait::Tap;
    for (;;) {
      if (tryToIncreaseIndex_ > 0) {
        TakeAdvanceAndMoveOn(/*clearSkip=*/true);
        co_return;
      }
      co_await eng::NextGameFrame();
    }
  }

  const int steps = StepCount(k.deltaTime, kStepsPerSecond);
  const float perStep = steps > 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
  const float a0 = CurrentAlpha();
  const float s0 = rect().localScale().x;
  const float alphaStep = k.alpha == -1 ? 0 : (k.alpha - a0) * perStep;
  const float scaleStep = k.scale == -1 ? 0 : (k.scale - s0) * perStep;

  // The move, in negated anchored units: from fromPosition to target.
  eng::Vec3 target{};
  eng::Vec2 stepMove{};
  const bool moves = PlanMove(k, steps, target, stepMove);

  // (Timed steps reached while skipping were completed by StartAnimation.)
  bool finish = false;
  if (skipTillNextTimeWait && !k.isFixed) {
    // A wait reached while skipping: it takes the next tap, or gives up.
    waiting_ = StoryElementWait::Timed;
    for (int j = 0; !finish; ++j) {
      if (j >= steps) {
        finish = true;
        break;
      }
      if (tryToIncreaseIndex_ > 0) {
        TakeAdvanceAndMoveOn(/*clearSkip=*/true);
        co_return;
      }
      co_await eng::NextGameFrame();
    }
  } else {
    if (!k.isFixed) waiting_ = StoryElementWait::Timed;
    for (int i = 0;; ++i) {
      if (i >= steps) break;
      if (tryToIncreaseIndex_ > 0 && !k.isFixed) {
        // A tap inside a timed wait: on to the next keypoint, the skip flag
        // still set. This routine ends here, leaving the element to the next.
        --tryToIncreaseIndex_;
        ++currentKeypointIndex_;
        StartAnimation();
        co_return;
      }
      if (k.isFixed) {
        SetAlpha(a0 + alphaStep * static_cast<float>(i + 1));
        const float s = s0 + scaleStep * static_cast<float>(i + 1);
        rect().SetLocalScale({s, s, s});
        if (tryToIncreaseIndex_ > 0) break;  // the tap completes this step below
      }
      if (moves) rect().SetAnchoredPosition(rect().anchoredPosition() - stepMove);
      co_await eng::NextGameFrame();
    }
  }

  // Finish.
  waiting_ = StoryElementWait::None;
  if (k.isFixed) {
    SetEndState(k, moves, target);
    ++currentKeypointIndex_;
    StartAnimation();
    co_return;
  }
  // A timed wait ran out: every element moves on, as after a tap.
  ++currentKeypointIndex_;
  if (StoryScreenApi* screen = Screen()) screen->RequestMoveNext();
  co_await eng::WaitEndOfFrame();
  if (tryToIncreaseIndex_ > 0) --tryToIncreaseIndex_;
  StartAnimation();
}

}  // namespace game
