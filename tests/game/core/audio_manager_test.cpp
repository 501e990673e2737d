/*
 * Checks how the audio manager fades, mutes and restarts its sources, by driving a real object
 * tree with fixed frames of 0.25 s and comparing volumes, playing states and the count of running
 * fades. Most tests build the tree, run the first frame so that the manager starts, cancel its
 * opening fade, and then set their own state before asking for a fade. Volumes reach the sources
 * in two stages: a test changes them on the controller, and UpdateVolumes carries them to the
 * manager and its sources. The last test runs the whole game headless and reads the result from a
 * JSON dump.
 */
#include "game/core/audio_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "tests/support/memory_assets.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using eng::AudioSource;
using eng::LogCapture;

// Every frame lasts a quarter second: fractions stay exact in floats, so
// the expected volumes below are exact too.
constexpr double kFrame = 0.25;

// The controller's object as the launch scene builds it: the controller,
// the audio manager, and a child object with a sound source for each music
// and cue source, all on the test sound (looping, so that "playing" does not
// depend on how fast the test runs). A probe source that the manager does
// not know takes the plain fade tests. SDL's dummy audio driver (set by the
// test presets) gives a real device.
class AudioManagerTest : public eng::testing::WorldTest {
 protected:
  // Preferences, resources and device must be in place before Build, which loads sounds and
  // activates objects that use them. GTEST_SKIP returns from here when the device does not open,
  // so the device never becomes the current one, and gtest still calls TearDown.
  void SetUp() override {
    WorldTest::SetUp();
    eng::Services::SetPrefs(&store);
    resources.SetRoots({HA_TEST_DATA_DIR "/resources", HA_GENERATED_ASSET_DIR});
    eng::Resources::SetCurrent(&resources);
    eng::AudioConfig config;
    config.effectChannels = 12;
    config.bufferSamples = 512;
    // Collects what is logged while the device opens, so that the skip message can give the
    // reason.
    LogCapture quiet;
    if (!device.Open(config)) GTEST_SKIP() << "no audio device here: " << quiet.Joined();
    eng::AudioDevice::SetCurrent(&device);
  }
  void TearDown() override {
    // The base fixture goes first, while the device and the resources are still the current ones.
    // The global pointers are cleared afterwards because they point at members that die with this
    // fixture, and the next test would otherwise start with dangling ones.
    WorldTest::TearDown();
    eng::AudioDevice::SetCurrent(nullptr);
    eng::Resources::SetCurrent(nullptr);
    eng::Services::Reset();
  }

  // Hangs the new object under root, so root must exist already. Destroying root therefore takes
  // the source with it.
  AudioSource* AddSource(const char* name, bool music) {
    auto* s = world().CreateObject(name, root)->AddComponent<AudioSource>();
    s->SetClip(resources.LoadSound("Sounds/click"));
    s->loop = true;
    if (music) s->output = eng::AudioBus::Music;
    return s;
  }

  // Builds the object; `withSources` false leaves every source field empty.
  void Build(bool withSources = true) {
    root = world().CreateObject("AppController");
    // The object stays inactive until the source fields are filled, so that activating it at the
    // end finds them set. Volumes set on creation can then be read straight after Build, before
    // any frame has run.
    root->SetActive(false);
    controller = root->AddComponent<AppController>();
    audio = root->AddComponent<AudioManager>();
    background = AddSource("BackgroundSource", true);
    menu = AddSource("MenuSource", true);
    probe = AddSource("Probe", false);
    // Each name serves both as the object's name and as the key in cues, and the cue test compares
    // these keys with the expected source. Specific0 and Specific1 become entries 0 and 1 of
    // SpecificSource.
    for (const char* name : {"MenuButonSource", "HintSource", "PenaltySource", "FoundSource", "ClickSource",
                             "RotateSource", "Specific0", "Specific1"})
      cues[name] = AddSource(name, false);
    if (withSources) {
      audio->backgroundSource = background;
      audio->menuSource = menu;
      audio->MenuButonSource = cues["MenuButonSource"];
      audio->HintSource = cues["HintSource"];
      audio->PenaltySource = cues["PenaltySource"];
      audio->FoundSource = cues["FoundSource"];
      audio->ClickSource = cues["ClickSource"];
      audio->RotateSource = cues["RotateSource"];
      audio->SpecificSource = {cues["Specific0"], cues["Specific1"]};
    }
    root->SetActive(true);
  }

