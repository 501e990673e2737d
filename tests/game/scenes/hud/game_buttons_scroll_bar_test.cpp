// The pop-up menu's own buttons: the map leaves without an interstitial,
// the time jump opens the suggest dialog of type Skip, or the message
// dialog with the suggest dialog's texts while the scene has none.
#include "game/scenes/hud/game_buttons_scroll_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/ui/dialog_panel_manager.h"
#include "tests/support/menu_scene.h"

namespace game {
namespace {

using testing_support::MenuSceneTest;

// Records requests instead of showing a dialog. It is a component so that scene text can place it,
// and a SuggestDialogApi so that the scroll bar can reach it through DialogGO.
class FakeSuggest : public eng::Component, public SuggestDialogApi {
  HA_COMPONENT(FakeSuggest)
 public:
  std::vector<int> opened;
  // Types are kept as plain ints, which the test can compare as a whole vector, so a dialog opened
  // twice would fail too.
  void OpenDialog(DialogType type) override { opened.push_back(static_cast<int>(type)); }
};

class ScrollBarTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    // Must precede Enter(), which loads the scene text that names FakeSuggest.
    eng::ComponentRegistry::Get().Register<FakeSuggest>();
  }
  GameButtonsScrollBar* bar() { return GameButtonsScrollBar::Instance(); }
};

// The dialog starts inactive, so tests look it up including inactive objects. Its fade sits on the
// same object, where the time jump sets the flags that open it.
constexpr const char* kSuggest = R"(
  <object name="Suggest" active="false">
    <component type="FakeSuggest"/><component type="PanelFadeAnimationScript"/>
    <object name="Panel"/>
  </object>)";

TEST_F(ScrollBarTest, TheMapLeavesForTheMapWithoutAnInterstitial) {
  Enter();
  ASSERT_NE(bar(), nullptr) << "the scroll bar publishes itself";
  OpenMenu();
  // Cleared after the menu has opened, so that only the map button's own requests are judged.
  ads()->calls.clear();
  analytics.Clear();
  const int sounds = music()->menuButtons;
  ASSERT_EQ(eng::InvokeOperation(*bar(), "MapInGame"), "");
  EXPECT_TRUE(world().Find("HUD/Busy")) << "the busy indicator shows at once";
  EXPECT_EQ(analytics.Count("LoadMenuBeforeEndLevel"), 1u);
  EXPECT_EQ(music()->menuButtons, sounds + 1);
  EXPECT_EQ(app()->levelToLoad, 1) << "the move asked for the map";
  EXPECT_TRUE(app()->loadSceneInProgress);
  EXPECT_TRUE(ads()->calls.empty()) << "no interstitial was asked for; asked: " << ads()->calls.size();
  // Unlike the end-of-scene buttons, this move needs no ad-closed callback: running frames is
  // enough to finish it.
  for (int i = 0; i < 60 && app()->loadSceneInProgress; ++i) Frames(1);
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(ScrollBarTest, TheTimeJumpOpensTheSuggestDialogOfTypeSkipAndStays) {
  // The second argument fills in the scroll bar's DialogGO and the third adds the object it points
  // to; both are needed for the dialog to be found.
  Enter(R"(scrollMenu="HUD/Holder/ScrollMenu")", R"(DialogGO="Suggest")", kSuggest);
  OpenMenu();
  const int sounds = music()->menuButtons;
  ASSERT_EQ(eng::InvokeOperation(*bar(), "JumpTimeInGame"), "");
  auto* suggest = world().FindIncludingInactive("Suggest")->GetComponent<FakeSuggest>();
  EXPECT_EQ(suggest->opened, std::vector<int>{static_cast<int>(SuggestDialogApi::DialogType::Skip)});
  auto* fade = world().FindIncludingInactive("Suggest")->GetComponent<PanelFadeAnimationScript>();
  // Read straight after the press, before another frame runs, so these are the flags as the press
  // left them.
  EXPECT_TRUE(fade->resetPanel && fade->openPanel);
  EXPECT_EQ(music()->menuButtons, sounds + 1);
  EXPECT_FALSE(panel()->pressMission) << "the menu closes";
  EXPECT_EQ(message(), nullptr) << "no message dialog";
  // Time enough for a delayed scene change to show itself, since a check right after the press
  // could miss one.
  Seconds(3.5);
  EXPECT_EQ(world().scenes().activeSceneIndex(), kLocation) << "the jump itself never leaves the scene";
  EXPECT_FALSE(app()->loadSceneInProgress);
}

TEST_F(ScrollBarTest, WithoutASuggestDialogTheTimeJumpSaysWhatItNeeds) {
  struct Case {
    const char* name;
    const char* fields;
  };
  // Two ways to lack the dialog: the field is not set, or it names an existing object that carries
  // no suggest dialog. Both must end in the same message.
  const Case cases[] = {{"no DialogGO", ""}, {"DialogGO without a suggest dialog", R"(DialogGO="HUD/Busy")"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(R"(scrollMenu="HUD/Holder/ScrollMenu")", c.fields);
    OpenMenu();
    // Drops the lines written while entering and opening the menu, so the one found below belongs
    // to this press.
    log.Clear();
    bar()->JumpTimeInGame();
    EXPECT_TRUE(log.Contains("JumpTimeInGame has no suggest dialog")) << log.Joined();
    ASSERT_NE(message(), nullptr) << "the message dialog answers the press";
    auto* dialog = message()->GetComponent<DialogPanelManager>();
    // The texts are compared with the keys themselves, as the fixture shows a key untranslated.
    EXPECT_EQ(dialog->title()->text(), GameButtonsScrollBar::kJumpTitleKey);
    EXPECT_EQ(dialog->info()->text(), GameButtonsScrollBar::kJumpTextKey);
    EXPECT_FALSE(panel()->pressMission) << "the menu closes";
    EXPECT_FALSE(app()->loadSceneInProgress) << "and the scene stays";
  }
}

}  // namespace
}  // namespace game
