// The item pictures the build makes: every listed item is there with its
// silhouette and glow and loads as a sprite; a silhouette is one flat colour
// whatever paints its source uses; bad lists and missing pictures stop the
// script; and it writes the same bytes every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/resources/resources.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

const fs::path kItems = fs::path(HA_GENERATED_ASSET_DIR) / "Images" / "Items";
const fs::path kList = fs::path(HA_SOURCE_DIR) / "assets" / "picture-lists" / "items.csv";

// Every picture list the build makes, with the folder it fills.
struct PictureList {
  fs::path list;
  std::string folder;  // under Images/
};
const std::vector<PictureList> kLists = {
    {kList, "Items"},
    {fs::path(HA_SOURCE_DIR) / "assets" / "picture-lists" / "ui.csv", "UI"},
    {fs::path(HA_SOURCE_DIR) / "assets" / "picture-lists" / "gallery.csv", "Gallery"},
    {fs::path(HA_SOURCE_DIR) / "assets" / "picture-lists" / "levels" / "northAmerica.csv", "northAmerica"},
    {fs::path(HA_SOURCE_DIR) / "assets" / "picture-lists" / "games.csv", "Games"},
};
const fs::path kScript = fs::path(HA_SOURCE_DIR) / "tools" / "art" / "make_items.py";
// The silhouette's light face and the dark line that edges it.
constexpr const char* kSilhouetteFace = "#efe6d2";
constexpr const char* kSilhouetteEdge = "#1b140f";
const std::set<std::string> kSilhouettePaints = {kSilhouetteFace, kSilhouetteEdge};

// The picture names of the item list, in its order.
std::vector<std::string> ListedItems(const fs::path& list) {
  std::ifstream in(list);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line == "name,codepoint" || line == "name,codepoint,recipe") continue;
    names.push_back(line.substr(0, line.find(',')));
  }
  return names;
}

// Every paint an SVG names (fill, stroke, stop-color, in attributes and
// style properties), "none" left out.
std::set<std::string> Paints(const std::string& svg) {
  static const std::regex paint(R"re((fill|stroke|stop-color)\s*(=\s*"|:\s*)([^";]+))re");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), paint); it != std::sregex_iterator(); ++it) {
    std::string value = (*it)[3];
    if (value != "none") found.insert(value);
  }
  return found;
}

int RunScript(const fs::path& list, const fs::path& source, const fs::path& out) {
  std::string command = "python3 '" + kScript.string() + "' --items '" + list.string() + "' --source '" +
                        source.string() + "' --out '" + out.string() + "' 2>/dev/null";
  return std::system(command.c_str());
}

TEST(ItemPictures, EveryListedItemAndItsSilhouetteAndGlowLoadAsSprites) {
  EXPECT_GE(ListedItems(kList).size(), 60u) << "the shared list should fill several scenes";
  eng::Resources resources;
  resources.SetRoots({HA_GENERATED_ASSET_DIR});
  for (const PictureList& list : kLists)
    for (const std::string& name : ListedItems(list.list))
      for (const char* suffix : {"", "_contour", "_glow"}) {
        const std::string path = "Images/" + list.folder + "/" + name + suffix;
        std::shared_ptr<eng::Sprite> sprite = resources.LoadSprite(path);
        ASSERT_NE(sprite, nullptr) << path << " was not made or does not decode";
        EXPECT_GT(sprite->size().x, 0) << path;
        EXPECT_GT(sprite->size().y, 0) << path;
      }
}

