// Puzzle scenes from a level description: the board's shape, rows, columns
// and tile size, and the painted picture it is cut from. The step lays the
// tiles out, cuts one picture per tile (clear outside its outline), copies
// the tile template once per tile into the skeleton's board, sizes the
// board, fills the puzzle controller's tiles and tile shape, and writes the
// tile pictures beside the build's other generated pictures.
//
// It refuses, with one line naming the file and the entry, what would make
// the puzzle no puzzle or unfair: an unknown field or element, a board of
// one tile (solved before it starts), a board larger than its picture, a
// tile that looks the same turned as upright (a plain patch of sky: the
// player could never tell it is turned), a tile too small for a finger on
// the phone, and a board that reaches under the button panel.
#include "tools/scenes/author_puzzle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/ui/canvas_scaler.h"
#include "tools/scenes/skeleton_xml.h"

namespace author {
namespace {

namespace fs = std::filesystem;
using author::FindNode;

// Triangles of side t stand t * kSqrt3 / 2 high, and pointy-topped hexagons of side t are kSqrt3 *
// t wide; LayTiles uses both.
constexpr float kSqrt3 = 1.7320508f;
constexpr float kPi = 3.14159265f;

// A turned tile must differ from its upright look by at least this much
// (mean colour difference, 0..255), or a player cannot tell it is turned.
constexpr float kLeastTurnedDifference = 6;
// The smallest side of a tile's box on the phone, millimetres: a fingertip.
constexpr float kSmallestTileMm = 7;

// The 1-based line of a node within the text it was parsed from.
int LineOf(const std::string& text, pugi::xml_node node) {
  const ptrdiff_t offset = node.offset_debug();
  if (offset < 0) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min<ptrdiff_t>(offset, text.size()), '\n'));
}

// The first CanvasScaler on `object` or above it.
pugi::xml_node ScalerAbove(pugi::xml_node object) {
  // The walk ends at the first ancestor that is not an object, such as the scene element; the
  // nearest scaler wins.
  for (pugi::xml_node n = object; n && std::string_view(n.name()) == "object"; n = n.parent())
    if (pugi::xml_node s = n.find_child_by_attribute("component", "type", "CanvasScaler")) return s;
  return {};
}

// Takes the sign of the cross product of each edge with the point: a point inside a convex outline
// lies on the same side of every edge. For the square (0,0) (10,0) (10,10) (0,10), the point (5,5)
// gives +50 for each edge, while (15,5) gives -50 at the second edge and so falls outside. The
// corners may run either way round, which matters because LayTiles winds hexagons opposite to
// squares and triangles.
bool InsideConvex(const std::vector<eng::Vec2>& corners, eng::Vec2 p) {
  bool positive = false, negative = false;
  for (size_t i = 0; i < corners.size(); ++i) {
    const eng::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    positive |= cross > 0;
    negative |= cross < 0;
  }
  // A point exactly on an edge gives zero there, which counts for neither side, so the border
  // belongs to the tile.
  return !(positive && negative);
}

// The whole-pixel box a tile's picture covers: its top-left pixel and size.
struct PixelBox {
  int x0, y0, width, height;
};
// Rounds outward so no part of the outline is lost: a tile from 43.3 to 129.9 gets x0 43 and width
// 87. CutTile, TurnedDifference and the pivots in AuthorPuzzle must all use this same box, or the
// picture would sit off its tile.
PixelBox BoxOf(const BoardTile& tile) {
  const int x0 = static_cast<int>(std::floor(tile.boxMin.x)), y0 = static_cast<int>(std::floor(tile.boxMin.y));
  return {x0, y0, static_cast<int>(std::ceil(tile.boxMax.x)) - x0, static_cast<int>(std::ceil(tile.boxMax.y)) - y0};
}

