/*
 * Checks the matching of one device id against a separated list, then runs the component that
 * shows two diagnostic lines in a small launch scene. The fixture answers the controller's remote
 * lookup from its own string, so a row controls the list by setting that string before the load.
 * Each row sets the build flag, id and list, checks the first frame, moves to an empty scene and
 * waits past the delayed device check. The objects outlive scene loads, so a row ends by
 * destroying them.
 */
#include "game/ads/test_ads_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/build_info.h"
#include "engine/core/game_object.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "tests/support/fake_device.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

TEST(IsListedTestDevice, MatchesWholeIdsOnlyLetterCaseAside) {
  struct Case {
    const char* listed;
    const char* id;
    bool expected;
  };
  // Comma, semicolon and space separate ids, alone or mixed, as in "AAA111, bbb222;CCC333". An
  // empty id matches nothing, not even the empty pieces between the commas of ",,".
  const Case cases[] = {
      {"AAA111,BBB222", "BBB222", true},
      {"AAA111, bbb222;CCC333", "BbB222", true},
      {"AAA111 CCC333", "CCC333", true},
      {"AAA111,BBB222", "DDD444", false},
      {"AAA111BBB222", "BBB222", false},  // a piece of a listed id is no listed id
      {"AAA111,BBB222", "", false},
      {"", "AAA111", false},
      {",,", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsListedTestDevice(c.listed, c.id), c.expected)
        << "id '" << c.id << "' in '" << c.listed << "': expected " << c.expected;
}

// The diagnostic on an object of its own with its two lines, the
// controller for the remote list, and a device with a known id.
class TestAdsCheckTest : public eng::testing::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    // The lambda reads `listed` at the moment of the call, so changing the string between rows is
    // enough. Other keys answer nullopt, as if no remote value existed.
    AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      if (key == "ADsTestDeviceIDs") return listed;
      return std::nullopt;
    };
    world().scenes().SetBuildList({{"Launch", "scenes/Launch"}, {"MainMenu", "scenes/empty"}});
    // Both lines start inactive, so a line found active was switched on by the component.
    assets.files["scenes/Launch"] = R"(<scene>
        <object name="Managers"><component type="AppController"/></object>
        <object name="TestAdsCheck"><component type="TestAdsCheck" text1="./Units" text2="./Device"/>
          <object name="Units" active="false"><component type="Text"/></object>
          <object name="Device" active="false"><component type="Text"/></object>
        </object></scene>)";
    assets.files["scenes/empty"] = "<scene/>";
  }
  void TearDown() override {
    WorldTest::TearDown();
    // The hook is static and captures this fixture; left set, it would point at a destroyed object
    // in the next test.
    AppController::remoteValueForTests = nullptr;
    eng::Services::Reset();
    eng::ResetDevelopmentBuild();
  }
  // The text of the line at `path` when it is shown; nullopt when hidden or gone.
  std::optional<std::string> Line(const char* path) {
    eng::GameObject* o = world().Find(path);
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    return o->GetComponent<eng::Text>()->text();
  }

  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  eng::testing::MemoryAssets assets;
  std::string listed;
};

TEST_F(TestAdsCheckTest, ShowsItsLinesByBuildAndListAndOtherwiseGoes) {
  struct Case {
    const char* name;
    bool development;
    const char* listed;
    bool unitsLine;
    bool deviceLine;
  };
  const char* kId = "8E984681A2D97F1CF686EB693466CFCE";
  const Case cases[] = {
      {"development, listed", true, "00D9F4AD,8E984681A2D97F1CF686EB693466CFCE", true, true},
      {"development, listed in other letters", true, "8e984681a2d97f1cf686eb693466cfce", true, true},
      {"development, not listed", true, "00D9F4AD53A2F2B633F5F28807F0CBD4", true, false},
      {"release, listed", false, "8E984681A2D97F1CF686EB693466CFCE", false, true},
      {"release, not listed", false, "00D9F4AD53A2F2B633F5F28807F0CBD4", false, false},
      {"release, only a piece of the id listed", false, "8E984681", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag, the id and the list must stand before the load, because the units line is checked
    // after a single frame.
    eng::SetDevelopmentBuild(c.development);
    device.deviceId = kId;
    listed = c.listed;
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Frames(1);
    EXPECT_EQ(Line("TestAdsCheck/Units").has_value(), c.unitsLine);
    if (c.unitsLine) EXPECT_EQ(*Line("TestAdsCheck/Units"), TestAdsCheck::kTestUnitsText);
    EXPECT_FALSE(Line("TestAdsCheck/Device")) << "the list is read a second after start";
    ASSERT_TRUE(world().scenes().LoadSceneNow(1));  // it lives on across scenes
    // 1.2 seconds carry the test past the one-second delay before the list is read.
    Seconds(1.2);
    const bool stays = c.unitsLine || c.deviceLine;
    EXPECT_EQ(world().Find("TestAdsCheck") != nullptr, stays) << "expected the object to " << (stays ? "stay" : "go");
    EXPECT_EQ(Line("TestAdsCheck/Device").has_value(), c.deviceLine);
    if (c.deviceLine) EXPECT_EQ(*Line("TestAdsCheck/Device"), TestAdsCheck::kTestDeviceText);
    // Neither object goes with its scene. A controller still alive would make the next load of
    // index 0 open the map instead of the launch scene, so both are removed here.
    if (eng::GameObject* left = world().Find("TestAdsCheck")) world().DestroyImmediate(left);
    if (eng::GameObject* managers = world().Find("Managers")) world().DestroyImmediate(managers);
  }
}

}  // namespace
}  // namespace game
