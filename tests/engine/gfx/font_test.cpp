/*
 * Writes whole, truncated and foreign files into a temporary directory and opens each with
 * Font::Open at size 20. A good file must measure text with a positive width; a bad one must give
 * no font and an error containing the expected words. The cases share one file name, so each write
 * replaces the last.
 */
#include "engine/gfx/font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

const std::string kFonts = HA_GENERATED_ASSET_DIR "/Fonts";

// Files that would open as a face and then draw nothing, or not open at
// all: no font, and a reason; a whole file opens.
TEST(FontOpen, RefusesFilesThatAreNoFontOrAreCutShort) {
  TempDir dir;
  const std::string ttf = ReadFile(kFonts + "/NotoSans-Regular.ttf");
  // The first 4096 bytes keep the directory but not the table data it points to, which makes this
  // a cut collection.
  std::string ttc(4096, '\0');  // a collection's header and first directory
  std::ifstream(kFonts + "/NotoSansCJK-Regular.ttc", std::ios::binary).read(ttc.data(), 4096);
  // This must precede the case table: for a file shorter than 8 bytes, size() - 8 would wrap round
  // to a huge count and the cut would remove nothing.
  ASSERT_GT(ttf.size(), 100000u) << "the build copies the game font";
  struct Case {
    const char* name;
    std::string bytes;
    const char* because;  // "" = opens
  };
  const Case cases[] = {
      {"the whole font", ttf, ""},
      {"cut in half, inside its glyphs", ttf.substr(0, ttf.size() / 2), "cut short: its '"},
      {"cut by its last 8 bytes", ttf.substr(0, ttf.size() - 8), "cut short"},
      {"cut inside its table directory", ttf.substr(0, 100), "table directory"},
      {"a collection cut after its directory", ttc, "cut short"},
      {"a text file", "not a font at all, only words\n", "not a TrueType or OpenType font"},
      {"an empty file", "", "too short to be a font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "font.ttf", c.bytes);
    std::string error;
    std::shared_ptr<Font> font = Font::Open((dir / "font.ttf").string(), 20, &error);
    if (*c.because == '\0') {
      ASSERT_TRUE(font) << error;
      EXPECT_GT(font->MeasureWidth("Hello"), 0);
    } else {
      EXPECT_FALSE(font) << "expected a refusal";
      EXPECT_NE(error.find(c.because), std::string::npos) << "expected '" << c.because << "' in: " << error;
    }
  }
}

}  // namespace
}  // namespace eng
