// One drawn frame of the first location on the phone, with nothing over it
// and with the rewarded video's panel up: what the drawn ad costs a frame
// (the full-screen dim, the turning hourglass, the filling bar and the
// texts over the whole scene beneath). The game runs on the shipped
// settings, whose own ad network is switched on; the video is made long
// enough to stay up while timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/register.h"
#include "game/ads/ad_panel.h"
#include "game/ads/ads_manager.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "tests/support/temp_dir.h"

namespace {

void LocationFrameUnderTheAd(benchmark::State& state) {
  const bool videoUp = state.range(0) != 0;
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
  const testing_support::TempDir tmp;
  eng::Options o;
  o.headless = true;
  o.device = "phone";
  o.fresh = true;
  o.scene = "northAmerica";
  o.dataDir = (tmp / "data").string();
  auto app = std::make_unique<eng::Application>(o);
  app->openFirstScene = game::OpenFirstScene;  // the controller first, as the game starts
  if (!app->Start()) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (int i = 0; i < 90; ++i) app->Frame(1.0 / 60);  // loaded, laid out, the first video fetched
  const auto managers = app->world().FindObjectsOfType<game::ADsManager>();
  game::ADsManager* ads = managers.empty() ? nullptr : managers.front();
  auto* panel = ads && ads->adPanelObject() ? ads->adPanelObject()->GetComponent<game::AdPanel>() : nullptr;
  if (!panel) {
    state.SkipWithError(!ads ? "no ads manager" : "the game made no ad panel");
    return;
  }
  if (videoUp) {
    panel->videoSeconds = 1e6f;
    // The network answers after its latency in wall time: frames until it has.
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      app->Frame(1.0 / 60);
      shown = ads->ShowRewardedVideo(static_cast<int>(game::RewardType::PreviewHints));
    }
    if (!shown) {
      state.SkipWithError("no video was ready");
      return;
    }
    app->Frame(1.0 / 60);
    if (panel->shown() != game::AdPanel::Shown::Video) {
      state.SkipWithError("the video was not drawn");
      return;
    }
  }
  for (auto _ : state) app->Frame(1.0 / 60);
  app->Shutdown();
}
BENCHMARK(LocationFrameUnderTheAd)->Arg(0)->Arg(1)->ArgName("videoUp")->Unit(benchmark::kMicrosecond);

}  // namespace
