// A world with the event system hooked up, a screen of known size and
// helpers to build boxes on canvases and to drive the mouse frame by frame.
#pragma once

#include <functional>
#include <string>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "tests/support/world_fixture.h"

namespace eng::testing {

// A graphic that draws nothing and takes taps over its rectangle.
class Box : public Graphic {
  HA_COMPONENT(Box)
};

class UiTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Input::Reset();
    Screen::Set(1280, 720, 96);
    EventSystem::Install(world());
  }
  void TearDown() override {
    WorldTest::TearDown();
    Input::Reset();
  }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* o = world().CreateObject(name);
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
  }
  // An object covering `r` (x, y from the parent's lower-left corner, in the
  // parent's units); with a Box graphic unless `graphic` is false.
  GameObject* MakeBox(const std::string& name, GameObject* parent, Rect r, bool graphic = true) {
    GameObject* o = world().CreateObject(name, parent);
    RectTransform& rt = o->rect();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({r.x, r.y});
    rt.SetSizeDelta({r.width, r.height});
    if (graphic) o->AddComponent<Box>();
    return o;
  }

  // Runs one frame after feeding it input.
  void Step(const std::function<void()>& feed = {}) {
    Input::BeginFrame();
    if (feed) feed();
    world().Tick(1.0 / 60);
  }
  void Press(Vec2 p, int button = kMouseLeft) { Step([&] { Input::MouseButton(button, true, p); }); }
  void Move(Vec2 p) { Step([&] { Input::MouseMove(p); }); }
  void Release(Vec2 p, int button = kMouseLeft) { Step([&] { Input::MouseButton(button, false, p); }); }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }
  EventSystem& events() {
    EventSystem* es = EventSystem::current();
    EXPECT_NE(es, nullptr) << "an event system should be running";
    return *es;
  }
};

}  // namespace eng::testing
