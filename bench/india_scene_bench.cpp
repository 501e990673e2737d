// India's jungle temple as the player meets it on a phone: how long the
// scene takes from the start of its load to its first drawn frame (its 42
// items, 96 decoys, foreground and drifting feather made, their pictures
// and the painted background decoded), and what one running frame costs,
// its logic alone and drawn by the software renderer on the phone and the
// tablet, while the pointer moves over the picture and the feather falls.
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

constexpr const char* kJungle = "india";

std::unique_ptr<eng::Application> Start(const testing_support::TempDir& dir, const char* device = "phone") {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", device);
}

void JungleLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return Start(tmp); }, kJungle, [](eng::World& world) -> std::string {
        const auto finds = world.FindObjectsOfType<game::GameLogicFind>(true);
        const eng::GameObject* decoys =
            world.FindIncludingInactive("LevelCanvas/Scroll View/Viewport/LevelPanel/Decoys");
        return finds.size() == 1 && finds[0]->allActiveItems.size() >= 35 && decoys && decoys->childCount() >= 70
                   ? ""
                   : "the jungle has not its items and decoys";
      });
}
BENCHMARK(JungleLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// On the phone and on the tablet, whose larger screen draws more pixels of
// every decoy.
void JungleRunningFrame(benchmark::State& state, const char* device) {
  const testing_support::TempDir tmp;
  auto app = Start(tmp, device);
  if (!app || !app->OpenScene(kJungle)) {
    state.SkipWithError("the jungle did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  // 0: the frame's logic alone; 1: drawn in software as well.
  app->drawFrames = state.range(0) != 0;
  bench_support::TimePointerSweep(state, *app);
  app->Shutdown();
}
BENCHMARK_CAPTURE(JungleRunningFrame, phone, "phone")->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(JungleRunningFrame, tablet, "tablet")->ArgName("drawn")->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
