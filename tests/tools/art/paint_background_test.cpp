// The location backgrounds the build paints: one per location of the map,
// at scrolling size, each loading as a sprite and looking unlike the others;
// the painter refuses what it does not know and paints the same bytes again.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/resources/resources.h"
#include "tests/support/map_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

const fs::path kBackgrounds = fs::path(HA_GENERATED_ASSET_DIR) / "Images" / "Backgrounds";

std::vector<std::string> MapLocations() {
  std::vector<std::string> names;
  for (const auto& location : eng::testing::MapLocations()) names.push_back(location.name);
  return names;
}

// Returns the raw value of std::system, not a decoded exit code, so callers compare it with zero
// only. The arguments go into the shell line as they are: a path among them needs its own quotes.
// Error text is dropped.
int Paint(const std::string& arguments) {
  std::string command = std::string("'") + HA_PAINT_BACKGROUND_EXE + "' " + arguments + " 2>/dev/null";
  return std::system(command.c_str());
}

// Mean colour of each of a 4x4 grid of tiles: a cheap fingerprint that
// differs when palettes or shapes differ.
std::array<std::array<double, 3>, 16> Fingerprint(const eng::Image& image) {
  std::array<std::array<double, 3>, 16> tiles{};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      // Integer division maps a pixel to its row and column, each 0 to 3. In a 2560 x 1440
      // picture, x 700 and y 400 give column 1 and row 1, hence tile 5.
      auto& tile = tiles[(y * 4 / image.height) * 4 + x * 4 / image.width];
      for (int c = 0; c < 3; ++c) tile[c] += p[c];
    }
  // One divisor serves all 16 tiles, which is exact when both sides divide by 4: 2560 x 1440 gives
  // 230400 pixels a tile.
  const double perTile = static_cast<double>(image.width) * image.height / 16;
  for (auto& tile : tiles)
    for (double& c : tile) c /= perTile;
  return tiles;
}

// Mean absolute difference over the 48 channel means, on the 0 to 255 scale. Two pictures 12 apart
// in one channel of every tile, and equal otherwise, score 16 * 12 / 48 = 4, which just misses the
// limit the test below sets.
double Distance(const std::array<std::array<double, 3>, 16>& a, const std::array<std::array<double, 3>, 16>& b) {
  double sum = 0;
  for (size_t t = 0; t < a.size(); ++t)
    for (int c = 0; c < 3; ++c) sum += std::abs(a[t][c] - b[t][c]);
  return sum / (a.size() * 3);
}

TEST(Backgrounds, EveryLocationHasAScrollingBackgroundUnlikeTheOthers) {
  const std::vector<std::string> locations = MapLocations();
  ASSERT_EQ(locations.size(), 13u);
  eng::Resources resources;
  resources.SetRoots({HA_GENERATED_ASSET_DIR});
  std::vector<std::array<std::array<double, 3>, 16>> prints;
  for (const std::string& name : locations) {
    SCOPED_TRACE(name);
    std::shared_ptr<eng::Sprite> sprite = resources.LoadSprite("Images/Backgrounds/" + name);
    ASSERT_NE(sprite, nullptr) << "the build did not paint it";
    EXPECT_EQ(sprite->size().x, 2560);
    EXPECT_EQ(sprite->size().y, 1440);
    std::optional<eng::Image> image = eng::DecodeImageFile((kBackgrounds / (name + ".png")).string());
    ASSERT_TRUE(image);
    EXPECT_LT(fs::file_size(kBackgrounds / (name + ".png")), 6u << 20) << "small enough to ship and load";
    prints.push_back(Fingerprint(*image));
  }
  // Compares each pair once, 78 pairs for 13 locations. An index means the same place in prints
  // and locations, because a failed ASSERT above ends the test before a print could be skipped.
  for (size_t i = 0; i < prints.size(); ++i)
    for (size_t j = i + 1; j < prints.size(); ++j)
      EXPECT_GT(Distance(prints[i], prints[j]), 4.0) << locations[i] << " looks like " << locations[j];
}

