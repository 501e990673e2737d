// Drawing the user interface: once a frame, in the world's Draw phase.
//
// DrawWorld clears the screen to the main camera's background colour (black
// without one), fills the viewport of every enabled camera that clears, in
// order of depth, then draws every root canvas back to front
// (Canvas::RootCanvasesInDrawOrder). A canvas is drawn depth first in
// hierarchy order, so later siblings and children cover earlier ones.
// Inactive objects, disabled graphics and disabled nested canvases draw
// nothing, nor does anything below them; AlphaGroup components multiply the
// alpha handed down; a RectMask clips its object and everything below it;
// a canvas drawn through a camera is clipped to that camera's viewport.
//
// Hook it up with
//   world.AddSystem(Phase::Draw, [&renderer] { UiRenderer::DrawWorld(renderer); });
#pragma once

namespace eng {

class Canvas;
class Renderer;

class UiRenderer {
 public:
  // Clears and draws every canvas of World::Current() into `renderer`.
  static void DrawWorld(Renderer& renderer);
  // Draws one canvas and everything below it, without clearing.
  static void DrawCanvas(Renderer& renderer, Canvas& canvas);

  // Renderer draw calls and triangles the canvases took in the last
  // DrawWorld (the screen clears not counted), for benchmarks and overlays.
  static int lastDrawCalls();
  static int lastTriangles();
};

}  // namespace eng
