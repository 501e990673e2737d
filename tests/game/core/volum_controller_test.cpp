// The volume slider: where set-up puts the knob, how a drag turns into a
// volume, and what a slider without its ends or on another object does.
#include "game/core/volum_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/support/volume_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::LogCapture;
using eng::Vec2;
using testing_support::VolumeControlsTest;

// ----------------------------------------------------------------- slider

TEST_F(VolumeControlsTest, SetUpPutsEachKnobAtItsOwnVolume) {
  struct Case {
    float sound, music;
  };
  // Sound and music differ in each case, so a knob that took the other volume would land
  // elsewhere. The track runs from x 100 to 500: at 0.25 and 0.75 the knobs belong at 200 and 400.
  for (const Case& c : {Case{0, 1}, Case{0.25f, 0.75f}, Case{1, 0.3f}}) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", music " << c.music);
    controller->SetSoundVolume(c.sound);
    controller->SetMusicVolume(c.music);
    // The knob is made at x 0, outside the track, so the place it holds after the step must come
    // from set-up.
    VolumController* sound = MakeSlider("SoundSlider", 0, 200);
    VolumController* music = MakeSlider("MusicSlider", 0, 300);
    Step();
    EXPECT_FLOAT_EQ(sound->dist, 400);
    EXPECT_FLOAT_EQ(KnobX(sound), kStartX + 400 * c.sound);
    EXPECT_FLOAT_EQ(KnobX(music), kStartX + 400 * c.music);
    EXPECT_FLOAT_EQ(KnobY(sound), 200) << "the knob keeps its height";
    EXPECT_FLOAT_EQ(KnobY(music), 300);
    EXPECT_EQ(sound->startSlider, sound->gameObject()->rect().position());
    world().DestroyImmediate(sound->gameObject());
    world().DestroyImmediate(music->gameObject());
  }
}

TEST_F(VolumeControlsTest, AKnobPlaceReadsBackAsTheVolumeThatPutItThereWithSnapsAtTheEnds) {
  VolumController* slider = MakeSlider("MusicSlider", 0, 200);
  Step();
  ASSERT_FLOAT_EQ(slider->dist, 400);
  // These volumes lie between the snap limits. Outside them the round trip would not return the
  // same number: 0.05 gives offset 20, which reads back as 0.
  for (float v : {0.1f, 0.15f, 0.3f, 0.5f, 0.72f, 0.9f, 0.95f})
    EXPECT_NEAR(slider->VolumeForOffset(slider->OffsetForVolume(v)), v, 1e-6f) << "volume " << v;

  struct Case {
    float offset, volume;
  };
  // With a length of 400 the limits fall at offsets 40 (0.1) and 380 (0.95). Both still give their
  // own value, so a snap needs a volume strictly beyond its limit: 39 / 400 = 0.0975 is silence.
  const Case cases[] = {
      {0, 0},      {39, 0},      // below 0.1: silence
      {40, 0.1f},  {200, 0.5f},  {380, 0.95f},
      {381, 1},    {400, 1},     // above 0.95: full
      {-30, 0},    {450, 1},     // past the ends (a drag never asks for these)
  };
  for (const Case& c : cases)
    EXPECT_NEAR(slider->VolumeForOffset(c.offset), c.volume, 1e-6f) << "offset " << c.offset;

  // In floating point 10 / 0 is infinity, which would count as full volume, so a zero length needs
  // an answer of its own: silence.
  slider->dist = 0;
  EXPECT_EQ(slider->VolumeForOffset(10), 0) << "ends in one place";
}

TEST_F(VolumeControlsTest, DraggingTheKnobSetsTheVolumeAndTheMusicAtOnce) {
  controller->SetMusicVolume(0.3f);
  VolumController* slider = MakeSlider("MusicSlider", 0, 200);
  Step();
  ASSERT_FLOAT_EQ(KnobX(slider), 220);

  LogCapture log;
  // The pointer enters before the press because entering is what raises the static flag for this
  // slider.
  Move({220, 200});
  EXPECT_TRUE(VolumController::musicpointer) << "the pointer entered the knob";
  EXPECT_TRUE(log.Contains("Enter Music")) << log.Joined();
  Press({220, 200});
  // (320 - 100) / 400 = 0.55. The height of 205 is still on the knob, so the drag goes on.
  Move({320, 205});
  EXPECT_FLOAT_EQ(KnobX(slider), 320);
  EXPECT_FLOAT_EQ(KnobY(slider), 200) << "only the horizontal place follows the pointer";
  // The controller, the store and both audio sources are read while the button is still held, so
  // the drag itself has to pass the volume on, without waiting for the release.
  EXPECT_FLOAT_EQ(controller->MusicVolume(), 0.55f);
  EXPECT_FLOAT_EQ(store.GetFloat("MusicVolume"), 0.55f);
  EXPECT_FLOAT_EQ(background->volume(), 0.55f) << "the audio manager applied it";
  EXPECT_FLOAT_EQ(menu->volume(), 0.55f);
  Release({320, 205});

  // The next visit to the screen puts the knob where the drag left it.
  world().DestroyImmediate(slider->gameObject());
  VolumController* again = MakeSlider("MusicSlider", 0, 200);
  Step();
  EXPECT_FLOAT_EQ(KnobX(again), 320);
}

