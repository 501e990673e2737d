// The outback as the player meets it: how long its scene, a panorama three
// screens wide (three copies of the seamless plain, its 40 items, 96 decoys,
// the dust devil and the parallax row, all wrapping round), takes from the start of its load to its first drawn
// frame on the phone and the tablet; and what one running frame costs while
// a finger drags the picture along the plain, without drawing and drawn by
// the software renderer. Only the copies of the painting in view should
// cost drawing time, however wide the picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kOutback = "australia";
const char* const kDevices[] = {"phone", "tablet"};

std::string ThePlainIsBuilt(eng::World& world) {
  const eng::GameObject* items = world.FindIncludingInactive("LevelCanvas/Scroll View/Viewport/LevelPanel/Items");
  const eng::GameObject* tiles = world.FindIncludingInactive("LevelCanvas/Scroll View/Viewport/LevelPanel/Background");
  return items && items->childCount() >= 35 && tiles && tiles->childCount() == 3 &&
                 world.FindObjectOfType<game::GameLogicFind>(true)
             ? ""
             : "the outback has not its items and its three paintings";
}

// Arg: 0 the phone, 1 the tablet.
void OutbackLoadToFirstFrame(benchmark::State& state) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  const char* device = kDevices[state.range(0)];
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return bench_support::StartFreshGame(tmp / "data", device); }, kOutback, ThePlainIsBuilt);
}
BENCHMARK(OutbackLoadToFirstFrame)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// Args: the device (0 phone, 1 tablet), then 0 for the frame's logic alone
// or 1 drawn as well.
void OutbackDraggedFrame(benchmark::State& state) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  auto app = bench_support::StartFreshGame(tmp / "data", kDevices[state.range(0)]);
  if (!app || !app->OpenScene(kOutback)) {
    state.SkipWithError("the outback did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  app->drawFrames = state.range(1) != 0;
  // A finger pressed above the panel drags the plain most of a screen to
  // the left, lifts, and drags it back, again and again.
  int frame = 0;
  for (auto _ : state) {
    const int stroke = frame / 40, step = frame++ % 40;
    const float travel = 20.0f * static_cast<float>(step);
    const float x = stroke % 2 == 0 ? 1000.0f - travel : 220.0f + travel;
    if (step == 0)
      app->Frame(1.0 / 60, {eng::InputEvent::MouseDown({x, 300.0f})});
    else if (step == 39)
      app->Frame(1.0 / 60, {eng::InputEvent::MouseUp({x, 300.0f})});
    else
      app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 300.0f})});
  }
  app->Shutdown();
}
BENCHMARK(OutbackDraggedFrame)
    ->ArgNames({"tablet", "drawn"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
