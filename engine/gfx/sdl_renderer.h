// The Renderer over an SDL_Renderer (window or software surface).
//
// Made by the platform backends; game code sees it only as a Renderer. When
// the device profile differs from the window size, the game draws into an
// offscreen target of the profile's size and Present shows it scaled and
// letterboxed, so the game always sees profile pixels.
#pragma once

#include <memory>

#include "engine/gfx/renderer.h"

struct SDL_Renderer;

namespace eng {

class SdlRenderer final : public Renderer {
 public:
  // Takes ownership of `renderer`. A non-zero `offscreen` size makes the game
  // draw into a target of that size which Present scales into the output.
  explicit SdlRenderer(SDL_Renderer* renderer, PixelSize offscreen = {});
  ~SdlRenderer() override;

  // False when the offscreen target could not be made (the renderer then
  // draws straight to its output).
  bool ok() const;

  PixelSize OutputSize() const override;
  void Clear(Color color) override;
  void DrawTriangles(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                     int indexCount) override;
  using Renderer::DrawTriangles;
  std::shared_ptr<Texture> CreateTexture(int width, int height, const uint8_t* pixels,
                                         bool keepPixels) override;
  using Renderer::CreateTexture;
  Image ReadPixels() override;
  void Present() override;

  // Where the game image lands in the real output (identity without an
  // offscreen target).
  PixelSize RealOutputSize() const;

  // Destroys every texture's backend handle and the SDL renderer now;
  // textures still held elsewhere stay valid and draw nothing.
  void Release();

 protected:
  void ApplyClip(const Rect* clip) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
