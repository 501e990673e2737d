// The Amazon rainforest as the player meets it: how long the scene takes on
// a phone from the start of its load to its first drawn frame (its 43 items
// and 82 decoys made, their pictures and the painted river decoded), and
// what one running frame costs with the pointer sweeping the picture: its
// logic alone, then drawn by the software renderer on the phone and on the
// tablet, whose larger screen draws the busy picture's decoys biggest.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kRainforest = "southAmerica";

void RainforestLoadToFirstFrame(benchmark::State& state) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return bench_support::StartFreshGame(tmp / "data", "phone"); }, kRainforest,
      [](eng::World& world) -> std::string {
        return world.FindObjectsOfType<game::GameLogicFind>(true).size() == 1 ? ""
                                                                                : "the rainforest has no find controller";
      });
}
BENCHMARK(RainforestLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// 0: the frame's logic alone; 1: drawn on the phone; 2: drawn on the tablet.
void RainforestRunningFrame(benchmark::State& state) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  auto app = bench_support::StartFreshGame(tmp / "data", state.range(0) == 2 ? "tablet" : "phone");
  if (!app || !app->OpenScene(kRainforest)) {
    state.SkipWithError("the rainforest did not load");
    return;
  }
  // The first task shown and the items not asked for gone.
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);
  app->drawFrames = state.range(0) != 0;
  float x = 200;
  for (auto _ : state) {
    // The pointer sweeps the picture above the panel, so every frame raycasts.
    x = x > 1100 ? 200 : x + 7;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400})});
  }
  app->Shutdown();
}
BENCHMARK(RainforestRunningFrame)->ArgName("screen")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
