/*
 * Checks where GridLayout puts its children, what size it asks for and how its fields are read
 * from scene text. The fixture builds one grid, and the tests add children, set fields and then
 * either call LayoutNow or run a frame so that the late update does the layout. Positions are
 * compared as upper-left corners relative to the grid, which keeps pivots and the grid's own place
 * out of the expected numbers. Children are addressed by their index in the fixture's vector,
 * which follows creation and not sibling order.
 */
#include "engine/ui/grid_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_file.h"
#include "engine/ui/register_anim.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

using G = GridLayout;

// Equal within a thousandth, printing both sides when not.
::testing::AssertionResult Near(Vec2 got, Vec2 want) {
  // A NaN on either side fails both comparisons and so ends up as a failure.
  if (std::fabs(got.x - want.x) < 1e-3f && std::fabs(got.y - want.y) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << FormatVec2(want) << "), got (" << FormatVec2(got) << ")";
}

// A 320 x 200 grid of 100 x 50 cells with 10 between them: three cells fit
// across, three down. Children get assorted pivots, so a placement that
// forgets the pivot shows.
class GridTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since world() is used right after it.
    WorldTest::SetUp();
    gridObject = world().CreateObject("Grid");
    // The width is an exact fit: 3 * 100 + 2 * 10 = 320. Down, three cells take 170 of the 200,
    // and a fourth would need 230.
    gridObject->rect().SetSizeDelta({320, 200});
    grid = gridObject->AddComponent<GridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
  }
  // Appends to the children already there. Names and pivots start over with each call, so a later
  // call can repeat "Cell0"; tests should pick children by index, not by name.
  void AddChildren(int n) {
    const Vec2 pivots[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {0.25f, 0.75f}};
    for (int i = 0; i < n; ++i) {
      GameObject* c = world().CreateObject("Cell" + std::to_string(i), gridObject);
      c->rect().SetPivot(pivots[i % 4]);
      // Deliberately unlike the cell size, so a test can tell whether the layout has touched a
      // child.
      c->rect().SetSizeDelta({7, 7});
      children.push_back(c);
    }
  }
  // Upper-left corner of a child's rectangle relative to the grid's
  // upper-left corner (y up, so rows below are negative).
  Vec2 Corner(GameObject* child) const {
    Vec3 c[4], g[4];
    // Corner 1 is the upper left of the four. Taking it from both rectangles gives the offset
    // whatever the pivots are.
    child->rect().GetWorldCorners(c);
    gridObject->rect().GetWorldCorners(g);
    return (c[1] - g[1]).xy();
  }

  GameObject* gridObject = nullptr;
  GridLayout* grid = nullptr;
  // Plain pointers to objects that live in the world. After destroying the objects, clear the
  // vector before using it again.
  std::vector<GameObject*> children;
};