// The fault: silhouettes were dark on the dark panel, and round items a
// plain disc. Each is now a light face whose outline (the rim of the whole
// shape) is dark, with the parts inside edged dark too.
TEST(ItemPictures, EverySilhouetteIsALightFaceWithADarkEdge) {
  const int face[3] = {0xef, 0xe6, 0xd2}, edge[3] = {0x1b, 0x14, 0x0f};
  for (const PictureList& list : kLists)
  for (const std::string& name : ListedItems(list.list)) {
    SCOPED_TRACE(name);
    const fs::path file = fs::path(HA_GENERATED_ASSET_DIR) / "Images" / list.folder / (name + "_contour.svg");
    const std::string svg = ReadFile(file);
    EXPECT_EQ(Paints(svg), kSilhouettePaints);
    // 64 pixels tall at the box's own proportions (the score stars are a row
    // of three), so the edge is as wide across as down.
    float box[4] = {0, 0, 1, 1};
    const size_t at = svg.find("viewBox=\"");
    ASSERT_NE(at, std::string::npos) << svg;
    std::istringstream(svg.substr(at + 9)) >> box[0] >> box[1] >> box[2] >> box[3];
    const int width = static_cast<int>(std::lround(64 * box[2] / box[3]));
    // Rasterised, every fully covered pixel is the face, the edge or a blend
    // of the two: this also catches paints the text check cannot see
    // (defaults, gradients).
    std::optional<eng::Image> image = eng::DecodeSvgFile(file.string(), width, 64);
    ASSERT_TRUE(image) << "decodes";
    const int w = image->width, h = image->height;
    auto alpha = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : image->rgba[(y * w + x) * 4 + 3]; };
    int covered = 0, light = 0, rim = 0, darkRim = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &image->rgba[(y * w + x) * 4];
        if (p[3] != 255) continue;
        ++covered;
        const float t = float(p[0] - edge[0]) / float(face[0] - edge[0]);
        for (int c = 1; c < 3; ++c)
          ASSERT_LE(std::abs(p[c] - (edge[c] + t * float(face[c] - edge[c]))), 10.0f)
              << "pixel " << x << "," << y << " channel " << c << " is " << int(p[c]) << ", off the face-to-edge blend";
        if (t > 0.9f) ++light;
        // A covered pixel beside an uncovered one lies on the outline.
        if (alpha(x - 1, y) < 255 || alpha(x + 1, y) < 255 || alpha(x, y - 1) < 255 || alpha(x, y + 1) < 255) {
          ++rim;
          if (t < 0.35f) ++darkRim;
        }
      }
    EXPECT_GT(covered, 0) << "the silhouette shows a shape";
    EXPECT_GT(light, covered / 10) << "a light face: " << light << " of " << covered << " pixels";
    EXPECT_GE(darkRim, rim * 9 / 10) << "a dark outline all round: " << darkRim << " of " << rim << " rim pixels";
  }
}

