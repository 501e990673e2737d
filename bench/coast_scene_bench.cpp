// New Zealand's coast as the player meets it: how long the scene takes on a
// phone from the start of its load to its first drawn frame (its 40 items,
// 96 decoys, foreground and gull made, their pictures decoded, the painted
// background fitted), and what one running frame costs while the pointer
// moves over the picture: its logic alone, and drawn by the software
// renderer on the phone and on the tablet, where the clutter covers the
// most pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kCoast = "newZeland";
constexpr const char* kDecoys = "LevelCanvas/Scroll View/Viewport/LevelPanel/Decoys";

std::unique_ptr<eng::Application> Start(const testing_support::TempDir& dir, const char* device) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", device);
}

void CoastLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return Start(tmp, "phone"); }, kCoast, [](eng::World& world) -> std::string {
        const auto finds = world.FindObjectsOfType<game::GameLogicFind>(true);
        const eng::GameObject* decoys = world.FindIncludingInactive(kDecoys);
        return finds.size() == 1 && finds[0]->allActiveItems.size() >= 35 && decoys && decoys->childCount() >= 81
                   ? ""
                   : "the coast has not its items and decoys";
      });
}
BENCHMARK(CoastLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Arguments: 0 the frame's logic alone, 1 drawn; the device profile.
void CoastRunningFrame(benchmark::State& state, bool drawn, const char* device) {
  const testing_support::TempDir tmp;
  auto app = Start(tmp, device);
  if (!app || !app->OpenScene(kCoast)) {
    state.SkipWithError("the coast did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  app->drawFrames = drawn;
  bench_support::TimePointerSweep(state, *app);
  app->Shutdown();
}
BENCHMARK_CAPTURE(CoastRunningFrame, noDrawing, false, "phone")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CoastRunningFrame, softwareDrawnPhone, true, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CoastRunningFrame, softwareDrawnTablet, true, "tablet")->Unit(benchmark::kMillisecond);

}  // namespace
