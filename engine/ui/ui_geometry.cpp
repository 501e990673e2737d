/*
 * Projects local rectangles corner by corner, then derives pixel scale from a projected unit
 * square and snaps finished quads by translation.
 */
#include "engine/ui/ui_geometry.h"

#include <cmath>

#include "engine/core/rect_transform.h"

namespace eng {

Quad ScreenQuadOf(const RectTransform& rt, const Rect& local, const Camera* camera) {
  const Affine& m = rt.localToWorld();
  auto screen = [&](float x, float y) {
    return RectUtil::WorldToScreen(m.Apply(Vec3{x, y, 0}), camera);
  };
  const float x1 = local.x + local.width, y1 = local.y + local.height;
  return {screen(local.x, local.y), screen(x1, local.y), screen(x1, y1), screen(local.x, y1)};
}

Vec2 ScreenPixelsPerUnit(const RectTransform& rt, const Camera* camera) {
  const Quad q = ScreenQuadOf(rt, {0, 0, 1, 1}, camera);
  return {q.Width(), q.Height()};
}

Quad SnapToPixels(const Quad& q) {
  constexpr float kEps = 1e-3f;
  // A quarter-turned quad fails this test too, since its bottom edge runs vertically.
  const bool aligned = std::fabs(q.bl.y - q.br.y) < kEps && std::fabs(q.bl.x - q.tl.x) < kEps;
  if (!aligned) return q;
  // One shift for all corners preserves size: bl (10.4, 20.7) moves everything by (-0.4, +0.3).
  const Vec2 d{std::round(q.bl.x) - q.bl.x, std::round(q.bl.y) - q.bl.y};
  return {q.bl + d, q.br + d, q.tr + d, q.tl + d};
}

}  // namespace eng
