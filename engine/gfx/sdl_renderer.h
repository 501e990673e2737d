// The Renderer over an SDL_Renderer (a window's, or a software one on a
// surface).
//
// Made by the platform backends; game code sees it only as a Renderer. With
// an offscreen size the game draws into a target of the device profile's
// size and Present shows it scaled and letterboxed in the window, so the
// game always sees profile pixels.
//
// Most of what the game draws is straight pictures: quads that stay
// axis-aligned on screen, in one tint. Drawn as triangles they go through
// SDL's per-pixel triangle filler (on the software renderer by far the
// dearest part of a frame, and for triangles as large as a tablet screen
// wrong: its arithmetic overflows). So a draw whose triangles all pair up
// into straight quads is drawn as copies of the visible part of each
// quad's texels (flat quads as filled rectangles), unblended where the
// texture is opaque and the tint has full alpha. Anything else (turned,
// mirrored or skewed quads, per-vertex tints, loose triangles) stays
// geometry. The window's accelerated renderer takes the same path.
//
// A software renderer drawing into a frame in memory (headless, or a
// window without a GPU) goes further: SDL's own software copies, blended
// fills and triangles are slow, so copies, fills and evenly tinted
// triangles are drawn straight into the frame's pixels, and only
// triangles whose corners differ in colour still go through SDL. Its
// textures with any clear texel measure each row's clear margins once, at
// creation, so copies skip them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/pixel_raster.h"
#include "engine/gfx/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;

namespace eng {

class SdlRenderer final : public Renderer {
 public:
  // Takes ownership of `renderer`. A non-zero `offscreen` size makes the game
  // draw into a target of that size which Present scales into the output.
  explicit SdlRenderer(SDL_Renderer* renderer, PixelSize offscreen = {});
  // Takes ownership of `renderer`, a software renderer drawing into `frame`
  // (an RGBA32 surface the caller keeps alive and owns): copies, fills and
  // evenly tinted triangles are then drawn straight into its pixels.
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* frame);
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

  // With `on`, every draw goes through SDL's triangles, straight quads too:
  // the reference the straight-quad copies are checked against.
  void SetGeometryOnly(bool on);
  // Whether copies are cut into whole pixels and whole texels (the software
  // renderer's way, its default) or placed exactly and left to the GPU's
  // scissor (an accelerated renderer's default). Tests switch it to check
  // the accelerated way where only the software renderer runs.
  void SetWholePixelCopies(bool on);

  // From now on draws into an offscreen target of `size` pixels (made
  // again at each call), which OutputSize, ReadPixels and Present use;
  // textures made before stay valid. The headless runner's way to change
  // its screen mid-run. False (one warning line) when no such target can
  // be made; the renderer then draws as before.
  bool SetOffscreenSize(PixelSize size);

  // Destroys every texture's backend handle and the SDL renderer now;
  // textures still held elsewhere stay valid and draw nothing.
  void Release();

 protected:
  void ApplyClip(const Rect* clip) override;

 private:
  // Draws the triangles as copies when they are all straight quads; false
  // (nothing drawn) otherwise. `v` is in SDL's rows with snapped texels.
  bool DrawStraightQuads(const Texture* texture, const SDL_Vertex* v, const int* indices,
                         int indexCount);
  // Draws evenly tinted triangles straight into the frame; false (nothing
  // drawn) without a frame or when the corners' colours differ.
  bool DrawIntoFrame(const Texture* texture, const SDL_Vertex* v, int count, const int* indices,
                     int indexCount);
  void Init(PixelSize offscreen);
  // The clip in SDL's rows, within the output.
  PixelBox VisibleBox() const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
