#include "game/story/menu_buttons.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ui/panel_fade_animation_script.h"
#include "tests/support/map_scene.h"

namespace game {
namespace {

class MenuButtonsTest : public testing_support::MapSceneTest {
 protected:
  // The mark is looked up among inactive objects too, because over a full volume it is switched
  // off and the answer wanted is then false, not a failed lookup.
  bool OffMark(const std::string& button) { return world().FindIncludingInactive("Map/" + button + "/Off")->activeSelf(); }
};

// Full turns off and off turns full; a volume a slider left in between is
// the player's choice and stays. Every press is heard, applied and drawn.
TEST_F(MenuButtonsTest, TheSwitchesTurnFullOffAndOffFullAndLeaveAVolumeInBetween) {
  struct Case {
    float sound, music;
    const char* press;
    float soundAfter, musicAfter;
  };
  // A volume within 0.01 of an end counts as that end: 0.995 is taken as full and goes to 0, 0.005
  // as off and goes to 1. In the "both" rows the sound volume decides for the two: sound 1 with
  // music 0.3 gives 0 and 0, sound 0 with music 0.7 gives 1 and 1, and sound 0.5 leaves even a
  // silent music alone.
  const Case cases[] = {
      {1, 1, "SoundButton", 0, 1},       {0, 1, "SoundButton", 1, 1},
      {0.5f, 1, "SoundButton", 0.5f, 1}, {0.995f, 1, "SoundButton", 0, 1},
      {0.005f, 1, "SoundButton", 1, 1},  {1, 1, "MusicButton", 1, 0},
      {1, 0, "MusicButton", 1, 1},       {1, 0.5f, "MusicButton", 1, 0.5f},
      {1, 0.3f, "both", 0, 0},           {0, 0.7f, "both", 1, 1},
      {0.5f, 0, "both", 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.press) + " at sound " + std::to_string(c.sound) + ", music " +
                 std::to_string(c.music));
    // The framework has already run SetUp once, so each row first takes down the standing fixture
    // and builds a new one; the last one is left for the framework's own TearDown.
    TearDown();
    SetUp();
    // The volumes go into the store before the map opens, so the app comes up with them and the
    // press starts from the row's values.
    store.SetFloat("SoundVolume", c.sound);
    store.SetFloat("MusicVolume", c.music);
    OpenMap();
    const std::string press = c.press;
    if (press == "SoundButton") Menu("SoundButton")->SoundButton();
    if (press == "MusicButton") Menu("MusicButton")->MusicButton();
    if (press == "both") Menu("SoundButton")->MusicAndSoundButton();
    EXPECT_FLOAT_EQ(app()->SoundVolume(), c.soundAfter);
    EXPECT_FLOAT_EQ(app()->MusicVolume(), c.musicAfter);
    // One click is expected also in the rows where the volume stays, so the sound belongs to the
    // press and not to the change.
    EXPECT_EQ(music()->clicks, 1);
    EXPECT_EQ(music()->volumeUpdates, 1) << "every source takes the volumes";
    // The marks are checked for single presses. A volume left in between, such as 0.5, meets
    // neither condition below, so the table says nothing about its mark.
    if (press != "both") {
      const float after = press == "SoundButton" ? c.soundAfter : c.musicAfter;
      if (after <= 0.01f) {
        EXPECT_TRUE(OffMark(press)) << "the off mark over a silent switch";
      }
      if (after >= 0.99f) {
        EXPECT_FALSE(OffMark(press)) << "no off mark over a full one";
      }
    }
  }
}

// The rate link: the remote value, else the store's page of the game by the
// build's store. Only a page that opened counts as rated.
TEST_F(MenuButtonsTest, RatingOpensTheRemoteLinkOrTheStorePageAndCountsOnlyWhenItOpened) {
  // remote tells a missing value (nullopt) from one that is set but empty. opens is the device's
  // answer to a link, and opened lists the links that must have reached it.
  struct Case {
    const char* what;
    std::optional<std::string> remote;
    AndroidSubPlatform flavour;
    bool opens;
    std::vector<std::string> opened;
    int rated;
  };
  const std::string pkg = "com.hiddenatlas.game";
  // The last two rows fail at different points. The javascript link is turned down before it
  // reaches the device, so opened is empty although the device would have agreed. The market link
  // does reach the device and is recorded there, but the device reports failure, so the rating is
  // not counted.
  const Case cases[] = {
      {"the remote link", "https://www.hiddenatlas.example/rate", AndroidSubPlatform::GooglePlay, true,
       {"https://www.hiddenatlas.example/rate"}, 1},
      {"Google Play", std::nullopt, AndroidSubPlatform::GooglePlay, true, {"market://details?id=" + pkg}, 1},
      {"an empty remote value", "", AndroidSubPlatform::GooglePlay, true, {"market://details?id=" + pkg}, 1},
      {"Samsung", std::nullopt, AndroidSubPlatform::SamsungGalaxyApps, true,
       {"https://apps.samsung.com/appquery/appDetail.as?appId=" + pkg}, 1},
      {"Amazon Underground", std::nullopt, AndroidSubPlatform::AmazonUnderground, true,
       {"https://www.amazon.com/gp/mas/dl/android?p=" + pkg}, 1},
      {"a remote link the device refuses", "javascript:alert(1)", AndroidSubPlatform::GooglePlay, true, {}, 0},
      {"the device cannot open it", std::nullopt, AndroidSubPlatform::GooglePlay, false,
       {"market://details?id=" + pkg}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Any key but the rating link answers as unset, so other remote values keep what the game does
    // without them.
    AppController::remoteValueForTests = [&](const std::string& key) -> std::optional<std::string> {
      return key == "feature_RateURL" ? c.remote : std::nullopt;
    };
    device.openLinkResult = c.opens;
    OpenMap();
    app()->subPlatform = c.flavour;
    Menu()->LikeButton();
    EXPECT_EQ(device.openedLinks, c.opened);
    // Checked in the running app and in the store, so a rating held in memory and not yet written
    // would fail here.
    EXPECT_EQ(app()->PlayerRatedGame(), c.rated);
    EXPECT_EQ(store.GetInt("PlayerRatedGame", 0), c.rated) << "stored at once";
    EXPECT_EQ(music()->clicks, 1);
  }
}

// Our other games by the build's store (both Amazon builds share a page) and
// our social page come from the settings; a settings file without them
// opens nothing and says so once.
TEST_F(MenuButtonsTest, MoreGamesAndTheSocialPageOpenTheSettingsLinksAndNothingWithoutThem) {
  // There is one "Amazon" entry and none for Amazon Underground, so the row for that build passes
  // only if both are led to the same key.
  const std::string links = R"({"moreGamesLinks": {"GooglePlay": "https://www.hiddenatlas.example/games/gp",
      "SamsungGalaxyApps": "https://www.hiddenatlas.example/games/galaxy",
      "Amazon": "https://www.hiddenatlas.example/games/amazon"},
      "socialPageLink": "https://www.hiddenatlas.example/community"})";
  // line is a piece of the log text that must turn up in exactly one line; a row may give just its
  // beginning, as "Open more games url:" does.
  struct Case {
    const char* what;
    std::string settings;
    AndroidSubPlatform flavour;
    bool social;
    std::vector<std::string> opened;
    const char* line;
  };
  // In the last row the address is logged although nothing opens: the line is written for the
  // attempt, and the refusal shows in the empty list of opened links.
  const Case cases[] = {
      {"Google Play", links, AndroidSubPlatform::GooglePlay, false, {"https://www.hiddenatlas.example/games/gp"},
       "Open more games url: https://www.hiddenatlas.example/games/gp"},
      {"Samsung", links, AndroidSubPlatform::SamsungGalaxyApps, false,
       {"https://www.hiddenatlas.example/games/galaxy"}, "Open more games url:"},
      {"Amazon", links, AndroidSubPlatform::Amazon, false, {"https://www.hiddenatlas.example/games/amazon"},
       "Open more games url:"},
      {"Amazon Underground", links, AndroidSubPlatform::AmazonUnderground, false,
       {"https://www.hiddenatlas.example/games/amazon"}, "Open more games url:"},
      {"the social page", links, AndroidSubPlatform::GooglePlay, true, {"https://www.hiddenatlas.example/community"},
       "Open social page url: https://www.hiddenatlas.example/community"},
      {"no more-games links", "{}", AndroidSubPlatform::GooglePlay, false, {},
       "no more games link ('moreGamesLinks.GooglePlay') in the settings; nothing opens"},
      {"no social link", "{}", AndroidSubPlatform::GooglePlay, true, {},
       "no social page link ('socialPageLink') in the settings; nothing opens"},
      {"a link the device refuses", R"({"socialPageLink": "file:///etc/passwd"})", AndroidSubPlatform::GooglePlay,
       true, {}, "Open social page url: file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    UseSettings(c.settings);
    OpenMap();
    app()->subPlatform = c.flavour;
    // Starting the game writes lines of its own; clearing here leaves those of the press for the
    // count below.
    log.Clear();
    if (c.social)
      Menu()->FacebookButton();
    else
      Menu()->MoreGamesButton();
    EXPECT_EQ(device.openedLinks, c.opened);
    EXPECT_EQ(LinesWith(c.line), 1u) << log.Joined();
    EXPECT_EQ(music()->clicks, 1);
  }
}

