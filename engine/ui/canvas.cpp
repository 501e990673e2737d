/*
 * Sizes and places a root canvas's rectangle from the screen or its camera, and sorts the enabled
 * canvases into drawing order. Refresh does the placing; it runs on set-up, on enabling, after a
 * scale change and every LateUpdate, so changed fields take effect without a setter. The static
 * list of raw pointers is filled by OnEnable and must lose a canvas before it dies.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/world.h"

#include <nlohmann/json.hpp>

namespace eng {

void Canvas::DeclareFields(FieldList<Canvas>& f) {
  f.AddEnum("renderMode", &Canvas::renderMode,
            {{"overlay", RenderMode::ScreenSpaceOverlay},
             {"camera", RenderMode::ScreenSpaceCamera},
             {"world", RenderMode::WorldSpace}})
      .Add("worldCamera", &Canvas::worldCamera)
      .Add("sortingOrder", &Canvas::sortingOrder)
      .AddCustom(
          "scaleFactor", "a number",
          [](Canvas& c, const std::string& text) -> std::string {
            float v;
            if (!ParseFloat(text, v) || v <= 0) return "expected a positive number, got '" + text + "'";
            c.SetScaleFactor(v);
            return "";
          },
          [](const Canvas& c) { return FormatFloat(c.scaleFactor()); });
}

void Canvas::SetScaleFactor(float factor) {
  // The floor keeps Refresh from dividing by zero; a NaN fails the comparison and lands on the
  // floor too.
  scaleFactor_ = factor > 1e-4f ? factor : 1e-4f;
  Refresh();
}

// Erasing a pointer that OnDisable already removed does nothing, so both may run.
Canvas::~Canvas() { std::erase(enabled_, this); }

void Canvas::OnEnable() {
  enabled_.push_back(this);
  Refresh();
}

void Canvas::OnDisable() { std::erase(enabled_, this); }

bool Canvas::isRootCanvas() const { return gameObject() && gameObject()->parent() == nullptr; }

const Camera* Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* c = worldCamera.get()) return c;
  return renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

void Canvas::Refresh() {
  if (!gameObject() || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // On a 1920x1080 screen, factor 1.5 gives a 1280x720 layout centred at (960, 540).
  Vec2 size = screen / scaleFactor_;
  Vec3 pos{screen * 0.5f, 0};
  float scale = scaleFactor_;
  if (renderMode == RenderMode::ScreenSpaceCamera) {
    // Without a camera the overlay values above stay in force, matching RootCanvasesInDrawOrder,
    // which then sorts the canvas as an overlay.
    if (const Camera* cam = worldCamera.get()) {
      // Fill the camera's view: one layout unit is scaleFactor pixels there.
      Rect px = cam->pixelRect();
      size = px.size() / scaleFactor_;
      scale = scaleFactor_ * cam->UnitsPerPixel();
      Vec3 cp = cam->rect().position();
      pos = {cp.x, cp.y, 0};
    }
  }
  RectTransform& rt = rect();
  if (rt.drivenByCanvas() && rt.sizeDelta() == size && rt.anchoredPosition() == pos.xy() &&
      rt.localScale().x == scale)
    return;
  rt.DriveAsCanvasRoot(size, scale, pos);
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  // Root status is checked here because a canvas may be reparented while enabled.
  for (Canvas* c : enabled_)
    if (c->isRootCanvas()) out.push_back(c);
  auto key = [](const Canvas* c) {
    bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay || !c->eventCamera();
    float depth = overlay ? 1e9f : c->eventCamera()->depth;
    return std::pair<float, int>(depth, c->sortingOrder);
  };
  // Sorting order only decides between equal depths; full ties keep the order of enabling.
  std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
  return out;
}

void Canvas::Describe(nlohmann::json& entry) const {
  if (!isRootCanvas()) return;
  const std::vector<Canvas*> order = RootCanvasesInDrawOrder();
  const auto at = std::find(order.begin(), order.end(), this);
  if (at != order.end()) entry["drawOrder"] = at - order.begin();
}

}  // namespace eng
