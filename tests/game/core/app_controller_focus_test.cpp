// The game while the player is away: the application losing focus stops
// game time and idles the loop, coming back restores the frame timing in
// force before; the preference store is tested once and what the player did
// is saved before the game goes to the background. The scenes' own clocks
// are checked through the real executable, as a player leaves them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/services/prefs.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "tests/support/game_driver.h"
#include "tests/support/headless_scene.h"
#include "tests/support/menu_scene.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using testing_support::MenuSceneTest;

class FocusTest : public MenuSceneTest {
 protected:
  // "L" loses the focus, "G" gains it, one frame each.
  void Focus(const std::string& events) {
    // Any letter other than "G" counts as a loss.
    for (char e : events) {
      world().SendFocus(e == 'G');
      Frames(1);
    }
  }
};

TEST_F(FocusTest, LeavingIdlesTheGameAndComingBackRestoresTheTimingInForce) {
  struct Case {
    const char* name;
    int rate;     // target frame rate in force before
    float step;   // fixed step in force before
    const char* events;
    int rateAfter;
    float stepAfter;
    float scaleAfter;
    bool away;
  };
  // A loss stores the rate and step in force and sets 1 and 0.4 with a time scale of 0. In "LLG"
  // the second loss must not store those idle values over 60 and 0.02, or the game would come back
  // idling. Rates of -1 and 1 are not restored as they are: the way back gives 30 for both, while
  // the step still returns to its earlier value.
  const Case cases[] = {
      {"the first gain after start", -1, 0.02f, "G", 30, 0.05f, 1, false},
      {"a loss", 60, 0.02f, "L", 1, 0.4f, 0, true},
      {"a loss and the way back", 60, 0.02f, "LG", 60, 0.02f, 1, false},
      {"two losses before the way back", 60, 0.02f, "LLG", 60, 0.02f, 1, false},
      {"away from a loop as fast as allowed", -1, 0.02f, "LG", 30, 0.02f, 1, false},
      {"away from a rate of 1", 1, 0.05f, "LG", 30, 0.05f, 1, false},
      {"a gain while with the game", 45, 0.02f, "LGG", 45, 0.02f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus("G");  // every row starts with the player in the game
    // These are the values of a newly created controller. They are put back after the gain above,
    // because a row that ended away makes that gain restore the timing of the previous row.
    app()->savedTragetFrameRate = -1;
    app()->savedFixedDeltaTime = 0.05f;
    // The timing under test is set last, so nothing the gain restored remains in force.
    eng::Time::SetTargetFrameRate(c.rate);
    eng::Time::SetFixedDeltaTime(c.step);
    Focus(c.events);
    EXPECT_EQ(eng::Time::targetFrameRate(), c.rateAfter) << "target frame rate";
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), c.stepAfter) << "fixed step";
    EXPECT_EQ(eng::Time::timeScale(), c.scaleAfter) << "time scale";
    EXPECT_EQ(app()->IsAway(), c.away);
  }
}

TEST_F(FocusTest, GameTimeStandsStillWhileAwayAndRunsOnAfter) {
  Focus("G");
  const double before = eng::Time::time();
  Focus("L");
  // Thirty seconds of frames run here, yet with a time scale of 0 they must add nothing to the
  // game clock.
  Seconds(30);
  EXPECT_DOUBLE_EQ(eng::Time::time(), before) << "expected no game time to pass while away";
  Focus("G");
  Seconds(1);
  // The extra 1/60 is the single frame that Focus runs after the gain; Seconds(1) adds the rest.
  EXPECT_NEAR(eng::Time::time() - before, 1.0 + 1.0 / 60, 1e-3) << "expected the clock to run again";
}

TEST_F(FocusTest, WhatThePlayerChangedIsSavedBeforeTheGameGoesToTheBackground) {
  pref::MusicVolume.Set(0.25f);  // kept in memory until the next save
  Focus("L");
  // Drops whatever was not saved, so 0.25 can be read back below only if losing the focus saved
  // the store.
  store.DiscardUnsaved();  // the phone ends the game in the background
  EXPECT_FLOAT_EQ(pref::MusicVolume.Get(), 0.25f) << "expected the change to be saved on leaving";
}

