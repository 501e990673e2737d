// The board's fit: it fills its parent's height, or its width where the
// parent is narrower, keeping its shape, and fits again when the parent
// changes size.
#include "game/scenes/kinds/puzzle_resiser.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/scene_file.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "tests/support/memory_assets.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

class PuzzleResiserTest : public eng::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
  }
  // A 2160 x 1440 board in an area of `w` x `h`.
  PuzzleResiser* OpenBoard(float w, float h) {
    assets.files["scenes/board"] = fmt::format(R"(<scene>
      <object name="Screen"><component type="Canvas"/>
        <object name="Area" anchors="0 0 0 0" pivot="0 0" size="{} {}">
          <object name="Board" size="2160 1440"><component type="PuzzleResiser"/></object>
        </object>
      </object></scene>)",
                                                  w, h);
    world().scenes().SetBuildList({{"board", "scenes/board"}});
    world().scenes().LoadSceneNow(0);
    Step();
    return world().Find("Screen/Area/Board")->GetComponent<PuzzleResiser>();
  }
  eng::testing::MemoryAssets assets;
};

TEST_F(PuzzleResiserTest, TheBoardFillsItsAreaAndKeepsItsShape) {
  struct Case {
    float w, h, scale;
  } cases[] = {
      {1232, 522, 522.0f / 1440},   // a phone's area: the height limits
      {600, 1000, 600.0f / 2160},   // a tall narrow area: the width limits
      {2160, 1440, 1},              // the design size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("area {}x{}", c.w, c.h));
    PuzzleResiser* board = OpenBoard(c.w, c.h);
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->Scale(), c.scale);
    const eng::RectTransform& rt = board->gameObject()->rect();
    EXPECT_EQ(rt.size(), (eng::Vec2{2160, 1440})) << "the tiles keep their design places";
    EXPECT_FLOAT_EQ(rt.localScale().x, rt.localScale().y) << "square tiles stay square";
    eng::Vec3 corners[4];
    rt.GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, c.w / 2, 0.5) << "centred across";
    EXPECT_NEAR((corners[0].y + corners[2].y) / 2, c.h / 2, 0.5) << "centred up and down";
  }
}

TEST_F(PuzzleResiserTest, TheBoardFitsAgainWhenItsAreaChangesSize) {
  PuzzleResiser* board = OpenBoard(1232, 522);
  world().Find("Screen/Area")->rect().SetSizeDelta({1232, 300});
  Step();
  EXPECT_FLOAT_EQ(board->Scale(), 300.0f / 1440);
}

}  // namespace
}  // namespace game
