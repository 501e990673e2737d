#include "game/core/startup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/core/language_controller.h"
#include "game/story/load_scene_animation_controller.h"
#include "game/story/select_level.h"
#include "game/register.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// The game as it starts, headless, with the scene files in `dir/assets`
// taking the place of the shipped ones of the same path.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::RegisterEngineComponents();
    RegisterGameComponents();
  }
  eng::Options HeadlessOptions(const std::string& scene = "") {
    eng::Options o;
    o.headless = true;
    o.fresh = true;
    o.scene = scene;
    o.dataDir = (dir / "data").string();
    return o;
  }
  // Opens the first scene as the game does, over the fixture's files.
  std::function<bool(eng::Application&)> OverFixture() {
    return [this](eng::Application& app) {
      std::vector<std::string> roots = {(dir / "assets").string()};
      for (const auto& root : eng::Resources::DefaultRoots()) roots.push_back(root);
      app.resources().SetRoots(roots);
      return OpenFirstScene(app);
    };
  }
  TempDir dir;
};

// A launch scene that cannot be read leaves nothing to play: the run ends
// with exit code 2 and lines saying why, not on an empty screen.
TEST_F(StartupTest, ALaunchSceneThatCannotBeReadEndsTheRunWithExitCode2) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no fixture file, and no shipped one either
    const char* reason;
  };
  const Case cases[] = {
      {"cut short", "<scene><object name=\"AppController\">", "scenes/launch.xml:1: cannot read the file"},
      {"not a scene", "<html><body/></html>", "the top element must be <scene> or <template>"},
      {"missing", nullptr, "scenes/launch.xml: no such scene or template file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    std::filesystem::remove_all(dir / "assets", ec);
    if (c.file) WriteFile(dir / "assets/scenes/launch.xml", c.file);
    eng::LogCapture log;
    eng::Application app(HeadlessOptions());
    app.openFirstScene = [&](eng::Application& a) {
      if (c.file) return OverFixture()(a);
      a.resources().SetRoots({(dir / "assets").string()});  // where nothing is
      return OpenFirstScene(a);
    };
    EXPECT_EQ(app.Run(), 2);
    EXPECT_TRUE(log.Contains(c.reason, eng::LogLevel::Error)) << "expected '" << c.reason << "':\n" << log.Joined();
    EXPECT_TRUE(log.Contains("the first scene cannot be opened; the game stops", eng::LogLevel::Error))
        << log.Joined();
  }
}

// A location that cannot be read sends the player back to the map, which
// says so, with the map's tune alone; the game goes on.
TEST_F(StartupTest, ALocationThatCannotBeReadReturnsThePlayerToTheMapWithAMessage) {
  WriteFile(dir / "assets/scenes/northAmerica.xml", "<scene><object name=\"Broken\"");
  struct Case {
    const char* name;
    const char* scene;                       // --scene
    std::function<void(eng::World&)> move;  // what the player does first
  };
  const Case cases[] = {
      {"named at the start", "northAmerica", [](eng::World&) {}},
      {"through the launch and the story screen", "", [](eng::World&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    eng::Application app(HeadlessOptions(c.scene));
    app.openFirstScene = OverFixture();
    ASSERT_TRUE(app.Start()) << log.Joined();
    eng::World& world = app.world();
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) app.Frame(1.0 / 20);
    };
    frames(2);
    c.move(world);
    // The stories are tapped through as they allow (a tap each frame).
    for (int i = 0; i < 2000 && world.scenes().activeSceneName() != "MainMenu"; ++i) {
      if (auto* story = world.FindObjectOfType<LoadSceneAnimationController>(); story && story->isSkipable)
        story->RequestMoveNext();
      frames(1);
    }
    frames(20);
    ASSERT_EQ(world.scenes().activeSceneName(), "MainMenu") << log.Joined();
    EXPECT_TRUE(log.Contains("scenes/northAmerica.xml:1: cannot read the file", eng::LogLevel::Error)) << log.Joined();
    EXPECT_TRUE(log.Contains("'northAmerica' cannot be opened; back to the map", eng::LogLevel::Error))
        << log.Joined();
    EXPECT_TRUE(log.Contains("northAmerica could not be opened", eng::LogLevel::Debug)) << log.Joined();
    // The map says so in the message dialog, in the player's language.
    eng::GameObject* dialog = world.Find("DialogCanvas/Dialog");
    ASSERT_NE(dialog, nullptr) << log.Joined();
    LanguageController* language = LanguageController::Instance();
    ASSERT_NE(language, nullptr);
    auto shown = [&](const char* path) { return dialog->Find(path)->GetComponent<eng::Text>()->text(); };
    EXPECT_EQ(shown("Panel/Title"), language->GetString("Error"));
    EXPECT_EQ(shown("Panel/Info"), language->GetString("location_open_failed"));
    EXPECT_NE(shown("Panel/Info"), "location_open_failed") << "the message has its text";
    EXPECT_NE(shown("Panel/Info"), "wrong key");
    EXPECT_EQ(shown("Panel/OK/Label"), language->GetString("alert_ok"));
    auto playing = [&](const char* path) {
      return world.Find(path)->GetComponent<eng::AudioSource>()->isPlaying();
    };
    EXPECT_TRUE(playing("AppController/MenuSource")) << "the map's tune";
    EXPECT_FALSE(playing("AppController/BackgroundSource")) << "and no other";
    EXPECT_EQ(world.FindObjectsOfType<SelectLevel>().size(), 13u) << "one map, with its thirteen locations";
    app.Shutdown();
  }
}

// What every dump of the running game must show: one application
// controller, at the root.
nlohmann::json DumpOf(const std::vector<std::pair<std::string, std::string>>& objects) {
  nlohmann::json d;
  d["objects"] = nlohmann::json::array();
  for (const auto& [path, component] : objects)
    d["objects"].push_back({{"path", path}, {"components", nlohmann::json::array({component})}});
  return d;
}

TEST(ControllerFault, OneControllerAtTheRootAndNothingElse) {
  struct Case {
    const char* what;
    nlohmann::json dump;
    const char* fault;  // "" for none
  };
  const Case cases[] = {
      {"one at the root", DumpOf({{"AppController", "AppController"}, {"Canvas", "Canvas"}}), ""},
      {"none", DumpOf({{"Canvas", "Canvas"}}), "0 application controllers (), not one"},
      {"two, as after a second launch scene",
       DumpOf({{"AppController", "AppController"}, {"Copy", "AppController"}}),
       "2 application controllers (AppController, Copy), not one"},
      {"one inside another object", DumpOf({{"Canvas/AppController", "AppController"}}),
       "on 'Canvas/AppController', not on an object at the root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fault = ControllerFault(c.dump);
    if (*c.fault == '\0')
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << "expected '" << c.fault << "', got '" << fault << "'";
  }
}

}  // namespace
}  // namespace game
