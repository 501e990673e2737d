// The shipped bonus dialog made in a location of eight scenes (the remote
// values give the instant hint after level 4, preview hints after level 6)
// with the application controller: which game it promotes, what following
// the link grants and records, and the faults that must grant nothing.
#include "game/ui/hint_bonus_panel_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "tests/support/fake_ads.h"
#include "tests/support/fake_device.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Kind = HintBonusPanelManager::BonusKind;

// Keeps the preferences, remote values, device and settings the dialog reads as plain members. A
// test changes them first and then calls Make, which loads a scene and opens the dialog there, so
// values set after Make come too late for the dialog's choice of game. `dialog` turns false once
// its object is destroyed, which the tests read as the dialog having ended itself.
class HintBonusTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::ComponentRegistry::Get().Register<testing_support::FakeAds>();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    std::ifstream in(std::string(HA_SOURCE_DIR) + "/assets/templates/hint_bonus_dialog.xml");
    std::stringstream text;
    text << in.rdbuf();
    assets.files["templates/bonus"] = text.str();
    assets.files["templates/message_dialog"] = R"(<template><object name="Dialog">
        <component type="DialogPanelManager"/></object></template>)";
    remote = {{"promo_galleryGameID", "com.maker.a,com.maker.b,"},
              {"feature_ScenesWithHintDialog", "4"},
              {"feature_ScenesWithPhotoHintDialog", "6"}};
    // The lookup runs at the time of the call, so a test may still change `remote` after SetUp. A
    // key missing from the map gives nullopt, which is different from a key whose value is an
    // empty string.
    AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      auto it = remote.find(key);
      return it == remote.end() ? std::nullopt : std::optional(it->second);
    };
  }
  void TearDown() override {
    // The base teardown comes first, so that whatever it still runs finds the hook, settings and
    // services in place. They are global and refer to members of this fixture, so they have to be
    // cleared before those members are gone.
    WorldTest::TearDown();
    AppController::remoteValueForTests = nullptr;
    eng::Settings::SetCurrent(nullptr);
    eng::Services::Reset();
  }
  // Opens build index `index` of eight scenes with `installed` on the
  // device and makes the dialog there.
  HintBonusPanelManager* Make(int index, const std::string& installed = "") {
    // `installed` is pasted between the brackets as it stands, so it must be valid JSON content: a
    // quoted id, or nothing for an empty array. An empty return text means the settings were read.
    EXPECT_EQ(settings.LoadFromText(R"({"galleryEntries": ["com.maker.a", "com.maker.b"],
        "galleryNames": ["n_a", "n_b"], "installedPackageIds": [)" + installed + "]}", "t.json"), "");
    eng::Settings::SetCurrent(&settings);
    assets.files["scenes/t"] = R"(<scene>
      <object name="Managers"><component type="FakeAds"/>
        <component type="AppController" DialogTemplate="templates/message_dialog"/></object>
      <object name="DialogCanvas"/></scene>)";
    std::vector<eng::SceneEntry> list;
    // The eight entries share one scene file, so the build index is what tells the levels apart.
    for (int i = 0; i < 8; ++i) list.push_back({"S" + std::to_string(i), "scenes/t"});
    world().scenes().SetBuildList(list);
    EXPECT_TRUE(world().scenes().LoadSceneNow(index));
    // The instant hint's object name, event and preference key are passed in every test, even
    // where level 6 leads to preview hints. kind() therefore has to follow from the level and not
    // from these arguments.
    eng::GameObject* made = AppController::Instance()->CreateBonusDialog(
        eng::TemplateRef{"templates/bonus"}, "InstantHintBonusDialog", "OpenInstantHintBonusDialog",
        pref::isInstantHintBonusShown, index);
    EXPECT_NE(made, nullptr) << log.Joined();
    dialog = made;
    Frames(1);  // the dialog sets itself up on its first frame
    return Manager();
  }
  // Gives nullptr when the dialog already ended in the frame Make ran, so a test that needs the
  // manager asserts on it first.
  HintBonusPanelManager* Manager() { return dialog ? dialog->GetComponent<HintBonusPanelManager>() : nullptr; }
  LumoPlayer& player() { return AppController::Instance()->lumoPlayer(); }

  eng::LogCapture log;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  eng::Settings settings;
  eng::testing::MemoryAssets assets;
  std::map<std::string, std::string> remote;
  eng::Ref<eng::GameObject> dialog;
};