TEST_F(GridTest, CellsFillFromTheStartCornerAlongTheStartAxis) {
  // One child to check and the corner expected for it; a case lists just the children that tell
  // its layout apart.
  struct Cell {
    int index;
    Vec2 corner;
  };
  struct Case {
    const char* name;
    int count;
    G::Constraint constraint;
    int constraintCount;
    G::Corner corner;
    Axis axis;
    G::Alignment alignment;
    // The order is left, right, top, bottom.
    Padding padding;
    std::vector<Cell> expected;
  };
  using C = G::Constraint;
  using K = G::Corner;
  using A = G::Alignment;
  const Axis H = Axis::Horizontal, V = Axis::Vertical;
  // The start corner turns the order around inside the block of used cells, and the alignment then
  // places that block in the grid. So a single child with a lower-right start stays at (0, 0), and
  // five children in columns from the lower right fill a block two columns wide, with child 0 at x
  // = 110. Centring halves the free space: two cells take 210 of 320, which leaves 55 on each
  // side. With padding {10, 30, 20, 0} the inner area is 280 x 180, so one cell sits at 10 + 90 =
  // 100 across and 20 + 65 = 85 down.
  const Case cases[] = {
      {"rows from the upper left", 7, C::Flexible, 0, K::UpperLeft, H, A::UpperLeft, {},
       {{0, {0, 0}}, {1, {110, 0}}, {2, {220, 0}}, {3, {0, -60}}, {6, {0, -120}}}},
      {"rows from the upper right", 7, C::Flexible, 0, K::UpperRight, H, A::UpperLeft, {},
       {{0, {220, 0}}, {1, {110, 0}}, {3, {220, -60}}, {6, {220, -120}}}},
      {"rows from the lower left", 7, C::Flexible, 0, K::LowerLeft, H, A::UpperLeft, {},
       {{0, {0, -120}}, {2, {220, -120}}, {3, {0, -60}}, {6, {0, 0}}}},
      {"rows from the lower right", 7, C::Flexible, 0, K::LowerRight, H, A::UpperLeft, {},
       {{0, {220, -120}}, {1, {110, -120}}, {6, {220, 0}}}},
      {"columns from the upper left", 7, C::Flexible, 0, K::UpperLeft, V, A::UpperLeft, {},
       {{0, {0, 0}}, {1, {0, -60}}, {2, {0, -120}}, {3, {110, 0}}, {6, {220, 0}}}},
      {"columns from the lower right", 5, C::Flexible, 0, K::LowerRight, V, A::UpperLeft, {},
       {{0, {110, -120}}, {2, {110, 0}}, {3, {0, -120}}, {4, {0, -60}}}},
      {"two fixed columns", 7, C::FixedColumnCount, 2, K::UpperLeft, H, A::UpperLeft, {},
       {{0, {0, 0}}, {1, {110, 0}}, {2, {0, -60}}, {6, {0, -180}}}},
      {"two fixed rows overflow sideways", 7, C::FixedRowCount, 2, K::UpperLeft, H, A::UpperLeft, {},
       {{0, {0, 0}}, {3, {330, 0}}, {4, {0, -60}}}},
      {"two fixed rows filled by column", 5, C::FixedRowCount, 2, K::UpperLeft, V, A::UpperLeft, {},
       {{0, {0, 0}}, {1, {0, -60}}, {2, {110, 0}}, {4, {220, 0}}}},
      {"a short row centred on top", 2, C::Flexible, 0, K::UpperLeft, H, A::UpperCenter, {},
       {{0, {55, 0}}, {1, {165, 0}}}},
      {"a short row in the middle", 2, C::Flexible, 0, K::UpperLeft, H, A::MiddleCenter, {},
       {{0, {55, -75}}, {1, {165, -75}}}},
      {"centred block of two rows", 4, C::Flexible, 0, K::UpperLeft, H, A::MiddleCenter, {},
       {{0, {0, -45}}, {2, {220, -45}}, {3, {0, -105}}}},
      {"lower right alignment", 2, C::Flexible, 0, K::UpperLeft, H, A::LowerRight, {},
       {{0, {110, -150}}, {1, {220, -150}}}},
      {"one child with a lower-right start stays at the alignment", 1, C::Flexible, 0, K::LowerRight, H,
       A::UpperLeft, {}, {{0, {0, 0}}}},
      {"padding insets and narrows the rows", 5, C::Flexible, 0, K::UpperLeft, H, A::UpperLeft, {10, 20, 5, 0},
       {{0, {10, -5}}, {1, {120, -5}}, {2, {10, -65}}}},
      {"padding with centring", 1, C::Flexible, 0, K::UpperLeft, H, A::MiddleCenter, {10, 30, 20, 0},
       {{0, {100, -85}}}},
  };
  for (const auto& c : cases) {
    // Removed at once, because LayoutNow follows without a frame and leftover children would take
    // cells.
    for (GameObject* child : children) world().DestroyImmediate(child);
    children.clear();
    AddChildren(c.count);
    // Every layout field the cases vary is set again here, so their order does not matter.
    grid->constraint = c.constraint;
    grid->constraintCount = c.constraintCount;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->childAlignment = c.alignment;
    grid->padding = c.padding;
    grid->LayoutNow();
    for (const auto& cell : c.expected) {
      GameObject* child = children[cell.index];
      EXPECT_TRUE(Near(Corner(child), cell.corner)) << c.name << ": child " << cell.index;
      EXPECT_TRUE(Near(child->rect().size(), {100, 50})) << c.name << ": every child gets the cell's size";
      EXPECT_TRUE(Near(child->rect().anchorMin(), {0, 1})) << c.name << ": anchored at the top-left";
      EXPECT_TRUE(Near(child->rect().anchorMax(), {0, 1})) << c.name << ": anchored at the top-left";
    }
  }
}

