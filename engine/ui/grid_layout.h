// Grid layout: places an object's active children in equal cells, for
// inventories, level lists and the item strips of the hint bar.
//
// Cells are filled from a start corner along a start axis; the rows (or
// columns) wrap where the rectangle is full, or at a fixed count. Each
// child gets anchors at the top-left corner of the grid's rectangle, the
// cell's size, and the anchored position that puts its rectangle in its
// cell whatever its pivot, so a child that an animation scales about its
// centre still pops in place. Inactive children keep no cell.
//
// The grid lays out again in LateUpdate when the number or order of active
// children, its own size or its settings changed; code that needs the
// positions at once calls LayoutNow().
#pragma once

#include <cstdint>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/rect_transform.h"

namespace eng {

// Space kept free inside an edge of the grid's rectangle, in layout units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Padding&) const = default;
};

class GridLayout : public Component {
  HA_COMPONENT(GridLayout)
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
  };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Padding padding;
  Corner startCorner = Corner::UpperLeft;
  // Horizontal fills a row before the next; vertical fills a column.
  Axis startAxis = Axis::Horizontal;
  // Where the block of cells sits when the rectangle is larger than it.
  Alignment childAlignment = Alignment::UpperLeft;
  // Flexible fits as many cells per row (or column) as the rectangle holds.
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // columns or rows for the fixed constraints; at least 1

  static void DeclareFields(FieldList<GridLayout>& f);

  // Places every active child now.
  void LayoutNow();
  // Width and height the grid needs for its active children with its
  // padding: a fixed constraint gives both; a flexible grid keeps its
  // current extent along the start axis and grows along the other.
  Vec2 preferredSize() const;

 protected:
  void OnEnable() override { stale_ = true; }
  void LateUpdate() override;

 private:
  struct Signature {
    size_t activeChildren = 0;
    uint64_t order = 0;  // mixes the active children's ids in order
    Vec2 size;
    Vec2 cellSize, spacing;
    Padding padding;
    int corner = 0, axis = 0, alignment = 0, constraint = 0, constraintCount = 0;
    bool operator==(const Signature&) const = default;
  };
  Signature Current() const;
  // Columns and rows of cells for `count` children, before trimming to them.
  void CellCounts(size_t count, int& columns, int& rows) const;

  Signature last_;
  bool stale_ = true;
};

}  // namespace eng
