/*
 * Arranges active children in a grid and reports the size such a grid needs. LayoutNow gets raw
 * counts from CellCounts, trims them to the children present, aligns the resulting block and hands
 * each child's top-left offset to Place. LateUpdate rebuilds a signature of the inputs through
 * Current and lays out again only when it differs from last_ or stale_ is set. Both the layout and
 * the signature take their children from ActiveChildren, so they agree on which ones count.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"

namespace eng {

namespace {

std::vector<GameObject*> ActiveChildren(const GameObject& o) {
  std::vector<GameObject*> out;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (GameObject* c = o.GetChild(i); c->activeSelf() && !c->destroyPending()) out.push_back(c);
  return out;
}

// Rounds up without floating point: 7 children at 3 a line give (7 + 2) / 3 = 3 lines. A divisor
// of zero or less gives 0.
int CeilDiv(size_t n, int d) { return d <= 0 ? 0 : static_cast<int>((n + static_cast<size_t>(d) - 1) / static_cast<size_t>(d)); }

// How many cells of `cell` with `gap` between them fit in `extent`; at least one.
int FitCount(float extent, float cell, float gap) {
  // A step of zero or less has no meaningful quotient, so the count is unlimited here and the
  // callers trim it to the number of children.
  if (cell + gap <= 0) return INT_MAX;
  // N cells have only N - 1 gaps, hence the extra gap in the extent: 320 wide with cells of 100
  // and gaps of 10 gives 330 / 110 = 3. The small addition keeps an exact fit from rounding down
  // to one cell fewer.
  return std::max(1, static_cast<int>(std::floor((extent + gap + 0.001f) / (cell + gap))));
}

float Span(int cells, float cell, float gap) { return cells <= 0 ? 0 : cells * cell + (cells - 1) * gap; }

// Sets what differs only, so an unchanged grid does not move the layout version.
void Place(RectTransform& rt, Vec2 size, Vec2 topLeftFromTopLeft) {
  const Vec2 corner{0, 1};
  if (rt.anchorMin() != corner || rt.anchorMax() != corner) rt.SetAnchors(corner, corner);
  if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
  Vec2 pivot = rt.pivot();
  // The anchored position locates the pivot, not the corner. A 100 by 100 cell at offset (110, 0)
  // with a centred pivot lands at (160, -50).
  Vec2 pos{topLeftFromTopLeft.x + size.x * pivot.x, -topLeftFromTopLeft.y - size.y * (1 - pivot.y)};
  if (rt.anchoredPosition() != pos) rt.SetAnchoredPosition(pos);
}

}  // namespace

void GridLayout::DeclareFields(FieldList<GridLayout>& f) {
  f.Add("cellSize", &GridLayout::cellSize)
      .Add("spacing", &GridLayout::spacing)
      .AddCustom(
          "padding", "four numbers (left right top bottom)",
          [](GridLayout& g, const std::string& text) -> std::string {
            Rect r;
            if (!ParseRect(text, r)) return "expected four numbers (left right top bottom), got '" + text + "'";
            // The rectangle only carries the four parsed numbers: its width holds the top padding
            // and its height the bottom.
            g.padding = {r.x, r.y, r.width, r.height};
            return "";
          },
          [](const GridLayout& g) {
            return FormatFloat(g.padding.left) + " " + FormatFloat(g.padding.right) + " " +
                   FormatFloat(g.padding.top) + " " + FormatFloat(g.padding.bottom);
          })
      .AddEnum("startCorner", &GridLayout::startCorner,
               {{"upperLeft", Corner::UpperLeft},
                {"upperRight", Corner::UpperRight},
                {"lowerLeft", Corner::LowerLeft},
                {"lowerRight", Corner::LowerRight}})
      .AddEnum("startAxis", &GridLayout::startAxis, {{"horizontal", Axis::Horizontal}, {"vertical", Axis::Vertical}})
      .AddEnum("childAlignment", &GridLayout::childAlignment,
               {{"upperLeft", Alignment::UpperLeft},
                {"upperCenter", Alignment::UpperCenter},
                {"upperRight", Alignment::UpperRight},
                {"middleLeft", Alignment::MiddleLeft},
                {"middleCenter", Alignment::MiddleCenter},
                {"middleRight", Alignment::MiddleRight},
                {"lowerLeft", Alignment::LowerLeft},
                {"lowerCenter", Alignment::LowerCenter},
                {"lowerRight", Alignment::LowerRight}})
      .AddEnum("constraint", &GridLayout::constraint,
               {{"flexible", Constraint::Flexible},
                {"fixedColumnCount", Constraint::FixedColumnCount},
                {"fixedRowCount", Constraint::FixedRowCount}})
      .Add("constraintCount", &GridLayout::constraintCount);
}

void GridLayout::CellCounts(size_t count, int& columns, int& rows) const {
  int fixed = std::max(1, constraintCount);
  Vec2 size = rect().rect().size();
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = fixed;
      rows = std::max(1, CeilDiv(count, columns));
      break;
    case Constraint::FixedRowCount:
      rows = fixed;
      columns = std::max(1, CeilDiv(count, rows));
      break;
    case Constraint::Flexible:
      columns = FitCount(size.x - padding.left - padding.right, cellSize.x, spacing.x);
      rows = FitCount(size.y - padding.top - padding.bottom, cellSize.y, spacing.y);
      break;
  }
}

void GridLayout::LayoutNow() {
  GameObject* owner = gameObject();
  if (!owner) return;
  std::vector<GameObject*> children = ActiveChildren(*owner);
  // Recorded before the early return below, so an empty grid also counts as laid out and does not
  // come back here every frame.
  last_ = Current();
  stale_ = false;
  size_t n = children.size();
  if (n == 0) return;

  int columns = 1, rows = 1;
  CellCounts(n, columns, rows);
  int perLine, usedColumns, usedRows;
  int count = static_cast<int>(std::min<size_t>(n, INT_MAX));
  if (startAxis == Axis::Horizontal) {
    // CellCounts returns at least 1 for both counts and n is not zero here, so perLine is never 0
    // in the divisions that follow.
    perLine = std::min(columns, count);
    usedColumns = perLine;
    // Drops rows that would stay empty, so alignment works on the filled block. Five children with
    // four fixed rows give 2 columns, and only 3 rows are used.
    usedRows = std::clamp(rows, 1, CeilDiv(n, perLine));
  } else {
    perLine = std::min(rows, count);
    usedRows = perLine;
    usedColumns = std::clamp(columns, 1, CeilDiv(n, perLine));
  }

  // Positions are worked out from the top-left corner, y downwards, as the
  // cells are counted; Place turns them into anchored positions (y up).
  Vec2 size = rect().rect().size();
  Vec2 required{Span(usedColumns, cellSize.x, spacing.x), Span(usedRows, cellSize.y, spacing.y)};
  int a = static_cast<int>(childAlignment);
  // Relies on the Alignment enumerators running row by row, three to a row. MiddleRight is 5: 5 %
  // 3 = 2 gives 1.0 (right) and 5 / 3 = 1 gives 0.5 (middle). Reordering the enum would break
  // this.
  float alignX = (a % 3) * 0.5f, alignY = (a / 3) * 0.5f;
  Vec2 start{padding.left + (size.x - padding.left - padding.right - required.x) * alignX,
             padding.top + (size.y - padding.top - padding.bottom - required.y) * alignY};
  bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  for (size_t i = 0; i < n; ++i) {
    int line = static_cast<int>(i) / perLine, along = static_cast<int>(i) % perLine;
    int x = startAxis == Axis::Horizontal ? along : line;
    int y = startAxis == Axis::Horizontal ? line : along;
    if (fromRight) x = usedColumns - 1 - x;
    if (fromBottom) y = usedRows - 1 - y;
    Place(children[i]->rect(), cellSize,
          {start.x + (cellSize.x + spacing.x) * x, start.y + (cellSize.y + spacing.y) * y});
  }
}

Vec2 GridLayout::preferredSize() const {
  size_t n = gameObject() ? ActiveChildren(*gameObject()).size() : 0;
  int columns = 1, rows = 1;
  CellCounts(n, columns, rows);
  Vec2 size = rect().rect().size();
  Vec2 out{padding.left + padding.right, padding.top + padding.bottom};
  if (constraint == Constraint::Flexible) {
    if (startAxis == Axis::Horizontal) {
      // Columns beyond the number of children would be empty, and the lower bound of 1 keeps the
      // divisor valid for an empty grid.
      columns = static_cast<int>(std::min<size_t>(columns, std::max<size_t>(n, 1)));
      return {size.x, out.y + Span(n ? CeilDiv(n, columns) : 0, cellSize.y, spacing.y)};
    }
    rows = static_cast<int>(std::min<size_t>(rows, std::max<size_t>(n, 1)));
    return {out.x + Span(n ? CeilDiv(n, rows) : 0, cellSize.x, spacing.x), size.y};
  }
  // CellCounts reports at least one line even without children; clearing it leaves only the
  // padding along the direction that grows.
  if (n == 0) {
    if (constraint == Constraint::FixedColumnCount) rows = 0;
    else columns = 0;
  }
  return {out.x + Span(columns, cellSize.x, spacing.x), out.y + Span(rows, cellSize.y, spacing.y)};
}

GridLayout::Signature GridLayout::Current() const {
  Signature s;
  if (GameObject* owner = gameObject()) {
    for (GameObject* c : ActiveChildren(*owner)) {
      ObjectId id = c->id();
      // Multiplying before mixing in the next id makes the value depend on sequence, so swapping
      // two children shows up although their count is unchanged.
      s.order = s.order * 1000003u ^ ((static_cast<uint64_t>(id.index) << 32) | id.generation);
      ++s.activeChildren;
    }
  }
  s.size = rect().rect().size();
  s.cellSize = cellSize;
  s.spacing = spacing;
  s.padding = padding;
  s.corner = static_cast<int>(startCorner);
  s.axis = static_cast<int>(startAxis);
  s.alignment = static_cast<int>(childAlignment);
  s.constraint = static_cast<int>(constraint);
  s.constraintCount = constraintCount;
  return s;
}

void GridLayout::LateUpdate() {
  // The children's own rectangles are not in the signature, so a child moved by other code stays
  // there until something else triggers a layout.
  if (stale_ || !(Current() == last_)) LayoutNow();
}

}  // namespace eng
