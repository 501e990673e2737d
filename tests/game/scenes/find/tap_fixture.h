// A find scene cut down to what taps on hidden items need: the picture's
// canvas with its zoom, the panel holding the items (which also carries
// the tap catcher and its button), a stand-in scene controller whose
// activeItems the test fills, screen metrics of a chosen density, and items that show a
// readable in-memory picture.
#pragma once

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/gui_parameters.h"
#include "tests/support/fake_device.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/waiting_scene.h"

namespace game::testing {

// 100 x 100 pixels, transparent but for an opaque bar x 40..89, y 40..59:
// a margin of 40 on the left, 10 on the right.
inline eng::Image BarPicture() {
  eng::Image img(100, 100);
  for (int y = 40; y < 60; ++y)
    for (int x = 40; x < 90; ++x) img.Set(x, y, {1, 1, 1, 1});
  return img;
}

inline std::shared_ptr<eng::Sprite> SpriteOf(eng::Image img, std::string name = "Images/Items/bar") {
  return eng::Sprite::FromTexture(std::make_shared<eng::Texture>(std::move(img)), std::move(name));
}

class TapTest : public eng::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    eng::Services::SetDevice(&device);
    debugBuild = AppController::isDebugBuild;
    AppController::isDebugBuild = true;  // the catcher's lines are debug lines
    canvas = MakeCanvas("LevelCanvas");
    scaler = canvas->AddComponent<eng::CanvasScaler>();
    panel = MakeBox("LevelPanel", canvas, {0, 0, 1280, 720});
    catcher = panel->AddComponent<BackCatcher>();
    catcherButton = panel->AddComponent<eng::Button>();
    catcherButton->onClick.AddListener([this] { catcher->OnBackgroundTap(); });
    items = MakeBox("Items", panel, {0, 0, 1280, 720}, false);
  }
  void TearDown() override {
    AppController::isDebugBuild = debugBuild;
    UiTest::TearDown();
    eng::Services::SetDevice(nullptr);
  }

  // Screen metrics measured on a device of `dpi`: the masks' density.
  GUIParameters* Metrics(float dpi) {
    device.screen = {1280, 720, dpi};
    eng::LogCapture quiet;  // the metrics describe themselves in the log
    eng::GameObject* o = world().CreateObject("AppController");
    o->SetActive(false);
    auto* metrics = o->AddComponent<GUIParameters>();
    metrics->GuiNativeSize = {1024, 100};
    o->SetActive(true);
    return metrics;
  }

  // A scene controller that only holds the list of waited items.
  WaitingScene* FindScene() {
    eng::GameObject* o = world().CreateObject("GameController");
    return o->AddComponent<WaitingScene>();
  }

  // An item at `r` under "Items" (parent's units, from its lower-left
  // corner) showing `sprite`, with a button that counts its clicks and a mask.
  eng::GameObject* Item(const std::string& name, eng::Rect r, std::shared_ptr<eng::Sprite> sprite = {},
                        eng::GameObject* parent = nullptr) {
    eng::GameObject* o = MakeBox(name, parent ? parent : items, r, false);
    o->AddComponent<eng::UiImage>()->SetSprite(sprite ? std::move(sprite) : SpriteOf(BarPicture()));
    o->AddComponent<eng::Button>()->onClick.AddListener([this, name] { clicks += name + ";"; });
    o->AddComponent<AlphaTapMask>();
    return o;
  }

  eng::FakeDevice device;
  bool debugBuild = false;
  eng::GameObject* canvas = nullptr;
  eng::CanvasScaler* scaler = nullptr;
  eng::GameObject* panel = nullptr;
  BackCatcher* catcher = nullptr;
  eng::Button* catcherButton = nullptr;
  eng::GameObject* items = nullptr;
  std::string clicks;  // names of the items clicked, each followed by ';'
};

}  // namespace game::testing
