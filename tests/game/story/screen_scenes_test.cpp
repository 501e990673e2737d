// Plays the scene files of the newspaper load screen and the launch screen
// through the real executable, headless on the phone profile, each opened
// on its own as a designer opens it, and taps through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::FindObject;
using eng::testing::kSmallestReadableEm;
using eng::testing::ReadJson;
using eng::testing::RunGame;
using eng::testing::RunResult;


// Keeps the script, the dumps, the screenshots and the game's data directory of one test together
// in its own temporary directory.
class ScreenScenes : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string Path(const std::string& name) { return (dir.path() / name).string(); }
  RunResult Play(const std::string& scene, const std::string& options, const std::string& script) {
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely written before the game starts and reads it.
    std::ofstream(Path("script.txt")) << script;
    return RunGame("--headless --device phone --fresh --scene " + scene + " " + options + " --data-dir " +
                   Path("data") + " --script " + Path("script.txt"));
  }
  // Whether the object's rect lies inside `outer` (x, y, width, height).
  static bool Inside(const nlohmann::json& rect, double x, double y, double w, double h) {
    // The rect is x, y, width, height, and touching an edge counts as inside: 100, 50, 200, 40
    // ends at 300 and 90, which fits 1280 by 720.
    return rect[0].get<double>() >= x && rect[1].get<double>() >= y &&
           rect[0].get<double>() + rect[2].get<double>() <= x + w &&
           rect[1].get<double>() + rect[3].get<double>() <= y + h;
  }
};

// Relative luminance (0..1) of the pixels of `rect` in the screenshot, sorted.
std::vector<double> Luminances(const std::string& png, const nlohmann::json& rect) {
  std::vector<double> out;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  // An empty result means that the picture could not be loaded, so callers check for it before
  // they index into the list.
  if (!loaded) return out;
  // One fixed format puts red, green, blue and alpha in four successive bytes, whatever format the
  // PNG was loaded in.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Undoes the sRGB curve, because luminance is a weighted sum of linear light: a channel value of
  // 128 gives about 0.216, not 0.5.
  auto channel = [](Uint8 c) {
    double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const int x0 = rect[0].get<int>(), y0 = rect[1].get<int>();
  for (int y = y0; y < y0 + rect[3].get<int>() && y < shot->h; ++y)
    for (int x = x0; x < x0 + rect[2].get<int>() && x < shot->w; ++x) {
      // Rows are stepped by pitch, which is in bytes and can be larger than four times the width.
      const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
      out.push_back(0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]));
    }
  SDL_FreeSurface(shot);
  // Sorting lets the caller read dark and typical values by position in the list.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ScreenScenes, TheNewspaperIsReadableOnAPhoneAndATapAfterTwoSecondsOpensTheFirstLocation) {
  // The first tap comes at 1 s, inside the two seconds in which taps are ignored; the picture and
  // dump are taken at 1.9 s and the second tap comes at 2.2 s.
  RunResult r = Play("scenes/newspaper", "",
                     "wait 1\ntap 640 360\nwait 0.9\n"
                     "screenshot " + Path("paper.png") + "\ndump " + Path("paper.json") + "\n"
                     "wait 0.3\ntap 640 360\nframes 3\ndump " + Path("after.json") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("no application controller"), std::string::npos)
      << "opened on its own, the screen says what it lacks\n" << r.output;

  nlohmann::json paper = ReadJson(Path("paper.json"));
  ASSERT_FALSE(paper.is_discarded()) << r.output;
  EXPECT_EQ(paper["scene"]["name"], "newspaper") << "the tap at 1 s was ignored";
  const nlohmann::json* story = FindObject(paper, "Canvas/Newspaper/Story");
  const nlohmann::json* sheet = FindObject(paper, "Canvas/Newspaper");
  // Both pointers are dereferenced below, so the test has to stop here if either object is absent.
  ASSERT_TRUE(story && sheet) << paper.dump(1);
  const std::string text = (*story)["text"];
  EXPECT_GT(text.size(), 40u) << "the first location's story shows";
  EXPECT_EQ(text.find("Level0text"), std::string::npos) << "never the key";
  ASSERT_TRUE(story->contains("textPx"));
  EXPECT_GE((*story)["textPx"].get<double>(), kSmallestReadableEm) << "letters of at least 2.5 mm";
  EXPECT_TRUE(Inside((*story)["rect"], 0, 0, 1280, 720)) << (*story)["rect"];
  const auto& s = (*sheet)["rect"];
  EXPECT_TRUE(Inside((*story)["rect"], s[0], s[1], s[2], s[3])) << "the text lies on the sheet";

  // The ink against the paper: the darkest pixels of the text's box against
  // the paper that most of it is.
  std::vector<double> lum = Luminances(Path("paper.png"), (*story)["rect"]);
  ASSERT_FALSE(lum.empty()) << "the screenshot";
  // The value one hundredth of the way up stands for the ink and the median for the paper, which
  // holds while letters cover less than half of the box. With 5000 pixels these are entries 50 and
  // 2500; taking the entry at 0 would let one stray dark pixel decide.
  const double ink = lum[lum.size() / 100], paperLum = lum[lum.size() / 2];
  // This is the WCAG contrast ratio: paper at 0.80 and ink at 0.05 give 0.85 / 0.10 = 8.5, which
  // passes.
  EXPECT_GE((paperLum + 0.05) / (ink + 0.05), 7.0) << "dark ink on light paper: ink " << ink << ", paper " << paperLum;

  nlohmann::json after = ReadJson(Path("after.json"));
  EXPECT_EQ(after["scene"]["name"], "northAmerica") << "the tap after 2 s opened the first location";
}

TEST_F(ScreenScenes, TheLaunchScreenShowsItsTitleAndCueInEveryLanguageAndATapOpensTheFirstStory) {
  for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
    // The texts are dumped at 1 s, before any tap. The tap follows at 2.2 s, and the 1.5 s after
    // it leave room for the second the spinner turns before the move.
    RunResult r = Play("scenes/premenu", std::string("--lang ") + lang,
                       "wait 1\ndump " + Path("title.json") + "\nwait 1.2\ntap 640 360\nwait 1.5\ndump " +
                           Path("after.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << lang << "\n" << r.output;
    nlohmann::json title = ReadJson(Path("title.json"));
    ASSERT_FALSE(title.is_discarded()) << lang << "\n" << r.output;
    for (const char* path : {"Canvas/Title", "Canvas/TapCue"}) {
      const nlohmann::json* o = FindObject(title, path);
      ASSERT_TRUE(o) << lang << " " << path;
      const std::string text = (*o)["text"];
      EXPECT_FALSE(text.empty()) << lang << " " << path;
      // A text that still contains one of these strings shows an identifier to the player instead
      // of a translation.
      for (const char* identifier : {"game_name", "tap_to_start", "wrong key"})
        EXPECT_EQ(text.find(identifier), std::string::npos) << lang << " " << path << " shows " << text;
      EXPECT_TRUE(Inside((*o)["rect"], 0, 0, 1280, 720)) << lang << " " << path;
    }
    nlohmann::json after = ReadJson(Path("after.json"));
    EXPECT_EQ(after["scene"]["name"], "LoadScreen") << lang << ": the first location's story screen";
  }
}

}  // namespace