// A source using what the emoji sets use: plain fills, a default (black)
// fill, style properties, a gradient, strokes, opacity and fill="none".
const char* kTrickySvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)svg"
    R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#ff0000"/>)svg"
    R"svg(<stop offset="1" style="stop-color:#00ff00;stop-opacity:0.5"/></linearGradient></defs>)svg"
    R"svg(<rect x="0" y="0" width="20" height="20" fill="url(#g)"/>)svg"
    R"svg(<circle cx="40" cy="40" r="10"/>)svg"
    R"svg(<path d="M0 60 L60 60" style="fill:none;stroke:#123456;stroke-width:4"/>)svg"
    R"svg(<ellipse cx="10" cy="40" rx="5" ry="5" fill="#abcdef" opacity="0.3"/>)svg"
    R"svg(</svg>)svg";

TEST(ItemPictures, TheSilhouetteAndGlowOfAnyPaintAreFlatAndTheGlowIsLarger) {
  testing_support::TempDir dir;
  WriteFile(dir.path() / "src" / "1F600.svg", kTrickySvg);
  WriteFile(dir.path() / "items.csv", "name,codepoint\ntricky,1f600\n");
  ASSERT_EQ(RunScript(dir.path() / "items.csv", dir.path() / "src", dir.path() / "out"), 0);

  EXPECT_EQ(ReadFile(dir.path() / "out" / "tricky.svg"), kTrickySvg) << "the item itself is copied as it is";
  const std::string contour = ReadFile(dir.path() / "out" / "tricky_contour.svg");
  EXPECT_EQ(Paints(contour), kSilhouettePaints) << contour;
  EXPECT_NE(contour.find("fill:none"), std::string::npos) << "an unfilled stroke stays unfilled: " << contour;
  EXPECT_EQ(contour.find("0.3"), std::string::npos) << "no see-through parts: " << contour;
  EXPECT_EQ(contour.find("0.5"), std::string::npos) << "no see-through parts: " << contour;

  const std::string glow = ReadFile(dir.path() / "out" / "tricky_glow.svg");
  std::set<std::string> glowPaints = Paints(glow);
  ASSERT_EQ(glowPaints.size(), 1u) << glow;
  EXPECT_EQ(kSilhouettePaints.count(*glowPaints.begin()), 0u) << "the glow differs from the silhouette";
  EXPECT_NE(glow.find(R"(viewBox="-8 -8 80 80")"), std::string::npos) << "a box 1.25 times the item's: " << glow;
  EXPECT_NE(glow.find("scale(1.12)"), std::string::npos) << "the shape grown: " << glow;
  std::optional<eng::Image> image = eng::DecodeSvgFile((dir.path() / "out" / "tricky_glow.svg").string(), 80, 80);
  ASSERT_TRUE(image) << "the glow decodes";
}

TEST(ItemPictures, ABadListOrAMissingPictureStopsTheScript) {
  struct Case {
    const char* what;
    const char* list;
  };
  const Case cases[] = {
      {"a picture the package lacks", "name,codepoint\nghost,1f9ff\n"},
      {"a row without a codepoint", "name,codepoint\nlonely\n"},
      {"an upper-case name", "name,codepoint\nBear,1f600\n"},
      {"a codepoint that is no hex", "name,codepoint\nbear,bear\n"},
      {"a name listed twice", "name,codepoint\nbear,1f600\nbear,1f600\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    WriteFile(dir.path() / "src" / "1F600.svg", kTrickySvg);
    WriteFile(dir.path() / "items.csv", c.list);
    EXPECT_NE(RunScript(dir.path() / "items.csv", dir.path() / "src", dir.path() / "out"), 0);
  }
  testing_support::TempDir dir;
  WriteFile(dir.path() / "src" / "1F600.svg", "<svg><unclosed></svg>");
  WriteFile(dir.path() / "items.csv", "name,codepoint\nbroken,1f600\n");
  EXPECT_NE(RunScript(dir.path() / "items.csv", dir.path() / "src", dir.path() / "out"), 0) << "a broken SVG";
}

TEST(ItemPictures, TheScriptWritesTheSameBytesAsTheBuild) {
  for (const PictureList& list : kLists) {
    SCOPED_TRACE(list.folder);
    testing_support::TempDir dir;
    ASSERT_EQ(RunScript(list.list, HA_EMOJI_SVG_DIR, dir.path()), 0);
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(dir.path())) made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made.size(), ListedItems(list.list).size() * 3) << "an item, a silhouette and a glow per row";
    const fs::path built = fs::path(HA_GENERATED_ASSET_DIR) / "Images" / list.folder;
    for (const std::string& name : made)
      EXPECT_TRUE(ReadFile(dir.path() / name) == ReadFile(built / name)) << name << " differs from the build's copy";
  }
}

// A source in two colours, its left half painted: variants can be told
// apart by colour and by side.
const char* kHalfSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)svg"
    R"svg(<rect x="0" y="0" width="32" height="32" fill="#ff0000"/>)svg"
    R"svg(<rect x="0" y="32" width="32" height="32" style="fill:#00FF00"/></svg>)svg";

// The colour of the pixel at (x, y) of an image, as "#rrggbb"; "" when it
// is not opaque.
std::string PixelAt(const eng::Image& image, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
  if (image.rgba[i + 3] != 255) return "";
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]);
  return text;
}