TEST_F(GridTest, InactiveChildrenKeepNoCell) {
  AddChildren(4);
  // Switched off before the first layout has run, so its 7 x 7 size can only survive if the layout
  // skips it.
  children[1]->SetActive(false);
  Frames(1);
  EXPECT_TRUE(Near(Corner(children[2]), {110, 0})) << "the third child takes the free cell";
  EXPECT_TRUE(Near(Corner(children[3]), {220, 0}));
  EXPECT_TRUE(Near(children[1]->rect().sizeDelta(), {7, 7})) << "an inactive child is left alone";
}

// The changes build on one another. After the reorder the siblings are 4, 0, 1, 2, 3, so child 2
// is fourth: second row, second column once the grid holds two columns, and 3 * 60 = 180 down once
// it holds one. Filling by column puts three in each, so child 3, now fifth, lands in the second
// column at 200 + 10 = 210.
TEST_F(GridTest, LateUpdateLaysOutAgainAfterChanges) {
  AddChildren(4);
  Frames(1);
  ASSERT_TRUE(Near(Corner(children[3]), {0, -60})) << "the first frame lays the grid out";
  struct Change {
    const char* name;
    std::function<void()> apply;
    int child;
    Vec2 expected;
  };
  // The lambdas look up children when they are called, not when the table is built. Child 4 exists
  // only after the "a child added" step, so the later steps cannot be moved ahead of it.
  const Change changes[] = {
      {"a child deactivated", [&] { children[0]->SetActive(false); }, 3, {220, 0}},
      {"a child activated", [&] { children[0]->SetActive(true); }, 3, {0, -60}},
      {"a child added", [&] { AddChildren(1); }, 4, {110, -60}},
      {"order changed", [&] { children[4]->SetAsFirstSibling(); }, 4, {0, 0}},
      {"the grid narrowed to two columns", [&] { gridObject->rect().SetSizeDelta({220, 200}); }, 2, {110, -60}},
      {"the cell grew to one column", [&] { grid->cellSize = {200, 50}; }, 2, {0, -180}},
      {"switched to filling columns", [&] { grid->startAxis = Axis::Vertical; }, 3, {210, -60}},
      {"a child destroyed", [&] { world().Destroy(children[4]); }, 0, {0, 0}},
  };
  for (const auto& c : changes) {
    c.apply();
    Frames(1);
    EXPECT_TRUE(Near(Corner(children[c.child]), c.expected)) << c.name << ": child " << c.child;
  }
}

