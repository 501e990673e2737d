// One frame of the game gallery while the player drags its carousel, without
// drawing: the event system's drag, the scroll view, the carousel turning and
// scaling its eight entries and sorting the nearest on top, and the title
// following it. The gallery's scene is opened as a player sees it (the
// controller object, the shipped games), the panel grown in; then the finger
// sweeps back and forth across the carousel, one move a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/input_event.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "game/story/cover_flow_scroll.h"
#include "tests/support/temp_dir.h"

namespace {

void CarouselDragFrame(benchmark::State& state) {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
  const testing_support::TempDir tmp;
  eng::Options o;
  o.headless = true;
  o.device = "phone";
  o.fresh = true;
  o.scene = "scenes/game_gallery_try";
  o.dataDir = (tmp / "data").string();
  auto app = std::make_unique<eng::Application>(o);
  if (!app->Start()) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (int i = 0; i < 60; ++i) app->Frame(1.0 / 60);  // filled, laid out and grown in
  eng::GameObject* view = app->world().Find("Canvas/GameGallery/Panel/SelectLevelScrollView");
  auto* carousel = view ? view->GetComponent<game::CoverFlowScroll>() : nullptr;
  if (!carousel || carousel->buttonsArray.size() < 6) {
    state.SkipWithError("the gallery built no carousel");
    return;
  }
  app->drawFrames = false;
  // Game pixels, y up: a press in the middle of the carousel, then moves of
  // 12 pixels a frame between two points 600 apart.
  const eng::Vec2 start{640, 380};
  app->Frame(1.0 / 60, {eng::InputEvent::MouseMove(start), eng::InputEvent::MouseDown(start)});
  float x = start.x, step = -12;
  // The first moves take the press past the drag threshold: the drag is under way before timing.
  for (int i = 0; i < 3; ++i) {
    x += step;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, start.y})});
  }
  for (auto _ : state) {
    x += step;
    if (x < 340 || x > 940) step = -step;
    app->Frame(1.0 / 60, {eng::InputEvent::MouseMove({x, start.y})});
  }
  if (!carousel->dragging()) state.SkipWithError("the carousel was not dragged");
  app->Frame(1.0 / 60, {eng::InputEvent::MouseUp({x, start.y})});
  app->Shutdown();
}
BENCHMARK(CarouselDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
