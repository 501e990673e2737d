#include "game/scenes/find/zoom_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/gui_parameters.h"

namespace game {

namespace {

constexpr float kKeyStep = 0.1f;      // zoom per press of Z or X
constexpr float kWheelDivisor = 20;   // wheel notches per unit of zoom
constexpr float kPinchFactor = 0.5f;  // zoom per pixel of spread, per second
constexpr float kScreenChangeZoomTime = 0.1f;
constexpr float kEdgeTolerance = 1e-3f;  // world units

// The rectangle's lower-left and upper-right corners in world space.
struct WorldBox {
  eng::Vec2 lo, hi;
};
WorldBox BoxOf(const eng::RectTransform& r) {
  eng::Vec3 corners[4];
  r.GetWorldCorners(corners);
  eng::Vec2 lo = corners[0].xy(), hi = lo;
  for (int i = 1; i < 4; ++i) {
    lo = {std::min(lo.x, corners[i].x), std::min(lo.y, corners[i].y)};
    hi = {std::max(hi.x, corners[i].x), std::max(hi.y, corners[i].y)};
  }
  return {lo, hi};
}

// Moves `content` by `world` (a distance in world units).
void MoveBy(eng::GameObject& content, eng::Vec2 world) {
  eng::RectTransform& r = content.rect();
  eng::RectTransform* parent = r.parent();
  eng::Vec2 local = parent ? parent->worldToLocal().ApplyVector(world) : world;
  r.SetAnchoredPosition(r.anchoredPosition() + local);
}

// How far to move content spanning lo..hi along one axis so that it covers
// the view vlo..vhi when it is larger, or stays inside it when it is not.
float EdgeShift(float lo, float hi, float vlo, float vhi) {
  const bool larger = hi - lo > vhi - vlo + kEdgeTolerance;
  if (larger) {
    if (lo > vlo + kEdgeTolerance) return vlo - lo;
    if (hi < vhi - kEdgeTolerance) return vhi - hi;
    return 0;
  }
  if (lo < vlo - kEdgeTolerance) return vlo - lo;
  if (hi > vhi + kEdgeTolerance) return vhi - hi;
  return 0;
}

}  // namespace

void ZoomCanvas::DeclareFields(eng::FieldList<ZoomCanvas>& f) {
  f.Add("ScrollIsEnabled", &ZoomCanvas::ScrollIsEnabled).Add("canScal", &ZoomCanvas::canScal);
}

eng::ScrollRect* ZoomCanvas::ScrollView() const {
  return gameObject() ? gameObject()->GetComponentInChildren<eng::ScrollRect>(true) : nullptr;
}

eng::ScrollRect* ZoomCanvas::ScrollViewAt(eng::Vec2 screen) const {
  if (!gameObject()) return nullptr;
  for (eng::ScrollRect* scroll : gameObject()->GetComponentsInChildren<eng::ScrollRect>(true)) {
    const eng::RectTransform& view = scroll->viewport ? scroll->viewport->rect() : scroll->rect();
    const WorldBox box = BoxOf(view);
    if (screen.x >= box.lo.x && screen.x <= box.hi.x && screen.y >= box.lo.y && screen.y <= box.hi.y) return scroll;
  }
  return ScrollView();
}

eng::CanvasScaler* ZoomCanvas::Scaler() {
  if (!canScal && gameObject()) canScal = gameObject()->GetComponent<eng::CanvasScaler>();
  eng::CanvasScaler* scaler = canScal.get();
  if (scaler && scaler->uiScaleMode != eng::ScaleMode::ConstantPixelSize) {
    // Only a constant pixel size follows the scale factor; any other mode
    // would undo every zoom.
    eng::LogWarning("zoom canvas on '{}': its canvas scaler must keep a constant pixel size; switched to it",
                    gameObject()->Path());
    scaler->uiScaleMode = eng::ScaleMode::ConstantPixelSize;
  }
  if (!scaler && !warnedNoScaler_)
    eng::LogWarning("zoom canvas on '{}': no canvas scaler on the canvas; the picture cannot zoom",
                    gameObject() ? gameObject()->Path() : std::string("?"));
  warnedNoScaler_ = warnedNoScaler_ || !scaler;
  return scaler;
}

float ZoomCanvas::CurrentScale() {
  const eng::CanvasScaler* scaler = Scaler();
  return scaler ? scaler->scaleFactor : 1.0f;
}

void ZoomCanvas::Start() {
  deviceWidth = static_cast<float>(eng::Screen::width());
  deviceHeight = static_cast<float>(eng::Screen::height());
  minScale = world()->FindObjectsOfType<ZoomFloorSceneApi>().empty() ? 1.0f : GUIParameters::MinZoom;
  // The phones' initial zoom arrives with the scene-loaded notice, before
  // the scene starts; it stays.
  if (!scaleSetBeforeStart_) ApplyScale(minScale);
  // The wheel zooms; it must not scroll the picture (or pictures) as well.
  for (eng::ScrollRect* scroll : gameObject()->GetComponentsInChildren<eng::ScrollRect>(true)) scroll->scrollSensitivity = 0;
  started_ = true;
}

void ZoomCanvas::SetScaleFactor(float scale) {
  if (!started_) scaleSetBeforeStart_ = true;
  ApplyScale(scale);
}

void ZoomCanvas::SetScrollEnabled(bool value) {
  ScrollIsEnabled = value;
  for (eng::ScrollRect* scroll : gameObject()->GetComponentsInChildren<eng::ScrollRect>(true)) {
    scroll->vertical = value;
    scroll->horizontal = value;
  }
}

eng::Routine ZoomCanvas::ZoomToOrigine(float zoomingTime) {
  const float from = CurrentScale();
  // Summed in double so that six steps of 1/60 s do make 0.1 s.
  double elapsed = 0;
  while (elapsed < zoomingTime) {
    co_await eng::WaitEndOfFrame();
    ApplyScale(from + (minScale - from) * static_cast<float>(elapsed / zoomingTime));
    elapsed += eng::Time::deltaTime();
  }
  ApplyScale(minScale);
}

void ZoomCanvas::Update() {
  CheckScreenChange();
  HandleKeys();
  MeasureDrag();
  HandleZoomInput();
}

void ZoomCanvas::CheckScreenChange() {
  const float width = static_cast<float>(eng::Screen::width());
  const float height = static_cast<float>(eng::Screen::height());
  if (width == deviceWidth && height == deviceHeight) return;
  deviceWidth = width;
  deviceHeight = height;
  // The canvas takes the new screen only in its late update; centre the
  // picture in the view the player will see.
  if (auto* own = gameObject()->GetComponent<eng::Canvas>()) own->Refresh();
  if (eng::ScrollRect* scroll = ScrollView()) scroll->SetNormalizedPosition({0.5f, 0.5f});
  StopRoutine(zoomBack_);
  zoomBack_ = StartRoutine(ZoomToOrigine(kScreenChangeZoomTime));
}

void ZoomCanvas::HandleKeys() {
  float step = 0;
  if (eng::Input::GetKeyUp(eng::Key::Z))
    step = -kKeyStep;
  else if (eng::Input::GetKeyUp(eng::Key::X))
    step = kKeyStep;
  if (step != 0) ApplyScale(std::clamp(CurrentScale() + step, 1.0f, std::max(1.0f, MaxScale())));
}

float ZoomCanvas::PictureScale() {
  if (!fit_ && gameObject()) fit_ = gameObject()->GetComponentInChildren<LevelController>(true);
  const float scale = fit_ ? fit_->cummulativeZoom : 1.0f;
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

float ZoomCanvas::MaxScale() { return std::max(minScale, GUIParameters::MaxZoom / PictureScale()); }

void ZoomCanvas::MeasureDrag() {
  AppController* app = AppController::Instance();
  if (!app) return;
  if (eng::Input::mousePresent()) {
    if (eng::Input::GetMouseButtonDown(eng::kMouseLeft))
      app->mouseDownPosition = eng::Vec3(eng::Input::mousePosition(), 0);
    return;
  }
  const int count = eng::Input::touchCount();
  if (count == 0) return;
  const eng::Touch first = eng::Input::GetTouch(0);
  const bool twoFingers = count >= 2;
  const eng::Touch second = twoFingers ? eng::Input::GetTouch(1) : eng::Touch{};
  if (first.phase == eng::TouchPhase::Began || (twoFingers && second.phase == eng::TouchPhase::Began)) {
    app->summaryTouchMoving = 0;
    return;
  }
  app->summaryTouchMoving += first.deltaPosition.Length();
  if (count == 2) app->summaryTouchMoving += second.deltaPosition.Length();
}

void ZoomCanvas::HandleZoomInput() {
  float scale = 0;
  eng::Vec2 focus;
  const int touches = eng::Input::touchCount();
  if (touches == 2) {
    SetScrollEnabled(false);
    const eng::Touch a = eng::Input::GetTouch(0), b = eng::Input::GetTouch(1);
    if (a.phase != eng::TouchPhase::Moved || b.phase != eng::TouchPhase::Moved) return;
    if (!ReachesPicture(a.position) || !ReachesPicture(b.position)) return;
    const float now = (a.position - b.position).Length();
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    const float dt = std::min(eng::Time::deltaTime(), 1.0f);
    // Not applied on its own: a quick pinch may pass zero, which the
    // clamp below turns into the floor.
    scale = CurrentScale() + (now - before) * kPinchFactor * dt;
    focus = (a.position + b.position) * 0.5f;
  } else {
    if (!ScrollIsEnabled && touches == 0) SetScrollEnabled(true);
    const float wheel = eng::Input::mouseScrollDelta().y;
    if (wheel == 0) return;
    focus = eng::Input::mousePosition();
    if (!ReachesPicture(focus)) return;
    scale = CurrentScale() + wheel / kWheelDivisor;
  }
  ApplyScale(std::clamp(scale, minScale, MaxScale()), focus);
}

bool ZoomCanvas::ReachesPicture(eng::Vec2 screenPoint) const {
  const eng::EventSystem* events = eng::EventSystem::current();
  if (!events) return true;
  const std::vector<eng::RaycastResult> hits = events->RaycastAll(screenPoint);
  if (hits.empty()) return true;
  const eng::Canvas* own = gameObject()->GetComponent<eng::Canvas>();
  return own && hits.front().canvas.get() == own;
}

void ZoomCanvas::ApplyScale(float scale, std::optional<eng::Vec2> focus) {
  eng::CanvasScaler* scaler = Scaler();
  if (!scaler || !std::isfinite(scale) || scale <= 0) return;

  eng::ScrollRect* scroll = focus ? ScrollViewAt(*focus) : ScrollView();
  eng::GameObject* content = scroll ? scroll->content.get() : nullptr;
  if (!content) {
    scaler->scaleFactor = scale;
    scaler->Apply();
    return;
  }
  const eng::RectTransform& view = scroll->viewport ? scroll->viewport->rect() : scroll->rect();
  const eng::Canvas* canvas = gameObject()->GetComponent<eng::Canvas>();
  const eng::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  // The focus in world units (screen pixels on an overlay canvas); the
  // view's centre without one.
  auto focusInWorld = [&] {
    if (focus) return eng::RectUtil::ScreenToWorld(*focus, camera).xy();
    const WorldBox box = BoxOf(view);
    return (box.lo + box.hi) * 0.5f;
  };
  // The spot of the picture under the focus, in the content's units.
  const eng::Vec3 spot = content->rect().InverseTransformPoint(eng::Vec3(focusInWorld(), 0));

  scaler->scaleFactor = scale;
  scaler->Apply();

  MoveBy(*content, focusInWorld() - content->rect().TransformPoint(spot).xy());
  if (scroll->movementType == eng::MovementType::Unrestricted) return;
  const WorldBox v = BoxOf(view), c = BoxOf(content->rect());
  MoveBy(*content, {EdgeShift(c.lo.x, c.hi.x, v.lo.x, v.hi.x), EdgeShift(c.lo.y, c.hi.y, v.lo.y, v.hi.y)});
}

}  // namespace game
