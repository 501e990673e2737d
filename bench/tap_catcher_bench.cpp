// Cost of one tap that lands beside the hidden items: the tap catcher
// measures ~30 waited items and asks the nearest one's alpha mask, at
// 320 dpi and zoom 1 (a square of 129 x 129 texture pixels). Two cases:
// the nearest item's picture is opaque where the square starts (found at
// the first pixel), and it is fully transparent, so the whole square is
// read. The goal is well under 50 microseconds a tap. The argument adds
// that many other interface objects to the scene, as a full find scene
// has: what the catcher and the mask look up must not cost a walk over
// the whole scene on every tap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/gui_parameters.h"
#include "tests/support/fake_device.h"
#include "tests/support/waiting_scene.h"

namespace {

constexpr int kItems = 30;
constexpr float kItemSide = 200;  // layout units, one texture pixel each

struct Scene {
  eng::FakeDevice device;
  std::unique_ptr<eng::World> world;
  game::BackCatcher* catcher = nullptr;
  int clicks = 0;
};

eng::GameObject* Box(eng::World& world, const std::string& name, eng::GameObject* parent, eng::Rect r) {
  eng::GameObject* o = world.CreateObject(name, parent);
  eng::RectTransform& rt = o->rect();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0, 0});
  rt.SetAnchoredPosition({r.x, r.y});
  rt.SetSizeDelta({r.width, r.height});
  return o;
}

// ~30 items on a 6 x 5 grid over a 1280 x 720 picture; the tap lands in the
// middle of item 17, whose picture is opaque or clear throughout.
void Build(Scene& s, bool nearestOpaque, int others) {
  eng::Time::Reset();
  eng::Screen::Set(1280, 720, 320);
  s.device.screen = {1280, 720, 320};
  eng::Services::SetDevice(&s.device);
  s.world = std::make_unique<eng::World>();
  eng::World& w = *s.world;

  eng::GameObject* app = w.CreateObject("AppController");
  app->SetActive(false);
  app->AddComponent<game::GUIParameters>()->GuiNativeSize = {1024, 100};
  app->SetActive(true);

  eng::GameObject* canvas = w.CreateObject("LevelCanvas");
  canvas->AddComponent<eng::Canvas>();
  canvas->AddComponent<eng::CanvasScaler>();
  eng::GameObject* panel = Box(w, "LevelPanel", canvas, {0, 0, 1280, 720});
  s.catcher = panel->AddComponent<game::BackCatcher>();
  eng::GameObject* items = Box(w, "Items", panel, {0, 0, 1280, 720});

  eng::GameObject* controller = w.CreateObject("GameController");
  controller->SetActive(false);
  auto* find = controller->AddComponent<game::testing::WaitingScene>();
  controller->SetActive(true);

  const auto clear = std::make_shared<eng::Texture>(eng::Image(200, 200));
  const auto opaque = std::make_shared<eng::Texture>(eng::Image(200, 200, {1, 1, 1, 1}));
  for (int i = 0; i < kItems; ++i) {
    const float x = static_cast<float>(i % 6) * 210, y = static_cast<float>(i / 6) * 140;
    eng::GameObject* item = Box(w, "item" + std::to_string(i), items, {x, y, kItemSide, kItemSide});
    const bool nearest = i == 17;
    auto sprite = eng::Sprite::FromTexture(nearest && nearestOpaque ? opaque : clear, "item");
    item->AddComponent<eng::UiImage>()->SetSprite(sprite);
    item->AddComponent<eng::Button>()->onClick.AddListener([&s] { ++s.clicks; });
    item->AddComponent<game::AlphaTapMask>();
    find->activeItems.push_back(item);
  }
  eng::GameObject* hud = w.CreateObject("GuiPanel");
  for (int i = 0; i < others; ++i) w.CreateObject("Element" + std::to_string(i), hud)->AddComponent<eng::Button>();
  // Item 17 sits at (1050, 280); its middle is far from every edge of the texture.
  eng::Input::Reset();
  eng::Input::MouseMove({1150, 380});
}

void TapBesideItems(benchmark::State& state, bool nearestOpaque) {
  eng::LogCapture quiet;
  Scene s;
  Build(s, nearestOpaque, static_cast<int>(state.range(0)));
  s.world->Tick(1.0 / 60);
  for (auto _ : state) s.catcher->OnBackgroundTap();
  state.counters["picked"] = static_cast<double>(s.clicks) / static_cast<double>(state.iterations());
  s.world.reset();
  eng::Services::SetDevice(nullptr);
}

void BM_TapCatcherHitFoundEarly(benchmark::State& state) { TapBesideItems(state, true); }
void BM_TapCatcherTransparentSquareReadWhole(benchmark::State& state) { TapBesideItems(state, false); }

BENCHMARK(BM_TapCatcherHitFoundEarly)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapCatcherTransparentSquareReadWhole)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
