// The difference location as the player meets it: how long it takes to
// load until its first frame is drawn (two pictures, each its painting and
// its objects), what one frame of the running scene costs with a pointer
// moving over it (updates, layout and the raycast, no drawing; then drawn
// on the phone and the tablet), and a frame while the player drags the
// left picture, which the right one follows every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "engine/ui/register.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "game/scenes/kinds/game_logic_difference.h"
#include "game/scenes/kinds/scroll_to_finger.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLocation = "japan";

using bench_support::RegisterGame;
using bench_support::StartFreshGame;

void DifferenceLoadToFirstFrame(benchmark::State& state, const char* device) {
  RegisterGame();
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartFreshGame(tmp / "data", device); }, kLocation,
      [](eng::World& world) -> std::string {
        const auto scene = world.FindObjectsOfType<game::GameLogicDifference>();
        return !scene.empty() && scene.front()->selectedElementsRight.size() == 8 ? ""
                                                                                  : "the scene has not its 8 differences";
      });
}
BENCHMARK_CAPTURE(DifferenceLoadToFirstFrame, phone, "phone")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(DifferenceLoadToFirstFrame, tablet, "tablet")->Unit(benchmark::kMillisecond)->Iterations(10);

// A started scene: set-up done and the opening zoom settled.
std::unique_ptr<eng::Application> Running(benchmark::State& state, const testing_support::TempDir& tmp,
                                          const char* device) {
  auto app = StartFreshGame(tmp / "data", device);
  if (!app || !app->OpenScene(kLocation)) {
    state.SkipWithError("the location did not load");
    return nullptr;
  }
  for (int i = 0; i < 130; ++i) app->Frame(1.0 / 60);
  return app;
}

void DifferenceRunningFrame(benchmark::State& state, bool draw, const char* device) {
  RegisterGame();
  const testing_support::TempDir tmp;
  auto app = Running(state, tmp, device);
  if (!app) return;
  app->drawFrames = draw;
  float x = 200;
  for (auto _ : state) {
    x = x > 1100 ? 200 : x + 7;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400})});
  }
  app->Shutdown();
}
BENCHMARK_CAPTURE(DifferenceRunningFrame, noDrawing, false, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DifferenceRunningFrame, softwareDrawnPhone, true, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DifferenceRunningFrame, softwareDrawnTablet, true, "tablet")->Unit(benchmark::kMillisecond);

// The left picture held and dragged to and fro: every frame scrolls it and
// the right one follows (no drawing); without `follow` the right one stays,
// which shows what following costs beyond the drag itself.
void DifferenceTwinScrolling(benchmark::State& state, bool follow) {
  RegisterGame();
  const testing_support::TempDir tmp;
  auto app = Running(state, tmp, "phone");
  if (!app) return;
  app->drawFrames = false;
  app->Frame(1.0 / 60, {eng::InputEvent::MouseDown({300, 400})});
  float x = 300, step = 9;
  for (int i = 0; i < 5; ++i) app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x += step, 400})});
  const auto twins = app->world().FindObjectsOfType<game::ScrollToFinger>();
  if (twins.empty() || !twins.front()->levelLeft || !twins.front()->levelLeft->isDragging()) {
    state.SkipWithError("the left picture is not being dragged");
    return;
  }
  twins.front()->SetEnabled(follow);
  for (auto _ : state) {
    if (x > 560 || x < 80) step = -step;
    x += step;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400 + step})});
  }
  // After the timed loop: the check costs the figures nothing.
  const eng::Vec2 left = twins.front()->levelLeft->normalizedPosition();
  const eng::Vec2 right = twins.front()->levelRight->normalizedPosition();
  if (follow && (std::abs(left.x - right.x) > 1e-3f || std::abs(left.y - right.y) > 1e-3f))
    state.SkipWithError("the right picture did not follow the left one");
  app->Shutdown();
}
BENCHMARK_CAPTURE(DifferenceTwinScrolling, following, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DifferenceTwinScrolling, leftOnly, false)->Unit(benchmark::kMicrosecond);

}  // namespace
