// Gradients of one stop reach the SVG rasteriser with the stop written
// twice (it reads far past a lone stop), counted as the rasteriser counts
// them; and a one-stop gradient then draws as its plain colour.
#include "engine/gfx/svg_gradients.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/image.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// Outputs are compared as whole strings, so the inserted stop has to be an exact copy placed
// directly after the original, with spaces, comments and attributes left as they were.
TEST(SvgGradients, EveryGradientOfOneStopHasItTwice) {
  const std::string stop = R"(<stop offset="0" stop-color="#f00"/>)";
  struct Case {
    const char* what;
    std::string in, out;
    // The number of gradients that were given a second stop, not the number of stops found.
    int patched;
  };
  // A stop belongs to the latest gradient opened before it, whether or not that gradient has
  // closed. With one stop after a linear tag and two after a radial tag, only the first gradient
  // is changed and the count is 1. An unfinished "<stop" at the end does not count as a second
  // stop.
  const Case cases[] = {
      {"a linear gradient of one stop", "<linearGradient id=\"g\">" + stop + "</linearGradient>",
       "<linearGradient id=\"g\">" + stop + stop + "</linearGradient>", 1},
      {"a radial one, spaces around the tag name", "< radialGradient id=\"r\" >\n  " + stop + "</radialGradient>",
       "< radialGradient id=\"r\" >\n  " + stop + stop + "</radialGradient>", 1},
      {"two stops stay", "<linearGradient>" + stop + stop + "</linearGradient>",
       "<linearGradient>" + stop + stop + "</linearGradient>", 0},
      {"no stop stays", "<linearGradient id=\"g\"/>", "<linearGradient id=\"g\"/>", 0},
      {"a stop after the gradient's end still belongs to it",
       "<linearGradient></linearGradient>" + stop + "<rect/>",
       "<linearGradient></linearGradient>" + stop + stop + "<rect/>", 1},
      {"a stop in a comment is no stop", "<linearGradient><!-- " + stop + " -->" + stop + "</linearGradient>",
       "<linearGradient><!-- " + stop + " -->" + stop + stop + "</linearGradient>", 1},
      {"each gradient counts its own", "<linearGradient>" + stop + "<radialGradient>" + stop + stop,
       "<linearGradient>" + stop + stop + "<radialGradient>" + stop + stop, 1},
      {"a stop before any gradient belongs to none", stop + "<linearGradient/>", stop + "<linearGradient/>", 0},
      {"a tag that never closes", "<linearGradient>" + stop + "<stop", "<linearGradient>" + stop + stop + "<stop", 1},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a call that never writes the count fail, even in the rows that expect
    // 0.
    int patched = -1;
    EXPECT_EQ(WithoutLoneGradientStops(c.in, &patched), c.out) << c.what;
    EXPECT_EQ(patched, c.patched) << c.what;
  }
}

TEST(SvgGradients, AOneStopGradientDrawsAsItsColour) {
  testing_support::TempDir dir;
  const std::string file = (dir / "one_stop.svg").string();
  testing_support::WriteFile(
      file,
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)svg"
      R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#ff0000"/></linearGradient></defs>)svg"
      R"svg(<rect x="0" y="0" width="16" height="16" fill="url(#g)"/></svg>)svg");
  // 16 is the size the drawing declares, and 64 enlarges it four times, so the result must not
  // depend on scale.
  for (int size : {16, 64}) {
    std::string error;
    const auto image = DecodeSvgFile(file, size, size, &error);
    // The image is dereferenced below, so a failed decode has to stop the test here and show the
    // decoder's message.
    ASSERT_TRUE(image) << error;
    int wrong = 0;
    // The outermost ring of pixels is left out, so blending at the image border cannot matter. At
    // 16 px this leaves 14 x 14 = 196 pixels to check.
    for (int y = 1; y < image->height - 1; ++y)
      for (int x = 1; x < image->width - 1; ++x) {
        const Color c = image->At(x, y);
        // Counting the bad pixels gives one failure with a total instead of one per pixel. The
        // 0.05 margin leaves room for rounding in the colour channels.
        if (c.r < 0.95f || c.g > 0.05f || c.b > 0.05f || c.a < 0.95f) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "at " << size << " px every inner pixel is the stop's red";
  }
}

}  // namespace
}  // namespace eng
