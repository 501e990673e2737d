// Timing a scene from the start of its load to its first drawn frame, as
// the player waits for it: each iteration starts a fresh game untimed, then
// times opening the scene and drawing one frame, and checks untimed that
// the frame shows what the scene is to build.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"

namespace bench_support {

// The components every scene needs, and only error lines.
inline void RegisterGame() {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
}

// The game started as a player starts it: the launch scene's controller
// first, with a fresh store in `dataDir`; nullptr when it did not start.
inline std::unique_ptr<eng::Application> StartFreshGame(const std::filesystem::path& dataDir, const char* device = "") {
  eng::Options o;
  o.headless = true;
  o.device = device;
  o.fresh = true;
  o.dataDir = dataDir.string();
  auto app = std::make_unique<eng::Application>(o);
  app->openFirstScene = game::OpenFirstScene;
  if (!app->Start()) return nullptr;
  app->Frame(1.0 / 60);
  return app;
}

// `start` makes a started game (nullptr when it could not start); `built`
// names what the first frame lacks, or answers empty when all is there.
inline void TimeSceneToFirstFrame(benchmark::State& state,
                                  const std::function<std::unique_ptr<eng::Application>()>& start,
                                  const std::string& scene,
                                  const std::function<std::string(eng::World&)>& built) {
  for (auto _ : state) {
    state.PauseTiming();
    auto app = start();
    if (!app) {
      state.SkipWithError("the game did not start");
      break;
    }
    app->drawFrames = true;
    state.ResumeTiming();
    if (!app->OpenScene(scene)) {
      state.SkipWithError((scene + " did not load").c_str());
      break;
    }
    app->Frame(1.0 / 60);
    state.PauseTiming();
    if (const std::string lack = built(app->world()); !lack.empty()) {
      state.SkipWithError(lack.c_str());
      break;
    }
    app->Shutdown();
    state.ResumeTiming();
  }
}

// Times running frames of the open scene in `app`, drawn or not as
// `app->drawFrames` says, while the pointer sweeps across the picture and
// back above the button panel.
inline void TimePointerSweep(benchmark::State& state, eng::Application& app) {
  int frame = 0;
  for (auto _ : state) {
    const int step = frame++ % 120;
    const float x = 100.0f + 9.0f * static_cast<float>(step < 60 ? step : 120 - step);
    app.Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, 400.0f})});
  }
}

}  // namespace bench_support