TEST_F(GridTest, PreferredSizeFitsTheActiveChildren) {
  struct Case {
    const char* name;
    int count;
    G::Constraint constraint;
    int constraintCount;
    Axis axis;
    Padding padding;
    Vec2 expected;
  };
  using C = G::Constraint;
  // Seven children in two fixed rows need four columns: 4 * 100 + 3 * 10 = 430. A flexible grid
  // keeps its current size along the start axis, without adding padding to it, and grows in the
  // other: ten children at three per row make four rows, 4 * 50 + 3 * 10 = 230. With no children,
  // three fixed columns still count for the width, 320 + 30 = 350, while the height is just the
  // padding, 5 + 15 = 20.
  const Case cases[] = {
      {"three fixed columns", 7, C::FixedColumnCount, 3, Axis::Horizontal, {}, {320, 170}},
      {"fixed columns with padding", 7, C::FixedColumnCount, 3, Axis::Horizontal, {10, 20, 5, 15}, {350, 190}},
      {"two fixed rows", 7, C::FixedRowCount, 2, Axis::Horizontal, {}, {430, 110}},
      {"flexible rows keep the width and grow down", 10, C::Flexible, 0, Axis::Horizontal, {}, {320, 230}},
      {"flexible columns keep the height and grow sideways", 10, C::Flexible, 0, Axis::Vertical, {}, {430, 200}},
      {"one child in a flexible grid", 1, C::Flexible, 0, Axis::Horizontal, {}, {320, 50}},
      {"no children: padding only", 0, C::FixedColumnCount, 3, Axis::Horizontal, {10, 20, 5, 15}, {350, 20}},
      {"no children, flexible", 0, C::Flexible, 0, Axis::Horizontal, {10, 20, 5, 15}, {320, 20}},
  };
  for (const auto& c : cases) {
    for (GameObject* child : children) world().DestroyImmediate(child);
    children.clear();
    // One child more than the case counts, so even the empty cases have an inactive child to
    // ignore.
    AddChildren(c.count + 1);
    children.back()->SetActive(false);  // never counted
    grid->constraint = c.constraint;
    grid->constraintCount = c.constraintCount;
    grid->startAxis = c.axis;
    grid->padding = c.padding;
    // Asked for without a layout or a frame, so the size has to be worked out from the fields and
    // children as they are now.
    Vec2 got = grid->preferredSize();
    EXPECT_NEAR(got.x, c.expected.x, 1e-3) << c.name;
    EXPECT_NEAR(got.y, c.expected.y, 1e-3) << c.name;
  }
}

TEST_F(GridTest, SceneFilesSetEveryField) {
  RegisterAnimationComponents();
  std::map<std::string, std::string> files;
  files["scenes/t"] = R"(<scene><object name="List" size="300 300">
      <component type="GridLayout" cellSize="80 40" spacing="4 6" padding="1 2 3 4" startCorner="lowerRight"
                 startAxis="vertical" childAlignment="middleCenter" constraint="fixedRowCount" constraintCount="3"/>
    </object></scene>)";
  // The source holds a reference to the local map and gives no value for an unknown path.
  SetSceneSource([&](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  world().scenes().SetBuildList({{"T", "scenes/t"}});
  world().scenes().LoadSceneNow(0);
  // Reset before the first assertion that can leave the test early, so no later load reaches the
  // map after it is gone.
  SetSceneSource(nullptr);
  auto* g = world().Find("List")->GetComponent<GridLayout>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cellSize, Vec2(80, 40));
  EXPECT_EQ(g->spacing, Vec2(4, 6));
  // Four different numbers, so a swapped side would show.
  EXPECT_EQ(g->padding, (Padding{1, 2, 3, 4}));
  EXPECT_EQ(g->startCorner, G::Corner::LowerRight);
  EXPECT_EQ(g->startAxis, Axis::Vertical);
  EXPECT_EQ(g->childAlignment, G::Alignment::MiddleCenter);
  EXPECT_EQ(g->constraint, G::Constraint::FixedRowCount);
  EXPECT_EQ(g->constraintCount, 3);
  std::string text;
  // The field written back as text must match the form used in the scene file.
  ASSERT_TRUE(GetFieldText(*g, "padding", text));
  EXPECT_EQ(text, "1 2 3 4");
  // A non-empty return reports that the text was refused.
  EXPECT_NE(SetFieldText(*g, "padding", "1 2"), "") << "padding needs four numbers";
}

}  // namespace
}  // namespace eng
