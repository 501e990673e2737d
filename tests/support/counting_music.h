// A stand-in audio manager that only counts the menu button's sound, for
// tests of the buttons that must be heard.
#pragma once

#include "engine/core/component.h"
#include "game/core/interfaces.h"

namespace testing_support {

class CountingMusic : public eng::Component, public game::MusicManagerApi {
  HA_COMPONENT(CountingMusic)
 public:
  int menuButtons = 0;
  eng::AudioSource* BackgroundSource() override { return nullptr; }
  eng::AudioSource* MenuSource() override { return nullptr; }
  void fadeIn(eng::AudioSource*, float, float) override {}
  void fadeOut(eng::AudioSource*, float, float) override {}
  void PlayMenuButton() override { ++menuButtons; }
};

}  // namespace testing_support