TEST_F(HintBonusTest, PromotesTheFirstListedGameNeitherFollowedNorInstalledAndEndsWithoutOne) {
  struct Case {
    const char* name;
    const char* followed;   // "DownloadedGamesID", or nullptr
    const char* installed;  // the device's package ids, JSON
    const char* list;       // "promo_galleryGameID"
    std::optional<std::string> promoted;
  };
  // The fourth row rules out the first game by the preference and the second by the device, which
  // leaves none. The list's trailing comma adds an empty last entry, and this row also shows that
  // it is not taken for a game.
  const Case cases[] = {
      {"first", nullptr, "", "com.maker.a,com.maker.b,", "com.maker.a"},
      {"followed skipped", "com.maker.a", "", "com.maker.a,com.maker.b,", "com.maker.b"},
      {"installed skipped", nullptr, R"("com.maker.a")", "com.maker.a,com.maker.b,", "com.maker.b"},
      {"followed and installed", "com.maker.a", R"("com.maker.b")", "com.maker.a,com.maker.b,", std::nullopt},
      {"empty list", nullptr, "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store outlives the rows, so a game followed in one row would otherwise be skipped in the
    // next.
    store.DeleteAll();
    if (c.followed) store.SetString("DownloadedGamesID", c.followed);
    remote["promo_galleryGameID"] = c.list;
    // Build index 5 is level 4 and not the last of the eight scenes, so a dialog that ends itself
    // must leave the player where he is.
    HintBonusPanelManager* m = Make(5, c.installed);
    if (!c.promoted) {
      Frames(1);
      EXPECT_FALSE(dialog) << "with no game left the dialog ends itself";
      EXPECT_EQ(world().scenes().activeSceneIndex(), 5) << "and the player stays";
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentPromoID(), c.promoted);
    // The two settings lists run in parallel: "com.maker.a" is entry 0 and so takes name 0, "n_a".
    EXPECT_EQ(m->GetCurrentGameName(), *c.promoted == "com.maker.a" ? "n_a" : "n_b");
  }
}

TEST_F(HintBonusTest, InTheLastSceneWithNoGameLeftItLoadsTheMap) {
  remote["promo_galleryGameID"] = "";
  Make(7);  // the last of the eight: after the final story
  // Loading the map may take some frames. The limit of 30 makes a failure end in the checks below
  // instead of looping on.
  for (int i = 0; i < 30 && world().scenes().activeSceneIndex() != 1; ++i) Frames(1);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(world().scenes().activeSceneIndex(), 1) << "the player is taken to the map, not left on the last screen";
}

TEST_F(HintBonusTest, FollowingTheLinkGrantsTheBonusOfTheLevelAndRecordsTheGame) {
  struct Case {
    const char* name;
    int index;  // build index; level = index - 1
    const char* previous;  // "DownloadedGamesID" before, or nullptr
    Kind kind;
    bool fastHint;
    int previewHints;  // added
    const char* recorded;  // "DownloadedGamesID" after, or nullptr
  };
  // With level = index - 1, index 5 gives level 4 and index 7 gives level 6, the two remote
  // values. Index 3 gives level 2, which matches neither: the link still opens, but nothing is
  // granted or recorded.
  const Case cases[] = {
      {"level 4 instant hint", 5, nullptr, Kind::InstantHint, true, 0, "com.maker.a"},
      {"level 6 preview hints", 7, nullptr, Kind::PreviewHints, false, 10, "com.maker.a"},
      {"appended", 5, "com.maker.x", Kind::InstantHint, true, 0, "com.maker.x,com.maker.a"},
      {"other level grants nothing", 3, nullptr, Kind::None, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.DeleteAll();
    if (c.previous) store.SetString("DownloadedGamesID", c.previous);
    HintBonusPanelManager* m = Make(c.index);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind(), c.kind);
    // Preview hints are compared as a difference because the player may already hold some. The
    // fast hint is checked outright, so row two, which expects false, also shows that row one's
    // grant is gone after the store was emptied.
    const int before = player().FeaturePreviewHint();
    device.openedLinks.clear();
    m->DownloadButton();
    ASSERT_EQ(device.openedLinks.size(), 1u) << "the store page of the promoted game";
    EXPECT_NE(device.openedLinks[0].find("com.maker.a"), std::string::npos) << device.openedLinks[0];
    EXPECT_EQ(player().FeatureFastHint(), c.fastHint);
    EXPECT_EQ(player().FeaturePreviewHint() - before, c.previewHints);
    EXPECT_EQ(store.HasKey("DownloadedGamesID") ? store.GetString("DownloadedGamesID", "") : "<none>",
              c.recorded ? c.recorded : (c.previous ? c.previous : "<none>"));
    Frames(1);
    EXPECT_FALSE(dialog) << "the dialog ends after the link";
  }
}

TEST_F(HintBonusTest, NoInternetOrAStorePageThatDoesNotOpenGrantsNothing) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "the link does not open" : "no internet");
    store.DeleteAll();
    device.internetReachable = online;
    // The link fails in both rounds, but the offline round comes first and also lacks a
    // connection. The kind is asserted before the press, so a missing grant is due to the fault
    // and not to a level without a bonus.
    device.openLinkResult = false;
    HintBonusPanelManager* m = Make(5);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->kind(), Kind::InstantHint);
    m->DownloadButton();
    EXPECT_FALSE(player().FeatureFastHint());
    EXPECT_FALSE(store.HasKey("DownloadedGamesID")) << "the game may be offered again";
    // This path is the message dialog's, as the bonus dialog was made under the name
    // InstantHintBonusDialog.
    if (!online) EXPECT_NE(world().Find("DialogCanvas/Dialog"), nullptr) << "the player is told";
    Frames(1);
    EXPECT_FALSE(dialog);
  }
}

}  // namespace
}  // namespace game
