#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/http_remote_config.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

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
    Options options;
    options.headless = true;
    options.fresh = true;
    options.dataDir = (dir / "data").string();
    {
      Application app(options);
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

}  // namespace
}  // namespace eng