TEST_F(VolumeControlsTest, TheDragStaysBetweenTheEndsAndSnapsNearThem) {
  // Half volume puts the knob at x 300, exactly where the pointer goes down.
  controller->SetSoundVolume(0.5f);
  VolumController* slider = MakeSlider("SoundSlider", 0, 200);
  Step();
  Move({300, 200});
  Press({300, 200});
  struct Case {
    float x;
    float knob;
    float volume;
    const char* what;
  };
  // The cases form one unbroken drag, so their order matters: past an end the knob is expected
  // where the case before left it. A snap changes the volume but not the knob: at 485 the ratio is
  // 385 / 400 = 0.9625, which reads as 1, and at 130 it is 0.075, which reads as 0.
  const Case cases[] = {
      {400, 400, 0.75f, "inside"},
      {560, 400, 0.75f, "past the finish: the knob waits at its last place"},
      {485, 485, 1, "near the finish snaps to full"},
      {130, 130, 0, "near the start snaps to silence"},
      {40, 130, 0, "past the start"},
      {250, 250, 0.375f, "back inside: the drag goes on"},
  };
  for (const Case& c : cases) {
    // A height of 195 keeps the pointer within the knob's 180..220; leaving that band would end
    // the drag.
    Move({c.x, 195});
    EXPECT_FLOAT_EQ(KnobX(slider), c.knob) << c.what;
    EXPECT_FLOAT_EQ(controller->SoundVolume(), c.volume) << c.what;
  }
  Release({250, 195});
  Move({450, 200});
  EXPECT_FLOAT_EQ(KnobX(slider), 250) << "without the button held nothing follows";
}

TEST_F(VolumeControlsTest, LeavingTheKnobUpOrDownEndsTheDrag) {
  controller->SetMusicVolume(0.5f);
  VolumController* slider = MakeSlider("MusicSlider", 0, 200);
  Step();
  Move({300, 200});
  Press({300, 200});
  Move({350, 200});
  ASSERT_FLOAT_EQ(KnobX(slider), 350);

  LogCapture log;
  Move({350, 260});  // above the knob's 180..220
  EXPECT_FALSE(VolumController::musicpointer);
  EXPECT_TRUE(log.Contains("Exit Music")) << log.Joined();
  // The button is still down here. A live drag would bring the knob to 200 and the volume to 0.25,
  // but both keep the values from x 350: 250 / 400 = 0.625.
  Move({200, 200});  // back on the line, but not on the knob
  EXPECT_FLOAT_EQ(KnobX(slider), 350) << "the drag has ended";
  EXPECT_FLOAT_EQ(controller->MusicVolume(), 0.625f);
}

TEST_F(VolumeControlsTest, EnteringOneSliderTakesTheFlagFromTheOther) {
  MakeSlider("SoundSlider", 0, 200);
  MakeSlider("MusicSlider", 0, 400);
  Step();
  // The flags are static and so shared by both sliders; each entry has to raise its own and lower
  // the other. The knobs share x 500, and only the heights 200 and 400 tell them apart.
  Move({500, 400});  // both volumes are 1: the knobs sit at x 500
  EXPECT_TRUE(VolumController::musicpointer);
  EXPECT_FALSE(VolumController::soundpointer);
  Move({500, 200});
  EXPECT_TRUE(VolumController::soundpointer);
  EXPECT_FALSE(VolumController::musicpointer);
}

TEST_F(VolumeControlsTest, ASliderWithoutEndsOrOnAnotherObjectDoesNothing) {
  controller->SetSoundVolume(0.5f);
  LogCapture log;
  VolumController* endless = MakeSlider("SoundSlider", 320, 200);
  // Cleared before the step, so that set-up already finds the end missing.
  endless->finishPoint = nullptr;
  VolumController* stranger = MakeSlider("VolumeKnob", 320, 400);
  Step();
  EXPECT_TRUE(log.Contains("lacks its finishPoint", eng::LogLevel::Warning)) << log.Joined();
  EXPECT_FLOAT_EQ(KnobX(endless), 320) << "without its ends the knob stays";
  Move({320, 200});
  Press({320, 200});
  // On a complete slider this drag would set the sound to (400 - 100) / 400 = 0.75.
  Move({400, 200});
  EXPECT_FLOAT_EQ(controller->SoundVolume(), 0.5f);
  Release({400, 200});

  EXPECT_FLOAT_EQ(KnobX(stranger), kFinishX) << "set up like any slider, with the music volume (1)";
  // Both flags are raised by hand, so a slider that went by the flags alone would follow this
  // drag, and x 420 would set a volume of 0.8.
  VolumController::soundpointer = VolumController::musicpointer = true;
  Move({500, 400});
  Press({500, 400});
  Move({420, 400});
  EXPECT_FLOAT_EQ(KnobX(stranger), kFinishX) << "but no drag moves it";
  EXPECT_FLOAT_EQ(controller->SoundVolume(), 0.5f);
  EXPECT_FLOAT_EQ(controller->MusicVolume(), 1);
}

}  // namespace
}  // namespace game
