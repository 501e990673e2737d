// The authoring of puzzle scenes: a level description names the board (its
// tile shape, rows, columns, tile size and the painted picture it is cut
// from), and the step cuts the picture into one picture per tile, lays the
// tiles into the skeleton's board and fills the puzzle controller.
//
//   <level name="china">
//     <board shape="square" rows="4" columns="6" tile="360" picture="Images/Backgrounds/china"/>
//   </level>
//
// See docs/level-authoring.md for the fields and what the step refuses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/image.h"

namespace author {

enum class TileShape { Square, Triangle, Hexagon };

// A picture painted into the board's picture before it is cut: what makes
// a patch of plain field a tile whose way up a player can see.
struct Paint {
  std::string picture;  // the resource path
  float x = 0, y = 0;   // its top-left corner in the board's picture, pixels (y down)
  float width = 0, height = 0;  // 0: follows the other and the picture's proportions
};

// The board of a level description.
struct BoardSpec {
  TileShape shape = TileShape::Square;
  int rows = 0, columns = 0;
  float tile = 0;          // a square's or triangle's side, a hexagon's side (its corner radius); picture pixels
  std::string picture;     // the resource path of the picture it is cut from
  std::optional<float> x, y;  // the board's top-left corner in the picture; centred when left out
  std::vector<Paint> paints;  // painted over the picture in order
};

// One tile of a board, in picture pixels from the board's top-left corner (y down).
struct BoardTile {
  std::vector<eng::Vec2> corners;  // the tile's outline
  eng::Vec2 centre;                // the point it turns about
  eng::Vec2 boxMin, boxMax;        // its bounding box
};

// Degrees of one step of a tile of `shape`: 90, 120 or 60.
float StepOf(TileShape shape);
// The tiles of a board, row by row from the top, each row from the left.
std::vector<BoardTile> LayTiles(const BoardSpec& board);
// The board's width and height: the bounding box of its tiles.
eng::Vec2 BoardSize(const std::vector<BoardTile>& tiles);

// The tile's picture: the pixels of `picture` (at `origin`, the board's
// top-left corner there) inside the tile's outline, clear outside it and
// softened along the edge; as large as the tile's bounding box.
eng::Image CutTile(const eng::Image& picture, eng::Vec2 origin, const BoardTile& tile);
// Paints `paint` (decoded at its size) over `picture`, blending by its alpha.
void PaintOver(eng::Image& picture, const eng::Image& paint, int x, int y);
// How much a tile's picture changes when turned by `degrees` about its
// centre: the mean difference of its colour channels over the parts that
// stay inside it, 0 to 255, measured on cells of a few pixels so that the
// painting's grain does not pass for a picture.
float TurnedDifference(const eng::Image& cut, const BoardTile& tile, float degrees);

// Whether the skeleton of `scene` under `assets` asks for a puzzle board.
bool HoldsPuzzle(const std::string& assets, const std::string& scene);
// The finished puzzle scene's text, with its tile pictures written under
// `generated`; nullopt after a fault, each written as one error line
// naming the file and the entry.
std::optional<std::string> AuthorPuzzle(const std::string& assets, const std::string& generated,
                                        const std::string& scene);

}  // namespace author
