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
  options.dataDir = (dir / "data").string();
  return options;
}

// What start-up makes of the settings file: the package id the device
// reports and the remote values service the game reads through.
TEST(ApplicationStart, TheSettingsFileChoosesThePackageIdAndTheRemoteValues) {
  TempDir dir;
  WriteFile(dir / "values.json", R"({"openAllScenes": "YES"})");
  const std::string valuesUrl = "file://" + (dir / "values.json").string();
  WriteFile(dir / "ours.json",
            nlohmann::json{{"packageId", "com.hiddenatlas.apptest"},
                           {"remoteConfig", {{"url", valuesUrl}, {"timeoutSeconds", 3}}}}
                .dump());
  WriteFile(dir / "no-remote.json", R"({"packageId": "com.hiddenatlas.offline"})");
  WriteFile(dir / "broken.json", R"({"packageId": )");

  struct Case {
    const char* name;
    std::string file;         // "" = the shipped file
    std::string packageId;
    std::string remoteUrl;    // "" = no remote service installed
    size_t errors;
  };
  const Case cases[] = {
      {"our file", (dir / "ours.json").string(), "com.hiddenatlas.apptest", valuesUrl, 0},
      {"the shipped file", "", "com.hiddenatlas.game", "file://remote_config.json", 0},
      {"no remote URL", (dir / "no-remote.json").string(), "com.hiddenatlas.offline", "", 0},
      {"broken file", (dir / "broken.json").string(), "com.hiddenatlas.game", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    {
      Application app(HeadlessOptions(dir));
      app.settingsFile = c.file;
      app.openFirstScene = [](Application&) { return true; };
      ASSERT_TRUE(app.Start()) << log.Joined();
      EXPECT_EQ(Services::device().PackageId(), c.packageId);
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
  return "<scene>\n  <object name=\"Canvas\">\n    <component type=\"Canvas\" renderMode=\"overlay\"/>\n" +
         image("One", "100 100", p1) + image("Two", "200 100", p2) + "  </object>\n</scene>\n";
}

// What the cache holds across a scene load: the old scene's own pictures go
// once the new scene has drawn, a picture both show stays one texture, and
// what an object that survives loads holds stays.
TEST(ApplicationScenes, TheCacheLetsGoOfTheOldScenesPicturesOnceTheNextHasDrawn) {
  TempDir dir;
  for (const char* name : {"a", "b", "both", "kept"})
    ASSERT_TRUE(SavePng(Image(4, 4, Color::White()), (dir / (std::string("Pictures/") + name + ".png")).string()));
  WriteFile(dir / "scenes/first.xml", SceneShowing("Pictures/a", "Pictures/both"));
  WriteFile(dir / "scenes/second.xml", SceneShowing("Pictures/b", "Pictures/both"));

  RegisterEngineComponents();
  LogCapture log;
  Application app(HeadlessOptions(dir));
  app.openFirstScene = [&](Application& a) {
    a.resources().SetRoots({dir.path().string()});
    a.world().scenes().SetBuildList({{"First", "scenes/first"}, {"Second", "scenes/second"}});
    return a.world().scenes().LoadSceneNow(0);
  };
  ASSERT_TRUE(app.Start()) << log.Joined();
  Resources& res = app.resources();
  const double dt = 1.0 / 60;
  app.Frame(dt);
  app.Frame(dt);
  ASSERT_TRUE(app.world().Find("Canvas/One")->GetComponent<UiImage>()->drawnSprite()) << "the scene draws";

  // A survivor of loads, made by the first scene's time, with a picture of its own.
  GameObject* keeper = app.world().CreateObject("Keeper");
  app.world().DontDestroyOnLoad(keeper);
  keeper->AddComponent<UiImage>()->SetPicture("Pictures/kept");

  // Only weak handles here: the test must not keep anything alive itself.
  auto watch = [&](const char* path) { return std::weak_ptr<Sprite>(res.LoadSprite(path)); };
  std::weak_ptr<Sprite> a = watch("Pictures/a"), both = watch("Pictures/both");
  keeper->GetComponent<UiImage>()->sprite();
  std::weak_ptr<Sprite> kept = watch("Pictures/kept");
  ASSERT_FALSE(a.expired() || both.expired() || kept.expired()) << "drawn pictures are cached";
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
  EXPECT_FALSE(watch("Pictures/b").expired());

  app.world().DestroyImmediate(keeper);
  app.world().scenes().LoadScene("First");
  for (int i = 0; i < 2; ++i) app.Frame(dt);
  EXPECT_TRUE(kept.expired()) << "a survivor's picture goes with the survivor";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Joined();
  app.Shutdown();
}

}  // namespace
}  // namespace eng
