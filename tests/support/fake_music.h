// A music manager that records its fades, for the moves that change the
// music. Its sources are the AudioSource components on the children
// "Background" and "Menu" of its object.
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/interfaces.h"

namespace testing_support {

// Fades are recorded as "in|out <source> <time> <delay>".
class FakeMusic : public eng::Component, public game::MusicManagerApi {
  HA_COMPONENT(FakeMusic)
 public:
  std::vector<std::string> fades;
  eng::AudioSource* BackgroundSource() override { return Source("Background"); }
  eng::AudioSource* MenuSource() override { return Source("Menu"); }
  void fadeIn(eng::AudioSource* s, float time, float delay) override {
    fades.push_back(fmt::format("in {} {} {}", Name(s), time, delay));
  }
  void fadeOut(eng::AudioSource* s, float time, float delay) override {
    fades.push_back(fmt::format("out {} {} {}", Name(s), time, delay));
  }
  int menuButtons = 0;
  void PlayMenuButton() override { ++menuButtons; }

 private:
  eng::AudioSource* Source(const char* name) {
    eng::GameObject* o = gameObject()->Find(name);
    return o ? o->GetComponent<eng::AudioSource>() : nullptr;
  }
  static std::string Name(eng::AudioSource* s) { return s ? s->gameObject()->name() : "nothing"; }
};

}  // namespace testing_support
