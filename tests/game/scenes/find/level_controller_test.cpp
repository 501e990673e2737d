// The background fit: the factor on screens of every shape, everything on
// the picture keeping its spot, a refit on a new screen size only, and a
// picture without a size.
#include "game/scenes/find/level_controller.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::Vec2;

// A picture on an overlay canvas (world units are screen pixels), centred
// like the scroll view's content, with a thing placed on it from its
// top-left corner and a stretched layer holding another.
class LevelControllerTest : public eng::testing::UiTest {
 protected:
  void TearDown() override {
    // The screen is static state that outlives a test, so a size set by one test is put back
    // before the next starts.
    eng::Screen::Set(1280, 720, 96);
    UiTest::TearDown();
  }
  // Builds the whole tree first and adds the controller last, because the fit already happens as
  // the component is added: tests read the factors with no frame in between. Set the screen size
  // before calling this.
  LevelController* Picture(Vec2 size) {
    canvas = MakeCanvas("LevelCanvas");
    picture = MakeBox("LevelPanel", canvas, {0, 0, size.x, size.y});
    // Both anchors at one point make the size the picture's own, so it does not follow the canvas
    // and can grow past it on either side.
    picture->rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    picture->rect().SetPivot({0.5f, 0.5f});
    picture->rect().SetAnchoredPosition({0, 0});
    tent = MakeBox("tent", picture, {0, 0, 200, 100});
    tent->rect().SetAnchors({0, 1}, {0, 1});
    tent->rect().SetPivot({0, 1});
    // Anchor and pivot are both the top-left corner and y points up, so this is 230 to the right
    // and 825 down. The later turn goes round that same corner and leaves it in place.
    tent->rect().SetAnchoredPosition({230, -825});
    tent->rect().SetLocalRotation(6);
    layer = MakeBox("Foreground", picture, {0, 0, 0, 0}, false);
    // Anchors on opposite corners with a zero size delta give the layer exactly its parent's size,
    // so it should follow a fit without being resized itself.
    layer->rect().SetAnchors({0, 0}, {1, 1});
    layer->rect().SetSizeDelta({0, 0});
    fir = MakeBox("fir", layer, {400, 300, 50, 80});
    return picture->AddComponent<LevelController>();
  }
  // Where `o`'s corners lie as fractions of the picture, lower-left first.
  Vec2 OnPicture(const GameObject* o, int corner = 0) const {
    eng::Vec3 c[4], p[4];
    o->rect().GetWorldCorners(c);
    picture->rect().GetWorldCorners(p);
    // The picture is not turned, so its diagonal from lower-left to upper-right is its size.
    // Dividing by it cancels the fit's factor, which lets one expected value hold before and
    // after.
    const Vec2 size = p[2].xy() - p[0].xy();
    return {(c[corner].x - p[0].x) / size.x, (c[corner].y - p[0].y) / size.y};
  }
  // The rectangle's own size leaves out the transform scale, so it tells a resized object from a
  // scaled one.
  Vec2 Size(const GameObject* o) const { return o->rect().size(); }

  GameObject* canvas = nullptr;
  GameObject* picture = nullptr;
  GameObject* tent = nullptr;
  GameObject* layer = nullptr;
  GameObject* fir = nullptr;
};

