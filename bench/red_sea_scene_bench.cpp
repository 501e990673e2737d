// The coral reef as the player meets it: how long the scene takes from the
// start of its load to its first frame drawn on a phone (its items, decoys,
// corals in front and the rising bubbles made, their pictures decoded), and
// what one running frame costs with the pointer moving over the picture:
// the logic alone, then drawn by the software renderer on the phone and on
// the tablet, where the decoys cover the most pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kReef = "redSea";
constexpr const char* kPanel = "LevelCanvas/Scroll View/Viewport/LevelPanel";

std::unique_ptr<eng::Application> Start(const testing_support::TempDir& dir, const char* device) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", device);
}

void ReefLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return Start(tmp, "phone"); }, kReef, [](eng::World& world) -> std::string {
        const eng::GameObject* items = world.FindIncludingInactive(std::string(kPanel) + "/Items");
        const eng::GameObject* decoys = world.FindIncludingInactive(std::string(kPanel) + "/Decoys");
        return items && items->childCount() >= 35 && decoys && decoys->childCount() >= 70
                   ? ""
                   : "the reef has not its items and decoys";
      });
}
BENCHMARK(ReefLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void ReefRunningFrame(benchmark::State& state, bool draw, const char* device) {
  const testing_support::TempDir tmp;
  auto app = Start(tmp, device);
  if (!app || !app->OpenScene(kReef)) {
    state.SkipWithError("the reef did not load");
    return;
  }
  // Past the set-up: the first task is up and the other items have gone.
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);
  app->drawFrames = draw;
  bench_support::TimePointerSweep(state, *app);
  app->Shutdown();
}
BENCHMARK_CAPTURE(ReefRunningFrame, noDrawing, false, "phone")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReefRunningFrame, softwareDrawnPhone, true, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReefRunningFrame, softwareDrawnTablet, true, "tablet")->Unit(benchmark::kMillisecond);

}  // namespace