// The byte offset of a pixel counted from the top-left corner.
size_t TopLeftOffset(const eng::Image& image, int x, int y) {
  // Four bytes a pixel, row after row: pixel (3, 2) of an image 100 wide starts at (2 * 100 + 3) *
  // 4 = 812. The casts come before the multiplication so that a large image does not overflow int.
  return (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
}

// Gives the same words that ReadBoard accepts for the shape field.
const char* ShapeName(TileShape shape) {
  switch (shape) {
    case TileShape::Square: return "square";
    case TileShape::Triangle: return "triangle";
    case TileShape::Hexagon: return "hexagon";
  }
  return "square";
}

// Reads the level description's board; nullopt after a fault (logged with
// the file and line).
std::optional<BoardSpec> ReadBoard(const std::string& text, const std::string& file) {
  pugi::xml_document doc;
  // The buffer is parsed from a copy, so `text` stays as it was and LineOf can count lines in it
  // afterwards.
  if (!doc.load_buffer(text.data(), text.size())) {
    eng::LogError("ha_author_scene: {} cannot be read as XML", file);
    return std::nullopt;
  }
  const pugi::xml_node level = doc.child("level");
  if (!level) {
    eng::LogError("ha_author_scene: {}: the description's top element must be <level>", file);
    return std::nullopt;
  }
  // Faults in the entries only clear this flag and reading goes on, so one run reports as many of
  // them as it can; the result is withheld at the end.
  bool ok = true;
  // Reports each attribute of `node` that is not in `known`. The set is ordered, so the message
  // lists the known fields alphabetically.
  auto unknown = [&](pugi::xml_node node, const std::set<std::string_view>& known) {
    for (pugi::xml_attribute a : node.attributes())
      if (!known.contains(a.name())) {
        eng::LogError("ha_author_scene: {}:{}: <{}> has no field '{}'; it knows {}", file, LineOf(text, node),
                      node.name(), a.name(), fmt::join(known, ", "));
        ok = false;
      }
  };
  unknown(level, {"name"});
  pugi::xml_node board;
  std::vector<Paint> paints;
  for (pugi::xml_node child : level.children()) {
    // Text between the elements is passed over rather than refused.
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    if (name == "paint") {
      // <paint><image path="panda.png"/><rect x="10" y="20" width="300"/></paint>
      unknown(child, {"name"});
      // A second <image> or <rect> within the same <paint> overwrites what the first one set.
      Paint paint;
      for (pugi::xml_node part : child.children()) {
        if (part.type() != pugi::node_element) continue;
        if (std::string_view(part.name()) == "image") {
          unknown(part, {"path"});
          paint.picture = part.attribute("path").as_string();
        } else if (std::string_view(part.name()) == "rect") {
          unknown(part, {"x", "y", "width", "height"});
          paint.x = part.attribute("x").as_float();
          paint.y = part.attribute("y").as_float();
          paint.width = part.attribute("width").as_float();
          paint.height = part.attribute("height").as_float();
        } else {
          eng::LogError("ha_author_scene: {}:{}: <{}> is no part of a <paint>; it takes <image> and <rect>", file,
                        LineOf(text, part), part.name());
          ok = false;
        }
      }
      // One side of the rect is enough: AuthorPuzzle works out the other from the picture's
      // proportions. A missing or unreadable number reads as 0 and so counts as not given.
      if (paint.picture.empty() || (paint.width <= 0 && paint.height <= 0)) {
        eng::LogError("ha_author_scene: {}:{}: a <paint> needs <image path> and a <rect> with a width or a height",
                      file, LineOf(text, child));
        ok = false;
      }
      paints.push_back(paint);
      continue;
    }
    // A second <board> lands here too, since `board` is already set by then.
    if (name != "board" || board) {
      eng::LogError("ha_author_scene: {}:{}: <{}> is no entry of a puzzle level; it holds one <board> and "
                    "<paint>s",
                    file, LineOf(text, child), child.name());
      ok = false;
      continue;
    }
    board = child;
  }
  if (!board) {
    eng::LogError("ha_author_scene: {}: the level has no <board>", file);
    return std::nullopt;
  }
  unknown(board, {"shape", "rows", "columns", "tile", "picture", "x", "y"});
  BoardSpec spec;
  const int line = LineOf(text, board);
  // Only a missing shape field means square; a shape that is present but empty is refused below.
  const std::string shape = board.attribute("shape").as_string("square");
  if (shape == "square") spec.shape = TileShape::Square;
  else if (shape == "triangle") spec.shape = TileShape::Triangle;
  else if (shape == "hexagon") spec.shape = TileShape::Hexagon;
  else {
    eng::LogError("ha_author_scene: {}:{}: <board shape=\"{}\"> is none of square, triangle, hexagon", file, line, shape);
    ok = false;
  }
  spec.rows = board.attribute("rows").as_int(0);
  spec.columns = board.attribute("columns").as_int(0);
  spec.tile = board.attribute("tile").as_float(0);
  spec.picture = board.attribute("picture").as_string();
  // x and y are set only when the field is there, because x="0" puts the board at the picture's
  // left edge while no x at all centres it.
  if (board.attribute("x")) spec.x = board.attribute("x").as_float();
  if (board.attribute("y")) spec.y = board.attribute("y").as_float();
  // The tile test is written as !(tile > 0) so that a NaN is refused as well; every comparison
  // with NaN is false.
  if (spec.rows < 1 || spec.columns < 1 || !(spec.tile > 0) || spec.picture.empty()) {
    eng::LogError("ha_author_scene: {}:{}: <board> needs rows and columns of at least 1, a tile size above 0 and a "
                  "picture",
                  file, line);
    ok = false;
  } else if (spec.rows * spec.columns < 2) {
    eng::LogError("ha_author_scene: {}:{}: a board of one tile is no puzzle: it could only turn round; give it at "
                  "least two tiles",
                  file, line);
    ok = false;
  }
  if (!ok) return std::nullopt;
  spec.paints = std::move(paints);
  return spec;
}

// The scale factor of a canvas scaler element on each screen profile, read
// through the engine's own scaler in a bare world.
class Scalers {
 public:
  // `scalers` are the scaler elements to measure, by name.
  explicit Scalers(const std::map<std::string, pugi::xml_node>& scalers) {
    // Builds a small scene with one object per scaler, each holding a Canvas and a copy of the
    // scaler element, and loads it as the engine loads any scene. The scale factors then come from
    // the engine's own reading of the fields and not from a second copy of its formula.
    pugi::xml_document bare;
    pugi::xml_node scene = bare.append_child("scene");
    for (const auto& [name, scaler] : scalers) {
      pugi::xml_node o = scene.append_child("object");
      o.append_attribute("name").set_value(name.c_str());
      o.append_child("component").append_attribute("type").set_value("Canvas");
      o.append_copy(scaler);
    }
    std::ostringstream text;
    bare.save(text);
    const std::string source = text.str();
    // The text is captured by value because the source function can be called after this
    // constructor's locals are gone. It answers for the one made-up path and for no other.
    eng::SetSceneSource([source](const std::string& path) -> std::optional<std::string> {
      if (path == "scenes/__puzzle_scalers") return source;
      return std::nullopt;
    });
    // The build list must be set before the load, since LoadSceneNow picks the scene by its index
    // in that list.
    world_.scenes().SetBuildList({{"Scalers", "scenes/__puzzle_scalers"}});
    world_.scenes().LoadSceneNow(0);
  }
  float Factor(const std::string& name, const eng::DeviceProfile& screen) {
    // `name` should be one of the keys given to the constructor; an unknown name gives a factor of
    // 1. The factor is screen pixels per canvas unit.
    const eng::GameObject* o = world_.Find(name);
    const auto* scaler = o ? o->GetComponent<eng::CanvasScaler>() : nullptr;
    return scaler ? scaler->ScaleFor(static_cast<float>(screen.width), static_cast<float>(screen.height), screen.dpi)
                  : 1.0f;
  }

 private:
  // Holds the loaded scalers, so it has to live as long as Factor is called.
  eng::World world_;
};

// Writes `image` to `path` unless the file holds it already.
bool SaveIfChanged(const eng::Image& image, const fs::path& path) {
  fs::create_directories(path.parent_path());
  // The temporary file lies in the same folder as the target, so the rename stays within one file
  // system.
  const fs::path temporary = path.string() + ".tmp";
  if (!eng::SavePng(image, temporary.string())) return false;
  // When the bytes are equal the old file is left alone and keeps its modification time, so steps
  // that go by file times see no change. On a first run there is no old file to match and the new
  // one is moved into place.
  if (ReadFile(temporary) == ReadFile(path)) {
    fs::remove(temporary);
    return true;
  }
  fs::rename(temporary, path);
  return true;
}

}  // namespace

