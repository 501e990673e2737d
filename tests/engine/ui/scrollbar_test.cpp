/*
 * Drives one scrollbar through its setters and through scene text, comparing the stored value with
 * what a listener heard, so that clamping and announcing are checked apart.
 */
#include "engine/ui/scrollbar.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace eng {
namespace {

class ScrollbarTest : public testing::WorldTest {};

TEST_F(ScrollbarTest, ValuesStayWithin0And1AndOnlyRealChangesAreAnnounced) {
  auto* bar = world().CreateObject("Bar")->AddComponent<Scrollbar>();
  std::vector<float> heard;
  bar->Listen(bar->onValueChanged, [&](float v) { heard.push_back(v); });
  struct Case {
    float set;
    float expected;
  };
  for (const Case c : {Case{0.25f, 0.25f}, Case{0.25f, 0.25f}, Case{-3, 0}, Case{7, 1}, Case{1, 1}}) {
    bar->SetValue(c.set);
    EXPECT_FLOAT_EQ(bar->value(), c.expected) << "set " << c.set;
  }
  // Five calls give three announcements: the second 0.25 changes nothing, and 7 is clamped to 1,
  // so the final 1 is a repeat too.
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 0, 1})) << "repeats are not announced";
  bar->SetValueWithoutNotify(2);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  bar->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(heard.size(), 3u);
  ComponentRegistry::Get().Register<Scrollbar>();
  EXPECT_EQ(SetFieldText(*bar, "value", "0.75"), "");
  EXPECT_FLOAT_EQ(bar->value(), 0.75f);
  // Text that is not a number comes back as an error message; success is the empty string.
  EXPECT_EQ(SetFieldText(*bar, "value", "most"), "expected a number, got 'most'");
  EXPECT_EQ(heard.size(), 3u) << "a scene value is not a change the player made";
}

}  // namespace
}  // namespace eng
