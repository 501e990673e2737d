/*
 * Checks the parsers that turn text into colours, numbers and vectors, and the inverse of a 2D
 * affine transform. A parser returns whether it accepted the text; colours and floats are filled
 * with a marker value beforehand to prove that a refusal leaves the output alone.
 */
#include "engine/base/math.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(MathParse, ColorsAcceptHexAndNumbersAndRejectJunk) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  // The fourth hex pair is alpha: 80 is 128, so 128 / 255 or about 0.502. Without a fourth value
  // alpha is 1.
  const Case cases[] = {
      {"#ff0000", true, {1, 0, 0, 1}},
      {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
      {"0.5 0.25 1 0", true, {0.5f, 0.25f, 1, 0}},
      {"1 1 1", true, {1, 1, 1, 1}},
      {"#ff00", false, {}},
      {"#gg0000", false, {}},
      {"red", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    Color got{9, 9, 9, 9};
    EXPECT_EQ(ParseColor(c.text, got), c.ok) << "text '" << c.text << "'";
    if (c.ok) {
      EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.text;
      EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.text;
    } else {
      EXPECT_EQ(got, (Color{9, 9, 9, 9})) << "a failed parse must leave the output alone: " << c.text;
    }
  }
}

TEST(MathParse, NumbersIgnoreLocaleAndRejectTrailingText) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {{"1.5", true, 1.5f}, {" -2 ", true, -2}, {"+3", true, 3},
                        {"1,5", false, 0},   {"1.5x", false, 0}, {"nan", false, 0},
                        {"", false, 0}};
  for (const auto& c : cases) {
    float v = 42;
    EXPECT_EQ(ParseFloat(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_FLOAT_EQ(v, c.ok ? c.value : 42) << "'" << c.text << "'";
  }
  Vec2 v2;
  EXPECT_TRUE(ParseVec2("1 2", v2));
  // A comma may separate two numbers, though it is refused inside one, as in "1,5".
  EXPECT_TRUE(ParseVec2("3, 4", v2));
  EXPECT_EQ(v2, Vec2(3, 4));
  EXPECT_FALSE(ParseVec2("1 2 3", v2));
}

TEST(MathAffine, InverseUndoesRotationScaleAndTranslation) {
  Affine m = Affine::TRS({10, -5, 0}, 30, {2, 0.5f});
  Vec2 p{3, 7};
  Vec2 back = m.Inverse().Apply(m.Apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-4);
  EXPECT_NEAR(back.y, p.y, 1e-4);
  EXPECT_NEAR(m.RotationDeg(), 30, 1e-4);
  EXPECT_NEAR(m.LossyScale().x, 2, 1e-5);
  Affine zero = Affine::TRS({1, 1, 0}, 0, {0, 0});
  Vec2 z = zero.Inverse().Apply(Vec2{5, 5});
  // Identity leaves (5, 5) as it is; not even the translation by (1, 1) is undone.
  EXPECT_EQ(z, Vec2(5, 5)) << "a zero-scale transform inverts to identity instead of dividing by zero";
}

}  // namespace
}  // namespace eng
