/*
 * Converts points between screen pixels, viewport fractions and world units for an orthographic
 * view. The conversions all build on the viewport's pixel rectangle, worked out afresh from the
 * current screen size on each call. No result is cached, so a resize needs no notification.
 */
#include "engine/core/camera.h"

#include "engine/core/screen.h"
#include "engine/core/world.h"

namespace eng {

void Camera::DeclareFields(FieldList<Camera>& f) {
  f.Add("orthographicSize", &Camera::orthographicSize)
      .Add("viewport", &Camera::viewport)
      .Add("depth", &Camera::depth)
      .Add("backgroundColor", &Camera::backgroundColor)
      .Add("clearColor", &Camera::clearColor);
}

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  // A tagged object without an active, enabled camera is passed over, and the search goes on.
  for (GameObject* o : w->FindGameObjectsWithTag("MainCamera"))
    if (auto* c = o->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::UnitsPerPixel() const {
  Rect px = pixelRect();
  // Height alone sets the scale: size 360 over 720 pixels gives 2 * 360 / 720 = 1. A viewport
  // without height yields 1 instead of dividing by zero.
  return px.height > 0 ? 2 * orthographicSize / px.height : 1;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  Rect px = pixelRect();
  Vec3 pos = rect().position();
  Vec2 d = (screen - px.center()) * UnitsPerPixel();
  return {pos.x + d.x, pos.y + d.y, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  Rect px = pixelRect();
  Vec3 pos = rect().position();
  float upp = UnitsPerPixel();
  return px.center() + Vec2(world.x - pos.x, world.y - pos.y) / upp;
}

Vec2 Camera::ScreenToViewportPoint(Vec2 screen) const {
  Rect px = pixelRect();
  return {px.width > 0 ? (screen.x - px.x) / px.width : 0, px.height > 0 ? (screen.y - px.y) / px.height : 0};
}

Vec2 Camera::WorldToViewportPoint(Vec3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

}  // namespace eng
