// The volume toggles' "off" mark: shown at silence, hidden at full volume,
// set when the toggle is created.
#include "game/core/volume_setter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "tests/support/volume_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::LogCapture;
using eng::Vec2;
using testing_support::VolumeControlsTest;

// --------------------------------------------------------------- toggles

TEST_F(VolumeControlsTest, TheOffMarkShowsAtSilenceHidesAtFullAndStaysInBetween) {
  struct Case {
    const char* button;
    float music, sound;
    bool markBefore;
    bool markAfter;
  };
  // Where a button has a volume of its own, the other volume is chosen so that reading it by
  // mistake would give a different mark in most cases. The values 0.995 and 0.005 show that the
  // ends have a small tolerance. Where a change is due the mark starts in the opposite state, and
  // an object with another name keeps its mark either way.
  const Case cases[] = {
      {"MusicButton", 1, 0, true, false},       {"MusicButton", 0.995f, 0, true, false},
      {"MusicButton", 0, 1, false, true},       {"MusicButton", 0.005f, 1, false, true},
      {"MusicButton", 0.5f, 0, true, true},     {"MusicButton", 0.5f, 1, false, false},
      {"SoundButton", 0, 1, true, false},       {"SoundButton", 1, 0, false, true},
      {"SoundButton", 0, 0.5f, false, false},   {"SoundButton", 1, 0.5f, true, true},
      {"OptionsButton", 0, 0, false, false},    {"OptionsButton", 1, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " at music " << c.music << ", sound " << c.sound
                                    << ", mark " << (c.markBefore ? "shown" : "hidden"));
    controller->SetMusicVolume(c.music);
    controller->SetSoundVolume(c.sound);
    GameObject* button = world().CreateObject(c.button, canvas);
    GameObject* mark = world().CreateObject("Off", button);
    mark->SetActive(c.markBefore);
    // The button is active, so set-up runs inside AddComponent, before OffGO is assigned. The mark
    // is therefore set by the direct call below.
    auto* setter = button->AddComponent<VolumeSetter>();
    setter->OffGO = mark;
    setter->SetOffGO();
    EXPECT_EQ(mark->activeSelf(), c.markAfter);
    world().DestroyImmediate(button);
  }
}

TEST_F(VolumeControlsTest, TheMarkIsSetWhenTheToggleIsCreated) {
  controller->SetMusicVolume(0);
  GameObject* button = world().CreateObject("MusicButton", canvas);
  GameObject* mark = world().CreateObject("Off", button);
  mark->SetActive(false);
  // The button is inactive while the component is added; otherwise set-up would run with OffGO
  // still null, as it does for the bare button below.
  button->SetActive(false);
  button->AddComponent<VolumeSetter>()->OffGO = mark;
  button->SetActive(true);  // its set-up runs now
  EXPECT_TRUE(mark->activeSelf()) << "the music is off";

  LogCapture log;
  GameObject* bare = world().CreateObject("SoundButton", canvas);
  bare->AddComponent<VolumeSetter>();  // no mark: nothing to show
  EXPECT_TRUE(log.Contains("has no OffGO")) << log.Joined();
}

}  // namespace
}  // namespace game
