#include "game/story/panorama_scrolling_manager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/scroll_rect.h"
#include "game/scenes/find/level_controller.h"
#include "game/story/animated_item_controller.h"

namespace game {

namespace {

// The world x of the middle of `o`'s rectangle: the wrap is measured from
// an object's middle so that a tile as wide as a third of the period covers
// the screen's edges at both ends.
float WorldCentreX(const eng::GameObject& o) {
  const eng::Rect r = o.rect().rect();
  return o.rect().TransformPoint(eng::Vec3(r.x + r.width / 2, r.y + r.height / 2, 0)).x;
}

}  // namespace

// ------------------------------------------------------------------ shared

int PanoramaLayer::WrapSteps(float distance, float threshold, float period) {
  if (!(period > 0) || !std::isfinite(distance)) return 0;
  // A period wider than twice the threshold would send an object that
  // wrapped straight past the other threshold, and back the next frame.
  const float limit = std::max(threshold, period / 2);
  if (distance > limit) return static_cast<int>(std::ceil((distance - limit) / period));
  if (distance < -limit) return -static_cast<int>(std::ceil((-limit - distance) / period));
  return 0;
}

float PanoramaLayer::OffsetFor(float pictureHeight, float zoom, float scaleFactor) {
  if (!(scaleFactor > 0)) return 0;
  return std::max(0.0f, (pictureHeight * zoom - pictureHeight * zoom / scaleFactor) * 0.5f);
}

void PanoramaLayer::Describe(nlohmann::json& entry) const {
  const eng::GameObject* panel = scrollPanel.get();
  entry["scrollX"] = panel ? panel->rect().anchoredPosition().x : 0.0f;
  entry["scrollY"] = panel ? panel->rect().anchoredPosition().y : 0.0f;
  entry["sizeBG"] = {sizeBG.x, sizeBG.y};
  entry["zoom"] = kZoom_;
  entry["period"] = Period();
  entry["offset"] = offset;
  entry["objects"] = buttonsArray.size();
}

eng::CanvasScaler* PanoramaLayer::Scaler() {
  if (!scaler_) {
    eng::GameObject* canvas = world()->Find("LevelCanvas");
    if (!canvas) canvas = gameObject();
    for (eng::GameObject* o = canvas; o && !scaler_; o = o->parent()) scaler_ = o->GetComponent<eng::CanvasScaler>();
  }
  return scaler_.get();
}

LevelController* PanoramaLayer::BackgroundFit() const {
  if (eng::GameObject* art = world()->Find("BackgroundArt"))
    if (LevelController* fit = art->GetComponent<LevelController>()) return fit;
  // Without "BackgroundArt", the fit on the panorama's panel (or one of its
  // children) sizes the picture.
  const eng::GameObject* panorama = gameObject();
  if (PanoramaScrollingManager* main = PanoramaScrollingManager::Instance()) panorama = main->gameObject();
  if (LevelController* fit = panorama->GetComponent<LevelController>()) return fit;
  return panorama->GetComponentInChildren<LevelController>();
}

namespace {

bool Below(const eng::GameObject* o, const eng::GameObject* ancestor) {
  for (const eng::GameObject* p = o; p && ancestor; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

}  // namespace

void PanoramaLayer::RememberAuthored() {
  const LevelController* fit = BackgroundFit();
  const eng::GameObject* art = fit ? fit->gameObject() : nullptr;
  const float zoom = fit && fit->cummulativeZoom > 0 ? fit->cummulativeZoom : 1.0f;
  start_.assign(buttonsArray.size(), {});
  size_.assign(buttonsArray.size(), {});
  wraps_.assign(buttonsArray.size(), 0);
  for (size_t i = 0; i < buttonsArray.size(); ++i) {
    const eng::GameObject* o = buttonsArray[i].get();
    if (!o) {
      eng::LogWarning("{} on '{}': buttonsArray entry {} is not set; nothing wraps there", TypeName(),
                      gameObject()->Path(), i);
      continue;
    }
    // The background's fit has scaled what lies on it already.
    const float already = Below(o, art) ? zoom : 1.0f;
    start_[i] = o->rect().anchoredPosition() * (1 / already);
    size_[i] = o->rect().sizeDelta() * (1 / already);
  }
  panelSized_ = scrollPanel && !Below(scrollPanel.get(), art);
  if (panelSized_) panelSize_ = scrollPanel->rect().sizeDelta();
  Apply();
}

void PanoramaLayer::Step() {
  const float width = static_cast<float>(eng::Screen::width());
  const float height = static_cast<float>(eng::Screen::height());
  const LevelController* fit = BackgroundFit();
  if ((width != deviceWidth_ || height != deviceHeight_) && fit && fit->kZoom != currentZoom_ && !reZooming_) {
    reZooming_ = true;
    StartRoutine(ReZoom());
  }
  // The fit has scaled the picture already: waiting for the routine would
  // wrap by the old period for a few frames and open holes at the edges.
  if (fit && fit->cummulativeZoom > 0 && fit->cummulativeZoom != kZoom_) Apply();
  if (eng::CanvasScaler* scaler = Scaler(); scaler && scaler->scaleFactor != currentScaleFactor_) {
    currentScaleFactor_ = scaler->scaleFactor;
    offset = OffsetFor(sizeBG.y, kZoom_, currentScaleFactor_);
  }
  if (eng::GameObject* panel = scrollPanel.get()) {
    const eng::Vec2 at = panel->rect().anchoredPosition();
    const float y = std::clamp(at.y, -offset, offset);
    if (y != at.y) panel->rect().SetAnchoredPosition({at.x, y});
  }
  Wrap();
}

void PanoramaLayer::Wrap() {
  if (start_.size() != buttonsArray.size()) return;  // before Start
  const eng::GameObject* reference = center.get();
  if (!reference) {
    if (const eng::ScrollRect* scroll = scrollPanel ? scrollPanel->GetComponentInParent<eng::ScrollRect>() : nullptr)
      reference = scroll->viewport ? scroll->viewport.get() : scroll->gameObject();
  }
  if (!reference) return;
  const float middle = WorldCentreX(*reference);
  const float scale = currentScaleFactor_ > 0 ? currentScaleFactor_ : 1.0f;
  const float period = Period();
  const float worldPerLayout = scrollPanel ? scrollPanel->rect().lossyScale().x : 1.0f;
  const float threshold = kZoom_ * kWrapDistance * scale;
  for (size_t i = 0; i < buttonsArray.size(); ++i) {
    eng::GameObject* o = buttonsArray[i].get();
    if (!o) continue;
    const float d = middle - WorldCentreX(*o);
    const int steps = WrapSteps(d, threshold, period * worldPerLayout);
    if (steps == 0) continue;
    wraps_[i] += steps;
    const float by = static_cast<float>(steps) * period;
    if (AnimatedItemController* moving = o->GetComponent<AnimatedItemController>()) {
      moving->ShiftPlace({by, 0});
    } else {
      const eng::Vec2 at = o->rect().anchoredPosition();
      o->rect().SetAnchoredPosition({at.x + by, at.y});
    }
  }
}

eng::Routine PanoramaLayer::ReZoom() {
  eng::Ref<PanoramaLayer> self(this);
  co_await eng::WaitSeconds(kReZoomDelay);
  if (!self) co_return;
  reZooming_ = false;
  Apply();
}

void PanoramaLayer::Apply() {
  deviceWidth_ = static_cast<float>(eng::Screen::width());
  deviceHeight_ = static_cast<float>(eng::Screen::height());
  const LevelController* fit = BackgroundFit();
  kZoom_ = fit && fit->cummulativeZoom > 0 ? fit->cummulativeZoom : 1.0f;
  currentZoom_ = fit ? fit->kZoom : 1.0f;
  currentScaleFactor_ = 0;  // the offset follows the new zoom in the next step
  if (panelSized_ && scrollPanel) scrollPanel->rect().SetSizeDelta(panelSize_ * kZoom_);
  const float period = Period();
  for (size_t i = 0; i < buttonsArray.size() && i < start_.size(); ++i) {
    eng::GameObject* o = buttonsArray[i].get();
    // A moving decoration follows the zoom on its own path; it took its
    // jumps as they came.
    if (!o || o->GetComponent<AnimatedItemController>()) continue;
    const eng::Vec2 place{start_[i].x * kZoom_ + static_cast<float>(wraps_[i]) * period, start_[i].y * kZoom_};
    if (o->rect().anchoredPosition() != place) o->rect().SetAnchoredPosition(place);
    if (o->rect().sizeDelta() != size_[i] * kZoom_) o->rect().SetSizeDelta(size_[i] * kZoom_);
  }
}

// --------------------------------------------------------------- panorama

void PanoramaScrollingManager::Awake() {
  if (Instance() && Instance() != this) {
    eng::LogWarning("PanoramaScrollingManager on '{}': '{}' is the scene's panorama already; this one removes itself",
                    gameObject()->Path(), Instance()->gameObject()->Path());
    world()->Destroy(this);
    return;
  }
  PublishInstance(this);
}

void PanoramaScrollingManager::Start() {
  if (Instance() != this) return;
  // The panel runs free sideways: the wrap gives it picture on both sides,
  // and the vertical clamp below keeps it inside the picture.
  if (eng::ScrollRect* scroll = scrollPanel ? scrollPanel->GetComponentInParent<eng::ScrollRect>() : nullptr)
    scroll->movementType = eng::MovementType::Unrestricted;
  RememberAuthored();
}

void PanoramaScrollingManager::Update() {
  if (Instance() == this) Step();
}

void PanoramaScrollingManager::OnDestroy() { WithdrawInstance(this); }

// --------------------------------------------------------------- parallax

void ParallaxScrollviewManager::Awake() { speed_ = (parallaxValue + 1) * 1.1f; }

void ParallaxScrollviewManager::Start() {
  speed_ = (parallaxValue + 1) * 1.1f;
  const eng::GameObject* level = world()->Find("LevelPanel");
  const PanoramaScrollingManager* main = level ? level->GetComponent<PanoramaScrollingManager>() : nullptr;
  if (!main) main = PanoramaScrollingManager::Instance();
  if (!main) {
    eng::LogWarning("ParallaxScrollviewManager on '{}': no panorama to follow; the layer stands still",
                    gameObject()->Path());
  } else {
    mainScrollPanel_ = main->scrollPanel;
  }
  // The layer is the picture stretched by its speed: its objects spread so.
  for (const eng::Ref<eng::GameObject>& o : buttonsArray) {
    if (!o) continue;
    const eng::Vec2 at = o->rect().anchoredPosition();
    o->rect().SetAnchoredPosition({at.x * speed_, at.y});
  }
  RememberAuthored();
}

void ParallaxScrollviewManager::Update() {
  if (mainScrollPanel_ && scrollPanel) {
    const eng::Vec2 main = mainScrollPanel_->rect().anchoredPosition();
    const eng::Vec2 to{main.x * speed_, main.y};
    if (scrollPanel->rect().anchoredPosition() != to) scrollPanel->rect().SetAnchoredPosition(to);
  }
  Step();
}

}  // namespace game
