// Western Europe's market town as the player meets it: how long the scene
// takes on a phone from the start of its load to its first drawn frame (its
// items, decoys, foreground and the gliding dove made, their pictures
// decoded), and what one running frame costs drawn by the software renderer
// on the phone and the tablet while the pointer moves over the picture and
// the dove crosses the sky (the clock, the decoration's keypoints, layout,
// raycast and the decoys' drawing).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/world.h"
#include "game/story/animated_item_controller.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kTown = "europeWest";
constexpr const char* kDecoys = "LevelCanvas/Scroll View/Viewport/LevelPanel/Decoys";

std::unique_ptr<eng::Application> Start(const testing_support::TempDir& dir, const char* device) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", device);
}

void TownLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return Start(tmp, "phone"); }, kTown, [](eng::World& world) -> std::string {
        const eng::GameObject* decoys = world.Find(kDecoys);
        if (!decoys || decoys->childCount() < 63) return "the town lacks its clutter";
        return world.FindObjectsOfType<game::AnimatedItemController>(true).empty() ? "the dove is missing" : "";
      });
}
BENCHMARK(TownLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Arg 0: the phone, 1: the tablet.
void TownDrawnFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  auto app = Start(tmp, state.range(0) == 0 ? "phone" : "tablet");
  if (!app || !app->OpenScene(kTown)) {
    state.SkipWithError("the town did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  app->drawFrames = true;
  bench_support::TimePointerSweep(state, *app);
  app->Shutdown();
}
BENCHMARK(TownDrawnFrame)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
