// Building scenes from their files: generated scenes of growing size, whose
// time should grow in step with the file (every object costs the same
// however far down the file it is), and the first location as the game
// loads it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/ui/register.h"
#include "game/core/startup.h"
#include "game/register.h"
#include "tests/support/temp_dir.h"

namespace {

// A component with the kinds of fields location items carry: numbers, a
// text and a reference resolved after the whole file is built.
class BenchPart : public eng::Component {
  HA_COMPONENT(BenchPart)
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  eng::Ref<eng::GameObject> target;

  static void DeclareFields(eng::FieldList<BenchPart>& f) {
    f.Add("count", &BenchPart::count)
        .Add("speed", &BenchPart::speed)
        .Add("label", &BenchPart::label)
        .Add("target", &BenchPart::target);
  }
};

// `objects` items in groups of 100 under one root, laid out as the
// authoring step writes a location's items: rectangle attributes, two
// components, one line each.
std::string GeneratedScene(int objects) {
  std::string text = "<scene>\n  <object name=\"Root\" size=\"2560 1440\">\n";
  for (int i = 0; i < objects; ++i) {
    if (i % 100 == 0) {
      if (i > 0) text += "    </object>\n";
      text += fmt::format("    <object name=\"Group{}\" anchors=\"0 0 1 1\" size=\"0 0\">\n", i / 100);
    }
    text += fmt::format(
        "      <object name=\"item_{0}\" anchors=\"0 1 0 1\" pivot=\"0 1\" pos=\"{1} -{2}\" size=\"110 110\" "
        "rotation=\"12\">\n"
        "        <component type=\"BenchPart\" count=\"{0}\" speed=\"1.5\" label=\"item {0}\" target=\"..\"/>\n"
        "        <component type=\"BenchPart\" count=\"3\" label=\"shadow\" target=\"Root\"/>\n"
        "      </object>\n",
        i, i % 2500, i % 1400);
  }
  if (objects > 0) text += "    </object>\n";
  text += "  </object>\n</scene>\n";
  return text;
}

// Parse and build of a generated scene into a fresh world; tearing the
// world down is not counted.
void BuildGeneratedScene(benchmark::State& state) {
  eng::ComponentRegistry::Get().Register<BenchPart>();
  eng::SetMinLogLevel(eng::LogLevel::Error);
  const std::string text = GeneratedScene(static_cast<int>(state.range(0)));
  eng::SetSceneSource([&text](const std::string& path) -> std::optional<std::string> {
    if (path == "scenes/generated") return text;
    return std::nullopt;
  });
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<eng::World>();
    state.ResumeTiming();
    if (!world->scenes().LoadSceneFileNow("scenes/generated")) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  eng::SetSceneSource(nullptr);
  state.SetComplexityN(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BuildGeneratedScene)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 100 faults, three kinds mixed, in one object: an unknown attribute, then
// 33 times an unknown element and a component with a field value that does
// not read and a field it does not have.
std::string FaultyObject(const std::string& name) {
  std::string text = "    <object name=\"" + name + "\" colour=\"red\">\n";
  for (int k = 0; k < 33; ++k)
    text += "      <oops/>\n      <component type=\"BenchPart\" count=\"many\" wrong=\"1\"/>\n";
  return text + "    </object>\n";
}

// A file with `faults` faults in objects of 100 each; with `viaTemplate`
// the objects are copies of one template holding the faults.
std::string FaultyScene(int faults, bool viaTemplate) {
  std::string text = "<scene>\n  <object name=\"Root\">\n";
  for (int i = 0; i < faults; i += 100)
    text += viaTemplate ? "    <use template=\"templates/faulty\"/>\n" : FaultyObject(fmt::format("o{}", i));
  text += "  </object>\n</scene>\n";
  return text;
}

// Loading a file with 100,000 faults (second arg 1: all in copies of one
// template). The lines go to a sink that counts them, so what is timed is
// the loader and not a terminal, or (third arg 1) to standard error, as in
// a run; "lines" is how many it wrote.
void BuildSceneWithManyFaults(benchmark::State& state) {
  eng::ComponentRegistry::Get().Register<BenchPart>();
  const std::string text = FaultyScene(static_cast<int>(state.range(0)), state.range(1) != 0);
  const std::string templ = "<template>\n" + FaultyObject("Copy") + "</template>\n";
  eng::SetSceneSource([&](const std::string& path) -> std::optional<std::string> {
    if (path == "scenes/faulty") return text;
    if (path == "templates/faulty") return templ;
    return std::nullopt;
  });
  size_t lines = 0;
  const bool printed = state.range(2) != 0;
  eng::LogSink previous = eng::SetLogSink([&lines, printed](eng::LogLevel level, std::string_view line) {
    ++lines;
    if (printed) std::fprintf(stderr, "[%s] %.*s\n", eng::LogLevelName(level), static_cast<int>(line.size()), line.data());
  });
  for (auto _ : state) {
    lines = 0;
    state.PauseTiming();
    auto world = std::make_unique<eng::World>();
    state.ResumeTiming();
    world->scenes().LoadSceneFileNow("scenes/faulty");
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  eng::SetLogSink(std::move(previous));
  eng::SetSceneSource(nullptr);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BuildSceneWithManyFaults)
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The first location opened in the running game: its file read, parsed and
// built, its objects set up. Between runs a small scene replaces it, so the
// location's teardown is not counted.
void LoadLocationScene(benchmark::State& state) {
  eng::RegisterEngineComponents();
  game::RegisterGameComponents();
  eng::SetMinLogLevel(eng::LogLevel::Error);
  const testing_support::TempDir tmp;  // its own folder: runs at once never share a data folder
  const auto dataDir = tmp / "data";
  eng::Options o;
  o.headless = true;
  o.fresh = true;
  o.dataDir = dataDir.string();
  eng::Application app(o);
  app.openFirstScene = game::OpenFirstScene;
  if (!app.Start()) {
    state.SkipWithError("the game did not start");
    return;
  }
  app.Frame(1.0 / 60);
  for (auto _ : state) {
    if (!app.OpenScene("northAmerica")) {
      state.SkipWithError("the location did not load");
      break;
    }
    state.PauseTiming();
    app.OpenScene("scenes/load_screen");
    state.ResumeTiming();
  }
  app.Shutdown();
}
BENCHMARK(LoadLocationScene)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
