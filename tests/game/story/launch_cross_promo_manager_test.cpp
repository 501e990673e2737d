/*
 * Checks when the launch scene shows its "more games" panel, in which language, and what
 * continuing does. The fixture adds the panel to the scene's markup through two overrides and
 * installs a device and a text table of its own. Each test stores the count of launches without a
 * panel before calling Launch, because the launch reads that count to decide and then writes the
 * new one.
 */
#include "game/story/launch_cross_promo_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/table_localisation.h"
#include "engine/ui/text.h"
#include "game/story/load_scene_animation_controller.h"
#include "tests/support/fake_device.h"
#include "tests/support/story_screen.h"

namespace game {
namespace {

// The launch scene with the "more games" panel on its story panel, as the
// shipped launch scene has it, and a German text table.
class LaunchPromoTest : public testing_support::StoryScreenTest {
 protected:
  void SetUp() override {
    StoryScreenTest::SetUp();
    // The services are given pointers to members of the fixture, so both objects live as long as
    // the test.
    eng::Services::SetDevice(&device);
    eng::Services::SetLocalisation(&table);
    device.language = "German";
    table.LoadTable(
        "key,en,de\ngame_name,Hidden Atlas,Hidden Atlas\nContinue,Continue,Weiter\n"
        "more_games_waiting,More games,Mehr Spiele\n",
        "texts.csv");
  }
  std::string ControllerFields() const override { return "crossPromoPanel=\"./Promo\""; }
  // The panel starts inactive, so finding it active after a launch means the launch opened it.
  std::string PanelExtras() const override {
    return R"(<object name="Promo" active="false">
        <component type="LaunchCrossPromoManager" thisGameText="./Top/Name" continueButton="./Go"
                   bottomText="./Bottom" topPanel="./Top"/>
        <object name="Top"><object name="Name"><component type="Text" text=""/></object></object>
        <object name="Go"><object name="Label"><component type="Text" text=""/></object></object>
        <object name="Bottom"><component type="Text" text=""/></object>
      </object>)";
  }
  // An ordinary search could miss the panel, which is inactive before it opens and after it
  // closes.
  eng::GameObject* Promo() { return world().FindIncludingInactive("StoryCanvas/AnimationPanel/Promo"); }
  std::string TextOf(const std::string& path) {
    return world().FindIncludingInactive("StoryCanvas/AnimationPanel/Promo/" + path)->GetComponent<eng::Text>()->text();
  }

  eng::FakeDevice device;
  eng::TableLocalisation table;
};

// A launch after one that showed no panel shows it, and the next does not:
// the panel comes every other launch.
TEST_F(LaunchPromoTest, ThePanelComesEveryOtherLaunch) {
  struct Case {
    int countedBefore;
    bool shows;
    int countedAfter;
  };
  // Any count of 1 or more shows the panel and goes back to 0, as 4 does; a count of 0 becomes 1.
  for (const Case& c : {Case{0, false, 1}, Case{1, true, 0}, Case{4, true, 0}}) {
    SCOPED_TRACE("counted " + std::to_string(c.countedBefore));
    // The framework has already run SetUp once, so each case first takes that scene down and
    // starts from a fresh one.
    TearDown();
    SetUp();
    store.SetInt("SessionsFromLastPromo", c.countedBefore);
    Launch();
    EXPECT_EQ(Promo()->activeSelf(), c.shows);
    // The default of -1 tells a count that was never written from a stored 0.
    EXPECT_EQ(store.GetInt("SessionsFromLastPromo", -1), c.countedAfter);
  }
}

TEST_F(LaunchPromoTest, ThePanelSpeaksThePlayersLanguageAndContinuingStartsTheStoryOnce) {
  // A count of 1 makes this launch one that shows the panel.
  store.SetInt("SessionsFromLastPromo", 1);
  Launch();
  Frames(1);
  ASSERT_TRUE(Promo()->activeSelf());
  EXPECT_EQ(TextOf("Top/Name"), "Hidden Atlas");
  EXPECT_EQ(TextOf("Go/Label"), "Weiter");
  EXPECT_EQ(TextOf("Bottom"), "Mehr Spiele");

  auto* panel = Promo()->GetComponent<LaunchCrossPromoManager>();
  panel->ContinueButton();
  EXPECT_TRUE(screen()->started());
  EXPECT_FALSE(Promo()->activeSelf()) << "the panel closes";
}

}  // namespace
}  // namespace game
