// The authoring step on small puzzle boards: it lays square, triangular and
// hexagonal tiles out in the skeleton's board, cuts a picture for each,
// fills the puzzle controller and sizes the board; and refuses, naming the
// file and the entry and writing nothing, what would make no puzzle or an
// unfair one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/gfx/image.h"
#include "tests/support/author_tool.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A skeleton whose board area starts `areaBottom` units up, over a 110-unit panel.
std::string Skeleton(int areaBottom = 120) {
  // The controller starts with wrong values on purpose: a stale item list, and isHexagonal set to
  // true, which square and triangular boards must turn to false. Its time value must survive. The
  // default of 120 leaves 10 units above the 110-unit panel, while 60 puts the area's lower edge
  // under it. The text goes through fmt, so a literal brace added here would have to be doubled.
  return fmt::format(R"(<scene>
  <object name="GameController">
    <component type="GameLogicPuzzle" allActiveItems="stale" isHexagonal="true" time="HUD/Clock"/>
    <component type="PuzzleAuthoring" tmp="templates/tile" canvas="Canvas/Area/Board/Items" nameXML="board"/>
  </object>
  <object name="Canvas">
    <component type="Canvas"/>
    <component type="CanvasScaler" uiScaleMode="scaleWithScreenSize" referenceResolution="1280 720" matchWidthOrHeight="0.5"/>
    <object name="Area" anchors="0 0 1 1" offsetMin="0 {}" offsetMax="0 0">
      <object name="Board"><component type="PuzzleResiser"/><object name="Items" anchors="0 0 1 1" size="0 0"/></object>
    </object>
    <object name="GuiPanel" anchors="0 0 1 0" pivot="0.5 0" size="0 110"/>
  </object>
</scene>)",
                     areaBottom);
}

// A 400 x 300 picture that looks different turned anywhere: red grows to
// the right, green downwards, blue in stripes.
eng::Image Pattern() {
  // Alpha is 1 everywhere, so a clear pixel in a cut tile can only come from the tile's outline.
  // The size matters as well: four tiles of 300 in two rows and columns need 600 x 600 and cannot
  // fit in 400 x 300.
  eng::Image image(400, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      image.Set(x, y, eng::Color{x / 400.0f, y / 300.0f, (x / 20) % 2 ? 1.0f : 0.0f, 1});
  return image;
}

// Level() and Author() are separate here, unlike a single call that does both: a test must write
// its level first, and may also replace the skeleton, before it runs the tool.
class AuthorPuzzleTool : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(assets() / "Art/Scenes/board.xml", Skeleton());
    WriteFile(assets() / "templates/tile.xml", R"(<template>
  <object name="Tile"><component type="Image"/><component type="Button" onClick="PuzzlePick.PuzzlePush"/>
    <component type="PuzzlePick"/></object></template>)");
    fs::create_directories(generated() / "Images/board");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // pictures.
    ASSERT_TRUE(eng::SavePng(Pattern(), (generated() / "Images/board/pattern.png").string()));
    // A single colour looks the same however it is turned, which is what the refusal for a plain
    // tile needs. Its green of 0.5 is also what the painting test reads back beside the dot.
    ASSERT_TRUE(eng::SavePng(eng::Image(400, 300, eng::Color{0.2f, 0.5f, 0.2f, 1}),
                             (generated() / "Images/board/field.png").string()));
    // The circle fills only the upper left quarter of the 8 x 8 view box, so a tile with this
    // picture on it looks different at each quarter turn. It names no fill, and SVG then paints it
    // black.
    WriteFile(generated() / "Images/board/dot.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><circle cx="2" cy="2" r="2"/></svg>)");
  }
  void Level(const std::string& entries) {
    WriteFile(assets() / "Art/Levels/board.xml", "<level name=\"board\">\n" + entries + "\n</level>");
  }
  int Author() {
    return testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                       "' --scene board --out '" + out().string() + "'",
                   errors());
  }
  fs::path assets() const { return dir.path() / "assets"; }
  fs::path generated() const { return dir.path() / "generated"; }
  fs::path out() const { return dir.path() / "out" / "board.xml"; }
  fs::path errors() const { return dir.path() / "errors.txt"; }

  testing_support::TempDir dir;
};

