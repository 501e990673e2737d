// Siberia's camp as the player meets it on a phone: how long the scene
// takes from the start of its load to its first drawn frame (its places
// and elements made, their pictures decoded), and what one running frame
// costs without drawing while a key is dragged over the camp and flies
// home again (the clock, the drag following the pointer, the places
// noticing it, the flight).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "game/scenes/kinds/placement.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kCamp = "siberia";

std::unique_ptr<eng::Application> StartPhone(const testing_support::TempDir& dir) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", "phone");
}

void PlaceLoadToFirstFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartPhone(tmp); }, kCamp, [](eng::World& world) -> std::string {
        const game::PlaceIngridientsController* pot = game::PlaceIngridientsController::Running();
        return pot && pot->itemsCount == 3 && world.FindObjectsOfType<game::TransformKeys>(true).size() == 5
                   ? ""
                   : "the camp has not its pot of three and its five elements";
      });
}
BENCHMARK(PlaceLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void PlaceRunningFrame(benchmark::State& state) {
  const testing_support::TempDir tmp;
  auto app = StartPhone(tmp);
  if (!app || !app->OpenScene(kCamp) || !game::PlaceIngridientsController::Running()) {
    state.SkipWithError("the camp did not load");
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  eng::GameObject* key = app->world().Find("LevelCanvas/Camp/Sled/Slot1/key");
  if (!key) {
    state.SkipWithError("the camp has no key");
    return;
  }
  const game::TransformKeys* dragged = key->GetComponent<game::TransformKeys>();
  // The camp's world units are the screen's pixels from the bottom, as input is.
  const eng::Vec3 home = key->rect().position();
  const eng::Vec2 from{home.x, home.y};
  app->drawFrames = false;
  int frame = 0;
  for (auto _ : state) {
    // Every 90 frames: the key pressed, dragged across the camp below the
    // locks for 40 frames and let go over nothing, so it flies home while
    // the pointer rests.
    const int step = frame++ % 90;
    const eng::Vec2 at{from.x + 12.0f * static_cast<float>(std::min(step, 40)), from.y + 2.0f * static_cast<float>(std::min(step, 40))};
    if (step == 0)
      app->Frame(1.0 / 60, {eng::InputEvent::MouseMove(from), eng::InputEvent::MouseDown(from)});
    else if (step == 41)
      app->Frame(1.0 / 60, {eng::InputEvent::MouseUp(at)});
    else
      app->Frame(1.0 / 60, {eng::InputEvent::MouseMove(at)});
    if (step == 20 && !dragged->checkPress) {
      state.SkipWithError("the key is not being dragged");
      break;
    }
  }
  app->Shutdown();
}
BENCHMARK(PlaceRunningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
