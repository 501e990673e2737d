// The find locations as the player meets them, one table: how long each
// takes on a phone from the start of its load to its first drawn frame (its
// items, decoys, foreground and decoration made, their pictures decoded,
// the painted background fitted), and what one running frame costs while
// the pointer moves over the picture: its logic alone, and drawn by the
// software renderer on the phone and on the tablet, where the clutter
// covers the most pixels. (The first location, the panorama and the
// village have benchmarks of their own, with what they add.)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kDecoys = "LevelCanvas/Scroll View/Viewport/LevelPanel/Decoys";

struct Location {
  const char* scene;
  size_t decoys;  // at least, so that a half-made scene is not timed
};

const Location kLocations[] = {
    {"southAmerica", 70}, {"europeWest", 63}, {"redSea", 70}, {"india", 70}, {"newZeland", 81},
};

std::unique_ptr<eng::Application> Start(const testing_support::TempDir& dir, const char* device) {
  bench_support::RegisterGame();
  return bench_support::StartFreshGame(dir / "data", device);
}

void LoadToFirstFrame(benchmark::State& state, Location l) {
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return Start(tmp, "phone"); }, l.scene, [l](eng::World& world) -> std::string {
        const auto finds = world.FindObjectsOfType<game::GameLogicFind>(true);
        const eng::GameObject* decoys = world.FindIncludingInactive(kDecoys);
        return finds.size() == 1 && finds[0]->allActiveItems.size() >= 35 && decoys && decoys->childCount() >= l.decoys
                   ? ""
                   : std::string(l.scene) + " has not its items and decoys";
      });
}

void RunningFrame(benchmark::State& state, Location l, bool drawn, const char* device) {
  const testing_support::TempDir tmp;
  auto app = Start(tmp, device);
  if (!app || !app->OpenScene(l.scene)) {
    state.SkipWithError((std::string(l.scene) + " did not load").c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60);
  app->drawFrames = drawn;
  bench_support::TimePointerSweep(state, *app);
  app->Shutdown();
}

const bool kRegistered = [] {
  for (const Location& l : kLocations) {
    const std::string name = l.scene;
    benchmark::RegisterBenchmark(("FindLocationLoadToFirstFrame/" + name).c_str(), LoadToFirstFrame, l)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark(("FindLocationRunningFrame/" + name + "/noDrawing").c_str(), RunningFrame, l, false,
                                 "phone")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("FindLocationRunningFrame/" + name + "/softwareDrawnPhone").c_str(), RunningFrame, l,
                                 true, "phone")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("FindLocationRunningFrame/" + name + "/softwareDrawnTablet").c_str(), RunningFrame, l,
                                 true, "tablet")
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
