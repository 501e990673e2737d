// Time from start to the first drawn frame: services, the headless
// platform, sound, fonts and pictures, the scene file, and one frame with
// drawing. Shutdown is not counted.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/demo.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "tests/support/temp_dir.h"

namespace {

// `scene` is what --scene would say; the game's own start opens the launch
// scene with its long-lived controller object first.
void StartToFirstFrame(benchmark::State& state, const char* scene, bool gameStart) {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  demo::RegisterDemoComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
  const testing_support::TempDir tmp;  // its own folder: runs at once never share a data folder
  const auto dir = tmp / "data";
  for (auto _ : state) {
    eng::Options o;
    o.headless = true;
    o.scene = scene;
    o.dataDir = dir.string();
    eng::Application app(o);
    if (gameStart) app.openFirstScene = game::OpenFirstScene;
    if (!app.Start()) {
      state.SkipWithError("the scene did not start");
      break;
    }
    app.Frame(1.0 / 60);
    // Closing waits for the sound thread to wind down; that is not start-up.
    state.PauseTiming();
    app.Shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(StartToFirstFrame, demo, "scenes/demo", false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(StartToFirstFrame, launchScene, "", true)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
