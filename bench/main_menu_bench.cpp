// The map as the player meets it: how long "MainMenu" takes from the start
// of its load until its first frame is drawn on the phone, with its world
// map, thirteen location buttons and the menu, the goal being under 200 ms;
// once for a first start (every location but the first closed) and once
// with every location played, its badge and stars filled in and the row
// scrolled to the last.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "game/story/select_level.h"
#include "tests/support/temp_dir.h"

namespace {

enum class Progress { FirstStart, AllPlayed };

std::unique_ptr<eng::Application> StartGame(const testing_support::TempDir& dir, Progress progress) {
  eng::Options o;
  o.headless = true;
  o.device = "phone";
  o.fresh = true;
  o.dataDir = (dir / "data").string();
  auto app = std::make_unique<eng::Application>(o);
  if (!app->Start()) return nullptr;
  app->Frame(1.0 / 60);
  game::AppController* controller = game::AppController::Instance();
  if (!controller) return nullptr;
  if (progress == Progress::AllPlayed) {
    controller->SetMaxPlayedLevel(15);
    controller->SetLastPlayedGameLevel(14);
    for (int level = 2; level <= 14; ++level) {
      game::AppController::SetStarsForLevel(level, 3);
      game::AppController::SetMaxPlayedItemsCountForLevel(level, 12);
    }
  }
  return app;
}

void LoadMapToFirstFrame(benchmark::State& state, Progress progress) {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartGame(tmp, progress); }, "MainMenu",
      [](eng::World& world) -> std::string {
        return world.FindObjectsOfType<game::SelectLevel>().size() == 13 ? ""
                                                                         : "the map has not its thirteen locations";
      });
}
BENCHMARK_CAPTURE(LoadMapToFirstFrame, MainMenuFirstStart, Progress::FirstStart)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(LoadMapToFirstFrame, MainMenuAllPlayed, Progress::AllPlayed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
