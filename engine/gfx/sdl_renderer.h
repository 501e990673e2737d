// The Renderer over an SDL_Renderer (a window's, or a software one on a
// surface).
//
// Made by the platform backends; game code sees it only as a Renderer. With
// an offscreen size the game draws into a target of the device profile's
// size and Present shows it scaled and letterboxed in the window, so the
// game always sees profile pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>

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

  // Size of the SDL renderer's real output (the window), in pixels.
  PixelSize RealOutputSize() const;
  // SDL's name of the render driver ("software", "opengl", ...).
  std::string DriverName() const;
  // Called by Present after the frame is finished, to show it somewhere
  // (the window backend copies a software frame into the window with it).
  void SetPresentHook(std::function<void()> hook);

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
