// Cost of one UI frame on the headless software renderer: a grid of small
// flat images and labels, as an inventory or a hint panel has them. Reports
// the draw calls and triangles a frame took. Beside it, a frame of pictures
// cut by a radial fill that moves every frame (timer rings), and one of
// pictures ringed by an outline whose colour pulses (found-pair items).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/headless_platform.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/gfx/image.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace {

// Opens `platform` at the default profile and sets the screen to match;
// false, with the benchmark skipped, when there is no headless renderer.
bool StartHeadless(benchmark::State& state, eng::HeadlessPlatform& platform) {
  eng::PlatformConfig config;
  if (!platform.Init(config)) {
    state.SkipWithError("no headless renderer");
    return false;
  }
  eng::Screen::Set(config.width, config.height, 160);
  return true;
}

void BM_UiDrawWorld(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eng::HeadlessPlatform platform;
  if (!StartHeadless(state, platform)) return;
  eng::Resources res;
  res.SetRenderer(&platform.renderer());
  eng::Resources::SetCurrent(&res);
  {
    eng::World world;
    eng::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<eng::Canvas>();
    for (int i = 0; i < count; ++i) {
      eng::GameObject* o = world.CreateObject("Cell" + std::to_string(i), root);
      o->rect().SetAnchors({0, 0}, {0, 0});
      o->rect().SetPivot({0, 0});
      o->rect().SetAnchoredPosition({float(i % 25) * 50, float(i / 25 % 14) * 50});
      o->rect().SetSizeDelta({40, 40});
      auto* img = o->AddComponent<eng::UiImage>();
      img->drawWithoutPicture = true;
      img->color = {float(i % 3) / 2, 0.5f, 1, 1};
      if (i % 4 == 0) {
        eng::GameObject* label = world.CreateObject("Label", o);
        label->rect().SetAnchors({0, 0}, {1, 1});
        label->rect().SetSizeDelta({0, 0});
        auto* text = label->AddComponent<eng::Text>();
        text->fontSize = 14;
        text->SetText("x" + std::to_string(i));
      }
    }
    for (auto _ : state) eng::UiRenderer::DrawWorld(platform.renderer());
    state.counters["drawCalls"] = eng::UiRenderer::lastDrawCalls();
    state.counters["triangles"] = eng::UiRenderer::lastTriangles();
  }
  eng::Text::ResetSharedRenderer();
  eng::Resources::SetCurrent(nullptr);
}

// A 128-pixel disc on a clear ground, as item pictures are.
eng::Image Disc() {
  eng::Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (std::hypot(x - 63.5f, y - 63.5f) < 60) img.Set(x, y, {0.9f, 0.5f, 0.2f, 1});
  return img;
}

// range(0): 0 a radial fill moving every frame, 1 an outline pulsing every
// frame, 2 the plain pictures to compare with; range(1) pictures of 120 units.
void BM_UiDrawFilledOrOutlined(benchmark::State& state) {
  const bool outlined = state.range(0) == 1, plain = state.range(0) == 2;
  const int count = static_cast<int>(state.range(1));
  eng::HeadlessPlatform platform;
  if (!StartHeadless(state, platform)) return;
  // The outline reads the picture's alpha: the texture keeps its pixels.
  auto sprite = eng::Sprite::FromTexture(platform.renderer().CreateTexture(Disc(), true));
  {
    eng::World world;
    eng::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<eng::Canvas>();
    std::vector<eng::UiImage*> images;
    std::vector<eng::Outline*> outlines;
    for (int i = 0; i < count; ++i) {
      eng::GameObject* o = world.CreateObject("Item" + std::to_string(i), root);
      o->rect().SetAnchors({0, 0}, {0, 0});
      o->rect().SetPivot({0, 0});
      o->rect().SetAnchoredPosition({float(i % 9) * 140 + 10, float(i / 9 % 5) * 140 + 10});
      o->rect().SetSizeDelta({120, 120});
      auto* img = o->AddComponent<eng::UiImage>();
      img->SetSprite(sprite);
      if (outlined) {
        auto* outline = o->AddComponent<eng::Outline>();
        outline->effectDistance = 4;
        outlines.push_back(outline);
      } else if (!plain) {
        img->type = eng::ImageType::Filled;
        img->fillMethod = eng::FillMethod::Radial360;
      }
      images.push_back(img);
    }
    int frame = 0;
    for (auto _ : state) {
      const float phase = float(frame++ % 60) / 60;
      for (eng::UiImage* img : images) img->fillAmount = phase;
      for (eng::Outline* o : outlines) o->effectColor = {1, 1, 0.3f, 0.4f + 0.6f * phase};
      eng::UiRenderer::DrawWorld(platform.renderer());
    }
    state.counters["drawCalls"] = eng::UiRenderer::lastDrawCalls();
    state.counters["triangles"] = eng::UiRenderer::lastTriangles();
  }
}

}  // namespace

BENCHMARK(BM_UiDrawWorld)->Arg(100)->Arg(350)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiDrawFilledOrOutlined)
    ->ArgNames({"kind", "images"})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({2, 20})
    ->Unit(benchmark::kMicrosecond);
