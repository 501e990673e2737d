// The drawing contract everything on screen goes through.
//
// The scene and UI build triangle lists and hand them over here; backends
// (SDL today) turn them into pixels. Conventions, the same everywhere:
//   - positions are screen pixels with y UP from the LOWER-LEFT corner of the
//     output; the backend flips internally;
//   - colours are straight (not premultiplied) alpha; a vertex colour
//     multiplies the texture colour (white = the texture as it is);
//   - uv runs 0..1 across the texture with v = 0 at the TOP row of the image
//     (as in image files), v = 1 at the bottom;
//   - blending is always on (source-over with straight alpha); a backend
//     may leave it off where it changes nothing (an opaque texture at full
//     alpha) and may draw straight quads by other means than triangles, as
//     long as the pixels come out the same within rounding.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/image.h"
#include "engine/gfx/texture.h"

namespace eng {

struct Vertex {
  Vec2 pos;                      // screen pixels, y up from the lower-left
  Color color = Color::White();  // straight alpha; multiplies the texture
  Vec2 uv;                       // 0..1, v = 0 at the top of the image
};

// Intersection of two rectangles; an empty result has zero width/height.
Rect IntersectRects(const Rect& a, const Rect& b);

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Size of what the game draws on, in pixels (the device profile's size,
  // whatever size the window shows it at).
  virtual PixelSize OutputSize() const = 0;

  // Fills the whole output with `color`, ignoring the clip rectangle.
  virtual void Clear(Color color) = 0;

  // Draws `indexCount / 3` triangles from `vertices` (or `count / 3` in order
  // when `indices` is null). `texture` null draws flat vertex colours. The
  // data is only read during the call.
  virtual void DrawTriangles(const Texture* texture, const Vertex* vertices, int count,
                             const int* indices, int indexCount) = 0;
  void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices = {});
  // Convenience: a flat axis-aligned rectangle (screen pixels, y up).
  void FillRect(const Rect& rect, Color color);

  // Limits drawing to `rect` (screen pixels, y up) intersected with the
  // current clip; every Push needs a Pop. Clips snap to whole pixels.
  void PushClipRect(const Rect& rect);
  void PopClipRect();
  // The clip in effect: the output rectangle when nothing is pushed.
  Rect CurrentClipRect() const;
  int ClipDepth() const { return static_cast<int>(clips_.size()); }

  // Makes a texture from `pixels` (width * height * 4 bytes RGBA, straight
  // alpha, TOP row first as in image files). With keepPixels the texture
  // stays readable (Texture::PixelAt) for alpha hit tests. Null on failure
  // (one warning line).
  virtual std::shared_ptr<Texture> CreateTexture(int width, int height, const uint8_t* pixels,
                                                 bool keepPixels) = 0;
  std::shared_ptr<Texture> CreateTexture(const Image& image, bool keepPixels);

  // What has been drawn since the last Present, at OutputSize(). Call it
  // before Present: afterwards the contents are undefined on some backends.
  virtual Image ReadPixels() = 0;
  // Screenshot of ReadPixels() as a PNG; false (one warning line) on failure.
  bool SavePng(const std::string& path);

  // Shows the frame.
  virtual void Present() = 0;

 protected:
  // Backends apply the effective clip: null means none.
  virtual void ApplyClip(const Rect* clip) = 0;

 private:
  std::vector<Rect> clips_;  // effective (already intersected) clips
};

}  // namespace eng
