/*
 * Checks the audio device in its two states: silent, where calls must do nothing harmful, and
 * open, where sounds really run on channels. Each sound is reached through a handle, and much of
 * the checking concerns handles whose sound has ended, been replaced or lost its device. The open
 * tests share a fixture that opens a device with two effect channels and loads one short clip, or
 * skips the test when no device opens. Volume is the product of a sound's own volume and that of
 * its bus.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/log.h"
#include "engine/resources/resources.h"

namespace eng {
namespace {

// The shared pointer keeps the clip alive after the local Resources is gone.
std::shared_ptr<SoundClip> Click() {
  Resources res;
  res.SetRoots({HA_TEST_DATA_DIR "/resources"});
  return res.LoadSound("Sounds/click");  // 0.25 s, 8 kHz mono
}

// Every call a game makes, in silent mode: safe, nothing plays.
void ExpectSilentButSafe(AudioDevice& audio, const std::shared_ptr<SoundClip>& clip) {
  EXPECT_FALSE(audio.IsOpen());
  SoundHandle h = audio.Play(clip, 0.5f, true);
  EXPECT_FALSE(h.valid());
  EXPECT_FALSE(audio.IsPlaying(h));
  // These calls return nothing to check; the point is that they accept a handle that is not valid.
  audio.SetVolume(h, 0.2f);
  audio.Pause(h);
  EXPECT_FALSE(audio.IsPaused(h));
  audio.Resume(h);
  audio.Stop(h);
  EXPECT_EQ(audio.MusicSlotCount(), 0);
  SoundHandle m = audio.PlayMusic(0, clip);
  EXPECT_FALSE(audio.IsPlaying(m));
  EXPECT_FALSE(audio.MusicHandle(0).valid());
  EXPECT_EQ(audio.EffectiveVolume(m), 0);
  // The bus volume is kept even without a device, so a setting made in silence reads back.
  audio.SetBusVolume(AudioBus::Music, 0.3f);
  EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0.3f);
  audio.PauseAll();
  audio.ResumeAll();
  audio.StopAll();
  EXPECT_FALSE(audio.IsPlaying(audio.Play(nullptr)));
}

TEST(AudioSilent, ABrokenDriverLogsOnceAndEverythingStaysSafe) {
  auto clip = Click();
  ASSERT_TRUE(clip);
  AudioDevice audio;
  // Has to exist before Open, because the one expected warning is written there.
  LogCapture log;
  AudioConfig c;
  c.driver = "no-such-driver";
  EXPECT_FALSE(audio.Open(c));
  EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("silent", LogLevel::Warning)) << log.Joined();
  ExpectSilentButSafe(audio, clip);
  EXPECT_EQ(log.lines().size(), 1u) << "silent calls add no lines: " << log.Joined();
  // The length becomes known only through decoding, which a silent Play skips; the open device
  // reports about 0.25 for the same clip.
  EXPECT_EQ(clip->DurationSeconds(), 0) << "never decoded";
  audio.Close();
}

TEST(AudioSilent, SilentByRequestNeverTouchesTheDevice) {
  AudioDevice audio;
  LogCapture log;
  AudioConfig c;
  c.silent = true;
  EXPECT_FALSE(audio.Open(c));
  ExpectSilentButSafe(audio, Click());
}

// The rest needs SDL's dummy driver (set by the test presets) to open.
class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioConfig c;
    // Kept this small so that two looping sounds fill the effects and a third must be refused.
    c.effectChannels = 2;
    c.bufferSamples = 512;
    LogCapture quiet;
    // Skipping in SetUp also keeps the test body from running, so the bodies can rely on an open
    // device and a loaded clip.
    if (!audio.Open(c)) GTEST_SKIP() << "no audio device here: " << quiet.Joined();
    clip = Click();
    ASSERT_TRUE(clip);
  }
  AudioDevice audio;
  std::shared_ptr<SoundClip> clip;
};

TEST_F(AudioDeviceTest, PlayStopVolumeAndStaleHandles) {
  // Looped, because a single run of 0.25 s could end between two checks.
  SoundHandle a = audio.Play(clip, 0.5f, true);
  ASSERT_TRUE(a.valid());
  EXPECT_TRUE(audio.IsPlaying(a));
  EXPECT_NEAR(clip->DurationSeconds(), 0.25, 0.01) << "known once decoded";
  EXPECT_NEAR(audio.EffectiveVolume(a), 0.5f, 0.01f);
  audio.SetVolume(a, 0.25f);
  EXPECT_NEAR(audio.EffectiveVolume(a), 0.25f, 0.01f);
  audio.SetBusVolume(AudioBus::Effects, 0.5f);
  // 0.25 of the sound times 0.5 of the bus gives 0.125.
  EXPECT_NEAR(audio.EffectiveVolume(a), 0.125f, 0.01f) << "bus volume multiplies";
  // Back to full, or the later check of the second sound would read 0.5 instead of 1.
  audio.SetBusVolume(AudioBus::Effects, 1);
  audio.Stop(a);
  EXPECT_FALSE(audio.IsPlaying(a));

  // The freed channel is reused; the old handle must not reach the new sound.
  SoundHandle b = audio.Play(clip, 1, true);
  ASSERT_TRUE(b.valid());
  audio.Stop(a);
  // Volume 0 makes a mix-up visible: if the old handle reached the new sound, its volume would
  // read 0 below.
  audio.SetVolume(a, 0);
  EXPECT_TRUE(audio.IsPlaying(b)) << "a stale handle stopped someone else's sound";
  EXPECT_NEAR(audio.EffectiveVolume(b), 1, 0.01f);
}

TEST_F(AudioDeviceTest, MusicPlaysOnItsOwnSlotsBesideBusyEffects) {
  SoundHandle m0 = audio.PlayMusic(0, clip, 1.0f);
  SoundHandle m1 = audio.PlayMusic(1, clip, 0.0f);  // the track fading in
  EXPECT_EQ(audio.MusicSlotCount(), 2);
  // Fill every effect channel; one more has nowhere to go.
  SoundHandle e0 = audio.Play(clip, 1, true), e1 = audio.Play(clip, 1, true);
  EXPECT_TRUE(e0.valid() && e1.valid());
  EXPECT_FALSE(audio.Play(clip, 1, true).valid()) << "effects must not take music slots";
  EXPECT_TRUE(audio.IsPlaying(m0));
  EXPECT_TRUE(audio.IsPlaying(m1)) << "two music tracks play at once for a cross-fade";
  // The serial identifies the sound, so equal serials mean that the slot reports the very track
  // started on it.
  EXPECT_EQ(audio.MusicHandle(1).serial, m1.serial);
  // Cross-fade step: music bus volume scales both tracks.
  audio.SetVolume(m0, 0.5f);
  audio.SetVolume(m1, 0.5f);
  audio.SetBusVolume(AudioBus::Music, 0.5f);
  // 0.5 of the track times 0.5 of the music bus.
  EXPECT_NEAR(audio.EffectiveVolume(m0), 0.25f, 0.01f);
  EXPECT_NEAR(audio.EffectiveVolume(e0), 1, 0.01f) << "the effects bus is untouched";
  // A new track on slot 0 replaces the old one.
  SoundHandle m0b = audio.PlayMusic(0, clip);
  // The slot is busy again, yet the old handle must report its own track as ended, not the new one
  // as its own.
  EXPECT_FALSE(audio.IsPlaying(m0));
  EXPECT_TRUE(audio.IsPlaying(m0b));
  audio.StopAll();
  EXPECT_FALSE(audio.IsPlaying(m0b) || audio.IsPlaying(m1) || audio.IsPlaying(e0));
}

TEST_F(AudioDeviceTest, AOneShotEndsByItselfAndCloseSilencesHandles) {
  SoundHandle once = audio.Play(clip, 1, false);
  ASSERT_TRUE(audio.IsPlaying(once));
  // A generous limit for a slow machine; the loop below normally leaves as soon as the sound ends,
  // and a sound that never ends fails the check after it instead of hanging the run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (audio.IsPlaying(once) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(audio.IsPlaying(once)) << "a 0.25 s clip should have ended";

  SoundHandle loop = audio.Play(clip, 1, true);
  ASSERT_TRUE(audio.IsPlaying(loop));
  audio.PauseAll();
  audio.ResumeAll();
  EXPECT_TRUE(audio.IsPlaying(loop));
  // Closed while a sound still loops: its handle must go dead, and a later Play must act as in
  // silent mode.
  audio.Close();
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.Play(clip).valid());
}

TEST_F(AudioDeviceTest, OneSoundPausesAloneAndStaysPausedThroughAFocusRoundTrip) {
  // Together these fill both effect channels, which matters for the reuse further down.
  SoundHandle held = audio.Play(clip, 1, true), other = audio.Play(clip, 1, true);
  audio.Pause(held);
  EXPECT_TRUE(audio.IsPaused(held));
  EXPECT_TRUE(audio.IsPlaying(held)) << "a paused sound keeps its channel";
  EXPECT_FALSE(audio.IsPaused(other));
  audio.PauseAll();
  EXPECT_TRUE(audio.IsPaused(other));
  audio.ResumeAll();
  EXPECT_FALSE(audio.IsPaused(other));
  // A pause of one sound and the pause of everything are separate states: ResumeAll lifts the
  // second and leaves the first.
  EXPECT_TRUE(audio.IsPaused(held)) << "ResumeAll woke a sound paused on its own";
  audio.Resume(held);
  EXPECT_FALSE(audio.IsPaused(held));
  audio.Stop(held);
  // The other sound still holds its channel, so with two in all this one must take the channel
  // just freed, the one the stale handle once named.
  SoundHandle reused = audio.Play(clip, 1, true);
  audio.Pause(held);
  EXPECT_FALSE(audio.IsPaused(reused)) << "a stale handle paused someone else's sound";
  EXPECT_FALSE(audio.IsPaused(held));
}

TEST_F(AudioDeviceTest, ASoundStartedWhileAllIsPausedWaitsForTheResume) {
  audio.PauseAll();
  EXPECT_TRUE(audio.AllPaused());
  SoundHandle once = audio.Play(clip, 1, false);  // 0.25 s
  ASSERT_TRUE(once.valid());
  // More than twice the clip's length, so a sound that ignored the pause would have ended by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_TRUE(audio.IsPlaying(once)) << "expected the sound to wait, but it played to its end while all was paused";
  audio.ResumeAll();
  EXPECT_FALSE(audio.AllPaused());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (audio.IsPlaying(once) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(audio.IsPlaying(once)) << "expected the resumed sound to play to its end";
}

TEST_F(AudioDeviceTest, UndecodableClipWarnsOnceAndPlaysNothing) {
  const std::string junk = "this is not a sound file";
  // Building the clip does not look at the bytes; the junk is found out only when it is played.
  auto bad = std::make_shared<SoundClip>("Sounds/junk", std::vector<uint8_t>(junk.begin(), junk.end()));
  LogCapture log;
  EXPECT_FALSE(audio.Play(bad).valid());
  EXPECT_FALSE(audio.PlayMusic(0, bad).valid());
  // Two attempts, one as an effect and one as music, share a single warning. Counted before the
  // second device is opened, so whatever that logs does not matter here.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("Sounds/junk")) << log.Joined();
  AudioDevice second;
  EXPECT_FALSE(second.Open()) << "one device per process";
  EXPECT_TRUE(audio.IsPlaying(audio.Play(clip, 1, true))) << "the first device is unharmed";
}

// Sound files cut short pass the loader's look at their first bytes; the
// decoder finds them out on first play: one warning, nothing plays, no crash.
TEST_F(AudioDeviceTest, ClipsCutShortWarnOnceAndPlayNothing) {
  Resources res;
  // The default roots hold the built game sounds, while the click comes from the test data.
  res.SetRoots(Resources::DefaultRoots());
  auto ogg = res.LoadSound("Sounds/menu");
  ASSERT_TRUE(ogg) << "the build makes the menu tune";
  struct Case {
    const char* name;
    const std::vector<uint8_t>& whole;
    // Must not exceed the size of the whole file, since the copy below takes this many bytes
    // without a check.
    size_t keep;
  };
  // The WAV cuts follow the format: 12 bytes are just the RIFF header, and 30 end inside a format
  // chunk that begins at byte 12 and needs at least 24 bytes.
  const Case cases[] = {
      {"Sounds/wav-header-only", clip->bytes(), 12},
      {"Sounds/wav-cut-in-its-format", clip->bytes(), 30},
      {"Sounds/ogg-first-page", ogg->bytes(), 58},
      {"Sounds/ogg-cut-in-its-headers", ogg->bytes(), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cut = std::make_shared<SoundClip>(c.name, std::vector<uint8_t>(c.whole.begin(), c.whole.begin() + c.keep));
    // A new capture for each case, so the count of one warning covers that clip alone.
    LogCapture log;
    EXPECT_FALSE(audio.IsPlaying(audio.Play(cut)));
    EXPECT_FALSE(audio.IsPlaying(audio.PlayMusic(0, cut)));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains(c.name, LogLevel::Warning)) << log.Joined();
  }
  EXPECT_TRUE(audio.IsPlaying(audio.Play(clip, 1, true))) << "the device still plays";
}

}  // namespace
}  // namespace eng
