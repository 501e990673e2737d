// The first visit's tips in northAmerica: what they add to a running frame.
// While the zoom tip shows, the hint tutorial waits for the scene to be
// clear of the story overlay and the zoom tip. Looking for them by name
// walks the whole scene when one is missing (a panorama of three tiles,
// with every item and decoy), so the tutorial watches the ones it found and
// looks by name only twice a second. Goal: a frame with the tips up stays
// within 5 % of a later visit's, without the zoom tip, both without drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLocation = "northAmerica";

// The game on the phone in northAmerica, a second in (the zoom tip up);
// on a later visit when `later` (the first visit entered and left before).
std::unique_ptr<eng::Application> Enter(const testing_support::TempDir& tmp, bool later) {
  bench_support::RegisterGame();
  auto app = bench_support::StartFreshGame(tmp / "data", "phone");
  if (!app || !app->OpenScene(kLocation)) return nullptr;
  if (later && !app->OpenScene(kLocation)) return nullptr;
  for (int i = 0; i < 60; ++i) app->Frame(1.0 / 60);
  app->drawFrames = false;
  return app;
}

// One look for both overlays by name: what every frame would cost.
void TipsLookForAClearScene(benchmark::State& state) {
  const testing_support::TempDir tmp;
  auto app = Enter(tmp, false);
  eng::World* world = eng::World::Current();
  if (!app || !world || !world->Find("ZoomInfoPanel")) {
    state.SkipWithError("the zoom tip is not up in northAmerica");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(world->Find("PresceneScriptCanvas"));
    benchmark::DoNotOptimize(world->Find("ZoomInfoPanel"));
  }
  app->Shutdown();
}
BENCHMARK(TipsLookForAClearScene)->Unit(benchmark::kMicrosecond);

// A running frame without drawing: the first visit with the zoom tip up
// and the tutorial waiting, and a later visit without tips. Each run
// measures only as many frames as the zoom tip lasts.
void TipsRunningFrame(benchmark::State& state, bool later) {
  const testing_support::TempDir tmp;
  auto app = Enter(tmp, later);
  eng::World* world = eng::World::Current();
  if (!app || !world || (world->Find("ZoomInfoPanel") != nullptr) == later) {
    state.SkipWithError(later ? "the zoom tip came again" : "the zoom tip is not up");
    return;
  }
  for (auto _ : state) app->Frame(1.0 / 60);
  app->Shutdown();
}
BENCHMARK_CAPTURE(TipsRunningFrame, firstVisitTipsUp, false)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(TipsRunningFrame, laterVisitNoTips, true)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