  // Builds, runs the first frame (the manager's start) and cancels its
  // opening fade, so that each test starts from the state it sets.
  void BuildQuiet() {
    Build();
    Frames(1, kFrame);
    audio->StopFades();
  }

  // Starts over in an empty world (the old one goes first: one at a time).
  void NewWorld() {
    // Assigning the new world directly would construct it before the old one is destroyed. After
    // this call root, controller, audio and the source pointers dangle until Build sets them
    // again.
    world_.reset();
    world_ = std::make_unique<eng::World>();
  }

  // Puts a source into a known state.
  static void Prepare(AudioSource* s, float volume, bool playing) {
    // Stopping first gives a source that already plays a fresh start. Fades are left alone, so one
    // still running on this source would go on changing the volume set here. A failed ASSERT_EQ
    // leaves only this helper; the calling test carries on with the failure recorded.
    s->Stop();
    s->SetVolume(volume);
    if (playing) s->Play();
    ASSERT_EQ(s->isPlaying(), playing) << "the test sound should " << (playing ? "" : "not ") << "play";
  }

  eng::MemoryPreferenceStore store;
  eng::Resources resources;
  eng::AudioDevice device;
  // The world owns the objects behind these pointers. They are valid from Build until the world is
  // replaced or root is destroyed.
  eng::GameObject* root = nullptr;
  AppController* controller = nullptr;
  AudioManager* audio = nullptr;
  AudioSource *background = nullptr, *menu = nullptr, *probe = nullptr;
  // Holds the sources that follow the sound volume. The probe is left out on purpose, so loops
  // over this map can expect the same volume everywhere. A second Build overwrites every entry, so
  // none from an earlier world remains.
  std::map<std::string, AudioSource*> cues;
};

// ------------------------------------------------------------- the curve

