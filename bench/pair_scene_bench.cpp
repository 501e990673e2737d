// The find-pair locations as the player meets them: how long "arctic" and
// "africa" take from the start of their load until their first frame is
// drawn on the phone (the goal is under 300 ms), and what one frame of the
// running scene costs without drawing (updates, the multiplier's bar, layout
// and the raycast of a pointer moving over the picture; the goal is under
// 0.5 ms), with a streak running so the bar runs down every frame; and the
// same frame drawn on the tablet.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "game/scenes/find/game_logic_find_pair.h"
#include "game/scenes/find/pick_item.h"
#include "tests/support/temp_dir.h"

namespace {

std::unique_ptr<eng::Application> StartGame(const testing_support::TempDir& dir, const char* device = "phone") {
  return bench_support::StartFreshGame(dir / "data", device);
}

void LoadPairLocationToFirstFrame(benchmark::State& state, const char* location) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartGame(tmp); }, location,
      [](eng::World& world) -> std::string {
        const auto* pair = game::GameLogicFindPair::Instance();
        return pair && !pair->WaitedItems().empty() ? "" : "the first pair task is not up";
      });
}
BENCHMARK_CAPTURE(LoadPairLocationToFirstFrame, arctic, "arctic")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(LoadPairLocationToFirstFrame, africa, "africa")->Unit(benchmark::kMillisecond)->Iterations(10);

void PairRunningFrame(benchmark::State& state, const char* location, bool draw, const char* device) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  auto app = StartGame(tmp, device);
  if (!app || !app->OpenScene(location)) {
    state.SkipWithError("the location did not load");
    return;
  }
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);
  game::GameLogicFindPair* pair = game::GameLogicFindPair::Instance();
  if (!pair || pair->WaitedItems().size() < 2) {
    state.SkipWithError("no pair task is up");
    return;
  }
  // One pair found: its glow runs out and the next task comes up before
  // the timing starts; the multiplier's bar runs through all of it.
  const game::ItemList first = pair->WaitedItems();
  for (const auto& item : first)
    if (auto* pick = item ? item->GetComponent<game::PickItem>() : nullptr) pick->Pick();
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);
  if (pair->Multiplier() < 2) {
    state.SkipWithError("the streak did not start");
    return;
  }
  app->drawFrames = draw;
  float x = 200;
  for (auto _ : state) {
    x = x > 1100 ? 200 : x + 7;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400})});
  }
  app->Shutdown();
}
BENCHMARK_CAPTURE(PairRunningFrame, arcticNoDrawing, "arctic", false, "phone")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PairRunningFrame, africaNoDrawing, "africa", false, "phone")->Unit(benchmark::kMicrosecond);
// Drawn by the software renderer on the tablet, the largest screen: every
// decoy is drawn each frame (the find scenes' goal is under 8 ms).
BENCHMARK_CAPTURE(PairRunningFrame, arcticDrawnTablet, "arctic", true, "tablet")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PairRunningFrame, africaDrawnTablet, "africa", true, "tablet")->Unit(benchmark::kMillisecond);

}  // namespace
