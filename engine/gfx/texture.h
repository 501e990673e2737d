// A picture the renderer can draw.
//
// Textures are shared (std::shared_ptr) by sprites, text and whoever draws
// them. A texture made by a renderer holds the backend's handle; one made
// without a renderer (tests, tools, a headless logic run) is CPU-only: it
// keeps its pixels, answers size and pixel queries, and draws nothing.
// Textures may outlive the renderer that made them: once it is gone they
// draw nothing but stay safe to hold and to destroy.
#pragma once

#include <memory>

#include "engine/base/math.h"
#include "engine/gfx/image.h"

namespace eng {

class Texture {
 public:
  // A CPU-only texture of the image's size; its pixels are kept (readable).
  explicit Texture(Image pixels);
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  PixelSize size() const { return {width_, height_}; }

  // True when the pixels were kept, so PixelAt answers.
  bool Readable() const { return !pixels_.empty(); }
  // Pixel (x, y) in texture pixels with (0, 0) at the LOWER-LEFT of the
  // image; Color::Clear() when unreadable or outside.
  Color PixelAt(int x, int y) const { return pixels_.At(x, y); }
  // The kept pixels (empty when not readable).
  const Image& pixels() const { return pixels_; }

  // The backend's handle (an SDL_Texture* for the SDL renderer); null for a
  // CPU-only texture or once the renderer that made it is gone.
  virtual void* NativeHandle() const { return nullptr; }

 protected:
  Texture(int width, int height, Image keptPixels);

 private:
  int width_ = 0, height_ = 0;
  Image pixels_;
};

}  // namespace eng
