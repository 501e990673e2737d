/*
 * Runs whole headless applications through start-up, frames, scripts and shutdown, and judges them
 * by what they leave behind: installed services, the resource cache, the exit code and the
 * captured log. An `openFirstScene` callback, set before the application starts, supplies the
 * first scene or does without one. The tests then either call `Start`, drive frames or a command
 * themselves and end with `Shutdown`, or make a single call to `Run` with a script file. One
 * temporary folder per test holds the settings, pictures, scenes and scripts along with the
 * preference store.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/gfx/image.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/services/http_remote_config.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// A headless first start that keeps its preference store under `dir`.
Options HeadlessOptions(const TempDir& dir) {
  Options options;
  options.headless = true;
  options.fresh = true;
  // The store gets a folder of its own below `dir`, apart from the fixture files the tests write
  // beside it. Tests that loop over cases give the same folder to one application after another.
  options.dataDir = (dir / "data").string();
  return options;
}

// What start-up makes of the settings file: the package id the device
// reports and the remote values service the game reads through.
TEST(ApplicationStart, TheSettingsFileChoosesThePackageIdAndTheRemoteValues) {
  TempDir dir;
  WriteFile(dir / "values.json", R"({"openAllScenes": "YES"})");
  // A file URL lets the remote values service be set up without a server or a network.
  const std::string valuesUrl = "file://" + (dir / "values.json").string();
  // The JSON library writes this file because it holds a path made at run time, which must be
  // escaped correctly inside the string.
  WriteFile(dir / "ours.json",
            nlohmann::json{{"packageId", "com.hiddenatlas.apptest"},
                           {"remoteConfig", {{"url", valuesUrl}, {"timeoutSeconds", 3}}}}
                .dump());
  WriteFile(dir / "no-remote.json", R"({"packageId": "com.hiddenatlas.offline"})");
  // The text ends right after the colon, so parsing it must fail.
  WriteFile(dir / "broken.json", R"({"packageId": )");

  struct Case {
    const char* name;
    std::string file;         // "" = the shipped file
    std::string packageId;
    std::string remoteUrl;    // "" = no remote service installed
    size_t errors;
  };
  // The broken file is expected to give the shipped package id but no remote service, so it does
  // not count as a full fallback to the shipped file. It costs one error and start-up still
  // succeeds.
  const Case cases[] = {
      {"our file", (dir / "ours.json").string(), "com.hiddenatlas.apptest", valuesUrl, 0},
      {"the shipped file", "", "com.hiddenatlas.game", "file://remote_config.json", 0},
      {"no remote URL", (dir / "no-remote.json").string(), "com.hiddenatlas.offline", "", 0},
      {"broken file", (dir / "broken.json").string(), "com.hiddenatlas.game", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the inner block, the capture is there before the application and outlives
    // it. A new one per case keeps the error counts apart.
    LogCapture log;
    {
      Application app(HeadlessOptions(dir));
      // Both members must be set before `Start`, which reads the settings file and opens the first
      // scene. A callback that just returns true lets start-up succeed with no scene at all.
      app.settingsFile = c.file;
      app.openFirstScene = [](Application&) { return true; };
      ASSERT_TRUE(app.Start()) << log.Joined();
      EXPECT_EQ(Services::device().PackageId(), c.packageId);
      // `remoteConfig()` returns a reference in every case, so the type tells which service is
      // installed: the pointer cast gives null for anything but the HTTP one.
      auto* remote = dynamic_cast<HttpRemoteConfig*>(&Services::remoteConfig());
      if (c.remoteUrl.empty()) {
        EXPECT_EQ(remote, nullptr) << "without a URL the built-in values serve";
      } else {
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->url(), c.remoteUrl);
      }
      EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << log.Joined();
      if (c.errors) {
        EXPECT_TRUE(log.Contains(c.file, LogLevel::Error)) << log.Joined();
      }
      // The services are reached through static functions, so whatever stayed installed here would
      // still be visible to the next case. The two checks after this call look for such leftovers.
      app.Shutdown();
      EXPECT_EQ(dynamic_cast<HttpRemoteConfig*>(&Services::remoteConfig()), nullptr);
      EXPECT_FALSE(Settings::Current().Has("packageId")) << "shutdown uninstalls the settings";
    }
  }
}

// A scene showing two pictures on an overlay canvas.
std::string SceneShowing(const std::string& p1, const std::string& p2) {
  auto image = [](const char* name, const char* pos, const std::string& picture) {
    return std::string("    <object name=\"") + name + "\" pos=\"" + pos +
           "\" size=\"50 50\"><component type=\"Image\" picture=\"" + picture + "\"/></object>\n";
  };
  // Both pictures are children of `Canvas`, which gives them the paths `Canvas/One` and
  // `Canvas/Two`.
  return "<scene>\n  <object name=\"Canvas\">\n    <component type=\"Canvas\" renderMode=\"overlay\"/>\n" +
         image("One", "100 100", p1) + image("Two", "200 100", p2) + "  </object>\n</scene>\n";
}

// What the cache holds across a scene load: the old scene's own pictures go
// once the new scene has drawn, a picture both show stays one texture, and
// what an object that survives loads holds stays.
TEST(ApplicationScenes, TheCacheLetsGoOfTheOldScenesPicturesOnceTheNextHasDrawn) {
  TempDir dir;
  // The four pictures are equal white squares, which is enough because the test compares sprite
  // and texture objects and no pixels.
  for (const char* name : {"a", "b", "both", "kept"})
    ASSERT_TRUE(SavePng(Image(4, 4, Color::White()), (dir / (std::string("Pictures/") + name + ".png")).string()));
  WriteFile(dir / "scenes/first.xml", SceneShowing("Pictures/a", "Pictures/both"));
  WriteFile(dir / "scenes/second.xml", SceneShowing("Pictures/b", "Pictures/both"));

  // The scene files name component types as text, so the types must be registered before a scene
  // is loaded.
  RegisterEngineComponents();
  LogCapture log;
  Application app(HeadlessOptions(dir));
  app.openFirstScene = [&](Application& a) {
    // The roots come first, since the scene paths in the build list and the picture paths are
    // relative to them. `LoadSceneNow` loads within the call, while `LoadScene` further down waits
    // for the end of a frame.
    a.resources().SetRoots({dir.path().string()});
    a.world().scenes().SetBuildList({{"First", "scenes/first"}, {"Second", "scenes/second"}});
    return a.world().scenes().LoadSceneNow(0);
  };
  ASSERT_TRUE(app.Start()) << log.Joined();
  Resources& res = app.resources();
  const double dt = 1.0 / 60;
  app.Frame(dt);
  app.Frame(dt);
  // If nothing had been drawn, the checks on the cache below would say nothing about the pictures
  // a scene uses.
  ASSERT_TRUE(app.world().Find("Canvas/One")->GetComponent<UiImage>()->drawnSprite()) << "the scene draws";

  // A survivor of loads, made by the first scene's time, with a picture of its own.
  GameObject* keeper = app.world().CreateObject("Keeper");
  // Without this the keeper would go with the first scene, and its picture could not show what a
  // survivor holds.
  app.world().DontDestroyOnLoad(keeper);
  keeper->AddComponent<UiImage>()->SetPicture("Pictures/kept");

  // Only weak handles here: the test must not keep anything alive itself.
  auto watch = [&](const char* path) { return std::weak_ptr<Sprite>(res.LoadSprite(path)); };
  // The shared pointer from `LoadSprite` dies inside `watch`, so a handle that has not expired
  // proves that something else holds the sprite.
  std::weak_ptr<Sprite> a = watch("Pictures/a"), both = watch("Pictures/both");
  // The keeper stands outside the canvas and no frame has run since it was made, so its image is
  // asked for the sprite directly before that picture is watched.
  keeper->GetComponent<UiImage>()->sprite();
  std::weak_ptr<Sprite> kept = watch("Pictures/kept");
  ASSERT_FALSE(a.expired() || both.expired() || kept.expired()) << "drawn pictures are cached";
  // A raw pointer keeps nothing alive. Comparing it later is sound because `both` is first shown
  // not to have expired; the address of a freed texture could have been reused.
  const Texture* bothTexture = both.lock()->texture.get();

  app.world().scenes().LoadScene("Second");
  app.Frame(dt);  // the load happens at the end of this frame
  EXPECT_EQ(app.world().scenes().activeSceneName(), "Second");
  EXPECT_FALSE(a.expired()) << "nothing is let go before the new scene has drawn";
  app.Frame(dt);  // the second scene draws, then the cache lets go
  EXPECT_TRUE(a.expired()) << "the first scene's own picture is gone";
  ASSERT_FALSE(both.expired()) << "a picture both scenes show stays";
  EXPECT_EQ(res.LoadSprite("Pictures/both")->texture.get(), bothTexture) << "one texture for both scenes";
  EXPECT_FALSE(kept.expired()) << "the survivor keeps its picture";
  // This call would load the picture if it were missing, so the check shows that the sprite is
  // still held once the returned pointer is gone.
  EXPECT_FALSE(watch("Pictures/b").expired());

  app.world().DestroyImmediate(keeper);
  app.world().scenes().LoadScene("First");
  // Two frames are needed: the first ends with the load, and after the second has drawn the scene
  // the cache drops what nobody uses.
  for (int i = 0; i < 2; ++i) app.Frame(dt);
  EXPECT_TRUE(kept.expired()) << "a survivor's picture goes with the survivor";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Joined();
  app.Shutdown();
}

// A script file the runner reads line by line: out-of-range counts and a
// stream that is no script end in exit code 1 with an error naming the line,
// instead of running nothing or filling the memory.
TEST(ApplicationScript, UnreadableLinesAreErrorsNamingTheLineAndTheExitCodeSaysSo) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string script;
    int exitCode;
    const char* error;  // "" for none
  };
  // One bad script has a good line after the fault and another has one before it, so the expected
  // line numbers 1 and 2 show that lines are counted. The zero bytes are built with a count
  // because a literal would end at its first zero.
  const Case cases[] = {
      {"a plain script", "frames 2\nwait 0.1\n", 0, ""},
      {"frames 3e9", "frames 3e9\nframes 1\n", 1, "script: line 1: expected a count from 0 to 10000000"},
      {"wait 1e30", "frames 1\nwait 1e30\n", 1, "script: line 2: expected SECONDS from 0 to 86400"},
      {"wait -1", "wait -1\n", 1, "script: line 1: expected SECONDS"},
      {"an endless line of zero bytes", std::string(4 * kMaxScriptLineBytes, '\0'), 1,
       "script: line 1: longer than 65536 bytes; the script is not read further"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "script.txt", c.script);
    Options options = HeadlessOptions(dir);
    options.script = (dir / "script.txt").string();
    LogCapture log;
    Application app(options);
    app.openFirstScene = [](Application&) { return true; };
    // `Run` covers the whole life of the application, so neither `Start` nor `Shutdown` is called
    // around it.
    EXPECT_EQ(app.Run(), c.exitCode) << log.Joined();
    if (*c.error) {
      EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
      EXPECT_TRUE(log.Contains(c.error, LogLevel::Error)) << "expected '" << c.error << "', got " << log.Joined();
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Joined();
    }
  }
}

// A scene of one button on an overlay canvas, in the build list.
class MonkeyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineComponents();
    WriteFile(dir / "scenes/one.xml",
              "<scene>\n  <object name=\"Canvas\">\n    <component type=\"Canvas\" renderMode=\"overlay\"/>\n"
              "    <object name=\"Ok\" pos=\"300 -200\" size=\"60 40\">\n"
              "      <component type=\"Image\" drawWithoutPicture=\"true\"/>\n"
              "      <component type=\"Button\"/>\n    </object>\n  </object>\n</scene>\n");
  }
  // Call this before `Start` or `Run`, since it merely stores the callback. The callback and the
  // click listener both capture the fixture, which outlives the application local to the test
  // body.
  void Open(Application& app) {
    app.openFirstScene = [this](Application& a) {
      a.resources().SetRoots({dir.path().string()});
      a.world().scenes().SetBuildList({{"One", "scenes/one"}});
      // The lookup on the next line is dereferenced unchecked, so a failed load has to return
      // first.
      if (!a.world().scenes().LoadSceneNow(0)) return false;
      a.world().Find("Canvas/Ok")->GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
      return true;
    };
  }
  TempDir dir;
  int clicks = 0;
};

TEST_F(MonkeyRun, ItPlaysWhatCanBeTappedAndEndsWithASummary) {
  Options options = HeadlessOptions(dir);
  options.seed = 5;
  LogCapture log;
  Application app(options);
  Open(app);
  ASSERT_TRUE(app.Start()) << log.Joined();
  std::string err;
  EXPECT_TRUE(app.RunCommand(*ParseScriptLine("monkey 600", 1, err)));
  EXPECT_GT(clicks, 20) << "aimed taps find the one small button";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Joined();
  EXPECT_TRUE(log.Contains("monkey: seed 5, scene '0', script line 1: 600 events: taps", LogLevel::Info))
      << log.Joined();
  app.Shutdown();
}

TEST_F(MonkeyRun, ADumpThatIsNotSaneStopsItWithTheSeedAndTheLastEvents) {
  // After the first check at event 500 another 700 events would remain, so the log and the number
  // of checks reveal whether the run really stopped.
  WriteFile(dir / "monkey.txt", "monkey 1200\n");
  Options options = HeadlessOptions(dir);
  options.seed = 9;
  options.script = (dir / "monkey.txt").string();
  LogCapture log;
  Application app(options);
  Open(app);
  int checks = 0;
  // An empty string means the dump is sane and any other text is the problem to report. This one
  // complains once the frame number is above 0.
  app.checkDump = [&](const nlohmann::json& dump) -> std::string {
    ++checks;
    return dump["frame"].get<int>() > 0 ? "the controller is gone" : "";
  };
  EXPECT_EQ(app.Run(), 1) << "a fault the monkey finds fails the run";
  EXPECT_EQ(checks, 1) << "the first check comes after 500 events and the run stops there";
  ASSERT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  // Twenty events are listed, so a stop after event 500 starts the list at 481.
  for (const char* part : {"monkey: seed 9, scene '0', script line 1: after event 500 the dump is not sane: "
                           "the controller is gone; the last events:\n  event 481: ",
                           "\n  event 500: "})
    EXPECT_TRUE(log.Contains(part, LogLevel::Error)) << "expected '" << part << "', got " << log.Joined();
}

}  // namespace
}  // namespace eng
