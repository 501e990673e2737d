// Loading one location background through the resource cache, the painted
// PNG the build ships against an SVG of the same layers (sky gradient, sun,
// three ridges, ground, forty pines; no grain, which SVG cannot draw
// cheaply) rasterised at the same 2560x1440. The figures chose PNG.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void LoadPngBackground(benchmark::State& state) {
  eng::SetMinLogLevel(eng::LogLevel::Warning);
  eng::Resources resources;
  resources.SetRoots({HA_GENERATED_ASSET_DIR});
  for (auto _ : state) {
    if (!resources.LoadSprite("Images/Backgrounds/northAmerica")) {
      state.SkipWithError("no painted background; build ha_assets first");
      break;
    }
    // Empties the cache so that the next pass loads the picture again instead of finding it. This
    // runs inside the timed loop, so its cost is part of the figure.
    resources.Clear();
  }
}
BENCHMARK(LoadPngBackground)->Unit(benchmark::kMillisecond);

// A landscape of the same make as the painter's, as SVG.
std::string LandscapeSvg() {
  std::string svg =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="2560" height="1440" viewBox="0 0 2560 1440">)svg"
      R"svg(<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4f86c6"/>)svg"
      R"svg(<stop offset="1" stop-color="#f3d9a4"/></linearGradient>)svg"
      R"svg(<linearGradient id="ground" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5b7a3a"/>)svg"
      R"svg(<stop offset="1" stop-color="#2f4a22"/></linearGradient></defs>)svg"
      R"svg(<rect width="2560" height="1440" fill="url(#sky)"/>)svg"
      R"svg(<circle cx="1900" cy="300" r="400" fill="#fff4d0" opacity="0.18"/>)svg"
      R"svg(<circle cx="1900" cy="300" r="70" fill="#fff4d0"/>)svg";
  const char* colours[] = {"#8a9bb8", "#5f7a8c", "#3e5a4a"};
  for (int range = 0; range < 3; ++range) {
    svg += "<polygon fill=\"" + std::string(colours[range]) + "\" points=\"0,620 ";
    // Running to 256 inclusive puts the last point at x = 2560, the full width, right above the
    // closing corner.
    for (int i = 0; i <= 256; ++i) {
      // The middle height drops 70 per ridge: 380, 450, 520. The two waves add at most 85, so the
      // lowest ridge reaches no further than 605, above the polygon's bottom edge at 620.
      double x = i * 10.0, y = 380 + range * 70 + 60 * std::sin(i * 0.37 + range) + 25 * std::sin(i * 1.9);
      svg += std::to_string(x) + "," + std::to_string(y) + " ";
    }
    svg += "2560,620\"/>";
  }
  // Drawn after the ridges to hide their flat bottoms; 605 + 835 reaches the picture's lower edge
  // at 1440.
  svg += R"svg(<rect y="605" width="2560" height="835" fill="url(#ground)"/>)svg";
  for (int tree = 0; tree < 40; ++tree) {
    // The remainder scatters the trees' heights the same way on every run: tree 6 gives 222 % 200
    // = 22, so its base is 722.
    double x = tree * 64.0 + 20, base = 700 + (tree * 37 % 200);
    for (int tier = 0; tier < 3; ++tier) {
      // Each tier is wider and starts above the bottom of the one before, so no gap shows. With
      // base 700, the first spans 400 to 550 and the second starts at 466.
      double top = base - 300 + tier * 66, bottom = base - 150 + tier * 45, half = 50 + tier * 20;
      svg += "<polygon fill=\"#1f3a24\" points=\"" + std::to_string(x) + "," + std::to_string(top) + " " +
             std::to_string(x - half) + "," + std::to_string(bottom) + " " + std::to_string(x + half) + "," +
             std::to_string(bottom) + "\"/>";
    }
  }
  return svg + "</svg>";
}

void LoadSvgBackground(benchmark::State& state) {
  eng::SetMinLogLevel(eng::LogLevel::Warning);
  // A folder of its own, so that two runs at once (a second checkout, a
  // colleague's run) never share or remove each other's files.
  const testing_support::TempDir tmp;
  const fs::path& dir = tmp.path();
  std::ofstream(dir / "landscape.svg") << LandscapeSvg();
  eng::Resources resources;
  resources.SetRoots({dir.string()});
  for (auto _ : state) {
    if (!resources.LoadSprite("landscape")) {
      state.SkipWithError("the SVG did not load");
      break;
    }
    resources.Clear();
  }
}
BENCHMARK(LoadSvgBackground)->Unit(benchmark::kMillisecond);

}  // namespace