// Runs the tool once for each shape in the same directory and reads back the scene and the first
// cut picture. The ASSERT checks end the whole test, so a shape that fails one of them keeps the
// later shapes from being tried.
TEST_F(AuthorPuzzleTool, LaysEachShapeOutCutsItsTilesAndFillsTheController) {
  struct Case {
    const char* board;
    int tiles;
    // Squares give 3 x 100 by 2 x 100. Triangles overlap by half a side, so three columns span
    // 200, and two rows of 86.6 come to 173.2, written as 174. For hexagons the tile value is the
    // side: each is 103.9 wide, two columns and the half-tile shift give 259.8, written as 260,
    // and two interlocking rows give 120 + 90 = 210.
    const char* boardSize;
    const char* isTriangles;
    const char* isHexagonal;
    // The smallest turn that brings the shape back onto its own outline, in degrees.
    float step;
    float pivotX, pivotY;  // where tile 1 turns about, as shares of its box (y up)
  } cases[] = {
      {R"(shape="square" rows="2" columns="3" tile="100")", 6, "300 200", "false", "false", 90, 0.5f, 0.5f},
      // Up and down in turn, each turning about its centroid.
      {R"(shape="triangle" rows="2" columns="3" tile="100")", 6, "200 174", "true", "false", 120, 0.5f, 0.336f},
      {R"(shape="hexagon" rows="2" columns="2" tile="60")", 4, "260 210", "false", "true", 60, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    Level(fmt::format(R"(  <board {} picture="Images/board/pattern"/>)", c.board));
    ASSERT_EQ(Author(), 0) << ReadFile(errors());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(out().c_str()));
    const pugi::xml_node scene = doc.child("scene");
    const pugi::xml_node board = scene.find_child_by_attribute("object", "name", "Canvas")
                                     .find_child_by_attribute("object", "name", "Area")
                                     .find_child_by_attribute("object", "name", "Board");
    EXPECT_STREQ(board.attribute("size").as_string(), c.boardSize);
    std::vector<std::string> names, paths;
    // The board's only child object is Items, so this walks the tiles in the order the tool wrote
    // them. Names and paths are gathered in that order for the checks after the loop.
    for (pugi::xml_node tile : board.child("object").children("object")) {
      names.push_back(tile.attribute("name").as_string());
      paths.push_back("Canvas/Area/Board/Items/" + names.back());
      const float rotation = tile.attribute("rotation").as_float();
      // Both checks are needed, because 0 is a multiple of every step: a tile left upright would
      // pass the second one. For a square, 180 passes and 45 fails.
      EXPECT_GT(rotation, 0) << "tile " << names.back() << " starts turned";
      EXPECT_EQ(std::fmod(rotation, c.step), 0) << "tile " << names.back() << " at " << rotation;
      const std::string picture =
          tile.find_child_by_attribute("component", "type", "Image").attribute("picture").as_string();
      // The scene names the picture without an extension, while the file on disk has one, so it is
      // added for the next check.
      EXPECT_EQ(picture, "Images/board/tiles/" + names.back());
      EXPECT_TRUE(fs::exists(generated() / (picture + ".png"))) << picture;
      EXPECT_TRUE(tile.find_child_by_attribute("component", "type", "PuzzlePick")) << "copied from the template";
    }
    // This has to stop the test, since the next loop indexes names up to the expected count.
    ASSERT_EQ(names.size(), static_cast<size_t>(c.tiles));
    for (int n = 0; n < c.tiles; ++n) EXPECT_EQ(names[n], std::to_string(n + 1)) << "numbered in reading order";
    float pivotX = 0, pivotY = 0;
    // Reads the pivot of the first tile, which points up on the triangle board. A missing pivot
    // reads as an empty text, from which sscanf takes no numbers, so the check fails before the
    // values are compared.
    ASSERT_EQ(std::sscanf(board.child("object").child("object").attribute("pivot").as_string(), "%f %f", &pivotX, &pivotY), 2);
    EXPECT_NEAR(pivotX, c.pivotX, 0.005);
    EXPECT_NEAR(pivotY, c.pivotY, 0.005) << "a triangle pointing up turns a third of its height above its base";
    const pugi::xml_node controller = scene.child("object").find_child_by_attribute("component", "type", "GameLogicPuzzle");
    // The list must follow the tiles' own order and replace the stale value of the skeleton, with
    // a semicolon and a space between paths.
    EXPECT_EQ(std::string(controller.attribute("allActiveItems").as_string()), fmt::format("{}", fmt::join(paths, "; ")));
    EXPECT_STREQ(controller.attribute("isTriangles").as_string(), c.isTriangles);
    EXPECT_STREQ(controller.attribute("isHexagonal").as_string(), c.isHexagonal);
    EXPECT_STREQ(controller.attribute("time").as_string(), "HUD/Clock") << "the rest of the controller stays";
    EXPECT_FALSE(scene.child("object").find_child_by_attribute("component", "type", "PuzzleAuthoring"))
        << "the authoring component does not reach the finished scene";

    // Tile 1's picture: the pattern inside its outline, clear outside it.
    const std::optional<eng::Image> cut = eng::DecodeImageFile((generated() / "Images/board/tiles/1.png").string());
    // Must stop the test when the picture is missing or unreadable, because the lines below look
    // inside the optional.
    ASSERT_TRUE(cut);
    // The middle of the box lies inside all three outlines, even the triangle's, which is still
    // half its full width at half height.
    EXPECT_EQ(cut->At(cut->width / 2, cut->height / 2).a, 1) << "opaque at its middle";
    // One pixel in from both edges, so a softened outermost row or column does not decide the
    // result.
    const float corner = cut->At(1, cut->height - 2).a;  // the top-left corner (lower-left origin)
    if (std::string_view(c.isTriangles) == "true" || std::string_view(c.isHexagonal) == "true")
      EXPECT_EQ(corner, 0) << "clear outside a triangle's or hexagon's outline";
    else
      EXPECT_EQ(corner, 1) << "a square fills its box";
  }
}

