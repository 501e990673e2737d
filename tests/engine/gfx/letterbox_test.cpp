/*
 * Fits a game picture into a window and maps window positions back to game pixels. Fit yields one
 * scale and a centred rectangle, which both mapping methods then undo. Window y grows downwards
 * and game y upwards, so each mapping also flips y.
 */
#include "engine/gfx/letterbox.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Letterbox, FitsCentresAndMapsWindowPixelsBackToGamePixels) {
  struct Probe {
    Vec2 window, game;
  };
  struct Case {
    const char* what;
    PixelSize game, window;
    float scale;
    int x, y, w, h;
    std::vector<Probe> probes;
  };
  // For 1000x500 in 800x800 the smaller ratio, 0.8, wins: the picture is 400 high with bars of
  // 200. Pixels map by their centres, so x = 10 gives 10.5 / 0.8 = 13.125, hence 13. Points in the
  // bars are not clamped: x = 374 gives -1.
  const Case cases[] = {
      {"same size maps pixel for pixel",
       {800, 600}, {800, 600}, 1, 0, 0, 800, 600,
       {{{0, 0}, {0, 599}}, {{799, 599}, {799, 0}}, {{10, 20}, {10, 579}}}},
      {"tablet at half size",
       {2048, 1536}, {1024, 768}, 0.5f, 0, 0, 1024, 768,
       {{{0, 0}, {1, 1534}}, {{100, 50}, {201, 1434}}, {{1023, 767}, {2047, 0}}}},
      {"wide game in a square window gets bars above and below",
       {1000, 500}, {800, 800}, 0.8f, 0, 200, 800, 400,
       {{{0, 200}, {0, 499}}, {{400, 400}, {500, 249}}, {{10, 100}, {13, 624}}}},
      {"tall game in a wide window gets bars left and right",
       {500, 1000}, {1000, 500}, 0.5f, 375, 0, 250, 500,
       {{{375, 0}, {1, 998}}, {{374, 0}, {-1, 998}}}},
  };
  for (const Case& c : cases) {
    Letterbox b = Letterbox::Fit(c.game, c.window);
    EXPECT_FLOAT_EQ(b.scale, c.scale) << c.what;
    EXPECT_EQ(b.x, c.x) << c.what;
    EXPECT_EQ(b.y, c.y) << c.what;
    EXPECT_EQ(b.width, c.w) << c.what;
    EXPECT_EQ(b.height, c.h) << c.what;
    for (const Probe& p : c.probes) {
      Vec2 got = b.WindowPixelToGame(int(p.window.x), int(p.window.y));
      EXPECT_EQ(got, p.game) << c.what << ": window (" << p.window.x << "," << p.window.y
                             << ") expected game (" << p.game.x << "," << p.game.y << ") got ("
                             << got.x << "," << got.y << ")";
    }
  }
}

TEST(Letterbox, ContinuousPointsFloorToThePixelUnderThem) {
  Letterbox b = Letterbox::Fit({2048, 1536}, {1024, 768});
  // Here the point is used as given, without the half-pixel shift: 512 / 0.5 = 1024, and 192 / 0.5
  // = 384 rows down from 1535.
  EXPECT_EQ(b.WindowToGame(512, 192), (Vec2{1024, 1535 - 384}));
  EXPECT_EQ(b.WindowToGame(0, 0), (Vec2{0, 1535}));
  EXPECT_EQ(b.WindowToGame(1023.99f, 767.99f), (Vec2{2047, 0}));
}

}  // namespace
}  // namespace eng