// A store that forgets what it was given or cannot save, for the self-test.
class FaultyStore final : public eng::PreferenceStore {
 public:
  // `forgets` affects GetInt alone and `saveFails` affects Save alone. `inner` receives the writes
  // in both cases, so the test can see what was stored even when the faulty store denies it.
  bool forgets = false, saveFails = false;
  eng::MemoryPreferenceStore inner;
  int GetInt(std::string_view k, int d = 0) const override { return forgets ? d : inner.GetInt(k, d); }
  float GetFloat(std::string_view k, float d = 0) const override { return inner.GetFloat(k, d); }
  std::string GetString(std::string_view k, std::string_view d = "") const override { return inner.GetString(k, d); }
  void SetInt(std::string_view k, int v) override { inner.SetInt(k, v); }
  void SetFloat(std::string_view k, float v) override { inner.SetFloat(k, v); }
  void SetString(std::string_view k, std::string_view v) override { inner.SetString(k, v); }
  bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
  void DeleteKey(std::string_view k) override { inner.DeleteKey(k); }
  void DeleteAll() override { inner.DeleteAll(); }
  // With the fault switched on, the inner store is not asked to save at all.
  bool Save() override { return !saveFails && inner.Save(); }
  std::vector<std::pair<std::string, eng::PrefValue>> All() const override { return inner.All(); }
};

TEST_F(FocusTest, TheStoreIsTestedOnceAndAFaultyOneIsReportedWhileTheGameGoesOn) {
  struct Case {
    const char* name;
    bool forgets, saveFails, testedBefore;
    bool error;
  };
  // The last row has both faults on and still expects no error: a test value already in the store
  // means that the self-test does not run again.
  const Case cases[] = {
      {"a store that works", false, false, false, false},
      {"a store that forgets", true, false, false, true},
      {"a store that cannot save", false, true, false, true},
      {"a store tested before", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyStore faulty;
    faulty.forgets = c.forgets;
    faulty.saveFails = c.saveFails;
    // Written straight to the inner store as 1, which differs from the 3 the self-test writes, so
    // overwriting it would show.
    if (c.testedBefore) faulty.inner.SetInt("LumoTestPrefs", 1);
    // The services now point at a local of this loop. The checks below are EXPECTs, which do not
    // return, so the line that puts the fixture's store back is reached before `faulty` is
    // destroyed.
    eng::Services::SetPrefs(&faulty);
    log.Clear();
    // Two gains with a loss between them give the self-test a second occasion to run.
    world().SendFocus(true);
    world().SendFocus(false);
    world().SendFocus(true);
    EXPECT_EQ(log.Contains("the preference store does not work", eng::LogLevel::Error), c.error) << log.Joined();
    EXPECT_EQ(faulty.inner.GetInt("LumoTestPrefs"), c.testedBefore ? 1 : 3)
        << "expected the test value stored once, never over an earlier one";
    EXPECT_EQ(eng::Time::timeScale(), 1) << "the game goes on";
    eng::Services::SetPrefs(&store);
  }
}

// --------------------------------------------------- the scenes' clocks

class SceneClockTest : public testing_support::HeadlessSceneTest {
 protected:
  // A missing text yields the same words in each dump. The comparison while away would pass on
  // them, but the later expectation that the clock has changed then fails, so a wrong path does
  // not go unnoticed.
  static std::string TextAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = eng::testing::FindObject(dump, path);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : "(no text at " + path + ")";
  }
};

