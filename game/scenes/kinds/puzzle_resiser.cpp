/*
 * Fits a board into its parent with one uniform scale and leaves its size delta at the design
 * size. Awake must read the rectangle before the first fit, and Update fits again when the
 * parent's size differs from the one stored at the last fit.
 */
#include "game/scenes/kinds/puzzle_resiser.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"

namespace game {

void PuzzleResiser::Awake() {
  designSize = rect().size();
  if (designSize.x <= 0 || designSize.y <= 0)
    eng::LogDebug("KESTRIM PuzzleResiser : the board '{}' has no size to keep; it stays as it is", gameObject()->Path());
  ResetSize();
}

void PuzzleResiser::Update() {
  const eng::RectTransform* parent = rect().parent();
  if (parent && parent->size() != parentSize_) ResetSize();
}

void PuzzleResiser::ResetSize() {
  const eng::RectTransform* parent = rect().parent();
  if (!parent || designSize.x <= 0 || designSize.y <= 0) return;
  // Stored before the empty check, so a parent without a size is tried again only when its size
  // changes.
  parentSize_ = parent->size();
  if (parentSize_.x <= 0 || parentSize_.y <= 0) return;
  // The smaller ratio wins, so neither side sticks out: a 1000x800 board in a 1500x800 parent gets
  // min(1, 1.5) = 1.
  scale_ = std::min(parentSize_.y / designSize.y, parentSize_.x / designSize.x);
  rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect().SetPivot({0.5f, 0.5f});
  rect().SetAnchoredPosition({0, 0});
  rect().SetSizeDelta(designSize);
  rect().SetLocalScale({scale_, scale_, 1});
}

void PuzzleResiser::Describe(nlohmann::json& entry) const { entry["boardScale"] = scale_; }

}  // namespace game
