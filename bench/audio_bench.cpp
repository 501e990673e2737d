// Opening and closing the sound device as every start and exit of the game
// does, on SDL's dummy driver: what each test that starts the game and each
// headless run pays where there is no sound card.
#include <benchmark/benchmark.h>

#include "engine/audio/audio.h"
#include "engine/base/log.h"

namespace {

void OpenAndCloseDummyDevice(benchmark::State& state) {
  eng::SetMinLogLevel(eng::LogLevel::Error);
  eng::AudioConfig config;  // the game's own settings
  config.driver = "dummy";
  for (auto _ : state) {
    eng::AudioDevice audio;
    if (!audio.Open(config)) {
      state.SkipWithError("the dummy sound device did not open");
      break;
    }
    audio.Close();
  }
}
BENCHMARK(OpenAndCloseDummyDevice)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