TEST_F(LevelControllerTest, ThePictureCoversTheScreenAndKeepsItsAspect) {
  struct Case {
    Vec2 picture;
    int width, height;
    // Each factor is screen over picture for one side, and kZoom is the larger, so the other side
    // may overhang. For 2048 x 1536 on 1920 x 1080: 1920 / 2048 = 0.9375 beats 1080 / 1536 =
    // 0.703125, giving 1920 x 1440.
    float zoomWidth, zoomHeight, kZoom;
    Vec2 fitted;
    const char* what;
  };
  const Case cases[] = {
      {{2048, 1536}, 1920, 1080, 0.9375f, 0.703125f, 0.9375f, {1920, 1440}, "a 4:3 picture on a wide screen"},
      {{2560, 1440}, 1280, 720, 0.5f, 0.5f, 0.5f, {1280, 720}, "a location on a phone or the desktop"},
      {{2560, 1440}, 2048, 1536, 0.8f, 1.0666667f, 1.0666667f, {2730.6667f, 1536}, "on a tablet: wider"},
      {{2560, 1440}, 720, 1280, 0.28125f, 0.8888889f, 0.8888889f, {2275.5557f, 1280}, "on a phone held upright"},
      {{1280, 720}, 1280, 720, 1, 1, 1, {1280, 720}, "a picture of the screen's size stays"},
      {{2560, 1440}, 1024, 1024, 0.4f, 0.7111111f, 0.7111111f, {1820.4445f, 1024}, "on a square screen"},
      {{7680, 1440}, 1280, 720, 0.1666667f, 0.5f, 0.5f, {3840, 720}, "a panorama of three tiles on a phone"},
      {{7680, 1440}, 2048, 1536, 0.2666667f, 1.0666667f, 1.0666667f, {8192, 1536}, "and on a tablet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old tree goes before the screen changes, so no earlier controller is left to answer the
    // new size. Picture() then overwrites all the pointers into it.
    if (canvas) world().DestroyImmediate(canvas);
    eng::Screen::Set(c.width, c.height, 96);
    LevelController* fit = Picture(c.picture);
    EXPECT_FLOAT_EQ(fit->zoomWidth(), c.zoomWidth);
    EXPECT_FLOAT_EQ(fit->zoomHeight(), c.zoomHeight);
    EXPECT_FLOAT_EQ(fit->kZoom, c.kZoom);
    // The product of all fits starts at 1, so after a single fit it equals that fit's factor.
    EXPECT_FLOAT_EQ(fit->cummulativeZoom, c.kZoom);
    // Factors such as 1536 / 1440 have no exact float, so the sizes are compared within a
    // hundredth of a pixel.
    EXPECT_NEAR(Size(picture).x, c.fitted.x, 1e-2f);
    EXPECT_NEAR(Size(picture).y, c.fitted.y, 1e-2f);
    EXPECT_TRUE(Size(picture).x >= c.width - 1e-2f && Size(picture).y >= c.height - 1e-2f)
        << "no edge of the picture inside a " << c.width << " x " << c.height << " screen: " << Size(picture).x
        << " x " << Size(picture).y;
  }
}

TEST_F(LevelControllerTest, WhatLiesOnThePictureKeepsItsSpotAndTakesTheFactor) {
  eng::Screen::Set(1280, 720, 96);
  Picture({2560, 1440});
  struct Case {
    const GameObject* o;
    int corner;  // 0 lower-left, 1 upper-left, 2 upper-right
    // The tent is placed from the top but fractions count from the bottom, hence 1 - 825 / 1440,
    // about 0.427.
    Vec2 want;   // as authored on the 2560 x 1440 picture, in fractions of it
    const char* what;
  };
  const Case cases[] = {
      {tent, 1, {230.0f / 2560, 1 - 825.0f / 1440}, "a turned thing placed from the top-left: its pivot"},
      {fir, 0, {400.0f / 2560, 300.0f / 1440}, "a thing in a stretched layer"},
      {fir, 2, {450.0f / 2560, 380.0f / 1440}, "its far corner: its size took the factor too"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(OnPicture(c.o, c.corner).x, c.want.x, 1e-4f) << c.what;
    EXPECT_NEAR(OnPicture(c.o, c.corner).y, c.want.y, 1e-4f) << c.what;
  }
  // The factor is 1280 / 2560 = 0.5, so 50 x 80 becomes 25 x 40. Halving is exact in floats, which
  // is why plain equality works here.
  EXPECT_EQ(Size(fir), Vec2(25, 40));
  EXPECT_EQ(Size(tent), Vec2(100, 50)) << "the rectangle's own size, not a transform scale";
  EXPECT_EQ(tent->rect().localScale(), eng::Vec3(1, 1, 1));
  EXPECT_FLOAT_EQ(tent->rect().localRotation(), 6) << "an angle is no length";
  EXPECT_EQ(Size(layer), Size(picture)) << "the stretched layer fills the fitted picture";
}

TEST_F(LevelControllerTest, ANewScreenSizeFitsAgainAndAnUnchangedOneDoesNot) {
  eng::Screen::Set(1280, 720, 96);
  LevelController* fit = Picture({2560, 1440});
  Frames(3);
  EXPECT_FLOAT_EQ(fit->cummulativeZoom, 0.5f) << "frames on the same screen fit nothing";
  EXPECT_EQ(Size(picture), Vec2(1280, 720));
  eng::Screen::Set(2560, 1440, 96);
  // The controller notices a changed screen during a frame, so the new size has no effect on the
  // picture until this step.
  Step();
  // A fit measures the picture as it stands, not as painted: 2560 / 1280 = 2. The product is then
  // 0.5 * 2 = 1.
  EXPECT_FLOAT_EQ(fit->kZoom, 2);
  EXPECT_FLOAT_EQ(fit->cummulativeZoom, 1) << "the product of the fits: the picture is at its painted size again";
  EXPECT_EQ(Size(picture), Vec2(2560, 1440));
  EXPECT_EQ(Size(tent), Vec2(200, 100));
  // The first fit halved the offset to (115, -412.5) and the second doubled it, so positions come
  // back along with sizes.
  EXPECT_EQ(tent->rect().anchoredPosition(), Vec2(230, -825));
  eng::Screen::Set(2560, 1440, 320);
  Step();
  EXPECT_FLOAT_EQ(fit->cummulativeZoom, 1) << "a new density alone is no new shape";
}

TEST_F(LevelControllerTest, APictureWithoutASizeIsLeftAsItIsWithOneLine) {
  // Capturing starts before the picture is built, so a line logged while the component is being
  // added is counted too.
  eng::LogCapture log;
  // A width of 0 would put a zero under the division for the width factor. The controller keeps
  // both factors at 1 instead and leaves the children alone.
  LevelController* fit = Picture({0, 1440});
  Frames(2);
  EXPECT_FLOAT_EQ(fit->kZoom, 1);
  EXPECT_FLOAT_EQ(fit->cummulativeZoom, 1);
  EXPECT_EQ(Size(tent), Vec2(200, 100));
  int lines = 0;
  for (const auto& line : log.lines())
    lines += line.text.find("LevelController on 'LevelCanvas/LevelPanel': a picture of 0 x 1440") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line naming the picture, not one a frame: " << log.Joined();
}

TEST_F(LevelControllerTest, TheDumpShowsTheFitAndThePicturesScale) {
  eng::Screen::Set(1280, 720, 96);
  LevelController* fit = Picture({2560, 1440});
  nlohmann::json entry;
  fit->Describe(entry);
  // With one fit done, both keys come to 1280 / 2560.
  EXPECT_FLOAT_EQ(entry["fit"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(entry["pictureScale"].get<float>(), 0.5f);
}

}  // namespace
}  // namespace game
