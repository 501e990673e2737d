#include "engine/ui/ui_renderer.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace eng {
namespace {

int gDrawCalls = 0;
int gTriangles = 0;

// Passes everything to the real renderer and counts the draws on the way.
// Clips are kept in this renderer's own stack; the effective clip is
// mirrored onto the target as one push, so clips the caller had pushed
// still apply.
class CountingRenderer final : public Renderer {
 public:
  explicit CountingRenderer(Renderer& target) : target_(target) {}
  ~CountingRenderer() override { ApplyClip(nullptr); }

  PixelSize OutputSize() const override { return target_.OutputSize(); }
  void Clear(Color color) override { target_.Clear(color); }
  void DrawTriangles(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                     int indexCount) override {
    ++drawCalls;
    triangles += (indices ? indexCount : count) / 3;
    target_.DrawTriangles(texture, vertices, count, indices, indexCount);
  }
  std::shared_ptr<Texture> CreateTexture(int width, int height, const uint8_t* pixels,
                                         bool keepPixels) override {
    return target_.CreateTexture(width, height, pixels, keepPixels);
  }
  Image ReadPixels() override { return target_.ReadPixels(); }
  void Present() override { target_.Present(); }

  int drawCalls = 0, triangles = 0;

 protected:
  void ApplyClip(const Rect* clip) override {
    if (pushed_) target_.PopClipRect();
    pushed_ = clip != nullptr;
    if (clip) target_.PushClipRect(*clip);
  }

 private:
  Renderer& target_;
  bool pushed_ = false;
};

// One clear of the whole output, then a fill of each clearing camera's
// viewport that the clear did not already paint. A camera over the whole
// output (the usual case) is the clear itself, so the screen is filled once.
void ClearScreen(Renderer& r) {
  const Camera* main = Camera::main();
  Color base = main ? main->backgroundColor.WithAlpha(1) : Color::Black();
  std::vector<Camera*> cams;
  if (World* w = World::Current())
    for (Camera* c : w->FindObjectsOfType<Camera>())
      if (c->enabled() && c->clearColor) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  size_t first = 0;
  if (!cams.empty()) {
    const PixelSize out = r.OutputSize();
    const Rect view = cams[0]->pixelRect();
    if (view.x <= 0 && view.y <= 0 && view.x + view.width >= out.width &&
        view.y + view.height >= out.height) {
      base = cams[0]->backgroundColor.WithAlpha(1);
      first = 1;
    }
  }
  r.Clear(base);
  for (size_t i = first; i < cams.size(); ++i)
    r.FillRect(cams[i]->pixelRect(), cams[i]->backgroundColor.WithAlpha(1));
}

bool HasArea(const Rect& r) { return r.width > 0 && r.height > 0; }

void DrawObject(Renderer& r, GameObject& o, const Camera* camera, float alpha, bool isRoot) {
  if (!o.activeSelf()) return;
  const size_t n = o.componentCount();
  RectMask* mask = nullptr;
  for (size_t i = 0; i < n; ++i) {
    Component* c = o.GetComponentAt(i);
    if (!c->enabled()) {
      // A switched-off nested canvas hides what it holds.
      if (!isRoot && dynamic_cast<Canvas*>(c)) return;
      continue;
    }
    if (auto* g = dynamic_cast<AlphaGroup*>(c)) {
      const float a = std::clamp(g->GroupAlpha(), 0.0f, 1.0f);
      alpha = g->IgnoresParentGroups() ? a : alpha * a;
    }
    if (!mask) mask = dynamic_cast<RectMask*>(c);
  }
  if (alpha <= 0) return;
  if (mask) {
    r.PushClipRect(mask->ScreenClipRect(camera));
    if (!HasArea(r.CurrentClipRect())) {
      r.PopClipRect();
      return;
    }
  }
  DrawContext ctx{r, camera, alpha};
  for (size_t i = 0; i < n; ++i)
    if (auto* g = dynamic_cast<Graphic*>(o.GetComponentAt(i)); g && g->enabled()) g->Draw(ctx);
  for (size_t i = 0; i < o.childCount(); ++i) DrawObject(r, *o.GetChild(i), camera, alpha, false);
  if (mask) r.PopClipRect();
}

void DrawCanvasInto(Renderer& r, Canvas& canvas) {
  if (!canvas.gameObject() || !canvas.gameObject()->activeInHierarchy()) return;
  const Camera* camera = canvas.eventCamera();
  if (camera) {
    r.PushClipRect(camera->pixelRect());
    if (HasArea(r.CurrentClipRect())) DrawObject(r, *canvas.gameObject(), camera, 1, true);
    r.PopClipRect();
  } else {
    DrawObject(r, *canvas.gameObject(), camera, 1, true);
  }
}

}  // namespace

void UiRenderer::DrawWorld(Renderer& renderer) {
  CountingRenderer r(renderer);
  ClearScreen(r);
  r.drawCalls = r.triangles = 0;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) DrawCanvasInto(r, *c);
  gDrawCalls = r.drawCalls;
  gTriangles = r.triangles;
}

void UiRenderer::DrawCanvas(Renderer& renderer, Canvas& canvas) {
  DrawCanvasInto(renderer, canvas);
}

int UiRenderer::lastDrawCalls() { return gDrawCalls; }
int UiRenderer::lastTriangles() { return gTriangles; }

}  // namespace eng