// Follows one panel through open, fade and hide, then repeats it with the panel destroyed halfway
// and with a path that leads nowhere.
TEST_F(MenuButtonsTest, APanelOpensThroughItsFadeAndItsBackButtonHidesItHalfASecondLater) {
  OpenMap();
  auto* fade = world().FindIncludingInactive("Map/Options")->GetComponent<PanelFadeAnimationScript>();
  Menu()->OpenPanel("Map/Options");
  EXPECT_TRUE(fade->gameObject()->activeSelf());
  EXPECT_TRUE(fade->openPanel) << "asked to grow in";
  EXPECT_TRUE(fade->resetPanel) << "from its start values";
  EXPECT_EQ(app()->trickCounter, 1) << "a panel press counts for the open-all rule";
  Frames(30);
  Menu()->BackButton("Map/Options");
  EXPECT_TRUE(fade->hidePanel) << "asked to fade out";
  // The two waits stand on either side of the half second: at 0.4 s the panel must still be
  // active, at 0.6 s it must be gone.
  Seconds(0.4);
  EXPECT_TRUE(fade->gameObject()->activeSelf()) << "still fading";
  Seconds(0.2);
  EXPECT_FALSE(fade->gameObject()->activeSelf()) << "hidden after half a second";
  EXPECT_EQ(music()->clicks, 2);

  // A panel that goes while it fades out, and panels that are not there.
  Menu()->OpenPanel("Map/Options");
  Menu()->BackButton("Map/Options");
  // The panel goes while its hiding is still due. The second that follows runs past that moment,
  // so a delayed step that still reached for the destroyed object would show up here.
  world().Destroy(world().FindIncludingInactive("Map/Options"));
  Seconds(1);
  log.Clear();
  Menu()->OpenPanel("Map/Nothing");
  Menu()->BackButton("Map/Nothing");
  EXPECT_TRUE(log.Contains("no panel 'Map/Nothing' to open")) << log.Joined();
  EXPECT_TRUE(log.Contains("no panel 'Map/Nothing' to close")) << log.Joined();
}