// The smallest turn that lays the outline onto itself, 360 divided by the number of sides.
// AuthorPuzzle uses it both for the turns it tests and for the starting rotations.
float StepOf(TileShape shape) {
  switch (shape) {
    case TileShape::Square: return 90;
    case TileShape::Triangle: return 120;
    case TileShape::Hexagon: return 60;
  }
  return 90;
}

// Lays the tiles row by row from the board's top-left corner, with y growing downwards. The order
// is relied on later: tile n lies in row n / columns and column n % columns, and its picture and
// its object are both numbered n + 1.
std::vector<BoardTile> LayTiles(const BoardSpec& board) {
  std::vector<BoardTile> tiles;
  const float t = board.tile;
  for (int r = 0; r < board.rows; ++r)
    for (int c = 0; c < board.columns; ++c) {
      BoardTile tile;
      const float fr = static_cast<float>(r), fc = static_cast<float>(c);
      switch (board.shape) {
        case TileShape::Square:
          tile.corners = {{fc * t, fr * t}, {(fc + 1) * t, fr * t}, {(fc + 1) * t, (fr + 1) * t}, {fc * t, (fr + 1) * t}};
          tile.centre = {(fc + 0.5f) * t, (fr + 0.5f) * t};
          break;
        case TileShape::Triangle: {
          // Side by side, pointing up and down in turn; a triangle turns about its centroid.
          const float h = t * kSqrt3 / 2, left = fc * t / 2, apex = (fc + 1) * t / 2, right = (fc + 2) * t / 2;
          // Neighbours alternate so that they share whole sides, along the row and between rows;
          // each column moves on by half a side. With t = 100, column 0 spans x 0 to 100 pointing
          // up and column 1 spans 50 to 150 pointing down.
          if ((r + c) % 2 == 0) {
            tile.corners = {{left, (fr + 1) * h}, {apex, fr * h}, {right, (fr + 1) * h}};
            // The centroid lies two thirds of the height below the apex: with t = 100 the height
            // is 86.6 and the centre is at y 57.7. In a downward triangle it lies one third below
            // the flat top, at 28.9.
            tile.centre = {apex, fr * h + 2 * h / 3};
          } else {
            tile.corners = {{left, fr * h}, {right, fr * h}, {apex, (fr + 1) * h}};
            tile.centre = {apex, fr * h + h / 3};
          }
          break;
        }
        case TileShape::Hexagon: {
          // Pointy-topped, every other row shifted by half a hexagon.
          const float w = kSqrt3 * t;
          // Rows are 1.5 t apart so the points of one row fit between those of the next. With t =
          // 40 a hexagon is 69.28 wide; the first centre is (34.64, 40) and the first of the next
          // row is (69.28, 100).
          tile.centre = {w / 2 + fc * w + (r % 2 ? w / 2 : 0), t + 1.5f * t * fr};
          for (int k = 0; k < 6; ++k) {
            // Corners at 30, 90 and so on to 330 degrees put one straight up, at k = 1. The sine
            // is subtracted because y grows downwards.
            const float a = (30.0f + 60.0f * static_cast<float>(k)) * kPi / 180;
            tile.corners.push_back({tile.centre.x + t * std::cos(a), tile.centre.y - t * std::sin(a)});
          }
          break;
        }
      }
      tile.boxMin = tile.boxMax = tile.corners.front();
      for (const eng::Vec2 p : tile.corners) {
        tile.boxMin = {std::min(tile.boxMin.x, p.x), std::min(tile.boxMin.y, p.y)};
        tile.boxMax = {std::max(tile.boxMax.x, p.x), std::max(tile.boxMax.y, p.y)};
      }
      tiles.push_back(std::move(tile));
    }
  return tiles;
}

