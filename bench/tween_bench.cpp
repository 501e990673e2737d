// Cost of one frame of the tween manager with many running float tweens.
#include "engine/tween/tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Endless ping-pongs of varied lengths, so every frame moves every tween
// and none ever ends. `withTarget` adds the per-frame liveness check that
// object tweens carry.
void UpdateFloatTweens(benchmark::State& state, bool withTarget) {
  const int count = static_cast<int>(state.range(0));
  eng::TweenManager tweens;
  std::vector<float> values(count, 0.0f);
  bool alive = true;
  for (int i = 0; i < count; ++i) {
    float* v = &values[i];
    eng::Tween t = tweens.To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                                    0.5f + 0.1f * float(i % 7))
                       .SetLoops(-1, eng::LoopType::PingPong);
    if (withTarget) t.SetTarget(uint64_t(i) + 1, [&alive] { return alive; });
  }
  tweens.Update(0, 0);  // past the start of every tween
  for (auto _ : state) {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_TweenUpdateFloats(benchmark::State& state) { UpdateFloatTweens(state, false); }
void BM_TweenUpdateFloatsWithTargets(benchmark::State& state) { UpdateFloatTweens(state, true); }

}  // namespace

BENCHMARK(BM_TweenUpdateFloats)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenUpdateFloatsWithTargets)->Arg(10000)->Unit(benchmark::kMicrosecond);
