// Frame cost of a busy interface: 1,000 scene objects under one canvas
// (panels of images, texts and buttons, some moving every frame), with
// their updates, the layout every moving object forces, and one tap's
// raycast; then the same frame drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/headless_platform.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace {

// Moves its object a little every frame, as tasks, hints and tweens do.
class Wobble : public eng::Component {
  HA_COMPONENT(Wobble)
 public:
  float phase = 0;
  void Update() override {
    phase += eng::Time::deltaTime();
    rect().SetLocalRotation(phase * 10);
  }
};

struct Scene {
  std::unique_ptr<eng::World> world;
  eng::GameObject* canvas = nullptr;
};

// 100 panels of 10 objects: a panel image, 6 item images, 2 texts, 1 button.
Scene Build() {
  Scene s;
  eng::Time::Reset();
  eng::Screen::Set(1280, 720, 96);
  s.world = std::make_unique<eng::World>();
  s.canvas = s.world->CreateObject("Canvas");
  s.canvas->AddComponent<eng::Canvas>();
  for (int p = 0; p < 100; ++p) {
    eng::GameObject* panel = s.world->CreateObject("Panel" + std::to_string(p), s.canvas);
    panel->rect().SetAnchoredPosition({float(p % 10) * 120 - 540, float(p / 10) * 66 - 300});
    panel->rect().SetSizeDelta({110, 60});
    auto* bg = panel->AddComponent<eng::UiImage>();
    bg->drawWithoutPicture = true;
    bg->color = {0.2f, 0.3f, 0.4f, 1};
    if (p % 10 == 0) panel->AddComponent<Wobble>();
    for (int i = 0; i < 6; ++i) {
      eng::GameObject* item = s.world->CreateObject("Item" + std::to_string(i), panel);
      item->rect().SetAnchoredPosition({float(i) * 16 - 40, 10});
      item->rect().SetSizeDelta({14, 14});
      auto* img = item->AddComponent<eng::UiImage>();
      img->drawWithoutPicture = true;
      img->color = {0.9f, 0.7f, 0.2f, 1};
      if (i == 0) item->AddComponent<Wobble>();
    }
    for (int t = 0; t < 2; ++t) {
      eng::GameObject* label = s.world->CreateObject("Label" + std::to_string(t), panel);
      label->rect().SetAnchoredPosition({0, -10.0f - 12 * t});
      label->rect().SetSizeDelta({100, 14});
      auto* text = label->AddComponent<eng::Text>();
      text->SetText("Item " + std::to_string(p * 2 + t));
      text->fontSize = 11;
      text->raycastTarget = false;
    }
    eng::GameObject* button = s.world->CreateObject("Button", panel);
    button->rect().SetAnchoredPosition({45, 20});
    button->rect().SetSizeDelta({16, 16});
    auto* img = button->AddComponent<eng::UiImage>();
    img->drawWithoutPicture = true;
    button->AddComponent<eng::Button>();
  }
  eng::EventSystem::Install(*s.world);
  s.world->Tick(1.0 / 60);  // starts everything
  return s;
}

int CountObjects(eng::World& w) {
  int n = 0;
  w.ForEachObject([&](eng::GameObject&) { ++n; });
  return n;
}

// Updates, layout of the moved objects and one raycast; nothing is drawn.
void FrameWithoutDrawing(benchmark::State& state) {
  eng::SetMinLogLevel(eng::LogLevel::Warning);
  eng::Input::Reset();
  Scene s = Build();
  int hits = 0;
  for (auto _ : state) {
    eng::Input::BeginFrame();
    s.world->Tick(1.0 / 60);
    // The layout of every object as a tap or the dump would read it.
    s.world->ForEachObject([](eng::GameObject& o) { benchmark::DoNotOptimize(o.rect().localToWorld()); });
    hits += static_cast<int>(eng::GraphicRaycaster::RaycastAll({640, 360}).size());
  }
  state.counters["objects"] = CountObjects(*s.world);
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(FrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// One tap's raycast through every graphic of the scene.
void OneRaycast(benchmark::State& state) {
  Scene s = Build();
  for (auto _ : state) benchmark::DoNotOptimize(eng::GraphicRaycaster::RaycastAll({641, 359}));
}
BENCHMARK(OneRaycast)->Unit(benchmark::kMicrosecond);

// The same frame drawn into a 1280x720 software surface.
void FrameWithSoftwareDrawing(benchmark::State& state) {
  eng::SetMinLogLevel(eng::LogLevel::Warning);
  eng::HeadlessPlatform platform;
  eng::PlatformConfig config;
  if (!platform.Init(config)) {
    state.SkipWithError("no headless renderer");
    return;
  }
  eng::Resources resources;
  resources.SetRenderer(&platform.renderer());
  eng::Resources::SetCurrent(&resources);
  {
    Scene s = Build();
    s.world->AddSystem(eng::Phase::Draw, [&] { eng::UiRenderer::DrawWorld(platform.renderer()); });
    for (auto _ : state) {
      eng::Input::BeginFrame();
      s.world->Tick(1.0 / 60);
    }
    state.counters["drawCalls"] = eng::UiRenderer::lastDrawCalls();
  }
  eng::Text::ResetSharedRenderer();
  eng::Resources::SetCurrent(nullptr);
}
BENCHMARK(FrameWithSoftwareDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
