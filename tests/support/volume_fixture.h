// A map screen on an overlay canvas (world units are screen pixels) for the
// volume toggles and sliders: the controller's object with the audio
// manager and its two music sources, and a way to make sliders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "game/core/app_controller.h"
#include "game/core/audio_manager.h"
#include "game/core/volum_controller.h"
#include "tests/support/ui_fixture.h"

namespace testing_support {

// A map screen on an overlay canvas (world units are screen pixels): the
// controller's object with the audio manager and its two music sources,
// and sliders whose ends sit at x 100 and x 500, so dist is 400.
class VolumeControlsTest : public eng::testing::UiTest {
 protected:
  static constexpr float kStartX = 100, kFinishX = 500;

  void SetUp() override {
    UiTest::SetUp();
    eng::Services::SetPrefs(&store);
    game::VolumController::soundpointer = false;
    game::VolumController::musicpointer = false;
    eng::GameObject* holder = world().CreateObject("AppController");
    controller = holder->AddComponent<game::AppController>();
    audio = holder->AddComponent<game::AudioManager>();
    background = world().CreateObject("BackgroundSource", holder)->AddComponent<eng::AudioSource>();
    menu = world().CreateObject("MenuSource", holder)->AddComponent<eng::AudioSource>();
    audio->backgroundSource = background;
    audio->menuSource = menu;
    canvas = MakeCanvas("Canvas");
  }
  void TearDown() override {
    UiTest::TearDown();
    game::VolumController::soundpointer = false;
    game::VolumController::musicpointer = false;
    eng::Services::Reset();
  }

  // A 40 x 40 knob centred at (x, y) between two ends on the line y.
  game::VolumController* MakeSlider(const std::string& name, float x, float y) {
    eng::GameObject* start = MakeBox(name + "Start", canvas, {kStartX, y, 0, 0}, false);
    eng::GameObject* finish = MakeBox(name + "Finish", canvas, {kFinishX, y, 0, 0}, false);
    eng::GameObject* knob = MakeBox(name, canvas, {x, y, 40, 40});
    knob->rect().SetPivot({0.5f, 0.5f});
    auto* slider = knob->AddComponent<game::VolumController>();
    slider->startPoint = start;
    slider->finishPoint = finish;
    return slider;
  }
  static float KnobX(const game::VolumController* s) { return s->gameObject()->rect().position().x; }
  static float KnobY(const game::VolumController* s) { return s->gameObject()->rect().position().y; }

  eng::MemoryPreferenceStore store;
  game::AppController* controller = nullptr;
  game::AudioManager* audio = nullptr;
  eng::AudioSource *background = nullptr, *menu = nullptr;
  eng::GameObject* canvas = nullptr;
};

}  // namespace testing_support
