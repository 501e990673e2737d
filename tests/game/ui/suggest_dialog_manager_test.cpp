// The shipped suggest dialog in a scene with the application controller and
// a stand-in ads manager: each type's texts, watch with and without a
// video, "later" and its one-time bonus dialogs, and the close.
#include "game/ui/suggest_dialog_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/button.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/register.h"
#include "game/ui/dialog_panel_manager.h"
#include "game/ui/panel_fade_animation_script.h"
#include "tests/support/fake_ads.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_music.h"
#include "tests/support/game_driver.h"
#include "tests/support/memory_assets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using testing_support::FakeAds;
using testing_support::FakeMusic;
using Type = SuggestDialogApi::DialogType;

// Reads a template from the source tree, so the tests run against the layout that ships and notice
// when its objects or texts change.
std::string Shipped(const std::string& name) {
  std::ifstream in(std::string(HA_SOURCE_DIR) + "/assets/templates/" + name + ".xml");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// German texts where they tell the types apart; the rest show their key.
constexpr const char* kTable =
    "key,en,de\n"
    "The Hint is recharging; it takes some time,,\n"
    "\"Or, view a short video and make hint twice faster for today\",,\n"
    "Look through a short video and got 3 preview hints for free,,\n"
    "Time Machine is not armed,,\n"
    "To activate Time Machine view a short video,,\n"
    "Make sure your network connection is active and try again,,\n"
    "string_watch,Watch,Ansehen\n"
    "btnLater,Later,Später\n"
    "alert_ok,OK,OK\n"
    "Preview hints are used up,Preview hints are used up,Die Vorschau-Hinweise sind aufgebraucht\n"
    "No Rewarded Video,No Rewarded Video,Kein Video verfügbar\n";

class SuggestDialogTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::ComponentRegistry::Get().Register<FakeAds>();
    eng::ComponentRegistry::Get().Register<FakeMusic>();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    eng::Services::SetLocalisation(&table);
    // Set before the scene loads, so that the language controller in it starts out with German.
    device.language = "German";
    {
      eng::LogCapture quiet;
      table.LoadTable(kTable, "texts.csv");
    }
    assets.files["templates/message_dialog"] = Shipped("message_dialog");
    assets.files["templates/suggest_dialog"] = Shipped("suggest_dialog");
    // The bonus dialogs stand in as bare panels: here only their making counts.
    assets.files["templates/instant"] = R"(<template><object name="Bonus" offsetMin="8 8" scale="2"/></template>)";
    assets.files["templates/photo"] = R"(<template><object name="Bonus"/></template>)";
    assets.LoadScene(world(), R"(<scene>
      <object name="Managers">
        <component type="FakeAds"/><component type="FakeMusic"/><component type="LanguageController"/>
        <component type="AppController" DialogTemplate="templates/message_dialog"/>
      </object>
      <object name="DialogCanvas"><use template="templates/suggest_dialog"/></object>
    </scene>)");
    Frames(1);
    ASSERT_NE(suggest(), nullptr) << log.Joined();
    // The templates are replaced after loading; that is early enough, since "later" is what makes
    // a bonus dialog.
    suggest()->instantHintBonusPanelTemplate = eng::TemplateRef{"templates/instant"};
    suggest()->photoHintBonusPanelTemplate = eng::TemplateRef{"templates/photo"};
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Services::Reset();
  }

  SuggestDialogManager* suggest() {
    // The dialog is inactive between two openings, so a plain Find would not do.
    eng::GameObject* o = world().FindIncludingInactive("DialogCanvas/Dialog");
    return o ? o->GetComponent<SuggestDialogManager>() : nullptr;
  }
  FakeAds* ads() { return world().Find("Managers")->GetComponent<FakeAds>(); }
  FakeMusic* music() { return world().Find("Managers")->GetComponent<FakeMusic>(); }
  // The message dialog made beside the suggest dialog, or nullptr.
  MessageDialogApi* message() {
    eng::GameObject* canvas = world().Find("DialogCanvas");
    // Searches by interface and not by name, as the suggest dialog is itself called "Dialog".
    for (size_t i = 0; i < canvas->childCount(); ++i)
      if (auto* m = canvas->GetChild(i)->GetComponent<MessageDialogApi>()) return m;
    return nullptr;
  }
  void Press(const char* button) {
    // Calls the button's handler directly, without a touch. Whether a press counts, for instance
    // during a fade, is thus left to the dialog itself.
    suggest()->gameObject()->Find(std::string("Panel/") + button)->GetComponent<eng::Button>()->onClick.Invoke();
  }
  // Remains true while the dialog fades out, so tests run frames between closing it and expecting
  // false.
  bool Shown() { return suggest()->gameObject()->activeSelf(); }

  eng::LogCapture log;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  eng::TableLocalisation table;
  eng::testing::MemoryAssets assets;
};

