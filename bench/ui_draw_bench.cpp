// Cost of one UI frame on the headless software renderer: a grid of small
// flat images and labels, as an inventory or a hint panel has them. Reports
// the draw calls and triangles a frame took.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/headless_platform.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace {

void BM_UiDrawWorld(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eng::HeadlessPlatform platform;
  eng::PlatformConfig config;
  if (!platform.Init(config)) {
    state.SkipWithError("no headless renderer");
    return;
  }
  eng::Screen::Set(config.width, config.height, 160);
  eng::Resources res;
  res.SetRenderer(&platform.renderer());
  eng::Resources::SetCurrent(&res);
  {
    eng::World world;
    eng::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<eng::Canvas>();
    for (int i = 0; i < count; ++i) {
      // Cells lie on a grid of 25 columns and 14 rows, 50 apart: i = 30 gives column 5, row 1, at
      // (250, 50). The largest run, 350, fills it exactly; more cells would wrap round on top of
      // row 0.
      eng::GameObject* o = world.CreateObject("Cell" + std::to_string(i), root);
      o->rect().SetAnchors({0, 0}, {0, 0});
      o->rect().SetPivot({0, 0});
      o->rect().SetAnchoredPosition({float(i % 25) * 50, float(i / 25 % 14) * 50});
      o->rect().SetSizeDelta({40, 40});
      auto* img = o->AddComponent<eng::UiImage>();
      img->drawWithoutPicture = true;
      img->color = {float(i % 3) / 2, 0.5f, 1, 1};
      // One cell in four carries a label, so 100 cells bring 25 texts and 350 bring 88.
      if (i % 4 == 0) {
        eng::GameObject* label = world.CreateObject("Label", o);
        label->rect().SetAnchors({0, 0}, {1, 1});
        label->rect().SetSizeDelta({0, 0});
        auto* text = label->AddComponent<eng::Text>();
        text->fontSize = 14;
        text->SetText("x" + std::to_string(i));
      }
    }
    // The scene is built once, outside the timed loop, and is not ticked between iterations. The
    // counters below therefore show the last iteration's draw.
    for (auto _ : state) eng::UiRenderer::DrawWorld(platform.renderer());
    state.counters["drawCalls"] = eng::UiRenderer::lastDrawCalls();
    state.counters["triangles"] = eng::UiRenderer::lastTriangles();
  }
  // The world ended with the block above, so its labels are gone before the shared text renderer
  // and the current resources are let go, while the platform still stands.
  eng::Text::ResetSharedRenderer();
  eng::Resources::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_UiDrawWorld)->Arg(100)->Arg(350)->Unit(benchmark::kMicrosecond);
