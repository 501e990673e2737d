// The story screen as the player meets it: how long "LoadScreen" takes
// until its first frame is drawn with the longest story it tells, the
// shipped ending (six beats, 32 elements), the goal being under 200 ms; the
// same for a heavier made-up story (six beats, each with a location's full
// 2560 x 1440 painting, two pictures and a caption on a note: 24 elements);
// and what one frame of a playing story costs without drawing (the
// controller's update and the elements' routines), with every one of the
// made-up story's 24 elements fading and moving at once: the most a frame
// of a story asks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/scene_load.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLocation = "northAmerica";
constexpr int kBeats = 6;

// The story script: every element of beat b lets b taps pass, fades in,
// waits for the tap and fades out; `moving`, they all first fade and move
// for longer than any run.
std::string LongStory(bool moving) {
  const char* pictures[] = {"anchor", "apple", "bell", "camera", "crown", "drum", "feather", "fox", "gem", "coin",
                            "camel", "dolphin"};
  std::string script = "<story><script width='1024' height='768'/>";
  for (int b = 0; b < kBeats; ++b) {
    std::string before;
    for (int i = 0; i < b; ++i) before += "<k time='wait'/>";
    const std::string play = (moving ? "<k dt='100000' dx='200' alpha='1'/>" : "") + before +
                             "<k dt='1' alpha='1'/><k time='wait'/><k dt='0.5' alpha='0'/>";
    script += "<object image='Images/Backgrounds/" + std::string(kLocation) +
              "' x='0' y='0' width='1024' height='768' alpha='0'>" + play + "</object>";
    for (int p = 0; p < 2; ++p)
      script += "<object image='Images/Items/" + std::string(pictures[(b * 2 + p) % 12]) + "' x='" +
                std::to_string(150 + p * 450) + "' y='120' width='260' height='260' alpha='0'>" + play +
                "<k dt='0.5' dx='40'/></object>";
    script += "<object image='Images/UI/dialog_panel' text='story_" + std::string(kLocation) + "_" +
              std::to_string(b % 4 + 1) +
              "' x='112' y='560' width='800' height='170' alpha='0' textcolor='#fff6dc' fontsize='34' "
              "textoffsetleft='30' textoffsetright='30' textoffsettop='20' textoffsetbottom='20'>" +
              play + "</object>";
  }
  return script + "</story>";
}

void Register() {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
}

enum class Story { Ending, MadeUp, MadeUpMoving };

// The game started as a player starts it, its resources over `dir`'s
// made-up story first; LevelToLoad then names the first location, or for
// the ending the last index.
std::unique_ptr<eng::Application> StartGame(const testing_support::TempDir& dir, Story story) {
  if (story != Story::Ending)
    testing_support::WriteFile(dir / ("assets/Images/Stories/" + std::string(kLocation) + "/story.xml"),
                               LongStory(story == Story::MadeUpMoving));
  eng::Options o;
  o.headless = true;
  o.device = "phone";
  o.fresh = true;
  o.dataDir = (dir / "data").string();
  auto app = std::make_unique<eng::Application>(o);
  app->openFirstScene = [&dir](eng::Application& a) {
    std::vector<std::string> roots = {(dir / "assets").string()};
    for (const auto& root : eng::Resources::DefaultRoots()) roots.push_back(root);
    a.resources().SetRoots(roots);
    return game::OpenFirstScene(a);
  };
  if (!app->Start()) return nullptr;
  app->Frame(1.0 / 60);
  if (game::AppController* controller = game::AppController::Instance())
    controller->levelToLoad =
        story == Story::Ending ? app->world().scenes().sceneCountInBuildSettings() - 1 : 2;
  return app;
}

void LoadStoryToFirstFrame(benchmark::State& state, Story story) {
  Register();
  const testing_support::TempDir tmp;
  bench_support::TimeSceneToFirstFrame(
      state, [&] { return StartGame(tmp, story); }, "LoadScreen",
      [](eng::World& world) -> std::string {
        const eng::GameObject* panel = world.Find("StoryCanvas/AnimationPanel");
        return panel && panel->childCount() >= 20 ? "" : "the story screen built no story";
      });
}
BENCHMARK_CAPTURE(LoadStoryToFirstFrame, TheEnding, Story::Ending)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(LoadStoryToFirstFrame, MadeUpWithFullPaintings, Story::MadeUp)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void PlayingStoryFrame(benchmark::State& state) {
  Register();
  const testing_support::TempDir tmp;
  auto app = StartGame(tmp, Story::MadeUpMoving);
  if (!app || !app->OpenScene("LoadScreen")) {
    state.SkipWithError("the story screen did not load");
    return;
  }
  for (int i = 0; i < 150; ++i) app->Frame(1.0 / 60);  // past the skip delay
  if (app->world().scenes().activeSceneName() != "LoadScreen") {
    state.SkipWithError("the story did not stay on the screen");
    return;
  }
  app->drawFrames = false;
  for (auto _ : state) app->Frame(1.0 / 60);
  app->Shutdown();
}
BENCHMARK(PlayingStoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
