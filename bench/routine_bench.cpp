// Frame cost of many routines waiting at once: the scheduler checks every
// waiting routine each frame, so this is its worst ordinary case.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

class Holder : public eng::Component {
  HA_COMPONENT(Holder)
};

eng::Routine LongWait(float seconds) {
  for (;;) co_await eng::WaitSeconds(seconds);
}

eng::Routine FrameByFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await eng::NextFrame();
  }
}

// `state.range(0)` routines waiting on game time that never comes this run.
void WaitingRoutines(benchmark::State& state) {
  eng::Time::Reset();
  auto world = std::make_unique<eng::World>();
  auto* holder = world->CreateObject("Holder")->AddComponent<Holder>();
  for (int i = 0; i < state.range(0); ++i) (void)holder->StartRoutine(LongWait(1e6f));
  for (auto _ : state) world->Tick(1.0 / 60);
  state.counters["routines"] = static_cast<double>(world->scheduler().ActiveCount());
}
BENCHMARK(WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same number resuming every frame.
void ResumingRoutines(benchmark::State& state) {
  eng::Time::Reset();
  auto world = std::make_unique<eng::World>();
  auto* holder = world->CreateObject("Holder")->AddComponent<Holder>();
  int counter = 0;
  for (int i = 0; i < state.range(0); ++i) (void)holder->StartRoutine(FrameByFrame(&counter));
  for (auto _ : state) world->Tick(1.0 / 60);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(ResumingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