// The map's round pictures: a disc of the landscape with a light rim, clear
// outside, one per location, each unlike the others.
TEST(Backgrounds, EveryLocationHasARoundPictureForTheMap) {
  const fs::path regions = fs::path(HA_GENERATED_ASSET_DIR) / "Images" / "Map" / "Regions";
  std::vector<std::array<std::array<double, 3>, 16>> prints;
  const std::vector<std::string> locations = MapLocations();
  for (const std::string& name : locations) {
    SCOPED_TRACE(name);
    std::optional<eng::Image> image = eng::DecodeImageFile((regions / (name + ".png")).string());
    ASSERT_TRUE(image) << "the build did not paint it";
    ASSERT_EQ(image->width, image->height) << "square";
    const int size = image->width, mid = size / 2;
    auto alpha = [&](int x, int y) { return image->rgba[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y << " is outside the disc";
    for (auto [x, y] : {std::pair{mid, mid}, {2, mid}, {size - 3, mid}, {mid, 2}, {mid, size - 3}})
      EXPECT_EQ(alpha(x, y), 255) << x << "," << y << " is inside the disc";
    const uint8_t* rim = &image->rgba[(static_cast<size_t>(mid) * size + 1) * 4];
    EXPECT_GT(rim[0] + rim[1] + rim[2], 3 * 200) << "a light rim at the disc's edge";
    prints.push_back(Fingerprint(*image));
  }
  for (size_t i = 0; i < prints.size(); ++i)
    for (size_t j = i + 1; j < prints.size(); ++j)
      EXPECT_GT(Distance(prints[i], prints[j]), 4.0) << locations[i] << " looks like " << locations[j];
}

// How many rows change sharply from column `a` to column `b` of `image`
// (a shape's edge, not the grain): a seam shows as many such rows.
double ColumnStep(const eng::Image& image, int a, int b) {
  int rows = 0;
  for (int y = 0; y < image.height; ++y) {
    int step = 0;
    for (int c = 0; c < 3; ++c)
      step += std::abs(image.rgba[(static_cast<size_t>(y) * image.width + a) * 4 + c] -
                       image.rgba[(static_cast<size_t>(y) * image.width + b) * 4 + c]);
    rows += step > 45;
  }
  return rows;
}

TEST(Backgrounds, ASeamlessLandscapeRunsFromItsRightEdgeIntoItsLeft) {
  // The panoramas' pictures as the build paints them, and two more kinds of
  // foreground row painted seamless here (palms spill over the edge).
  testing_support::TempDir dir;
  ASSERT_EQ(Paint("--out '" + dir.path().string() + "' --width 960 --height 540 --seamless africa china"), 0);
  for (const fs::path& file : {kBackgrounds / "northAmerica.png", kBackgrounds / "australia.png",
                               dir.path() / "africa.png", dir.path() / "china.png"}) {
    std::optional<eng::Image> image = eng::DecodeImageFile(file.string());
    ASSERT_TRUE(image) << file;
    double inside = 0;
    for (int x = 1; x < image->width; ++x) inside += ColumnStep(*image, x - 1, x);
    inside /= image->width - 1;
    const double seam = ColumnStep(*image, image->width - 1, 0);
    EXPECT_LT(seam, inside * 3 + 5) << file.filename() << ": " << seam << " rows step sharply at the seam where "
                                    << inside << " do between neighbouring columns on average";
  }
  // Without the option an edge is just an edge: the test above would see it.
  ASSERT_EQ(Paint("--out '" + dir.path().string() + "' --width 960 --height 540 northAmerica"), 0);
  std::optional<eng::Image> flat = eng::DecodeImageFile((dir.path() / "northAmerica.png").string());
  ASSERT_TRUE(flat);
  double inside = 0;
  for (int x = 1; x < flat->width; ++x) inside += ColumnStep(*flat, x - 1, x);
  inside /= flat->width - 1;
  EXPECT_GT(ColumnStep(*flat, flat->width - 1, 0), inside * 3 + 5) << "a plain landscape should show its seam";
}

TEST(Backgrounds, ThePainterRefusesWhatItDoesNotKnow) {
  testing_support::TempDir dir;
  const std::string out = " --out '" + dir.path().string() + "'";
  EXPECT_NE(Paint(out + " atlantis"), 0) << "an unknown location";
  EXPECT_NE(Paint("arctic"), 0) << "no output folder";
  EXPECT_NE(Paint(out + " --width 4 arctic"), 0) << "a picture too small";
  EXPECT_NE(Paint(out + " --round 8 arctic"), 0) << "a round picture too small";
  EXPECT_FALSE(fs::exists(dir.path() / "arctic.png")) << "nothing painted on a refused call";
}

TEST(Backgrounds, ThePainterPaintsTheSameBytesAsTheBuild) {
  testing_support::TempDir dir;
  ASSERT_EQ(Paint("--out '" + dir.path().string() + "' japan arctic"), 0);
  // Compared inside EXPECT_TRUE, so that a mismatch prints the name and not two whole picture
  // files.
  for (const char* name : {"japan.png", "arctic.png"})
    EXPECT_TRUE(ReadFile(dir.path() / name) == ReadFile(kBackgrounds / name)) << name << " differs from the build's copy";
}

}  // namespace