// The presses go to a panel that is already open from the first one on, so it is the press that
// counts and not the change of the panel.
TEST_F(MenuButtonsTest, TheFifthPanelPressInOneVisitOpensEveryLocationUntilTheGameEnds) {
  OpenMap();
  for (int press = 1; press <= 4; ++press) Menu()->OpenPanel("Map/Options");
  // A frame is run before each look at the flag, giving the open-all rule the chance to act on the
  // counter.
  Frames(1);
  EXPECT_FALSE(app()->OpenAllLevels) << "four presses";
  EXPECT_TRUE(Button(5)->levelIsClosed());
  Menu()->OpenPanel("Map/Options");
  Frames(1);
  EXPECT_TRUE(app()->OpenAllLevels) << "the fifth";
  EXPECT_TRUE(log.Contains("All levels are opened now", eng::LogLevel::Warning)) << log.Joined();
  EXPECT_FALSE(Button(5)->levelIsClosed());
  // The next visit to the map counts afresh but the locations stay open.
  app()->MoveToLevel(2, false);
  FinishMove();
  app()->MoveToLevel(1, false);
  FinishMove();
  Frames(1);
  // Leaving and coming back sets the counter to 0, while the opened locations are kept apart from
  // it and survive the move.
  EXPECT_EQ(app()->trickCounter, 0);
  EXPECT_FALSE(Button(13)->levelIsClosed());
}

TEST_F(MenuButtonsTest, AnExitButtonHidesItselfAndLeavingAsksTheDeviceToQuit) {
  // The scene is replaced before OpenMap loads it. Both objects carry the same component, so what
  // hides the first one is its being the exit button, and the second stays up to take the call.
  files["scenes/MainMenu"] = R"(<scene>
      <object name="Map"><object name="ExitButton"><component type="MenuButtons"/></object>
      <object name="Menu"><component type="MenuButtons"/></object></object>
      <object name="DialogCanvas"/></scene>)";
  OpenMap();
  EXPECT_FALSE(world().FindIncludingInactive("Map/ExitButton")->activeSelf());
  Menu()->ExitButton();
  EXPECT_EQ(device.quitRequests, 1);
}

}  // namespace
}  // namespace game
