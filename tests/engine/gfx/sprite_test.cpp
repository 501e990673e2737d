/*
 * These tests pin down the geometry a Sprite turns into: nine-slice lines and texture coordinates,
 * nine-slice meshes, plain quads, and single-pixel lookup. Each test builds its Sprite with
 * MakeSprite, passes it to the function it checks, and compares the result with numbers worked out
 * by hand. Rows of four floats go through ExpectRow, the rest through plain gtest checks.
 * Positions, sprite rects and borders count up from the bottom, while v runs down from the top of
 * the image, so v values look flipped against y.
 */
#include "engine/gfx/sprite.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>

namespace eng {
namespace {

// A CPU-only texture is enough for geometry: only its size matters.
std::shared_ptr<Texture> Tex(int w, int h) { return std::make_shared<Texture>(Image(w, h)); }

// The border is given as left, bottom, right, top: {5, 8, 15, 12} on a 100 x 60 destination puts
// the lines at x 5 and 85, and at y 8 and 48.
Sprite MakeSprite(std::shared_ptr<Texture> tex, Rect rect, SpriteBorder border) {
  Sprite s;
  s.texture = std::move(tex);
  s.rect = rect;
  s.border = border;
  return s;
}

std::string Row(const float (&v)[4]) {
  return fmt::format("{} {} {} {}", v[0], v[1], v[2], v[3]);
}

// The 1e-4 tolerance is there because values such as 1 - 33/50 have no exact float form. EXPECT
// rather than ASSERT lets all four entries be reported at once.
void ExpectRow(const float (&got)[4], std::array<float, 4> want, const std::string& what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(got[i], want[i], 1e-4f)
        << what << ": expected " << fmt::format("{} {} {} {}", want[0], want[1], want[2], want[3])
        << ", got " << Row(got);
}

TEST(NineSlice, SliceLinesFollowBordersAndShrinkWhenTheDestinationIsSmall) {
  struct Case {
    const char* what;
    SpriteBorder border;
    // Destination size, and the factor applied to the borders before they are fitted to that size.
    float w, h, scale;
    std::array<float, 4> xs, ys;
  };
  // Borders that do not fit shrink by one factor per axis, so the two inner lines meet. Left 10
  // and right 30 in a width of 20 are halved to 5 and 15, giving 0, 5, 5, 20. With scale 2 on 30 x
  // 30, 20 + 20 exceeds 30, so each becomes 15.
  const Case cases[] = {
      {"plain borders", {10, 10, 10, 10}, 100, 60, 1, {0, 10, 90, 100}, {0, 10, 50, 60}},
      {"uneven borders", {5, 8, 15, 12}, 100, 60, 1, {0, 5, 85, 100}, {0, 8, 48, 60}},
      {"borders scaled up", {10, 10, 10, 10}, 100, 60, 2, {0, 20, 80, 100}, {0, 20, 40, 60}},
      {"borders scaled down", {10, 10, 10, 10}, 100, 60, 0.5f, {0, 5, 95, 100}, {0, 5, 55, 60}},
      {"exactly the borders", {10, 10, 10, 10}, 20, 20, 1, {0, 10, 10, 20}, {0, 10, 10, 20}},
      {"narrower than the borders shrinks both in proportion",
       {10, 10, 10, 10}, 15, 60, 1, {0, 7.5f, 7.5f, 15}, {0, 10, 50, 60}},
      {"uneven borders shrink keeping their ratio", {10, 4, 30, 12}, 20, 8, 1, {0, 5, 5, 20},
       {0, 2, 2, 8}},
      {"scaled borders that no longer fit", {10, 10, 10, 10}, 30, 30, 2, {0, 15, 15, 30},
       {0, 15, 15, 30}},
      {"zero size destination", {10, 10, 10, 10}, 0, 0, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"no borders", {0, 0, 0, 0}, 50, 40, 1, {0, 0, 50, 50}, {0, 0, 40, 40}},
  };
  auto tex = Tex(64, 64);
  for (const Case& c : cases) {
    // The widest border pair in the table is 10 + 30, which a 64 pixel sprite holds, so only the
    // destination size can cause shrinking here.
    Sprite s = MakeSprite(tex, {0, 0, 64, 64}, c.border);
    NineSliceLayout n = ComputeNineSlice(s, c.w, c.h, c.scale);
    ExpectRow(n.xs, c.xs, std::string(c.what) + " xs");
    ExpectRow(n.ys, c.ys, std::string(c.what) + " ys");
  }
}

TEST(NineSlice, TextureCoordinatesStayOnTheSpriteInAnAtlas) {
  // A 20x10 sprite at (40, 30) inside a 100x50 atlas, borders l2 b3 r4 t1.
  Sprite s = MakeSprite(Tex(100, 50), {40, 30, 20, 10}, {2, 3, 4, 1});
  // The u values depend on the atlas, not on the 200 wide destination: 40/100, (40 + 2)/100, (60 -
  // 4)/100 and 60/100.
  NineSliceLayout n = ComputeNineSlice(s, 200, 100);
  ExpectRow(n.us, {0.40f, 0.42f, 0.56f, 0.60f}, "u across the sprite");
  // v = 0 is the top of the image: the sprite's bottom (y 30) is v = 1 - 30/50.
  ExpectRow(n.vs, {1 - 30 / 50.f, 1 - 33 / 50.f, 1 - 39 / 50.f, 1 - 40 / 50.f}, "v up the sprite");
  // Borders the texture cannot hold (more than the sprite is wide) are
  // fitted to the sprite first so uv never leaves it.
  Sprite bad = MakeSprite(Tex(100, 50), {0, 0, 10, 10}, {15, 0, 15, 0});
  // Borders of 15 + 15 in a 10 wide sprite shrink to 5 each, so both inner lines land at 5/100 =
  // 0.05.
  NineSliceLayout b = ComputeNineSlice(bad, 100, 100);
  ExpectRow(b.us, {0, 0.05f, 0.05f, 0.10f}, "oversized borders clamp into the sprite");
}

TEST(NineSlice, MeshFollowsARotatedDestinationAndSkipsEmptyCells) {
  Sprite s = MakeSprite(Tex(30, 30), {0, 0, 30, 30}, {10, 10, 10, 10});
  // 100 x 40 rectangle turned 90 degrees about the origin: x axis points up.
  Quad q = Quad::Transformed(Affine::TRS({0, 0, 0}, 90, {1, 1}), {0, 0, 100, 40});
  Mesh m;
  AppendNineSlice(m, s, q, Color::White());
  ASSERT_EQ(m.vertices.size(), 16u);
  // The cells share a 4 x 4 grid of vertices, and each drawn cell is two triangles, hence six
  // indices.
  EXPECT_EQ(m.indices.size(), 9u * 6) << "all nine cells are non-empty";
  // Vertex (i=1, j=2): 10 along the width, 30 up the height of the local rect.
  Vec2 p = m.vertices[2 * 4 + 1].pos;
  // A quarter turn takes local (x, y) to (-y, x), so (10, 30) lands at (-30, 10) and the far
  // corner (100, 40) at (-40, 100).
  EXPECT_NEAR(p.x, -30, 1e-3f);
  EXPECT_NEAR(p.y, 10, 1e-3f);
  EXPECT_NEAR(m.vertices[15].pos.x, -40, 1e-3f) << "last vertex is the upper-right corner";
  EXPECT_NEAR(m.vertices[15].pos.y, 100, 1e-3f);

  struct Case {
    const char* what;
    float w, h;
    bool fillCenter;
    size_t cells;
  };
  const Case cases[] = {{"hollow frame", 100, 40, false, 8},
                        {"width equals the borders: middle column is gone", 20, 40, true, 6},
                        {"both exactly the borders: only corners", 20, 20, true, 4},
                        {"no area at all", 0, 0, true, 0}};
  // Cells are columns times rows that have any size: a width of 20 leaves 2 columns x 3 rows = 6,
  // and 20 x 20 leaves 2 x 2 = 4. Dropping cells must still leave every index inside the 16 vertex
  // grid.
  for (const Case& c : cases) {
    Mesh mm;
    AppendNineSlice(mm, s, Quad::FromRect({0, 0, c.w, c.h}), Color::White(), 1, c.fillCenter);
    EXPECT_EQ(mm.indices.size(), c.cells * 6) << c.what;
    for (int k : mm.indices) ASSERT_LT(k, 16) << c.what;
  }
}

TEST(SpriteQuad, UvCoversTheSpriteRectWithVZeroAtTheTop) {
  Sprite s = MakeSprite(Tex(64, 32), {16, 8, 32, 16}, {});
  // In a 64 x 32 texture the sprite spans x 16 to 48, so u is 0.25 to 0.75. It spans y 8 to 24, so
  // v goes from 1 - 8/32 = 0.75 at its bottom to 1 - 24/32 = 0.25 at its top.
  EXPECT_EQ(s.Uv(), (UvRect{0.25f, 0.75f, 0.75f, 0.25f}));
  Mesh m;
  AppendSpriteQuad(m, s, Quad::FromRect({100, 200, 10, 20}), {1, 0, 0, 1});
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[0].pos, (Vec2{100, 200}));
  EXPECT_EQ(m.vertices[0].uv, (Vec2{0.25f, 0.75f})) << "lower-left corner shows the sprite's bottom";
  EXPECT_EQ(m.vertices[2].pos, (Vec2{110, 220}));
  EXPECT_EQ(m.vertices[2].uv, (Vec2{0.75f, 0.25f}));
  EXPECT_EQ(m.vertices[1].color, (Color{1, 0, 0, 1}));
  // A second quad appends with indices past the first.
  AppendSpriteQuad(m, s, Quad::FromRect({0, 0, 1, 1}), Color::White());
  // The first quad owns vertices 0 to 3, so the second uses 4 to 7 and must end on 7.
  EXPECT_EQ(m.indices.back(), 7);
}

TEST(SpriteQuad, PixelAtReadsInsideTheSpriteRectOnly) {
  Image img(4, 4, Color::Clear());
  img.Set(2, 1, {1, 0, 0, 1});
  Sprite s = MakeSprite(std::make_shared<Texture>(img), {1, 1, 2, 2}, {});
  // Fractional coordinates fall to the pixel that contains them: (1.5, 0.2) is sprite pixel (1,
  // 0), and adding the rect origin (1, 1) gives texture pixel (2, 1).
  EXPECT_EQ(s.PixelAt(1.5f, 0.2f), (Color{1, 0, 0, 1})) << "sprite (1, 0) is texture (2, 1)";
  EXPECT_EQ(s.PixelAt(0, 0).a, 0);
  EXPECT_EQ(s.PixelAt(2, 0), Color::Clear()) << "x = 2 is past the 2-wide sprite";
  EXPECT_EQ(s.PixelAt(-0.1f, 0), Color::Clear());
}

}  // namespace
}  // namespace eng