// The layout starts at 0, so the furthest right and bottom edges are the size, rounded up to whole
// pixels. One row of three triangles of side 100 gives 200 by 87, from 86.6. An empty list gives 0
// by 0.
eng::Vec2 BoardSize(const std::vector<BoardTile>& tiles) {
  eng::Vec2 size{0, 0};
  for (const BoardTile& tile : tiles) size = {std::max(size.x, tile.boxMax.x), std::max(size.y, tile.boxMax.y)};
  return {std::ceil(size.x), std::ceil(size.y)};
}

// Cuts the tile's pixel box out of `picture`, with `origin` the board's top-left corner in the
// picture; a fraction in the origin is dropped. Each pixel is tested at 16 points, and the share
// of them inside the outline scales its alpha.
eng::Image CutTile(const eng::Image& picture, eng::Vec2 origin, const BoardTile& tile) {
  const PixelBox box = BoxOf(tile);
  eng::Image cut(box.width, box.height);
  constexpr int kSub = 4;  // samples a side of each pixel, for a soft edge
  for (int j = 0; j < box.height; ++j)
    for (int i = 0; i < box.width; ++i) {
      int inside = 0;
      for (int a = 0; a < kSub; ++a)
        for (int b = 0; b < kSub; ++b)
          inside += InsideConvex(tile.corners, {static_cast<float>(box.x0 + i) + (a + 0.5f) / kSub,
                                                static_cast<float>(box.y0 + j) + (b + 0.5f) / kSub});
      if (inside == 0) continue;
      // Rounding can push the box slightly past the picture's edge; the clamp then repeats the
      // edge pixel, so the read stays within the buffer.
      const int px = std::clamp(static_cast<int>(origin.x) + box.x0 + i, 0, picture.width - 1);
      const int py = std::clamp(static_cast<int>(origin.y) + box.y0 + j, 0, picture.height - 1);
      const size_t from = TopLeftOffset(picture, px, py), to = TopLeftOffset(cut, i, j);
      // The colour is copied at full strength and only alpha carries the soft edge, so edge pixels
      // do not darken.
      for (int ch = 0; ch < 3; ++ch) cut.rgba[to + ch] = picture.rgba[from + ch];
      // An opaque pixel with 8 of its 16 points inside gets 255 * 8 / 16 = 127. It stays at 255
      // only when all 16 are inside, which TurnedDifference uses to tell inner pixels from the
      // edge.
      cut.rgba[to + 3] = static_cast<uint8_t>(picture.rgba[from + 3] * inside / (kSub * kSub));
    }
  return cut;
}

