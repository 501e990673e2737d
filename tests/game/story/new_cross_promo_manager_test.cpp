#include "game/story/new_cross_promo_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "game/core/interfaces.h"
#include "tests/support/screen_list.h"

namespace game {
namespace {

// Stands for a scene controller: remembers whether taps are counted.
class CountingStandIn : public eng::Component, public TapCountingApi {
  HA_COMPONENT(CountingStandIn)
 public:
  bool ignoring = false;
  void SetIgnoreClickCounting(bool ignore) override { ignoring = ignore; }
  const char* CountingName() const override { return "StandIn"; }
};

// A location with the game's four canvases, a score dialog, the gallery
// panel and the corner button that opens it.
class GalleryOpenerTest : public testing_support::ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    eng::ComponentRegistry::Get().Register<CountingStandIn>();
    files["scenes/" + world().scenes().buildList()[2].name] = R"(<scene>
      <object name="GameController"><component type="CountingStandIn"/><component type="EndGame" dialog="DialogCanvas/Score"/></object>
      <object name="DialogCanvas"><object name="Score" active="false"/></object>
      <object name="GuiCanvas"/>
      <object name="BackCanvas"/>
      <object name="LevelCanvas"/>
      <object name="Gallery Panel" active="false"/>
      <object name="CornerButton">
        <component type="NewCrossPromoManager" thisPanel="Gallery Panel" dialogCanvas="DialogCanvas"
                   guiCanvas="GuiCanvas" BackCanvas="BackCanvas" LevelCanvas="LevelCanvas"/>
      </object></scene>)";
  }
  void OpenLocation(int maxPlayed) {
    store.SetInt("MaxPlayedLevel", maxPlayed);
    Launch();
    ASSERT_TRUE(world().scenes().LoadSceneNow(2));
    Frames(1);
  }
  bool Shows(const std::string& name) { return world().FindIncludingInactive(name)->activeSelf(); }
  NewCrossPromoManager* Opener() {
    return world().FindIncludingInactive("CornerButton")->GetComponent<NewCrossPromoManager>();
  }
  bool Ignoring() { return world().Find("GameController")->GetComponent<CountingStandIn>()->ignoring; }
  std::string Param(const eng::RecordingAnalytics::Event& e, const std::string& key) {
    for (const auto& [k, v] : e.params)
      if (k == key) return std::get<std::string>(v);
    return "(none)";
  }
  const std::vector<std::string> canvases = {"DialogCanvas", "GuiCanvas", "BackCanvas", "LevelCanvas"};
};

TEST_F(GalleryOpenerTest, TheCornerButtonIsOfferedOnlyPastTheThirdLocation) {
  for (int maxPlayed : {1, 3, 4, 9}) {
    TearDown();
    SetUp();
    OpenLocation(maxPlayed);
    EXPECT_EQ(Shows("CornerButton"), maxPlayed > 3) << "reached " << maxPlayed;
  }
}

// Open hides the game and stops the counting of taps; close gives both
// back. The score dialog, once up, keeps the taps for itself.
TEST_F(GalleryOpenerTest, OpeningHidesTheCanvasesAndClosingRestoresThem) {
  OpenLocation(5);
  Opener()->PressOpenButton();
  EXPECT_TRUE(Shows("Gallery Panel"));
  for (const std::string& canvas : canvases) EXPECT_FALSE(Shows(canvas)) << canvas << " hidden while open";
  EXPECT_TRUE(Ignoring());
  ASSERT_EQ(analytics.Count("OpenGallery"), 1u);
  EXPECT_EQ(Param(analytics.events().back(), eng::kParameterLevelName), Active());

  Opener()->PressOpenButton();
  EXPECT_EQ(analytics.Count("OpenGallery"), 1u) << "a second open of an open gallery is not one more";

  Opener()->PressCloseButton();
  EXPECT_FALSE(Shows("Gallery Panel"));
  for (const std::string& canvas : canvases) EXPECT_TRUE(Shows(canvas)) << canvas << " back after closing";
  EXPECT_FALSE(Ignoring());

  world().FindIncludingInactive("DialogCanvas/Score")->SetActive(true);
  Opener()->PressOpenButton();
  Opener()->PressCloseButton();
  EXPECT_TRUE(Ignoring()) << "with the score dialog up the scene's taps stay uncounted";
}

TEST_F(GalleryOpenerTest, APickOpensTheStorePageThroughTheLinkOpener) {
  OpenLocation(5);
  Opener()->PressOpenButton();
  Opener()->PressPromoButton("com.maker.alpha");
  EXPECT_EQ(device.openedLinks, std::vector<std::string>{"market://details?id=com.maker.alpha"});
  ASSERT_EQ(analytics.Count("OpenGalleryCrossPromo"), 1u);
  EXPECT_EQ(Param(analytics.events().back(), "GameID"), "com.maker.alpha");
  EXPECT_EQ(Param(analytics.events().back(), eng::kParameterLevelName), Active());

  Opener()->PressPromoButton("");
  EXPECT_EQ(device.openedLinks.size(), 1u) << "no id, no link";
}

}  // namespace
}  // namespace game