TEST_F(AuthorPuzzleTool, PaintsPicturesOverTheBoardBeforeCuttingIt) {
  // The plain field alone would be refused; a dot on each tile makes its way up plain.
  std::string paints;
  // Each dot starts 5 units inside its tile, as the board itself begins at 50, 50. For n = 4, the
  // middle tile of the second row, x and y are both 55 + 100 = 155.
  for (int n = 0; n < 6; ++n)
    paints += fmt::format(R"(  <paint><image path="dot.svg"/><rect x="{}" y="{}" width="60"/></paint>)", 55 + 100 * (n % 3),
                          55 + 100 * (n / 3));
  Level(R"(  <board shape="square" rows="2" columns="3" tile="100" picture="Images/board/field" x="50" y="50"/>)" + paints);
  ASSERT_EQ(Author(), 0) << ReadFile(errors());
  const std::optional<eng::Image> cut = eng::DecodeImageFile((generated() / "Images/board/tiles/1.png").string());
  ASSERT_TRUE(cut);
  // Drawn 60 wide, the 8-unit view box is scaled by 7.5, so the circle has a radius of 15 and its
  // centre is 5 + 15 = 20 from the tile's left and top. Rows count from the bottom in a picture
  // 100 high, which makes that row 99 - 20 = 79. The second point is far outside the circle.
  const eng::Color dot = cut->At(20, 79), field = cut->At(90, 10);  // near its top-left, and its bottom-right
  EXPECT_LT(dot.g, 0.1f) << "the dot is painted in (black)";
  EXPECT_NEAR(field.g, 0.5f, 0.01f) << "the field shows elsewhere";
}

// Every level here must fail for the reason it names and no other. The board of 20 rows and 30
// columns, for example, covers 300 x 200 and so fits in the picture, leaving the size of its tiles
// as the only complaint.
TEST_F(AuthorPuzzleTool, RefusesWhatWouldMakeNoPuzzleNamingTheFileAndTheEntry) {
  const std::string board = R"(picture="Images/board/pattern")";
  struct Case {
    std::string level;
    // Goes into the skeleton, not the level. Only the case about the button panel changes it, from
    // 120 to 60.
    int areaBottom;
    std::string says;
  } cases[] = {
      {"  <board shape=\"square\" rows=\"1\" columns=\"1\" tile=\"100\" " + board + "/>", 120,
       "Art/Levels/board.xml:2: a board of one tile is no puzzle"},
      {"  <board shape=\"square\" rows=\"2\" columns=\"2\" tile=\"100\" colour=\"red\" " + board + "/>", 120,
       "Art/Levels/board.xml:2: <board> has no field 'colour'"},
      {"  <board shape=\"square\" rows=\"2\" columns=\"2\" tile=\"100\" " + board + "/>\n  <tiles/>", 120,
       "Art/Levels/board.xml:3: <tiles> is no entry of a puzzle level"},
      {"  <board shape=\"circle\" rows=\"2\" columns=\"2\" tile=\"100\" " + board + "/>", 120,
       "<board shape=\"circle\"> is none of square, triangle, hexagon"},
      {"  <board shape=\"square\" rows=\"2\" columns=\"2\" tile=\"300\" " + board + "/>", 120,
       "does not fit in its picture Images/board/pattern"},
      {"  <board shape=\"square\" rows=\"2\" columns=\"2\" tile=\"100\" picture=\"Images/board/field\"/>", 120,
       "tile 1 (row 1, column 1) looks the same turned by 90 degrees as upright"},
      {"  <board shape=\"square\" rows=\"20\" columns=\"30\" tile=\"10\" " + board + "/>", 120,
       "on the phone a tile is 2.4 mm across"},
      {"  <board shape=\"square\" rows=\"2\" columns=\"2\" tile=\"100\" " + board + "/>", 60,
       "on the phone screen the board's area starts 60 pixels above the bottom, under the button panel"},
      {"  <board shape=\"square\" rows=\"2\" columns=\"2\" tile=\"100\" " + board +
           "/>\n  <paint><image path=\"dot.svg\"/><size w=\"3\"/></paint>",
       120, "Art/Levels/board.xml:3: <size> is no part of a <paint>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Written again for each case, so the lowered area of one case does not carry over into the
    // next.
    WriteFile(assets() / "Art/Scenes/board.xml", Skeleton(c.areaBottom));
    Level(c.level);
    EXPECT_EQ(Author(), 1);
    const std::string said = ReadFile(errors());
    EXPECT_NE(said.find(c.says), std::string::npos) << "expected a line with \"" << c.says << "\", got:\n" << said;
    EXPECT_FALSE(fs::exists(out())) << "nothing is written";
  }
}

}  // namespace