// Lays the tile over itself turned by `degrees` about its centre and returns the mean colour
// difference per channel, 0 to 255. Comparing cell averages instead of single pixels keeps fine
// grain from passing for a visible difference.
float TurnedDifference(const eng::Image& cut, const BoardTile& tile, float degrees) {
  // The tile in cells of about a 24th of its side: the mean colour of each
  // cell that lies wholly inside the tile.
  const PixelBox box = BoxOf(tile);
  // A cut of 120 by 104 gets cells of 104 / 24 = 4 pixels, so 30 columns and 26 rows. Boxes under
  // 24 pixels would give 0, hence the floor of 1. Pixels left over at the right and bottom that
  // fill no whole cell are not measured.
  const int cell = std::max(1, std::min(cut.width, cut.height) / 24);
  const int columns = cut.width / cell, rows = cut.height / cell;
  std::vector<std::array<float, 3>> mean(static_cast<size_t>(columns * rows));
  std::vector<bool> inside(mean.size(), true);
  for (int cj = 0; cj < rows; ++cj)
    for (int ci = 0; ci < columns; ++ci) {
      const size_t at = static_cast<size_t>(cj * columns + ci);
      std::array<double, 3> sum{};
      for (int j = cj * cell; j < (cj + 1) * cell; ++j)
        for (int i = ci * cell; i < (ci + 1) * cell; ++i) {
          const size_t px = TopLeftOffset(cut, i, j);
          // One pixel that is not fully opaque rules out the whole cell. Otherwise the soft
          // outline, or clear parts of the picture, would count as colour.
          if (cut.rgba[px + 3] < 255) inside[at] = false;
          for (int ch = 0; ch < 3; ++ch) sum[ch] += cut.rgba[px + ch];
        }
      for (int ch = 0; ch < 3; ++ch) mean[at][ch] = static_cast<float>(sum[ch] / (cell * cell));
    }
  const float a = degrees * kPi / 180, s = std::sin(a), c = std::cos(a);
  double total = 0;
  long count = 0;
  for (int cj = 0; cj < rows; ++cj)
    for (int ci = 0; ci < columns; ++ci) {
      const size_t at = static_cast<size_t>(cj * columns + ci);
      if (!inside[at]) continue;
      // The cell's middle relative to the point the tile turns about, in board coordinates; adding
      // the box corner makes up for the box having been rounded outward.
      const float dx = static_cast<float>(box.x0 + (ci + 0.5f) * cell) - tile.centre.x;
      const float dy = static_cast<float>(box.y0 + (cj + 0.5f) * cell) - tile.centre.y;
      // Turns that offset and finds the cell it lands in. At 90 degrees a cell 10 pixels right of
      // the centre is compared with one 10 pixels below it. The floor matters left of and above
      // the box: -0.3 becomes -1 and is skipped, where a plain cast would make it cell 0.
      const int qi = static_cast<int>(std::floor((tile.centre.x + dx * c - dy * s - static_cast<float>(box.x0)) / cell));
      const int qj = static_cast<int>(std::floor((tile.centre.y + dx * s + dy * c - static_cast<float>(box.y0)) / cell));
      if (qi < 0 || qj < 0 || qi >= columns || qj >= rows) continue;
      const size_t other = static_cast<size_t>(qj * columns + qi);
      if (!inside[other]) continue;
      for (int ch = 0; ch < 3; ++ch) total += std::abs(mean[at][ch] - mean[other][ch]);
      ++count;
    }
  // The sum covers three channels per pair, so differences of 12, 6 and 0 in one pair average to
  // 6. If no pair could be compared the answer is 0, which is under the limit, so such a tile is
  // refused.
  return count > 0 ? static_cast<float>(total / (3.0 * static_cast<double>(count))) : 0.0f;
}

// Blends `paint` onto `picture` with its top-left corner at (x, y), changing `picture` in place.
// The position may be negative or reach past the far edge; what falls outside is clipped.
void PaintOver(eng::Image& picture, const eng::Image& paint, int x, int y) {
  for (int j = 0; j < paint.height; ++j)
    for (int i = 0; i < paint.width; ++i) {
      const int px = x + i, py = y + j;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      const size_t from = TopLeftOffset(paint, i, j), to = TopLeftOffset(picture, px, py);
      const float alpha = paint.rgba[from + 3] / 255.0f;
      if (alpha <= 0) continue;
      // Each channel is weighted by the paint's alpha: 200 at alpha 128 over 100 gives 150.
      // Rounding to nearest avoids the steady darkening that truncation would bring.
      for (int ch = 0; ch < 3; ++ch)
        picture.rgba[to + ch] =
            static_cast<uint8_t>(std::lround(paint.rgba[from + ch] * alpha + picture.rgba[to + ch] * (1 - alpha)));
      // An opaque picture stays opaque, as 255 * alpha + 255 * (1 - alpha) is 255.
      picture.rgba[to + 3] = static_cast<uint8_t>(std::lround(255 * alpha + picture.rgba[to + 3] * (1 - alpha)));
    }
}

bool HoldsPuzzle(const std::string& assets, const std::string& scene) {
  return SkeletonHolds(assets, scene, "PuzzleAuthoring");
}

