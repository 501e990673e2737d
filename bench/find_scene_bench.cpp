// The first location as the player meets it: how long its scene takes to
// load until its first frame is drawn, and what one frame of the running
// scene costs with a pointer moving over the picture (updates, layout and
// the raycast; then the same with drawing by the software renderer on the
// phone profile, 1280x720, and the tablet profile, 2048x1536). The drawn
// frames are measured at the scene's opening zoom, fully zoomed out (the
// whole picture fitted to the screen: every object on it is drawn) and
// fully zoomed in, and on a denser picture with three times as many small
// props, as later locations will have them. The launch screen's drawn
// frame is measured on both profiles too: it is mostly the screen clear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "game/scenes/find/level_controller.h"
#include "game/scenes/find/zoom_canvas.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLocation = "northAmerica";

using bench_support::RegisterGame;
using bench_support::StartFreshGame;

void LoadToFirstFrame(benchmark::State& state) {
  RegisterGame();
  const testing_support::TempDir tmp;  // its own folder: runs at once never share a data folder
  for (auto _ : state) {
    state.PauseTiming();
    auto app = StartFreshGame(tmp / "data");
    if (!app) {
      state.SkipWithError("the game did not start");
      break;
    }
    state.ResumeTiming();
    if (!app->OpenScene(kLocation)) {
      state.SkipWithError("the location did not load");
      break;
    }
    app->Frame(1.0 / 60);
    state.PauseTiming();
    app->Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The zoom a drawn frame is measured at.
enum class Zoom { Opening, Out, In };

// Adds `count` small props to the picture's decoys, spread over all of it
// and some of them turned, as a dense layer of things not asked for: two
// per existing object triples the small objects of the first location.
void AddProps(eng::World& world, int count) {
  eng::GameObject* decoys = world.Find("LevelCanvas/Scroll View/Viewport/LevelPanel/Decoys");
  if (!decoys) return;
  const auto* fit = decoys->parent()->GetComponent<game::LevelController>();
  const float scale = fit ? fit->cummulativeZoom : 1;
  const char* pictures[] = {"tent", "campfire", "log", "canoe", "hut", "wave", "fir", "bush"};
  for (int i = 0; i < count; ++i) {
    eng::GameObject* o = world.CreateObject("prop" + std::to_string(i), decoys);
    const eng::Vec2 at{(static_cast<float>(i * 37 % 97) + 0.5f) / 97, (static_cast<float>(i * 53 % 89) + 0.5f) / 89};
    o->rect().SetAnchors(at, at);
    o->rect().SetSizeDelta(eng::Vec2(1, 1) * static_cast<float>(60 + i * 11 % 70) * scale);
    if (i % 4 == 0) o->rect().SetLocalRotation(static_cast<float>(i % 7) * 5 - 15);
    auto* image = o->AddComponent<eng::UiImage>();
    image->raycastTarget = false;
    image->SetPicture(std::string("Images/northAmerica/") + pictures[i % 8]);
  }
}

void RunningFrame(benchmark::State& state, bool draw, const char* device, Zoom zoom = Zoom::Opening,
                  int props = 0) {
  RegisterGame();
  const testing_support::TempDir tmp;
  auto app = StartFreshGame(tmp / "data", device);
  if (!app || !app->OpenScene(kLocation)) {
    state.SkipWithError("the location did not load");
    return;
  }
  AddProps(app->world(), props);
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);  // the scene has started
  if (zoom != Zoom::Opening) {
    auto canvases = app->world().FindObjectsOfType<game::ZoomCanvas>();
    if (canvases.empty()) {
      state.SkipWithError("the location has no zoom");
      return;
    }
    game::ZoomCanvas& canvas = *canvases.front();
    canvas.SetScaleFactor(zoom == Zoom::Out ? canvas.minScale : canvas.MaxScale());
  }
  // Set-up done, the first task shown and the zoom settled: every set-up
  // frame but the first few is drawn at the zoom measured.
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);
  app->drawFrames = draw;
  float x = 200;
  for (auto _ : state) {
    // The pointer sweeps the picture, so every frame raycasts.
    x = x > 1100 ? 200 : x + 7;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400})});
  }
  app->Shutdown();
}
BENCHMARK_CAPTURE(RunningFrame, noDrawing, false, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawn1280x720, true, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnPhone, true, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnTablet, true, "tablet")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnPhoneOut, true, "phone", Zoom::Out)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnTabletOut, true, "tablet", Zoom::Out)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnPhoneIn, true, "phone", Zoom::In)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnTabletIn, true, "tablet", Zoom::In)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnPhoneDenseOut, true, "phone", Zoom::Out, 80)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnTabletDenseOut, true, "tablet", Zoom::Out, 80)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnTabletDenseIn, true, "tablet", Zoom::In, 80)
    ->Unit(benchmark::kMillisecond);

// The launch screen as the game starts, drawn every frame.
void LaunchFrame(benchmark::State& state, const char* device) {
  RegisterGame();
  const testing_support::TempDir tmp;
  auto app = StartFreshGame(tmp / "data", device);
  if (!app) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (int i = 0; i < 30; ++i) app->Frame(1.0 / 60);
  app->drawFrames = true;
  for (auto _ : state) app->Frame(1.0 / 60);
  app->Shutdown();
}
BENCHMARK_CAPTURE(LaunchFrame, softwareDrawnPhone, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LaunchFrame, softwareDrawnTablet, "tablet")->Unit(benchmark::kMillisecond);

}  // namespace