TEST_F(SuggestDialogTest, EachTypeShowsItsTextsAndWatchAsksForTheVideoOfThatType) {
  struct Case {
    Type type;
    const char* title;
    const char* body;
    const char* id;
  };
  const Case cases[] = {
      {Type::FastHint, "The Hint is recharging; it takes some time",
       "Or, view a short video and make hint twice faster for today", "FastHint"},
      {Type::PreviewHint, "Die Vorschau-Hinweise sind aufgebraucht",
       "Look through a short video and got 3 preview hints for free", "PreviewHint"},
      {Type::Skip, "Time Machine is not armed", "To activate Time Machine view a short video", "Skip"},
  };
  ads()->videoReady = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The fixture lives through the whole loop, so the records of the previous type are dropped
    // before the next opening is counted.
    analytics.Clear();
    ads()->rewardedTypes.clear();
    suggest()->OpenDialog(c.type);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(suggest()->title()->text(), c.title);
    EXPECT_EQ(suggest()->body()->text(), c.body);
    EXPECT_EQ(suggest()->okLabel()->text(), "Ansehen");
    EXPECT_EQ(suggest()->laterLabel()->text(), "Später");
    ASSERT_EQ(analytics.Count("OpenDialogue"), 1u);
    // Looks for the type among the event's parameters without relying on their order or number.
    bool typed = false;
    for (const auto& [name, value] : analytics.events().front().params)
      typed |= name == "DialogueType" && value == eng::AnalyticsValue(std::string(c.id));
    EXPECT_TRUE(typed) << "OpenDialogue names the type " << c.id;
    // 20 frames of 0.05 s are one second, enough for the fade to finish before the button is
    // pressed.
    Frames(20, 0.05);

    Press("Watch");
    // The ads manager receives the type as a plain number, so the dialog's enum values have to
    // agree with the reward numbers used there.
    EXPECT_EQ(ads()->rewardedTypes, std::vector<int>{static_cast<int>(c.type)}) << "the reward matches the type";
    EXPECT_EQ(message(), nullptr) << "a video played: no message";
    Frames(20, 0.05);
    EXPECT_FALSE(Shown()) << "the dialog hides once the video plays";
  }
}

TEST_F(SuggestDialogTest, WithoutAVideoWatchKeepsTheOfferAndSaysSoPlainly) {
  // videoReady is left as it was, unlike in the test above, so no video can be shown.
  suggest()->OpenDialog(Type::PreviewHint);
  Frames(20, 0.05);
  Press("Watch");
  Press("Watch");  // trying again while the message shows gives one message
  // PreviewHint has the value 1. Both presses reach the ads manager, since the dialog stays open
  // and usable after the first refusal.
  EXPECT_EQ(ads()->rewardedTypes, (std::vector<int>{1, 1}));
  Frames(20, 0.05);
  EXPECT_TRUE(Shown()) << "the offer stays for another try";
  EXPECT_TRUE(suggest()->IsOpenForBack());
  ASSERT_NE(message(), nullptr) << log.Joined();
  int messages = 0;
  eng::GameObject* canvas = world().Find("DialogCanvas");
  // Each child that has the interface adds 1, so a second message made by the second press would
  // give 2.
  for (size_t i = 0; i < canvas->childCount(); ++i) messages += canvas->GetChild(i)->GetComponent<MessageDialogApi>() != nullptr;
  EXPECT_EQ(messages, 1);
  // The interface has no access to the texts, so the concrete dialog is needed to read them.
  auto* shown = dynamic_cast<DialogPanelManager*>(message());
  ASSERT_NE(shown, nullptr);
  // The title has a German entry in the table; the info text has empty cells there and so shows
  // its key.
  EXPECT_EQ(shown->title()->text(), "Kein Video verfügbar");
  EXPECT_EQ(shown->info()->text(), "Make sure your network connection is active and try again");
}

TEST_F(SuggestDialogTest, LaterShowsEachOfferingBonusDialogOnceAndTheTimeJumpNone) {
  struct Case {
    Type type;
    const char* dialog;  // the bonus dialog made by the first "later", or none
    const char* key;
    const char* event;
  };
  const Case cases[] = {
      {Type::FastHint, "InstantHintBonusDialog", "isInstantHintBonusShown", "OpenInstantHintBonusDialog"},
      {Type::PreviewHint, "PhotoHintBonusDialog", "isPhotoHintBonusShown", "OpenPhotoHintBonusDialog"},
      {Type::Skip, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SuggestDialogManager::TypeId(c.type));
    // The second round repeats the same steps with the preference already set, and it must add no
    // bonus dialog.
    for (int round = 1; round <= 2; ++round) {
      suggest()->OpenDialog(c.type);
      Frames(20, 0.05);
      Press("Later");
      Frames(20, 0.05);
      EXPECT_FALSE(Shown()) << "later closes the dialog (round " << round << ")";
      int bonus = 0;
      eng::GameObject* canvas = world().Find("DialogCanvas");
      for (size_t i = 0; i < canvas->childCount(); ++i)
        bonus += c.dialog && canvas->GetChild(i)->name() == c.dialog;
      EXPECT_EQ(bonus, c.dialog ? 1 : 0) << "one bonus dialog after round " << round;
    }
    // The time jump has no bonus dialog, so there is no object, key or event to check.
    if (!c.dialog) continue;
    eng::GameObject* made = world().Find(std::string("DialogCanvas/") + c.dialog);
    ASSERT_NE(made, nullptr);
    // The instant template is written with an offset of 8 8 and a scale of 2, so these values hold
    // only if the dialog is reset when it is placed on the canvas.
    EXPECT_EQ(made->rect().offsetMin(), eng::Vec2(0, 0)) << "it fills the canvas";
    EXPECT_EQ(made->rect().localScale(), eng::Vec3(1, 1, 1));
    EXPECT_EQ(store.GetInt(c.key, 0), 1);
    // Counted over both rounds, so the event belongs to the making of the dialog and not to the
    // press of "later".
    EXPECT_EQ(analytics.Count(c.event), 1u);
  }
  EXPECT_TRUE(ads()->rewardedTypes.empty()) << "later never asks for a video";
}