// Checks everything first, then edits the skeleton in memory, then writes the tile pictures and
// returns the scene's text. Every refusal up to the `fair` test comes before a file is written.
std::optional<std::string> AuthorPuzzle(const std::string& assets, const std::string& generated,
                                        const std::string& sceneName) {
  const std::string skeletonName = "Art/Scenes/" + sceneName + ".xml";
  pugi::xml_document doc;
  if (!LoadSkeleton(assets, sceneName, doc)) return std::nullopt;
  pugi::xml_node scene = doc.child("scene");
  pugi::xml_node author = ComponentOfType(scene, "PuzzleAuthoring");
  pugi::xml_node controller = ComponentOfType(scene, "GameLogicPuzzle");
  const std::string canvasPath = author.attribute("canvas").as_string();
  const std::string nameXML = author.attribute("nameXML").as_string(sceneName.c_str());
  pugi::xml_node canvas = ObjectAtPath(scene, canvasPath);
  // pugixml's empty nodes answer lookups with more empty nodes, so a missing canvas can be
  // followed to its parent here and be tested afterwards.
  pugi::xml_node board = canvas.parent();
  if (!controller) {
    eng::LogError("ha_author_scene: {} has no GameLogicPuzzle to list the tiles in", skeletonName);
    return std::nullopt;
  }
  // The tiles are named 1, 2, 3 and listed by path, so nothing else may be in the canvas when they
  // are added.
  if (!canvas || canvas.child("object") || canvas.child("use")) {
    eng::LogError("ha_author_scene: {}: PuzzleAuthoring canvas '{}' must be an empty object of the skeleton; the "
                  "tiles go there",
                  skeletonName, canvasPath);
    return std::nullopt;
  }
  if (!board.find_child_by_attribute("component", "type", "PuzzleResiser")) {
    eng::LogError("ha_author_scene: {}: the tiles' canvas '{}' must lie in the board, an object with a PuzzleResiser",
                  skeletonName, canvasPath);
    return std::nullopt;
  }

  const std::string levelName = "Art/Levels/" + nameXML + ".xml";
  const std::optional<std::string> levelText = ReadFile(fs::path(assets) / levelName);
  if (!levelText) {
    eng::LogError("ha_author_scene: no level description {}", levelName);
    return std::nullopt;
  }
  const std::optional<BoardSpec> spec = ReadBoard(*levelText, levelName);
  if (!spec) return std::nullopt;

  const std::string tmp = author.attribute("tmp").as_string();
  const std::optional<std::string> templateText = ReadFile(fs::path(assets) / (tmp + ".xml"));
  pugi::xml_document templateDoc;
  // A missing file, broken XML or a wrong structure all end as an empty node, so one test below
  // covers them. The node points into templateDoc, which must stay alive until the last copy is
  // made.
  const pugi::xml_node tileTemplate =
      templateText && templateDoc.load_buffer(templateText->data(), templateText->size())
          ? templateDoc.child("template").child("object")
          : pugi::xml_node();
  if (!tileTemplate || !tileTemplate.find_child_by_attribute("component", "type", "Image")) {
    eng::LogError("ha_author_scene: {}: the tile template '{}' is missing or has no Image", skeletonName, tmp);
    return std::nullopt;
  }

  eng::Resources resources;
  // Both roots are given, so the board's picture may be a painted asset or one that the build has
  // generated.
  resources.SetRoots({assets, generated});
  const std::optional<std::string> pictureFile = resources.FindFile(spec->picture, {".png"});
  std::optional<eng::Image> picture;
  if (pictureFile) picture = eng::DecodeImageFile(*pictureFile);
  if (!picture) {
    eng::LogError("ha_author_scene: {}: the board's picture {} is missing", levelName, spec->picture);
    return std::nullopt;
  }

  // The paints go onto the decoded picture in memory before any tile is cut, in the order of the
  // description, so a later one covers an earlier one.
  for (const Paint& paint : spec->paints) {
    const std::string path = "Images/" + nameXML + "/" + fs::path(paint.picture).replace_extension().string();
    const std::optional<std::string> file = resources.FindFile(path, {".svg", ".png"});
    const std::optional<eng::PixelSize> natural = file ? eng::ReadImageFileSize(*file) : std::nullopt;
    if (!natural || natural->width <= 0 || natural->height <= 0) {
      eng::LogError("ha_author_scene: {}: <paint> shows {}, which is missing", levelName, path);
      return std::nullopt;
    }
    // Height over width, used to fill in a side that was not given: a paint of 200 by 100 has
    // ratio 0.5, so width 300 alone gives height 150.
    const float ratio = static_cast<float>(natural->height) / static_cast<float>(natural->width);
    const int w = static_cast<int>(std::lround(paint.width > 0 ? paint.width : paint.height / ratio));
    const int h = static_cast<int>(std::lround(paint.height > 0 ? paint.height : paint.width * ratio));
    // An SVG is drawn at the wanted size, but a PNG comes at its own size and is not scaled. The
    // size test below therefore refuses a PNG whose rect differs from its pixels.
    std::optional<eng::Image> drawn =
        file->ends_with(".svg") ? eng::DecodeSvgFile(*file, w, h) : eng::DecodeImageFile(*file);
    if (!drawn || drawn->width != w || drawn->height != h) {
      eng::LogError("ha_author_scene: {}: <paint> {} cannot be drawn at {}x{}", levelName, path, w, h);
      return std::nullopt;
    }
    PaintOver(*picture, *drawn, static_cast<int>(std::lround(paint.x)), static_cast<int>(std::lround(paint.y)));
  }

  const std::vector<BoardTile> tiles = LayTiles(*spec);
  const eng::Vec2 size = BoardSize(tiles);
  // Without x or y the board is centred, floored to a whole pixel: a board 815 wide in a picture
  // of 1024 starts at 104. A board larger than its picture gets a negative origin here, such as
  // -50 for 900 in 800, and the next test refuses it.
  const eng::Vec2 origin{spec->x.value_or(std::floor((static_cast<float>(picture->width) - size.x) / 2)),
                         spec->y.value_or(std::floor((static_cast<float>(picture->height) - size.y) / 2))};
  if (origin.x < 0 || origin.y < 0 || origin.x + size.x > static_cast<float>(picture->width) ||
      origin.y + size.y > static_cast<float>(picture->height)) {
    eng::LogError("ha_author_scene: {}: the board, {}x{} at x {} y {}, does not fit in its picture {} ({}x{})",
                  levelName, size.x, size.y, origin.x, origin.y, spec->picture, picture->width, picture->height);
    return std::nullopt;
  }

  // Every tile cut, and each must look turned at every step but the upright one.
  bool fair = true;
  const float step = StepOf(spec->shape);
  std::vector<eng::Image> cuts;
  for (size_t n = 0; n < tiles.size(); ++n) {
    cuts.push_back(CutTile(*picture, origin, tiles[n]));
    // Squares are tested at 90, 180 and 270 degrees. The limit is 359 and not 360 so that a small
    // rounding error in the sum cannot let the full turn in, where a tile always matches itself.
    for (float turn = step; turn < 359; turn += step) {
      const float difference = TurnedDifference(cuts.back(), tiles[n], turn);
      if (difference < kLeastTurnedDifference) {
        // Row and column are counted from 1 for the reader: with three columns, n = 4 is tile 5,
        // in row 2 and column 2. The break below keeps it to one line per tile.
        eng::LogError("ha_author_scene: {}: tile {} (row {}, column {}) looks the same turned by {} degrees as upright "
                      "(difference {:.1f}, at least {} needed): a player could not tell it is turned; move the board "
                      "(x, y) or change its rows, columns or tile size",
                      levelName, n + 1, n / spec->columns + 1, n % spec->columns + 1, turn, difference,
                      kLeastTurnedDifference);
        fair = false;
        break;
      }
    }
  }

  // On each screen the board must clear the button panel and give each tile
  // a fingertip. The board fills its area (the board's parent, stretched
  // over its canvas with offsets) and keeps its shape.
  pugi::xml_node area = board.parent();
  pugi::xml_node boardScaler = ScalerAbove(area);
  pugi::xml_node panel = ObjectNamed(scene, "GuiPanel");
  pugi::xml_node panelScaler = panel ? ScalerAbove(panel) : pugi::xml_node();
  // The fallback numbers are chosen to fail: an area without anchors is refused, and so is a panel
  // without them. A scene with no GuiPanel at all is accepted.
  if (Numbers(area, "anchors", {-1, -1, -1, -1}) != std::vector<float>{0, 0, 1, 1} || !boardScaler ||
      (panel && (!panelScaler || Numbers(panel, "anchors", {0.5f, 0.5f, 0.5f, 0.5f})[1] != 0))) {
    eng::LogError("ha_author_scene: {}: the board's area '{}' must stretch over a canvas with a CanvasScaler "
                  "(anchors=\"0 0 1 1\" with offsetMin and offsetMax), and GuiPanel lie along the bottom of one, so "
                  "the board can be kept clear of the panel",
                  skeletonName, PathOf(area));
    return std::nullopt;
  }
  const std::vector<float> offsetMin = Numbers(area, "offsetMin", {0, 0}), offsetMax = Numbers(area, "offsetMax", {0, 0});
  // The panel's upper edge above the bottom of its canvas, in canvas units: a panel at y 10 with
  // pivot 0.5 and height 100 reaches 10 + 0.5 * 100 = 60. Without a panel it stays 0.
  float panelTop = 0;
  if (panel)
    panelTop = Numbers(panel, "pos", {0, 0})[1] +
               (1 - Numbers(panel, "pivot", {0.5f, 0.5f})[1]) * Numbers(panel, "size", {100, 100})[1];
  // Without a panel the board's scaler stands in for the second entry; the factor then has no
  // effect, because it multiplies a panelTop of 0.
  Scalers scalers({{"Board", boardScaler}, {"Panel", panelScaler ? panelScaler : boardScaler}});
  float smallestSide = std::numeric_limits<float>::infinity();
  for (const BoardTile& tile : tiles)
    smallestSide = std::min({smallestSide, tile.boxMax.x - tile.boxMin.x, tile.boxMax.y - tile.boxMin.y});
  for (const char* screenName : {"phone", "tablet", "desktop"}) {
    eng::DeviceProfile screen;
    eng::ParseDeviceProfile(screenName, screen);
    const float boardScale = scalers.Factor("Board", screen), panelScale = scalers.Factor("Panel", screen);
    // The board and the panel may lie under scalers with different factors, so their edges are
    // compared in screen pixels. An offset of 120 at factor 1.5 is 180 pixels and would lie under
    // a panel of 100 at factor 2.
    const float areaBottom = offsetMin[1] * boardScale, panelPixels = panelTop * panelScale;
    if (areaBottom < panelPixels - 0.5f) {
      eng::LogError("ha_author_scene: {}: on the {} screen the board's area starts {:.0f} pixels above the bottom, "
                    "under the button panel ({:.0f} pixels high); raise its offsetMin",
                    skeletonName, screenName, areaBottom, panelPixels);
      fair = false;
    }
    // Back in canvas units: a screen 1920 wide at factor 1.5 is 1280 units, and offsets of 40 and
    // -40 leave 1200. offsetMax is added because an inset from the right or top is negative.
    const eng::Vec2 areaSize{static_cast<float>(screen.width) / boardScale - offsetMin[0] + offsetMax[0],
                             static_cast<float>(screen.height) / boardScale - offsetMin[1] + offsetMax[1]};
    // The smaller ratio is the largest scale at which the whole board fits without being
    // distorted.
    const float fit = std::min(areaSize.x / size.x, areaSize.y / size.y);
    // Board units to canvas units, to pixels, to inches, to millimetres: a side of 100 at fit 0.8
    // and factor 2 is 160 pixels, which at 400 dpi is 0.4 inch or 10.16 mm.
    const float millimetres = smallestSide * fit * boardScale / screen.dpi * 25.4f;
    if (std::string_view(screenName) == "phone" && millimetres < kSmallestTileMm) {
      eng::LogError("ha_author_scene: {}: on the phone a tile is {:.1f} mm across, under a fingertip's {} mm; give "
                    "the board fewer rows or columns",
                    levelName, millimetres, kSmallestTileMm);
      fair = false;
    }
  }
  // Unfair tiles and screen faults have all been reported by now; past this point the skeleton is
  // changed and pictures are written.
  if (!fair) return std::nullopt;

  // The tiles, numbered from 1 in reading order, each started a step or
  // more from upright (the scene turns them afresh when it starts).
  const std::string folder = "Images/" + nameXML + "/tiles";
  canvas.append_child(pugi::node_comment)
      .set_value(fmt::format(" {} {} tiles cut from {} by Art/Levels/{}.xml ", tiles.size(), ShapeName(spec->shape),
                             spec->picture, nameXML)
                     .c_str());
  const int steps = static_cast<int>(std::lround(360 / step));
  std::string paths;
  for (size_t n = 0; n < tiles.size(); ++n) {
    const PixelBox box = BoxOf(tiles[n]);
    const std::string number = std::to_string(n + 1);
    pugi::xml_node tile = canvas.append_copy(tileTemplate);
    // The template's own placement is dropped, in either spelling of the anchors, so that it
    // cannot compete with the values set below.
    for (const char* a : {"name", "anchors", "anchorMin", "anchorMax", "pivot", "pos", "size", "rotation"})
      tile.remove_attribute(a);
    // The pivot is the tile's centre as a fraction of its box, measured from the left and from the
    // bottom. An upward triangle of side 100 has a box of 100 by 87 and its centre at (50, 57.7),
    // which gives 0.5 and about 0.336. With the box's middle as pivot, a turned triangle would not
    // land on its own outline.
    const float pivotX = (tiles[n].centre.x - static_cast<float>(box.x0)) / static_cast<float>(box.width);
    const float pivotY = (static_cast<float>(box.y0 + box.height) - tiles[n].centre.y) / static_cast<float>(box.height);
    // The remainder runs over one value fewer than there are steps, and the 1 keeps it off zero:
    // squares start at 90, 180, 270, 90 and so on, triangles at 120 and 240. Each attribute is
    // prepended, so the last one set, the name, comes first in the element.
    tile.prepend_attribute("rotation").set_value(fmt::format("{}", step * static_cast<float>(1 + n % (steps - 1))).c_str());
    tile.prepend_attribute("size").set_value(fmt::format("{} {}", box.width, box.height).c_str());
    // The anchor is the board's top-left corner and y grows upwards there, while the layout counts
    // downwards, hence the minus sign.
    tile.prepend_attribute("pos").set_value(fmt::format("{} {}", tiles[n].centre.x, -tiles[n].centre.y).c_str());
    tile.prepend_attribute("pivot").set_value(fmt::format("{:.6g} {:.6g}", pivotX, pivotY).c_str());
    tile.prepend_attribute("anchors").set_value("0 1 0 1");
    tile.prepend_attribute("name").set_value(number.c_str());
    pugi::xml_node image = tile.find_child_by_attribute("component", "type", "Image");
    image.remove_attribute("picture");
    // The path has no extension and must match the folder and number under which the cuts are
    // saved at the end.
    image.append_attribute("picture").set_value((folder + "/" + number).c_str());
    paths += (paths.empty() ? "" : "; ") + canvasPath + "/" + number;
  }
  // The size is in picture pixels, the same units as the tiles' positions and sizes.
  board.remove_attribute("size");
  board.append_attribute("size").set_value(fmt::format("{} {}", size.x, size.y).c_str());
  // Values left in the skeleton are removed first, so each field appears once. Square tiles are
  // the case where both shape flags are false.
  for (const char* field : {"allActiveItems", "isTriangles", "isHexagonal"}) controller.remove_attribute(field);
  controller.append_attribute("allActiveItems").set_value(paths.c_str());
  controller.append_attribute("isTriangles").set_value(spec->shape == TileShape::Triangle ? "true" : "false");
  controller.append_attribute("isHexagonal").set_value(spec->shape == TileShape::Hexagon ? "true" : "false");
  // The authoring component has done its work and does not belong in the finished scene. Its
  // fields were copied into strings earlier, so nothing reads the node after this.
  author.parent().remove_child(author);
  doc.prepend_child(pugi::node_comment)
      .set_value(fmt::format(" Made by ha_author_scene from Art/Scenes/{0}.xml and Art/Levels/{1}.xml; edit those "
                             "and rebuild, not this file. ",
                             sceneName, nameXML)
                     .c_str());

  // If one picture cannot be written, those before it stay on disk but no scene text is returned.
  for (size_t n = 0; n < cuts.size(); ++n) {
    const fs::path file = fs::path(generated) / folder / (std::to_string(n + 1) + ".png");
    if (!SaveIfChanged(cuts[n], file)) {
      eng::LogError("ha_author_scene: the tile picture {} cannot be written", file.string());
      return std::nullopt;
    }
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace author
