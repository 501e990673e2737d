// The first location as the player meets it: how long its scene takes to
// load until its first frame is drawn, and what one frame of the running
// scene costs with a pointer moving over the picture (updates, layout and
// the raycast; then the same with drawing by the software renderer on the
// phone profile, 1280x720, and the tablet profile, 2048x1536). The launch
// screen's drawn frame is measured on both profiles too: it is mostly the
// screen clear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/platform/input_event.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"

namespace {

constexpr const char* kLocation = "northAmerica";

void Register() {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
}

std::filesystem::path DataDir() { return std::filesystem::temp_directory_path() / "ha-bench-find"; }

// The game started as a player starts it: the launch scene's controller
// first, with a fresh store.
std::unique_ptr<eng::Application> StartGame(const char* device = "") {
  eng::Options o;
  o.headless = true;
  o.device = device;
  o.fresh = true;
  o.dataDir = DataDir().string();
  auto app = std::make_unique<eng::Application>(o);
  app->openFirstScene = game::OpenFirstScene;
  if (!app->Start()) return nullptr;
  app->Frame(1.0 / 60);
  return app;
}

void LoadToFirstFrame(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    state.PauseTiming();
    auto app = StartGame();
    if (!app) {
      state.SkipWithError("the game did not start");
      break;
    }
    state.ResumeTiming();
    if (!app->OpenScene(kLocation)) {
      state.SkipWithError("the location did not load");
      break;
    }
    app->Frame(1.0 / 60);
    state.PauseTiming();
    app->Shutdown();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(DataDir());
}
BENCHMARK(LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void RunningFrame(benchmark::State& state, bool draw, const char* device) {
  Register();
  auto app = StartGame(device);
  if (!app || !app->OpenScene(kLocation)) {
    state.SkipWithError("the location did not load");
    return;
  }
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);  // set-up done, first task shown
  app->drawFrames = draw;
  float x = 200;
  for (auto _ : state) {
    // The pointer sweeps the picture, so every frame raycasts.
    x = x > 1100 ? 200 : x + 7;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400})});
  }
  app->Shutdown();
  std::filesystem::remove_all(DataDir());
}
BENCHMARK_CAPTURE(RunningFrame, noDrawing, false, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawn1280x720, true, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnPhone, true, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunningFrame, softwareDrawnTablet, true, "tablet")->Unit(benchmark::kMillisecond);

// The launch screen as the game starts, drawn every frame.
void LaunchFrame(benchmark::State& state, const char* device) {
  Register();
  auto app = StartGame(device);
  if (!app) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (int i = 0; i < 30; ++i) app->Frame(1.0 / 60);
  app->drawFrames = true;
  for (auto _ : state) app->Frame(1.0 / 60);
  app->Shutdown();
  std::filesystem::remove_all(DataDir());
}
BENCHMARK_CAPTURE(LaunchFrame, softwareDrawnPhone, "phone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LaunchFrame, softwareDrawnTablet, "tablet")->Unit(benchmark::kMillisecond);

}  // namespace
