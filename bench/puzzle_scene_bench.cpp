// China's puzzle as the player meets it on a phone: how long the scene
// takes from the start of its load to its first drawn frame (its 24 tile
// pictures decoded, the board fitted), and what one running frame costs
// without drawing while tiles turn (the clock, every tile's turn and the
// raycast of a pointer sweeping the board).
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
#include "game/scenes/kinds/game_logic_puzzle.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kPuzzle = "china";

std::unique_ptr<eng::Application> StartPhone(const testing_support::TempDir& dir) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", "phone");
}

void PuzzleLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartPhone(tmp); }, kPuzzle, [](eng::World&) -> std::string {
        const game::GameLogicPuzzle* puzzle = game::GameLogicPuzzle::Instance();
        return puzzle && puzzle->allActiveItems.size() == 24 ? "" : "the board has not its 24 tiles";
      });
}
BENCHMARK(PuzzleLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void PuzzleRunningFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  auto app = StartPhone(tmp);
  if (!app || !app->OpenScene(kPuzzle) || !game::GameLogicPuzzle::Instance()) {
    state.SkipWithError("the puzzle did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  game::GameLogicPuzzle* puzzle = game::GameLogicPuzzle::Instance();
  app->drawFrames = false;
  float x = 300;
  int frame = 0;
  for (auto _ : state) {
    // A few tiles are always turning (never the last one, so the board
    // never ends), and the pointer sweeps the board.
    if (frame++ % 4 == 0) {
      state.PauseTiming();
      const auto& tiles = puzzle->allActiveItems;
      if (auto* pick = tiles[static_cast<size_t>(frame / 4 % 23)]->GetComponent<game::PuzzlePick>()) pick->RotatePuzzle();
      state.ResumeTiming();
    }
    x = x > 1000 ? 300 : x + 7;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 300})});
  }
  app->Shutdown();
}
BENCHMARK(PuzzleRunningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