TEST_F(SuggestDialogTest, CloseFadesOutCountsWrongTapsAgainAndHidesAfterTheFade) {
  suggest()->OpenDialog(Type::Skip);
  Frames(20, 0.05);
  // Opening the dialog may have played the sound too, so the check compares with the count just
  // before closing.
  const int sounds = music()->menuButtons;
  suggest()->CloseDialog();
  EXPECT_EQ(music()->menuButtons, sounds + 1) << "closing plays the menu sound";
  // The dialog counts as closed for the back key as soon as closing starts, although its object
  // stays active until the fade is over.
  EXPECT_FALSE(suggest()->IsOpenForBack()) << "the back key passes a closing dialog by";
  Press("Watch");
  EXPECT_TRUE(ads()->rewardedTypes.empty()) << "a closing dialog ignores its buttons";
  Frames(10, 0.05);
  EXPECT_TRUE(Shown()) << "still fading at 0.5 s";
  suggest()->OpenDialog(Type::FastHint);  // opened again mid-fade: the pending hide must not win
  // One more second passes the moment at which the first close would have hidden the dialog. It
  // must still be shown then, with the newly opened type.
  Frames(20, 0.05);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(suggest()->currentType, Type::FastHint);
}

// The whole loop through the real executable, with the game's own ad
// network switched on by a settings file: the hint recharges, pressing it
// offers a video, the video is watched to its end, and the hint is free
// again at once.
TEST(SuggestDialogPlay, AWatchedVideoEndsTheRechargeAndTheHintIsFreeAgain) {
  testing_support::TempDir dir;
  // Starts from the shipped settings and changes just the two ad values, so the rest of the game
  // runs as delivered. The latency of 50 ms is far below the waits that follow.
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(std::string(HA_SOURCE_DIR) + "/assets/settings.json"));
  settings["localAds"]["enabled"] = true;
  settings["localAds"]["latencyMs"] = 50;
  testing_support::WriteFile(dir.path() / "settings.json", settings.dump());
  eng::testing::GameDriver game("--device phone --fresh --fps 20 --scene northAmerica --data-dir " +
                                (dir.path() / "d").string() + " --settings " + (dir.path() / "settings.json").string());
  // Reads the last dump and not the running game, so a Dump must come after a wait before this is
  // asked. An object that is absent counts as inactive.
  auto active = [&](const char* path) {
    const nlohmann::json* o = eng::testing::FindObject(game.last(), path);
    return o && (*o)["active"].get<bool>();
  };
  constexpr const char* kHint = "HUD/GuiPanel/Hint/Icon";
  constexpr const char* kTimer = "HUD/GuiPanel/Hint/timer";
  game.Send("wait 2");
  game.Dump();
  // The first press uses up the hint and starts the recharge; the same press a second later must
  // lead to the offer instead.
  ASSERT_TRUE(game.TapObject(kHint));
  game.Send("wait 1");
  game.Dump();
  ASSERT_TRUE(active(kTimer)) << "the hint recharges after use";
  ASSERT_TRUE(game.TapObject(kHint));
  game.Send("wait 1.5");
  game.Dump();
  ASSERT_TRUE(active("DialogCanvas/Dialog")) << "a press while recharging offers a video";
  ASSERT_TRUE(game.TapObject("DialogCanvas/Dialog/Panel/Watch"));
  game.Send("wait 1.5");
  game.Dump();
  EXPECT_FALSE(active("DialogCanvas/Dialog")) << "the dialog makes way for the video";
  // Ends the video as watched to its end, which is what earns the reward.
  game.Send("ad finish");
  game.Send("wait 1.5");
  game.Dump();
  EXPECT_FALSE(active(kTimer)) << "the watched video ends the recharge";
  EXPECT_TRUE(game.last()["prefs"].contains("HintBonusStartTime")) << "and starts the fast-hint day";
  ASSERT_TRUE(game.TapObject(kHint));
  game.Send("wait 1");
  game.Dump();
  EXPECT_TRUE(active(kTimer)) << "the hint was free: it was used and recharges again";
  // A press during a recharge would have opened the offer again, so its absence confirms that the
  // hint itself was used.
  EXPECT_FALSE(active("DialogCanvas/Dialog"));
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
}  // namespace game
