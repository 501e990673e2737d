// Time from start to the first drawn frame: services, the headless
// platform, sound, fonts and pictures, the scene file, and one frame with
// drawing. Shutdown is not counted.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/demo.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/ui/register.h"

namespace {

void StartToFirstFrame(benchmark::State& state) {
  eng::RegisterEngineComponents();
  demo::RegisterDemoComponents();
  eng::SetMinLogLevel(eng::LogLevel::Warning);
  auto dir = std::filesystem::temp_directory_path() / "ha-bench-startup";
  for (auto _ : state) {
    eng::Options o;
    o.headless = true;
    o.scene = "scenes/demo";
    o.dataDir = dir.string();
    eng::Application app(o);
    if (!app.Start()) {
      state.SkipWithError("the demo did not start");
      break;
    }
    app.Frame(1.0 / 60);
    // Closing waits for the sound thread to wind down; that is not start-up.
    state.PauseTiming();
    app.Shutdown();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