TEST_F(AudioManagerTest, EachFadeStepMovesThePartOfTheWayThatTheElapsedTimeSays) {
  BuildQuiet();
  struct Step {
    double at;  // seconds since the fade was asked for
    float volume;
    bool playing;
    bool fading;
  };
  // The state before the call differs from the fade's start volume in several cases, which shows
  // that the fade sets its own start: the first case is prepared at volume 1 and reads 0 right
  // after the call.
  struct Case {
    const char* what;
    float from, to, time, delay;
    float volumeBefore;
    bool playingBefore;
    std::vector<Step> steps;
  };
  // Each frame moves the current volume by (to - current) * elapsed / time. From 0 to 1 over 1 s:
  // 0.25, then 0.25 + 0.75 * 0.5 = 0.625, then 0.625 + 0.375 * 0.75 = 0.90625. When the elapsed
  // time reaches the full time the fade ends without another step, so the target itself is not
  // reached. With a delay the same sum starts once the delay is over, and the waiting fade already
  // counts as running.
  const Case cases[] = {
      {"a fade-in over a second: steep at first, flat at the end, short of the target",
       0, 1, 1, 0, 1, false,
       {{0, 0, true, true}, {0.25, 0.25f, true, true}, {0.5, 0.625f, true, true}, {0.75, 0.90625f, true, true},
        {1.0, 0.90625f, true, false}, {1.5, 0.90625f, true, false}}},
      {"a fade to silence stops its source at the end",
       1, 0, 1, 0, 1, true,
       {{0, 1, true, true}, {0.25, 0.75f, true, true}, {0.5, 0.375f, true, true}, {0.75, 0.09375f, true, true},
        {1.0, 0.09375f, false, false}}},
      {"a fade down to a middle volume keeps playing",
       0.8f, 0.4f, 0.5f, 0, 0.8f, true,
       {{0, 0.8f, true, true}, {0.25, 0.6f, true, true}, {0.5, 0.6f, true, false}}},
      {"a delay leaves the source alone until it has passed",
       0.2f, 1, 0.5f, 0.5f, 1, false,
       {{0, 1, false, true}, {0.25, 1, false, true}, {0.5, 0.2f, true, true}, {0.75, 0.6f, true, true},
        {1.0, 0.6f, true, false}}},
      {"time 0 only sets the start volume",
       0.4f, 1, 0, 0, 1, false,
       {{0, 0.4f, true, false}, {0.25, 0.4f, true, false}}},
      {"time 0 towards silence sets the start volume and stops",
       0.7f, 0, 0, 0, 1, true,
       {{0, 0.7f, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(probe, c.volumeBefore, c.playingBefore);
    audio->fade(probe, c.from, c.to, c.time, c.delay);
    double now = 0;
    for (const Step& s : c.steps) {
      // A step at 0 is checked without running a frame, so it sees what the call itself did.
      // Comparing doubles here is exact because all times are multiples of 0.25.
      while (now < s.at) {
        Frames(1, kFrame);
        now += kFrame;
      }
      EXPECT_FLOAT_EQ(probe->volume(), s.volume) << "at " << s.at << " s";
      EXPECT_EQ(probe->isPlaying(), s.playing) << "at " << s.at << " s";
      EXPECT_EQ(audio->RunningFades(), s.fading ? 1 : 0) << "at " << s.at << " s";
    }
    // A case that ends with its fade still running must not leak into the next one, which counts
    // the fades on the same probe.
    audio->StopFades();
  }
}

TEST_F(AudioManagerTest, AFadeInGoesFromTheSourcesVolumeToTheMusicVolumeInForce) {
  BuildQuiet();
  controller->SetMusicVolume(0.5f);
  // Has to come before Prepare: it writes the music volume to the background source and would
  // overwrite the 0.1 that the fade should start from. It also gives the manager the 0.5 that
  // fadeIn takes as its target.
  audio->UpdateVolumes();
  Prepare(background, 0.1f, true);
  audio->fadeIn(background, 1, 0);
  // 0.1 -> 0.5: 0.1, 0.2, 0.35, 0.4625.
  const float expected[] = {0.1f, 0.2f, 0.35f, 0.4625f, 0.4625f};
  // The volume is read before each frame, so the first value belongs to the moment of the call.
  // The fourth frame completes the second and ends the fade, which is why the last value repeats.
  // The tolerance is needed because tenths are not exact in floats.
  for (float v : expected) {
    EXPECT_NEAR(background->volume(), v, 1e-6f);
    Frames(1, kFrame);
  }
  EXPECT_TRUE(background->isPlaying());
  EXPECT_EQ(audio->RunningFades(), 0);
}

// ------------------------------------------------------------ edge cases

TEST_F(AudioManagerTest, AFadeOutCancelsTheFadeInOnTheOtherSource) {
  BuildQuiet();
  Prepare(background, 0, true);
  Prepare(menu, 1, true);
  audio->fadeIn(background, 1, 0);
  Frames(2, kFrame);
  const float partial = background->volume();
  // Two steps of a one-second fade: 0.25, then 0.25 + 0.75 * 0.5.
  ASSERT_FLOAT_EQ(partial, 0.625f);
  audio->fadeOut(menu, 1, 0);
  EXPECT_EQ(audio->RunningFades(), 1) << "only the fade-out runs";
  // One frame more than the fade-out's four, so it has certainly ended.
  Frames(5, kFrame);
  EXPECT_FLOAT_EQ(background->volume(), partial) << "the cancelled fade-in stays where it was";
  EXPECT_TRUE(background->isPlaying());
  EXPECT_FALSE(menu->isPlaying()) << "the fade-out ends by stopping its source";
}

TEST_F(AudioManagerTest, AFadeOutOnASourceThatDoesNotPlayStartsNothingButStillCancels) {
  BuildQuiet();
  struct Case {
    const char* what;
    float volume;
    bool playing;
  };
  for (const Case& c : {Case{"stopped", 1, false}, Case{"stopped and silent", 0, false}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a fade-in of its own to cancel, because the previous round has already
    // cancelled the last one.
    Prepare(background, 0, true);
    audio->fadeIn(background, 1, 0);
    Frames(1, kFrame);
    Prepare(menu, c.volume, c.playing);
    audio->fadeOut(menu, 1, 0);
    // Zero covers both halves: the fade-in on the background is gone, and the stopped menu source
    // got no fade.
    EXPECT_EQ(audio->RunningFades(), 0);
    const float frozen = background->volume();
    Frames(3, kFrame);
    EXPECT_FLOAT_EQ(background->volume(), frozen) << "the fade-in was cancelled";
    EXPECT_FALSE(menu->isPlaying());
  }
  audio->fadeOut(nullptr, 1, 0);  // a scene without the source: nothing happens
  EXPECT_EQ(audio->RunningFades(), 0);
}

// With the music off, fade-ins go to 0 and leave the music playing
// silently; a fade-out stops a silent source at once. So after any walk
// between the map and the locations exactly the tune of the scene one is in
// plays, and switching the music on makes it heard at once.
TEST_F(AudioManagerTest, WithTheMusicOffTheTuneOfTheSceneStillPlaysSilently) {
  BuildQuiet();
  controller->SetMusicVolume(0);
  audio->UpdateVolumes();
  Prepare(menu, 0, true);
  Prepare(background, 0, false);

  // Map to a location, as the controller's move does it.
  audio->fadeOut(menu, 1, 0);
  // The order matters: fadeOut cancels the fade-in on the other source, so a fadeIn asked for
  // first would be lost. It also starts the background source, which was stopped until now.
  audio->fadeIn(background, 2, 0);
  EXPECT_FALSE(menu->isPlaying()) << "a silent source has nothing to fade: it stops at once";
  // Twelve frames are 3 s, well past the 2 s fade, so the source is seen after the end and not
  // merely during the fade.
  Frames(12, kFrame);
  EXPECT_TRUE(background->isPlaying()) << "the fade-in to 0 keeps its source playing";
  EXPECT_FLOAT_EQ(background->volume(), 0);

  // And back to the map.
  audio->fadeOut(background, 1, 0);
  audio->fadeIn(menu, 2, 0);
  Frames(12, kFrame);
  EXPECT_FALSE(background->isPlaying());
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_FLOAT_EQ(menu->volume(), 0);

  controller->SetMusicVolume(1);
  // Sets the volume without starting anything: the menu source is heard because it kept playing at
  // 0, while the stopped background source stays stopped.
  audio->UpdateVolumes();
  EXPECT_FLOAT_EQ(menu->volume(), 1) << "the map's tune is heard again";
  EXPECT_FALSE(background->isPlaying()) << "and only that one";
}

TEST_F(AudioManagerTest, UpdateVolumesCancelsTheFadesAndStopsTheTuneThatWasFadingOut) {
  BuildQuiet();
  Prepare(menu, 1, true);
  Prepare(background, 0, true);
  audio->fadeOut(menu, 1, 0);
  audio->fadeIn(background, 2, 0);
  // Leaves both fades halfway: the menu at 0.375, and the background at 0.125 + 0.875 * 0.25 =
  // 0.34375. Neither has the volume expected below.
  Frames(2, kFrame);
  ASSERT_EQ(audio->RunningFades(), 2);

  controller->SetMusicVolume(0.6f);
  controller->SetSoundVolume(0.3f);
  audio->UpdateVolumes();
  EXPECT_EQ(audio->RunningFades(), 0);
  EXPECT_FALSE(menu->isPlaying()) << "the old tune must not come back under the new one";
  // The cancelled fade-in had six frames left. Running eight shows that no remainder of it moves
  // the volume afterwards.
  Frames(8, kFrame);
  EXPECT_FLOAT_EQ(background->volume(), 0.6f) << "the tune fading in takes the new volume and keeps it";
  EXPECT_TRUE(background->isPlaying());
  EXPECT_FLOAT_EQ(audio->musicVolume, 0.6f);
  EXPECT_FLOAT_EQ(audio->soundVolume, 0.3f);
  for (const auto& [name, source] : cues) EXPECT_FLOAT_EQ(source->volume(), 0.3f) << name;
  EXPECT_FLOAT_EQ(probe->volume(), 1) << "a source the manager does not know keeps its volume";
}

// ------------------------------------------------------------ start and life

TEST_F(AudioManagerTest, TheMusicSourcesAreSilentUntilTheStartAndTheStoredTuneFadesIn) {
  struct Case {
    const char* what;
    const char* stored;  // nullptr: no key
    const char* clip;    // the background clip afterwards
    const char* logged;  // a line that must appear, or nullptr
  };
  const Case cases[] = {
      {"first run: the scene's clip", nullptr, "Sounds/click", nullptr},
      {"the tune of the location played last", "Sounds/northAmerica", "Sounds/northAmerica", nullptr},
      {"a stored tune whose file is gone", "Sounds/nowhere", "Sounds/click", "Sounds/nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    // The store belongs to the fixture and outlives the world, so the keys of the previous case
    // must go. The new values are written before Build because the objects read them when they are
    // created and started.
    store.DeleteAll();
    if (c.stored) pref::BackgroundSourceClip.Set(c.stored);
    pref::MusicVolume.Set(0.75f);
    pref::SoundVolume.Set(0.5f);
    LogCapture log;
    Build();
    EXPECT_FLOAT_EQ(background->volume(), 0) << "when created";
    EXPECT_FLOAT_EQ(menu->volume(), 0) << "when created";

    Frames(1, kFrame);
    EXPECT_EQ(background->clipName(), c.clip);
    EXPECT_TRUE(background->isPlaying());
    EXPECT_FLOAT_EQ(background->volume(), 0) << "the fade-in starts from silence";
    EXPECT_FLOAT_EQ(menu->volume(), 0.75f) << "the map's tune takes the music volume at once";
    EXPECT_FLOAT_EQ(cues["HintSource"]->volume(), 0.5f);
    // Without a stored tune only the label is looked for, since nothing is appended to it.
    EXPECT_TRUE(log.Contains(std::string("BackgroundSourceClip: ") + (c.stored ? c.stored : "")))
        << log.Joined();
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
    }

    // The fade began in the first frame, so seven more frames make 1.75 s and the eighth reaches 2
    // s. The gap left is 0.75 times 7/8 * 6/8 * ... * 1/8, about 0.002, which fits the tolerance
    // of 0.01.
    Frames(7, kFrame);
    EXPECT_EQ(audio->RunningFades(), 1) << "the fade-in lasts 2 s";
    Frames(1, kFrame);
    EXPECT_EQ(audio->RunningFades(), 0);
    EXPECT_NEAR(background->volume(), 0.75f, 0.01f) << "close to the music volume after 2 s";
  }
}

TEST_F(AudioManagerTest, FadesGoOnOverASceneLoadAndEndWhenTheApplicationQuits) {
  eng::testing::MemoryAssets assets;
  assets.files["scenes/next"] = "<scene><object name='Next'/></scene>";
  // The index given to LoadScene below counts in this list, so 1 means Next.
  world().scenes().SetBuildList({{"Launch", "scenes/launch"}, {"Next", "scenes/next"}});
  BuildQuiet();  // the controller's start keeps its object over loads
  Prepare(menu, 1, true);
  audio->fadeOut(menu, 1, 0);
  world().scenes().LoadScene(1);
  Frames(2, kFrame);
  ASSERT_EQ(world().scenes().activeSceneName(), "Next");
  // Two steps down from 1: 0.75, then 0.75 - 0.75 * 0.5 = 0.375. A fade restarted or dropped by
  // the load would give another value.
  EXPECT_FLOAT_EQ(menu->volume(), 0.375f) << "the fade went on over the load";
  Frames(2, kFrame);
  EXPECT_FALSE(menu->isPlaying());

  audio->fadeIn(background, 2, 0);
  audio->fadeIn(menu, 2, 0);
  // A fadeIn, unlike a fadeOut, leaves the fade on the other source running, so both are there to
  // be ended by the quit.
  ASSERT_EQ(audio->RunningFades(), 2);
  LogCapture log;
  world().SendQuit();
  EXPECT_EQ(audio->RunningFades(), 0);
  EXPECT_TRUE(log.Contains("***** AudioManager:OnApplicationQuit")) << log.Joined();
}

TEST_F(AudioManagerTest, WithoutAControllerTheVolumesStay) {
  BuildQuiet();
  audio->musicVolume = 0.4f;
  // After this the fixture's controller and source pointers dangle. Only root and audio are set
  // again, and the rest of the test uses no others.
  world().DestroyImmediate(root);  // takes the controller and every source with it
  root = world().CreateObject("Lonely");
  audio = root->AddComponent<AudioManager>();
  audio->musicVolume = 0.4f;
  audio->soundVolume = 0.2f;
  LogCapture log;
  audio->UpdateVolumes();
  audio->LoadMaxVolume();
  EXPECT_FLOAT_EQ(audio->musicVolume, 0.4f);
  EXPECT_FLOAT_EQ(audio->soundVolume, 0.2f);
  EXPECT_TRUE(log.Contains("no application controller")) << log.Joined();
}

TEST_F(AudioManagerTest, LoadMaxVolumeTakesOnlyTheMusicVolume) {
  BuildQuiet();
  controller->SetMusicVolume(0.2f);
  controller->SetSoundVolume(0.9f);
  // Differs from the controller's 0.9, so copying the sound volume as well would show.
  audio->soundVolume = 0.5f;
  audio->LoadMaxVolume();
  EXPECT_FLOAT_EQ(audio->musicVolume, 0.2f);
  EXPECT_FLOAT_EQ(audio->soundVolume, 0.5f);
  EXPECT_FLOAT_EQ(menu->volume(), 1) << "the sources wait for UpdateVolumes";
}

// ------------------------------------------------------------------- cues

TEST_F(AudioManagerTest, EachCuePlaysItsOwnSourceFromTheStart) {
  BuildQuiet();
  struct Case {
    const char* source;
    std::function<void(AudioManager&)> play;
  };
  const Case cases[] = {
      {"MenuButonSource", [](AudioManager& a) { a.PlayMenuButton(); }},
      {"HintSource", [](AudioManager& a) { a.PlayHint(); }},
      {"PenaltySource", [](AudioManager& a) { a.PlayPenalty(); }},
      {"FoundSource", [](AudioManager& a) { a.PlayFound(); }},
      {"ClickSource", [](AudioManager& a) { a.PlayClick(); }},
      {"RotateSource", [](AudioManager& a) { a.PlayRotate(); }},
      {"Specific0", [](AudioManager& a) { a.PlaySpecificSound(0); }},
      {"Specific1", [](AudioManager& a) { a.PlaySpecificSound(1); }},
  };
  for (const Case& c : cases) {
    // The test sounds loop, so the cue of the previous case would otherwise still play and be
    // counted against this one.
    for (const auto& [name, source] : cues) source->Stop();
    c.play(*audio);
    for (const auto& [name, source] : cues)
      EXPECT_EQ(source->isPlaying(), name == c.source) << "playing the cue of " << c.source << ", " << name;
    // The handle names the first playback. As the sound loops it cannot have ended by itself, so
    // finding it stopped after the second call proves a restart.
    const eng::SoundHandle first = cues[c.source]->handle();
    c.play(*audio);
    EXPECT_FALSE(device.IsPlaying(first)) << c.source << ": a second play starts the sound again";
    EXPECT_TRUE(cues[c.source]->isPlaying()) << c.source;
  }
}

TEST_F(AudioManagerTest, CuesWithoutASourceOrAClipOrOutsideTheListPlayNothing) {
  // The source objects exist all the same and stay reachable through cues; only the manager's
  // fields are empty. That lets the test check that nothing played.
  Build(/*withSources=*/false);
  Frames(1, kFrame);
  audio->PlayMenuButton();
  audio->PlayHint();
  audio->PlayPenalty();
  audio->PlayFound();
  audio->PlayClick();
  audio->PlayRotate();
  audio->PlaySpecificSound(0);
  audio->UpdateVolumes();
  audio->fadeIn(audio->BackgroundSource(), 1, 0);
  audio->fadeOut(audio->MenuSource(), 1, 0);
  for (const auto& [name, source] : cues) EXPECT_FALSE(source->isPlaying()) << name;
  EXPECT_EQ(audio->RunningFades(), 0);

  NewWorld();
  BuildQuiet();
  cues["HintSource"]->SetClip(nullptr);
  audio->PlayHint();
  EXPECT_FALSE(cues["HintSource"]->isPlaying()) << "a source without a clip";
  audio->SpecificSource.push_back(nullptr);  // a list entry the scene left empty
  // The list now has three entries, the last one null. So 2 hits the empty entry, 3 is the first
  // index past the end, and -1 and 100 lie well outside; 0 and 1 would play.
  for (int index : {-1, 2, 3, 100}) {
    audio->PlaySpecificSound(index);
    for (const auto& [name, source] : cues) EXPECT_FALSE(source->isPlaying()) << "index " << index << ", " << name;
  }
}

TEST_F(AudioManagerTest, TheDumpShowsTheVolumesInForceAndTheRunningFades) {
  BuildQuiet();
  controller->SetMusicVolume(0.25f);
  audio->UpdateVolumes();
  audio->fadeIn(background, 1, 0);
  nlohmann::json entry;
  audio->Describe(entry);
  EXPECT_FLOAT_EQ(entry["musicVolume"].get<float>(), 0.25f);
  EXPECT_FLOAT_EQ(entry["soundVolume"].get<float>(), 1);
  // The fade counts from the call on, before any frame has moved it.
  EXPECT_EQ(entry["musicFades"], 1);
}

// ------------------------------------------------------------- the game

// The launch scene, run headless: the controller's object carries the
// manager and its sources, the map's tune plays at the music volume, the
// locations' source waits silently, and every cue has its sound.
TEST(AudioManagerRun, TheLaunchScenePlaysTheMenuTuneAndHasEveryCue) {
  testing_support::TempDir dir;
  const std::string script = (dir / "script.txt").string();
  // The stream is a temporary that closes at the end of this statement, so the script is
  // completely written before the game reads it. The three frames give the objects time to start
  // before the dump.
  std::ofstream(script) << "frames 3\ndump " << (dir / "dump.json").string() << "\n";
  auto r = eng::testing::RunGame("--headless --fresh --data-dir " + (dir / "data").string() + " --script " + script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  nlohmann::json dump = eng::testing::ReadJson((dir / "dump.json").string());
  // nlohmann's parser can return a discarded value instead of throwing; stopping here shows the
  // game's output rather than failing on the lookups below.
  ASSERT_FALSE(dump.is_discarded()) << r.output;

  const nlohmann::json* controller = eng::testing::FindObject(dump, "AppController");
  ASSERT_NE(controller, nullptr) << r.output;
  EXPECT_FLOAT_EQ((*controller)["musicVolume"].get<float>(), 1);
  EXPECT_FLOAT_EQ((*controller)["soundVolume"].get<float>(), 1);

  const nlohmann::json* menu = eng::testing::FindObject(dump, "AppController/MenuSource");
  ASSERT_NE(menu, nullptr) << "the map's music source";
  EXPECT_EQ((*menu)["clip"], "Sounds/menu");
  EXPECT_EQ((*menu)["playing"], true) << "the map's tune plays from the start";
  EXPECT_FLOAT_EQ((*menu)["volume"].get<float>(), 1);

  const nlohmann::json* background = eng::testing::FindObject(dump, "AppController/BackgroundSource");
  ASSERT_NE(background, nullptr) << "the locations' music source";
  EXPECT_EQ((*background)["playing"], false) << "a first run has no location tune yet";

  // Covers the named cue fields only; the entries of SpecificSource are not looked up here.
  const std::map<std::string, std::string> cues = {
      {"MenuButonSource", "Sounds/menuButton"}, {"HintSource", "Sounds/hint"},   {"PenaltySource", "Sounds/penalty"},
      {"FoundSource", "Sounds/found"},          {"ClickSource", "Sounds/click"}, {"RotateSource", "Sounds/rotate"}};
  for (const auto& [name, clip] : cues) {
    const nlohmann::json* cue = eng::testing::FindObject(dump, "AppController/" + name);
    ASSERT_NE(cue, nullptr) << name;
    EXPECT_EQ((*cue)["clip"], clip) << name << " should carry its sound (is the generated file there?)";
    EXPECT_EQ((*cue)["playing"], false) << name;
  }
  // A clip name in the dump does not prove that its file could be decoded, so the log is searched
  // as well.
  EXPECT_EQ(r.output.find("cannot decode"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace game
