// Eastern Europe's village as the player meets it on a phone: how long the
// scene takes from the start of its load to its first drawn frame (its
// items, decoys, repository and door made, their pictures decoded), and
// what one running frame costs, drawn by the software renderer, while the
// pointer moves over the picture with the repository and the door on the
// HUD (the clock, the carried items' per-frame checks, layout, raycast).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/world.h"
#include "game/scenes/kinds/repository_catcher.h"
#include "game/scenes/kinds/trans_need_el.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kVillage = "europeEast";

std::unique_ptr<eng::Application> StartPhone(const testing_support::TempDir& dir) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", "phone");
}

void RepositoryLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartPhone(tmp); }, kVillage, [](eng::World& world) -> std::string {
        return world.FindObjectsOfType<game::RepositoryCatcher>(true).size() == 1 &&
                       world.FindObjectsOfType<game::KeyElController>(true).size() == 1
                   ? ""
                   : "the village has not its repository and its door";
      });
}
BENCHMARK(RepositoryLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void RepositoryRunningFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  auto app = StartPhone(tmp);
  if (!app || !app->OpenScene(kVillage)) {
    state.SkipWithError("the village did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  // 0: the frame's logic alone; 1: drawn in software as well.
  app->drawFrames = state.range(0) != 0;
  bench_support::TimePointerSweep(state, *app);
  app->Shutdown();
}
BENCHMARK(RepositoryRunningFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
