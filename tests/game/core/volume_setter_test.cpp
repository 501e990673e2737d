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
  // markBefore matters because volumes between the two ends leave the mark as it was, so those
  // rows only mean something with a known starting state.
  struct Case {
    const char* button;
    float music, sound;
    bool markBefore;
    bool markAfter;
  };
  // Near-ends count as ends: 0.995 hides the mark like 1, and 0.005 shows it like 0. Where a
  // button's own volume is at an end, the other volume sits at the opposite one, so reading the
  // wrong volume would flip the result. OptionsButton serves neither volume and keeps its mark
  // even at 0/0 and 1/1.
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
    auto* setter = button->AddComponent<VolumeSetter>();
    // OffGO is assigned after AddComponent, whose set-up on an active object has already run
    // without a mark, so the explicit SetOffGO call is what decides the result.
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
  // Starts hidden, so a shown mark can only come from the set-up.
  mark->SetActive(false);
  // Deactivating the button holds the set-up back until OffGO is assigned; on an active button it
  // would run inside AddComponent and find no mark, as with the bare one below.
  button->SetActive(false);
  button->AddComponent<VolumeSetter>()->OffGO = mark;
  button->SetActive(true);  // its set-up runs now
  EXPECT_TRUE(mark->activeSelf()) << "the music is off";

  // Must exist before AddComponent, which logs the message while it runs.
  LogCapture log;
  GameObject* bare = world().CreateObject("SoundButton", canvas);
  bare->AddComponent<VolumeSetter>();  // no mark: nothing to show
  EXPECT_TRUE(log.Contains("has no OffGO")) << log.Joined();
}

TEST_F(VolumeControlsTest, TheSwitchTurnsSilenceToFullAndAnythingElseToSilence) {
  struct Case {
    const char* button;
    float before;
    float after;  // of the volume the switch serves
    bool mark;
  };
  // 0.005 counts as silence and goes to 1, while 0.4 goes to 0 although it is nearer silence than
  // full.
  const Case cases[] = {
      {"MusicButton", 1, 0, true},     {"MusicButton", 0, 1, false},    {"MusicButton", 0.5f, 0, true},
      {"MusicButton", 0.005f, 1, false}, {"SoundButton", 1, 0, true}, {"SoundButton", 0, 1, false},
      {"SoundButton", 0.4f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " pressed at " << c.before);
    const bool music = std::string(c.button) == "MusicButton";
    // The other volume gets 0.7, a value no row starts from or ends at, so a write to the wrong
    // volume shows.
    controller->SetMusicVolume(music ? c.before : 0.7f);
    controller->SetSoundVolume(music ? 0.7f : c.before);
    GameObject* button = world().CreateObject(c.button, canvas);
    GameObject* mark = world().CreateObject("Off", button);
    auto* setter = button->AddComponent<VolumeSetter>();
    setter->OffGO = mark;
    // No SetOffGO call follows: Toggle itself has to refresh the mark.
    setter->Toggle();
    EXPECT_FLOAT_EQ(music ? controller->MusicVolume() : controller->SoundVolume(), c.after);
    EXPECT_FLOAT_EQ(music ? controller->SoundVolume() : controller->MusicVolume(), 0.7f) << "the other stays";
    EXPECT_EQ(mark->activeSelf(), c.mark) << "the mark follows the new volume";
    if (music) { EXPECT_FLOAT_EQ(background->volume(), c.after) << "the music source took the new volume"; }
    world().DestroyImmediate(button);
  }
  LogCapture log;
  GameObject* other = world().CreateObject("OptionsButton", canvas);
  // At full volume, a toggle that wrongly fell back to the music would drop it to 0.
  controller->SetMusicVolume(1);
  other->AddComponent<VolumeSetter>()->Toggle();
  EXPECT_TRUE(log.Contains("is no MusicButton or SoundButton")) << log.Joined();
  EXPECT_FLOAT_EQ(controller->MusicVolume(), 1);
}

}  // namespace
}  // namespace game