TEST_F(SceneClockTest, EveryScenesClockStandsStillWhileThePlayerIsAway) {
  struct Case {
    const char* name;
    const char* scene;
    const char* start;  // script lines that set the clock going
    const char* clock;  // the text that shows it
  };
  const Case cases[] = {
      {"the find scene's clock", "northAmerica", "", "HUD/Clock"},
      {"the hint's recharge", "northAmerica", "tap 1204 665\n", "HUD/GuiPanel/Hint/timer"},
      {"the difference scene's clock", "japan", "", "HUD/Clock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three dumps are taken before the loss, after six seconds away and two seconds after the
    // return.
    const auto run = Play(c.scene, "", std::string("wait 1\n") + c.start +
                                           "wait 2\ndump -\nfocus lost\nwait 6\ndump -\nfocus gained\nwait 2\ndump -\n");
    const std::vector<nlohmann::json> dumps = eng::testing::AllDumps(run.output);
    ASSERT_EQ(dumps.size(), 3u) << run.output.substr(0, 2000);
    const nlohmann::json &before = dumps[0], &away = dumps[1], &back = dumps[2];
    EXPECT_EQ(away["timeScale"], 0);
    // One frame a second is the idle rate, the same one the fixture test above expects after a
    // loss.
    EXPECT_EQ(away["targetFrameRate"], 1);
    EXPECT_EQ(TextAt(away, c.clock), TextAt(before, c.clock)) << "expected the clock to stand while away";
    EXPECT_NE(TextAt(back, c.clock), TextAt(away, c.clock)) << "expected the clock to run again after";
    const nlohmann::json* controller = eng::testing::FindObject(away, "AppController");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ((*controller)["away"], true);
    EXPECT_EQ((*eng::testing::FindObject(back, "AppController"))["away"], false);
    EXPECT_EQ(back["timeScale"], 1);
    EXPECT_EQ(back["targetFrameRate"], 30) << "a headless run starts without a focus: its first gain gives 30";
  }
}

TEST_F(SceneClockTest, AStoryStandsStillWhileThePlayerIsAwayAndTheMusicWaits) {
  // The launch scene's story plays its opening keypoints on its own.
  const auto run = Play("0", "", "wait 0.5\ndump -\nfocus lost\nwait 6\ndump -\nfocus gained\nwait 6\ndump -\n");
  const std::vector<nlohmann::json> dumps = eng::testing::AllDumps(run.output);
  ASSERT_EQ(dumps.size(), 3u) << run.output.substr(0, 2000);
  // Joins the story state and the rectangles of the objects below AnimationPanel into one string,
  // so any moved element or advanced wait makes two dumps differ. The slash at the end of the
  // prefix leaves out the panel itself.
  auto story = [](const nlohmann::json& dump) {
    std::string out;
    for (const auto& o : dump["objects"]) {
      if (o.contains("story")) out += o["story"].dump();
      if (o["path"].get<std::string>().starts_with("StoryCanvas/AnimationPanel/")) out += o["rect"].dump();
    }
    return out;
  };
  auto musicPaused = [](const nlohmann::json& dump) {
    const nlohmann::json* menu = eng::testing::FindObject(dump, "AppController/MenuSource");
    // A missing music source or field reads as not paused, so the expectation of a held track
    // fails if the source has gone.
    return menu && menu->value("paused", false);
  };
  // Two empty strings would compare equal below; this makes sure that there is a story to compare.
  EXPECT_FALSE(story(dumps[0]).empty());
  EXPECT_EQ(story(dumps[1]), story(dumps[0])) << "expected no element to move or wait while away";
  EXPECT_NE(story(dumps[2]), story(dumps[1])) << "expected the story to go on once the player is back";
  EXPECT_FALSE(musicPaused(dumps[0]));
  EXPECT_TRUE(musicPaused(dumps[1])) << "expected the music held while away";
  EXPECT_FALSE(musicPaused(dumps[2])) << "expected the music to go on";
}

// --------------------------------------- leaving at an awkward moment

// The player leaves in the middle of something and comes back: nothing is
// lost, nothing is left half open, and the game runs on.
TEST(FocusMidway, LeavingDuringAMoveALoadOrAVideoLosesNothing) {
  struct Case {
    const char* name;
    const char* scene;
    std::vector<std::string> before;  // what the player was doing when they left ("@path" taps an object)
    std::vector<std::string> after;   // what they do once back
    const char* endsOn;
    // May be null, for rows whose ending is fully described by the scene, the time scale and the
    // frame rate.
    std::function<void(eng::testing::GameDriver&)> check;
  };
  auto active = [](const nlohmann::json& dump, const char* path) {
    const nlohmann::json* o = eng::testing::FindObject(dump, path);
    return o && (*o)["active"].get<bool>();
  };
  // In the video row the player uses the hint, taps it again during the recharge, presses Watch
  // and leaves while the video shows. "ad finish" then ends the video after the return, and the
  // reward must still arrive.
  const Case cases[] = {
      {"leaving the scene for the map", "northAmerica", {"key Escape"}, {"wait 3"}, "MainMenu", nullptr},
      {"the story loading from the map", "MainMenu", {"tap 154 595"}, {"wait 3"}, "LoadScreen", nullptr},
      {"the back key pressed while away", "northAmerica", {"wait 0.5"}, {"key Escape", "wait 3"}, "MainMenu",
       nullptr},
      {"a video watched for a hint",
       "northAmerica",
       {"tap 1204 665", "wait 1", "tap 1204 665", "wait 1.5", "@DialogCanvas/Dialog/Panel/Watch", "wait 1.5"},
       {"ad finish", "wait 1.5"},
       "northAmerica",
       [&](eng::testing::GameDriver& game) {
         EXPECT_FALSE(active(game.last(), "HUD/GuiPanel/Hint/timer")) << "expected the video's reward to end the recharge";
         EXPECT_FALSE(active(game.last(), "DialogCanvas/Dialog")) << "expected no dialog left open";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    // Starts from the shipped settings and changes just the local ads: on, with a delay of 50 ms.
    // The changed copy goes into the temporary directory, so the shipped file stays as it is.
    nlohmann::json settings =
        nlohmann::json::parse(std::ifstream(std::string(HA_SOURCE_DIR) + "/assets/settings.json"));
    settings["localAds"]["enabled"] = true;
    settings["localAds"]["latencyMs"] = 50;
    testing_support::WriteFile(dir.path() / "settings.json", settings.dump());
    // A fresh start and a data directory of its own keep one row's progress from changing what the
    // next row finds.
    eng::testing::GameDriver game(std::string("--device phone --fresh --scene ") + c.scene + " --data-dir " +
                                  (dir.path() / "d").string() + " --settings " +
                                  (dir.path() / "settings.json").string());
    game.Send("wait 1.5");
    for (const std::string& line : c.before) {
      if (line[0] != '@') {
        game.Send(line);
        continue;
      }
      // The dump comes before the tap so that the object is looked for on the screen as it stands
      // now.
      game.Dump();
      ASSERT_TRUE(game.TapObject(line.substr(1))) << "expected " << line.substr(1) << " on the screen";
    }
    // Three rounds of four seconds away; a move, load or video still under way has to survive
    // repeated losses, not just one.
    for (int i = 0; i < 3; ++i) {  // a player who looks away more than once
      game.Send("focus lost");
      game.Send("wait 4");
      game.Send("focus gained");
      game.Send("frames 2");
    }
    for (const std::string& line : c.after) game.Send(line);
    const nlohmann::json dump = game.Dump();
    // A discarded value is what the JSON library gives for text it could not parse.
    ASSERT_FALSE(dump.is_discarded()) << "expected the game to be running";
    EXPECT_EQ(dump["scene"]["name"], c.endsOn);
    EXPECT_EQ(dump["timeScale"], 1);
    EXPECT_EQ(dump["targetFrameRate"], 30);
    // An empty std::function throws when called, so rows without a check are passed by.
    if (c.check) c.check(game);
    EXPECT_EQ(game.Finish(), 0);
  }
}

}  // namespace
}  // namespace game
