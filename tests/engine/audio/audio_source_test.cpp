/*
 * Drives an audio source component under three conditions: no current device, a device that was
 * never opened, and one opened on SDL's dummy driver. The base fixture creates a world, makes the
 * test sounds the current resources and adds a source to an object; the derived fixture then opens
 * a device, makes it current and hands the source a looping clip. Tests act on the source and use
 * its handle to ask the device what really happened. Device and resources are reached through
 * static current pointers to fixture members, so teardown has to clear both.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/resources/resources.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

// A source on an object of a fresh world, with the test sounds as the
// resources; the device is chosen per test.
class AudioSourceTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ComponentRegistry::Get().Register<AudioSource>();
    resources.SetRoots({HA_TEST_DATA_DIR "/resources"});
    Resources::SetCurrent(&resources);
    object = world().CreateObject("Speaker");
    source = object->AddComponent<AudioSource>();
  }
  void TearDown() override {
    // The base teardown runs while device and resources are still current; the pointers are
    // cleared afterwards, before the members they refer to are destroyed. GoogleTest comes here
    // after a skipped SetUp too, when no device may have been set.
    WorldTest::TearDown();
    AudioDevice::SetCurrent(nullptr);
    Resources::SetCurrent(nullptr);
  }
  Resources resources;
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
};

// Every call a game makes, without sound: safe, and the source never claims to play.
void ExpectSafeAndSilent(AudioSource& s) {
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.handle().valid());
  s.SetVolume(0.3f);
  EXPECT_FLOAT_EQ(s.volume(), 0.3f) << "the volume is kept for when sound comes back";
  s.Pause();
  s.UnPause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isPaused());
  s.Stop();
}

TEST_F(AudioSourceTest, WithoutADeviceOrWithAClosedOneEveryCallIsSafe) {
  // SetFieldText returns an error text, so an empty string means success. The clip is loaded first
  // so that the silence below comes from the device and not from a missing clip.
  ASSERT_EQ(SetFieldText(*source, "clip", "Sounds/click"), "");
  ASSERT_NE(source->clip(), nullptr);
  {
    SCOPED_TRACE("no device");
    ExpectSafeAndSilent(*source);
  }
  AudioDevice closed;  // never opened
  AudioDevice::SetCurrent(&closed);
  {
    SCOPED_TRACE("a device that did not open");
    ExpectSafeAndSilent(*source);
  }
}

TEST_F(AudioSourceTest, FieldsLoadTheClipByPathAndClampTheVolume) {
  EXPECT_EQ(source->clipName(), "") << "a new source has no clip";
  EXPECT_EQ(SetFieldText(*source, "clip", "Sounds/click"), "");
  EXPECT_EQ(source->clipName(), "Sounds/click");
  // Comparing shared pointers compares addresses, so this holds only if both lookups gave the very
  // same clip object.
  EXPECT_EQ(source->clip(), resources.LoadSound("Sounds/click")) << "the clip is the cached resource";
  std::string text;
  ASSERT_TRUE(GetFieldText(*source, "clip", text));
  EXPECT_EQ(text, "Sounds/click");

  struct Case {
    const char* text;
    float volume;
  };
  // Numbers outside 0 to 1 are clamped and still count as success: 1.5 is stored as 1 and -2 as 0.
  // Text that is no number gives an error instead.
  for (const Case& c : {Case{"0.25", 0.25f}, Case{"1.5", 1}, Case{"-2", 0}}) {
    EXPECT_EQ(SetFieldText(*source, "volume", c.text), "");
    EXPECT_FLOAT_EQ(source->volume(), c.volume) << "volume " << c.text;
  }
  EXPECT_NE(SetFieldText(*source, "volume", "loud"), "") << "a bad number is refused";
  EXPECT_EQ(SetFieldText(*source, "output", "music"), "");
  EXPECT_EQ(source->output, AudioBus::Music);

  LogCapture log;
  // A missing file is logged but is no field error, unlike the case of no current resources at the
  // end of this test.
  EXPECT_EQ(SetFieldText(*source, "clip", "Sounds/nothing-here"), "");
  EXPECT_EQ(source->clip(), nullptr) << "a missing sound leaves the source without a clip";
  EXPECT_TRUE(log.Contains("Sounds/nothing-here")) << log.Joined();
  EXPECT_EQ(SetFieldText(*source, "clip", ""), "");

  Resources::SetCurrent(nullptr);
  EXPECT_NE(SetFieldText(*source, "clip", "Sounds/click"), "") << "no resources: the field says why";
}

// The rest needs SDL's dummy driver (set by the test presets) to open.
class PlayingSourceTest : public AudioSourceTest {
 protected:
  void SetUp() override {
    AudioSourceTest::SetUp();
    AudioConfig c;
    c.effectChannels = 2;
    c.bufferSamples = 512;
    LogCapture quiet;
    // GTEST_SKIP returns from SetUp and keeps the test body from running; the captured log goes
    // into the skip message to tell why Open failed.
    if (!audio.Open(c)) GTEST_SKIP() << "no audio device here: " << quiet.Joined();
    AudioDevice::SetCurrent(&audio);
    clip = resources.LoadSound("Sounds/click");
    ASSERT_NE(clip, nullptr);
    source->SetClip(clip);
    // The clip is short, so without looping it could end by itself, and a check that a call
    // stopped it would prove nothing.
    source->loop = true;
  }
  AudioDevice audio;
  std::shared_ptr<SoundClip> clip;
};

TEST_F(PlayingSourceTest, PlayStopAndTheVolumeAppliesWhilePlaying) {
  source->SetVolume(0.5f);
  source->Play();
  ASSERT_TRUE(source->isPlaying());
  EXPECT_NEAR(audio.EffectiveVolume(source->handle()), 0.5f, 0.01f);
  source->SetVolume(0.2f);
  EXPECT_NEAR(audio.EffectiveVolume(source->handle()), 0.2f, 0.01f) << "volume changes apply live";
  // The handle is copied because the next Play gives the source a new one; the copy is the only
  // way left to ask about the first sound.
  SoundHandle first = source->handle();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(audio.IsPlaying(first)) << "playing again restarts rather than doubling the sound";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  nlohmann::json entry;
  source->Describe(entry);
  EXPECT_EQ(entry["clip"], "Sounds/click");
  EXPECT_EQ(entry["playing"], false);
  // The JSON number is a double, so it is read back as a float before it is compared with 0.2f.
  EXPECT_FLOAT_EQ(entry["volume"].get<float>(), 0.2f) << "the dump shows the source's own volume";
}

TEST_F(PlayingSourceTest, PauseHoldsTheChannelAndSurvivesAFocusRoundTrip) {
  source->Play();
  source->Pause();
  // The source and the device differ here: the device's own IsPlaying stays true for a paused
  // sound, because the channel is still held.
  EXPECT_FALSE(source->isPlaying()) << "a paused source does not count as playing";
  EXPECT_TRUE(source->isPaused());
  audio.PauseAll();
  audio.ResumeAll();
  EXPECT_TRUE(source->isPaused()) << "resuming after focus loss must not wake a source paused on purpose";
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
}

TEST_F(PlayingSourceTest, ANewClipDisablingAndDestroyingStopTheSound) {
  source->Play();
  source->SetClip(resources.LoadSound("Sounds/click"));
  EXPECT_TRUE(source->isPlaying()) << "setting the same clip again changes nothing";
  // The same bytes under a new name make a clip that decodes just as well, so a stop can only come
  // from the change of clip.
  auto other = std::make_shared<SoundClip>("Sounds/other", clip->bytes());
  source->SetClip(other);
  EXPECT_FALSE(source->isPlaying()) << "a sound of the old clip must not go on under the new name";
  EXPECT_EQ(source->clipName(), "Sounds/other");

  source->Play();
  SoundHandle h = source->handle();
  object->SetActive(false);
  EXPECT_FALSE(audio.IsPlaying(h)) << "an inactive source is silent";
  object->SetActive(true);
  EXPECT_FALSE(audio.IsPlaying(source->handle())) << "without playOnAwake it stays silent";

  source->Play();
  h = source->handle();
  world().Destroy(object);
  // Destroy takes effect with the next frame. After it, object and source point to nothing valid,
  // so only the copied handle may be used.
  Frames(1);
  EXPECT_FALSE(audio.IsPlaying(h)) << "a destroyed source leaves no sound behind";
}

TEST_F(PlayingSourceTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  GameObject* jingle = world().CreateObject("Jingle");
  // The object is inactive before the source is added; otherwise the source would wake before it
  // had its clip and playOnAwake.
  jingle->SetActive(false);
  auto* s = jingle->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  jingle->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(PlayingSourceTest, MusicSourcesTakeFreeMusicSlotsAndAThirdFallsBackToEffects) {
  std::vector<AudioSource*> tracks;
  for (const char* name : {"Background", "Menu", "Extra"}) {
    auto* s = world().CreateObject(name)->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->loop = true;
    s->output = AudioBus::Music;
    tracks.push_back(s);
  }
  tracks[0]->Play();
  tracks[1]->Play();
  EXPECT_EQ(audio.MusicHandle(0).serial, tracks[0]->handle().serial);
  EXPECT_EQ(audio.MusicHandle(1).serial, tracks[1]->handle().serial) << "two tracks play at once for a cross-fade";
  // The restart gives track 0 a new serial, and slot 0 must hold that new one while slot 1 keeps
  // its sound.
  tracks[0]->Play();
  EXPECT_TRUE(tracks[1]->isPlaying()) << "restarting one track must not take the other's slot";
  EXPECT_EQ(audio.MusicHandle(0).serial, tracks[0]->handle().serial);

  LogCapture log;
  // Both music slots are taken, so the third track gets an effect channel and still plays, at the
  // cost of one warning.
  tracks[2]->Play();
  EXPECT_TRUE(tracks[2]->isPlaying());
  EXPECT_TRUE(tracks[0]->isPlaying() && tracks[1]->isPlaying());
  EXPECT_TRUE(log.Contains("every music slot is busy", LogLevel::Warning)) << log.Joined();
  audio.SetBusVolume(AudioBus::Music, 0.5f);
  EXPECT_NEAR(audio.EffectiveVolume(tracks[0]->handle()), 0.5f, 0.01f) << "music follows the music volume";
}

// The device a source played on may be gone once it is no longer current;
// the source must not reach for it.
TEST_F(PlayingSourceTest, ASourceLetsGoOfADeviceThatIsNoLongerCurrent) {
  source->Play();
  ASSERT_TRUE(source->isPlaying());
  // Only the current pointer is cleared; the device object lives on, which lets the test act out a
  // lost device without a dangling pointer.
  AudioDevice::SetCurrent(nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
  source->SetVolume(0.1f);
  source->Pause();
  source->Stop();
  EXPECT_FALSE(source->handle().valid());
}

}  // namespace
}  // namespace eng
