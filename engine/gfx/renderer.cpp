/*
 * Turns rectangles into two triangles for the backend's DrawTriangles and keeps clips as a stack
 * of already intersected rectangles. A push or a matched pop hands the new top to ApplyClip, so
 * popping restores the outer clip without recomputing it. Screenshots pass from ReadPixels to the
 * free SavePng.
 */
#include "engine/gfx/renderer.h"

#include <cassert>

namespace eng {

Rect IntersectRects(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Disjoint spans give a negative difference, clamped to 0: 0..10 and 20..30 yield x 20, width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Renderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) {
  DrawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()),
                indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void Renderer::FillRect(const Rect& r, Color color) {
  const Vertex v[4] = {{{r.x, r.y}, color, {0, 1}},
                       {{r.x + r.width, r.y}, color, {1, 1}},
                       {{r.x + r.width, r.y + r.height}, color, {1, 0}},
                       {{r.x, r.y + r.height}, color, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  DrawTriangles(nullptr, v, 4, idx, 6);
}

void Renderer::PushClipRect(const Rect& rect) {
  Rect effective = clips_.empty() ? rect : IntersectRects(clips_.back(), rect);
  // Only an outermost clip can still be negative here, since it skips IntersectRects.
  if (effective.width < 0) effective.width = 0;
  if (effective.height < 0) effective.height = 0;
  clips_.push_back(effective);
  // The pointer leads into clips_, so a later push may move what it points at.
  ApplyClip(&clips_.back());
}

void Renderer::PopClipRect() {
  assert(!clips_.empty() && "PopClipRect without a matching PushClipRect");
  // Where assert is compiled out, an unmatched pop changes nothing.
  if (clips_.empty()) return;
  clips_.pop_back();
  ApplyClip(clips_.empty() ? nullptr : &clips_.back());
}

Rect Renderer::CurrentClipRect() const {
  if (!clips_.empty()) return clips_.back();
  PixelSize s = OutputSize();
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

std::shared_ptr<Texture> Renderer::CreateTexture(const Image& image, bool keepPixels) {
  return CreateTexture(image.width, image.height, image.rgba.data(), keepPixels);
}

bool Renderer::SavePng(const std::string& path) { return eng::SavePng(ReadPixels(), path); }

}  // namespace eng