TEST(ItemPictures, RecipesTurnTheEmojiIntoVariantsAndTheirSilhouettesStayFlat) {
  testing_support::TempDir dir;
  WriteFile(dir.path() / "src" / "1f600.svg", kHalfSvg);
  WriteFile(dir.path() / "items.csv",
        "name,codepoint,recipe\n"
        "plain,1f600\nturned,1f600,hue=120\ndark,1f600,shade=0.5\nmirrored,1f600,flip\n"
        "both,1f600,hue=-120 flip\nscore,1f600,row=1/3\nnone_lit,1f600,row=0/2\n"
        "recoloured,1f600,recolour=00FF00:0000ff\nadded,1f600,add=corner\n");
  // Our own shape for add=: a blue square in the empty upper right.
  WriteFile(dir.path() / "overlays" / "corner.svg",
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)svg"
            R"svg(<rect x="32" y="0" width="32" height="32" fill="#0000ff"/></svg>)svg");
  ASSERT_EQ(RunScript(dir.path() / "items.csv", dir.path() / "src", dir.path() / "out"), 0);
  EXPECT_EQ(ReadFile(dir.path() / "out" / "plain.svg"), kHalfSvg) << "no recipe: a plain copy";

  struct Case {
    const char* name;
    int width;  // of the picture, at 64 pixels a copy
    // Pixels (x, y) and their colours; "" for transparent.
    std::vector<std::pair<std::pair<int, int>, std::string>> pixels;
  };
  const std::string grey = "#d9d2c7";
  const Case cases[] = {
      {"turned", 64, {{{10, 10}, "#00ff00"}, {{10, 50}, "#0000ff"}, {{50, 10}, ""}}},
      {"dark", 64, {{{10, 10}, "#800000"}, {{10, 50}, "#008000"}, {{50, 50}, ""}}},
      {"mirrored", 64, {{{54, 10}, "#ff0000"}, {{54, 50}, "#00ff00"}, {{10, 10}, ""}}},
      {"both", 64, {{{54, 10}, "#0000ff"}, {{54, 50}, "#ff0000"}, {{10, 10}, ""}}},
      {"score", 192, {{{10, 10}, "#ff0000"}, {{74, 10}, grey}, {{138, 50}, grey}, {{170, 10}, ""}}},
      {"none_lit", 128, {{{10, 10}, grey}, {{74, 50}, grey}}},
      // Only the one colour changes, written in either case.
      {"recoloured", 64, {{{10, 10}, "#ff0000"}, {{10, 50}, "#0000ff"}, {{50, 50}, ""}}},
      // The overlay lies on top; the emoji stays as it was.
      {"added", 64, {{{50, 10}, "#0000ff"}, {{10, 10}, "#ff0000"}, {{10, 50}, "#00ff00"}, {{50, 50}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.path() / "out" / (std::string(c.name) + ".svg");
    std::optional<eng::Image> image = eng::DecodeSvgFile(file.string(), c.width, 64);
    ASSERT_TRUE(image) << ReadFile(file);
    for (const auto& [point, colour] : c.pixels)
      EXPECT_EQ(PixelAt(*image, point.first, point.second), colour)
          << "pixel " << point.first << "," << point.second << " of " << ReadFile(file);
    const std::string contour = ReadFile(dir.path() / "out" / (std::string(c.name) + "_contour.svg"));
    EXPECT_EQ(Paints(contour), kSilhouettePaints) << "the variant's silhouette: " << contour;
  }
}

TEST(ItemPictures, ARecipeTheScriptDoesNotKnowStopsIt) {
  for (const char* recipe : {"hue=", "hue=red", "spin=3", "row=4/3", "row=1/0", "shade=-1", "flip,hue=3",
                             "recolour=fff:000", "recolour=ff0000", "recolour=ff0000:blue", "add=",
                             "add=../secret", "add=nowhere"}) {
    SCOPED_TRACE(recipe);
    testing_support::TempDir dir;
    WriteFile(dir.path() / "src" / "1f600.svg", kHalfSvg);
    WriteFile(dir.path() / "items.csv", std::string("name,codepoint,recipe\nodd,1f600,\"") + recipe + "\"\n");
    EXPECT_NE(RunScript(dir.path() / "items.csv", dir.path() / "src", dir.path() / "out"), 0);
  }
}

}  // namespace
