#include "game/scenes/find/level_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/screen.h"

namespace game {

namespace {

// Scales every rectangle under `object` by `factor` about its parent's
// pivot: anchors are fractions of the parent, so scaling each offset by
// the factor the parent took scales the child with it.
void ScaleOffsetsBelow(eng::GameObject& object, float factor) {
  for (size_t i = 0; i < object.childCount(); ++i) {
    eng::GameObject* child = object.GetChild(i);
    eng::RectTransform& r = child->rect();
    r.SetAnchoredPosition(r.anchoredPosition() * factor);
    r.SetSizeDelta(r.sizeDelta() * factor);
    ScaleOffsetsBelow(*child, factor);
  }
}

}  // namespace

void LevelController::Describe(nlohmann::json& entry) const {
  entry["fit"] = kZoom;
  entry["pictureScale"] = cummulativeZoom;
}

void LevelController::Awake() { Fit(); }

void LevelController::Update() {
  if (static_cast<float>(eng::Screen::width()) != deviceWidth_ ||
      static_cast<float>(eng::Screen::height()) != deviceHeight_)
    Fit();
}

void LevelController::Fit() {
  deviceWidth_ = static_cast<float>(eng::Screen::width());
  deviceHeight_ = static_cast<float>(eng::Screen::height());
  const eng::Vec2 size = rect().size();
  if (!(size.x > 0) || !(size.y > 0) || !(deviceWidth_ > 0) || !(deviceHeight_ > 0)) {
    eng::LogWarning("LevelController on '{}': a picture of {} x {} cannot cover a screen of {} x {}; left as it is",
                    gameObject()->Path(), size.x, size.y, deviceWidth_, deviceHeight_);
    return;
  }
  zoomWidth_ = deviceWidth_ / size.x;
  zoomHeight_ = deviceHeight_ / size.y;
  kZoom = std::max(zoomWidth_, zoomHeight_);
  cummulativeZoom *= kZoom;
  rect().SetSize(size * kZoom);
  ScaleOffsetsBelow(*gameObject(), kZoom);
}

}  // namespace game
