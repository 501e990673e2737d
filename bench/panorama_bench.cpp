// northAmerica as a panorama: its load to the first drawn phone frame, and
// one running frame while the picture is dragged steadily sideways, so that
// tiles, items and the parallax layer come round the seam as the frames go
// by; without drawing (the wrap's own cost: goal under 0.5 ms) and drawn on
// the phone and the tablet (a panorama holds three tiles of objects, of
// which a screen shows about one: what lies off screen must cost little).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/world.h"
#include "game/story/panorama_scrolling_manager.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLocation = "northAmerica";

void PanoramaLoadToFirstFrame(benchmark::State& state) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return bench_support::StartFreshGame(tmp / "data", "phone"); }, kLocation,
      [](eng::World& world) -> std::string {
        const game::PanoramaScrollingManager* view = game::PanoramaScrollingManager::Instance();
        return view && view->buttonsArray.size() > 100 &&
                       !world.FindObjectsOfType<game::ParallaxScrollviewManager>().empty()
                   ? ""
                   : "northAmerica has not its panorama view and parallax layer";
      });
}
BENCHMARK(PanoramaLoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void PanoramaRunningFrame(benchmark::State& state, bool draw, const char* device) {
  bench_support::RegisterGame();
  const testing_support::TempDir tmp;
  auto app = bench_support::StartFreshGame(tmp / "data", device);
  if (!app || !app->OpenScene(kLocation)) {
    state.SkipWithError("the location did not load");
    return;
  }
  for (int i = 0; i < 130; ++i) app->Frame(1.0 / 60);  // started, the first task shown
  game::PanoramaScrollingManager* view = game::PanoramaScrollingManager::Instance();
  eng::GameObject* panel = view ? view->scrollPanel.get() : nullptr;
  if (!panel) {
    state.SkipWithError("northAmerica is no panorama");
    return;
  }
  app->drawFrames = draw;
  for (auto _ : state) {
    // A steady drag of 12 layout units a frame: a tile every few seconds.
    const eng::Vec2 at = panel->rect().anchoredPosition();
    panel->rect().SetAnchoredPosition({at.x - 12, at.y});
    app->Frame(1.0 / 60);
  }
  state.counters["wraps"] = static_cast<double>(view->Wraps(0));
  app->Shutdown();
}
BENCHMARK_CAPTURE(PanoramaRunningFrame, noDrawing, false, "phone")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PanoramaRunningFrame, softwareDrawnPhone, true, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PanoramaRunningFrame, softwareDrawnTablet, true, "tablet")->Unit(benchmark::kMillisecond);

}  // namespace
