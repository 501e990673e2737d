/*
 * Exercises a loader that finds extensionless paths in an ordered list of roots and returns
 * shared, cached objects. The fixture gives each test a fresh loader over two data folders; tests
 * that need damaged files write them to a temporary directory and switch to it with SetRoots
 * before loading. Results are compared by pointer as well as by value, since a repeated request
 * should return the same object until it is evicted, released or made anew for another renderer. A
 * LogCapture has to be alive before the load it watches, because failures are judged by the number
 * of log lines too.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/headless_platform.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// The macro has to expand to a string literal, as the folder name is joined to it by literal
// concatenation. kRoot is searched before kOverride.
const std::string kRoot = HA_TEST_DATA_DIR "/resources";
const std::string kOverride = HA_TEST_DATA_DIR "/resources_override";

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { res.SetRoots({kRoot, kOverride}); }
  Resources res;
};

// A path with its extension is taken as it stands, a leading ./ is ignored, and a backslash counts
// as a slash. Texts/shared shows the first root winning, while Texts/extra has to survive a miss
// there before the second root supplies it.
TEST_F(ResourcesTest, TextIsFoundByExtensionOrderThenRootOrder) {
  struct Case {
    const char* path;
    const char* want;
  };
  const Case cases[] = {
      {"Texts/hello", "hello from txt\n"},
      {"Texts/both", "<both/>\n"},  // .xml is tried before .txt
      {"Texts/data", "{\"a\": 1}\n"},
      {"Texts/notes.md", "plain file with its extension\n"},
      {"Texts/shared", "first root wins\n"},
      {"Texts/extra", "only in the second root\n"},
      {"./Texts/hello", "hello from txt\n"},
      {"Texts\\hello", "hello from txt\n"},
  };
  LogCapture log;
  for (const Case& c : cases) {
    auto text = res.LoadText(c.path);
    ASSERT_TRUE(text.has_value()) << c.path << " should be found; log: " << log.Joined();
    EXPECT_EQ(*text, c.want) << c.path;
  }
  EXPECT_TRUE(log.lines().empty()) << log.Joined();
}

TEST_F(ResourcesTest, MissingResourceWritesOneDebugLineNamingPathAndRoots) {
  LogCapture log;
  // Nine lookups, three for each path, may write only three lines, so a path asked for in every
  // frame does not flood the log.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(res.LoadText("Texts/nope").has_value());
    EXPECT_EQ(res.LoadSprite("UI/nope"), nullptr);
    EXPECT_EQ(res.LoadSound("Sounds/nope"), nullptr);
  }
  ASSERT_EQ(log.lines().size(), 3u) << "one line per missing path and kind, not per call:\n"
                                    << log.Joined();
  EXPECT_EQ(log.Count(LogLevel::Debug), 3u);
  EXPECT_TRUE(log.Contains("Texts/nope")) << log.Joined();
  EXPECT_TRUE(log.Contains("UI/nope")) << log.Joined();
  EXPECT_TRUE(log.Contains(kRoot)) << "the line names the roots: " << log.Joined();
  EXPECT_TRUE(log.Contains(kOverride)) << log.Joined();
  EXPECT_TRUE(log.Contains(".png")) << "and what was tried: " << log.Joined();
  res.Clear();
  res.LoadText("Texts/nope");
  EXPECT_EQ(log.lines().size(), 4u) << "Clear forgets what was reported";
}

// A font that is missing or unreadable is an error line naming it, and its
// texts use the game's other fonts, then the system's; once per path, and
// the stand-in is cached for it.
TEST_F(ResourcesTest, AFontThatCannotBeHadIsAnErrorLineAndAnotherStandsIn) {
  testing_support::TempDir dir;
  const std::string noto = testing_support::ReadFile(HA_GENERATED_ASSET_DIR "/Fonts/NotoSans-Regular.ttf");
  const std::string system = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  // Half the file keeps its beginning, so the loader finds it under the right name and must notice
  // that the rest is missing.
  testing_support::WriteFile(dir / "game/Fonts/Cut.ttf", noto.substr(0, noto.size() / 2));
  testing_support::WriteFile(dir / "game/Fonts/Other.ttf", noto);
  testing_support::WriteFile(dir / "bare/Fonts/Cut.ttf", noto.substr(0, noto.size() / 2));
  std::filesystem::create_directories(dir / "nofonts");
  struct Case {
    const char* name;
    std::string root;
    std::vector<std::string> system;
    const char* font;
    const char* named;  // in the error line: the file or the path
    const char* why;
    std::string standIn;  // "" = none at all
  };
  const Case cases[] = {
      {"a font cut short, another of the game's", "game", {system}, "Fonts/Cut", "game/Fonts/Cut.ttf", "cut short",
       (dir / "game/Fonts/Other.ttf").string()},
      {"a missing font, another of the game's", "game", {system}, "Fonts/Gone", "'Fonts/Gone'", "not found",
       (dir / "game/Fonts/Other.ttf").string()},
      {"the only game font cut short, the system's", "bare", {system}, "Fonts/Cut", "bare/Fonts/Cut.ttf",
       "cut short", system},
      {"no fonts folder, the system's", "nofonts", {"/nowhere/Missing.ttf", system}, "Fonts/NotoSans-Regular",
       "'Fonts/NotoSans-Regular'", "not found", system},
      {"nothing opens", "nofonts", {}, "Fonts/NotoSans-Regular", "'Fonts/NotoSans-Regular'", "no other font opens",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    res.SetRoots({(dir / c.root).string()});
    res.SetSystemFonts(c.system);
    LogCapture log;
    std::shared_ptr<Font> font = res.LoadFont(c.font, 20);
    EXPECT_EQ(res.LoadFont(c.font, 20), font) << "the stand-in is cached for the path";
    res.LoadFont(c.font, 30);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << "one line per path, not per size or call:\n" << log.Joined();
    EXPECT_TRUE(log.Contains(c.named, LogLevel::Error)) << "expected " << c.named << " named: " << log.Joined();
    EXPECT_TRUE(log.Contains(c.why, LogLevel::Error)) << "expected '" << c.why << "': " << log.Joined();
    if (c.standIn.empty()) {
      EXPECT_EQ(font, nullptr);
    } else {
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->file(), c.standIn);
      EXPECT_TRUE(log.Contains(c.standIn, LogLevel::Error)) << "the line names the stand-in: " << log.Joined();
    }
  }
}

// The path is judged as written, not by where it ends up: the first entry leads back to a real
// file inside the root and is still refused. A refused path warns once even though it is asked for
// both as text and as a sprite.
TEST_F(ResourcesTest, PathsLeavingTheRootsAreRefusedWithAWarning) {
  const char* bad[] = {"../resources/Texts/hello",  // exists, but outside the root's tree
                       "Texts/../../resources/Texts/hello", "/etc/hostname", "C:/Windows/win",
                       "..\\resources\\Texts\\hello", ""};
  for (const char* path : bad) {
    Resources fresh;
    fresh.SetRoots({kRoot});
    LogCapture log;
    EXPECT_FALSE(fresh.LoadText(path).has_value()) << "'" << path << "'";
    EXPECT_EQ(fresh.LoadSprite(path), nullptr) << "'" << path << "'";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u)
        << "one warning for '" << path << "' however often it is asked:\n" << log.Joined();
    EXPECT_TRUE(log.Contains("refused", LogLevel::Warning)) << log.Joined();
  }
  LogCapture log;
  EXPECT_FALSE(res.LoadText("Texts/..hello").has_value());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "'..' inside a name is not a parent step";
  EXPECT_EQ(log.Count(LogLevel::Debug), 1u) << "it is simply missing: " << log.Joined();
}

TEST_F(ResourcesTest, SpriteLoadsWithItsBorderAndLowerLeftPixels) {
  HeadlessPlatform platform;
  ASSERT_TRUE(platform.Init({}));
  // The CPU-only pass comes first; SetRenderer then drops what it cached, so the second pass gets
  // a sprite with a real renderer texture.
  for (bool withRenderer : {false, true}) {
    SCOPED_TRACE(withRenderer ? "with a renderer" : "CPU only");
    res.SetRenderer(withRenderer ? &platform.renderer() : nullptr);
    auto sprite = res.LoadSprite("UI/panel");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "UI/panel");
    EXPECT_EQ(sprite->rect, (Rect{0, 0, 8, 6}));
    EXPECT_EQ(sprite->border, (SpriteBorder{2, 1, 3, 4}));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);
    EXPECT_EQ(sprite->texture->Readable(), !withRenderer)
        << "a renderer's texture keeps no CPU copy; a CPU-only one is nothing but its pixels";
    std::shared_ptr<const Image> pixels = res.LoadPixels("UI/panel");
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), sprite->texture->size());
    // Images count rows from the bottom, so y 0 is the lowest row and y 5 the top one of this 8x6
    // picture.
    EXPECT_EQ(pixels->At(0, 0).a, 0) << "the transparent pixel is the lower-left";
    EXPECT_EQ(pixels->At(1, 0), (Color{0, 0, 1, 1})) << "bottom row is blue";
    EXPECT_EQ(pixels->At(3, 5), (Color{1, 0, 0, 1})) << "top row is red";
    EXPECT_EQ(sprite->texture->NativeHandle() != nullptr, withRenderer);
    EXPECT_EQ(res.LoadSprite("UI/panel"), sprite) << "cached";
  }
  // Holding the old sprite keeps its address in use, so a different pointer below proves that a
  // new object was made.
  auto before = res.LoadSprite("UI/panel");
  res.SetRenderer(nullptr);
  EXPECT_NE(res.LoadSprite("UI/panel"), before) << "a new renderer means new textures";
  // The setting has to be in place before the texture is made; the renderer change that follows
  // forces a new one, so the sprite is loaded with its copy.
  res.SetKeepPixels(true);
  res.SetRenderer(&platform.renderer());
  EXPECT_TRUE(res.LoadSprite("UI/panel")->texture->Readable()) << "a tool can ask for copies everywhere";
}

TEST_F(ResourcesTest, OnlyPicturesWhosePixelsAreAskedForKeepACopyAndOnlyWhileHeld) {
  LogCapture quiet;  // UI/plain's border file is malformed on purpose
  HeadlessPlatform platform;
  ASSERT_TRUE(platform.Init({}));
  res.SetRenderer(&platform.renderer());
  auto panel = res.LoadSprite("UI/panel");
  auto plain = res.LoadSprite("UI/plain");
  ASSERT_TRUE(panel && plain);
  EXPECT_FALSE(panel->texture->Readable());
  EXPECT_FALSE(plain->texture->Readable());
  EXPECT_EQ(res.KeptPixelsCount(), 0u) << "drawing needs no CPU copy";

  std::shared_ptr<const Image> copy = res.LoadPixels("UI/panel");
  ASSERT_TRUE(copy);
  EXPECT_EQ(res.LoadPixels("UI/panel"), copy) << "one copy for every reader";
  EXPECT_EQ(res.KeptPixelsCount(), 1u) << "UI/plain keeps none";
  EXPECT_EQ(res.LoadPixels("UI/missing"), nullptr);

  // The loader does not own the copy: the count falls as soon as the last reader lets go, with no
  // call to UnloadUnused.
  copy.reset();
  EXPECT_EQ(res.KeptPixelsCount(), 0u) << "the copy goes with its last reader";

  // Asked for first, the copy is what the texture is made from.
  std::shared_ptr<const Image> badge = res.LoadPixels("Icons/badge");
  ASSERT_TRUE(badge);
  auto sprite = res.LoadSprite("Icons/badge");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture->size(), badge->size()) << "the SVG's natural size both ways";
  EXPECT_FALSE(sprite->texture->Readable());

  // Without a renderer the texture is the copy: it is shared, not copied.
  res.SetRenderer(nullptr);
  // Comparing addresses proves the sharing: LoadPixels returns a pointer to the very image inside
  // the texture, so a CPU-only picture takes memory once.
  auto cpu = res.LoadSprite("UI/panel");
  std::shared_ptr<const Image> shared = res.LoadPixels("UI/panel");
  EXPECT_EQ(shared.get(), &cpu->texture->pixels());
}

TEST_F(ResourcesTest, SvgKeepsTheRastersOfTheTwoSizesAskedForLast) {
  struct Step {
    int width;
    bool cachedBefore;  // the sprite asked for is the one that size gave before
    size_t sizes;       // sized rasters of the picture in the cache afterwards
  };
  // 10 and 20 fill the cache; 40 pushes out 10; asking 20 again makes it the
  // latest, so 80 pushes out 40 and not 20; 10 comes back rasterised anew.
  const Step steps[] = {{10, false, 1}, {20, false, 2}, {40, false, 2}, {20, true, 2},
                        {80, false, 2}, {20, true, 2},  {40, false, 2}, {10, false, 2}};
  // Holding a raster keeps its address from being reused. Without this, a newly made raster could
  // land where an evicted one had been and look like a cache hit.
  std::map<int, std::shared_ptr<Sprite>> seen;  // every raster made, held here
  for (const Step& step : steps) {
    SCOPED_TRACE(step.width);
    auto sprite = res.LoadSvgSized("Icons/badge", step.width, 0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->width(), step.width);
    // contains is tested first because operator[] would insert an empty entry. In the seventh step
    // 40 is known but was evicted by 80, so a new sprite comes back; it pushes out 80, and the
    // last step pushes out 20.
    EXPECT_EQ(seen.contains(step.width) && seen[step.width] == sprite, step.cachedBefore);
    seen[step.width] = sprite;
    EXPECT_EQ(res.CachedSvgSizes("Icons/badge"), step.sizes);
  }
  EXPECT_EQ(seen[80]->texture->width(), 80) << "a raster out of the cache stays valid for its holder";
  res.LoadSprite("Icons/badge");
  EXPECT_EQ(res.CachedSvgSizes("Icons/badge"), 2u) << "the natural size is not a zoom raster";
  // UnloadUnused drops only what nobody else holds, so the map has to let go first. The sprite
  // loaded just above was never kept, and the total count of 0 shows that the natural size goes
  // too.
  seen.clear();
  res.UnloadUnused();
  EXPECT_EQ(res.CachedSvgSizes("Icons/badge"), 0u);
  EXPECT_EQ(res.CachedCount(), 0u);
}

TEST_F(ResourcesTest, BadContentLogsOnceAndGivesSafeValues) {
  LogCapture log;
  auto plain = res.LoadSprite("UI/plain");
  ASSERT_TRUE(plain) << "a bad border sidecar does not stop the sprite";
  EXPECT_TRUE(plain->border.IsZero());
  EXPECT_EQ(plain->rect.width, 4) << "UI/plain comes from the first root";
  EXPECT_TRUE(log.Contains("plain.border", LogLevel::Warning)) << log.Joined();

  for (int i = 0; i < 2; ++i) EXPECT_EQ(res.LoadSprite("Broken/picture"), nullptr);
  EXPECT_TRUE(log.Contains("picture.png", LogLevel::Warning)) << log.Joined();
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << log.Joined();

  // A font size of 0 and a negative width each give null and one more warning, which raises the
  // count from two to four.
  EXPECT_EQ(res.LoadFont("Fonts/NotoSans-Regular", 0), nullptr);
  EXPECT_EQ(res.LoadSvgSized("Icons/badge", -1, 5), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << log.Joined();
}

TEST_F(ResourcesTest, SvgRasterisesAtEachAskedSizeWithItsBorderScaled) {
  struct Case {
    int w, h;
    PixelSize want;
    SpriteBorder border;
  };
  // The natural picture is 20x10 with a border of 4, 2, 4, 2. Width 40 with height 20 doubles
  // both, giving 8, 4, 8, 4. A single 0 is filled in from the proportions, so width 10 gives
  // height 10 * 10 / 20 = 5 and halves the border; two zeros keep the natural size.
  const Case cases[] = {{40, 20, {40, 20}, {8, 4, 8, 4}},
                        {10, 0, {10, 5}, {2, 1, 2, 1}},
                        {0, 0, {20, 10}, {4, 2, 4, 2}}};
  for (const Case& c : cases) {
    auto s = res.LoadSvgSized("Icons/badge", c.w, c.h);
    ASSERT_TRUE(s) << c.w << "x" << c.h;
    EXPECT_EQ(s->texture->size(), c.want) << c.w << "x" << c.h;
    EXPECT_EQ(s->border, c.border) << c.w << "x" << c.h;
    const Texture& t = *s->texture;
    // The samples sit one pixel in from each side, away from the middle where a scaled edge may
    // blend red into blue.
    EXPECT_EQ(t.PixelAt(1, t.height() / 2), (Color{1, 0, 0, 1})) << "left half red";
    EXPECT_EQ(t.PixelAt(t.width() - 2, t.height() / 2), (Color{0, 0, 1, 1})) << "right half blue";
    EXPECT_EQ(res.LoadSvgSized("Icons/badge", c.w, c.h), s) << "cached per size";
    EXPECT_TRUE(s->fromSvg) << "a sized SVG can be rasterised again";
  }
  EXPECT_NE(res.LoadSvgSized("Icons/badge", 40, 20), res.LoadSvgSized("Icons/badge", 80, 40));
  auto natural = res.LoadSprite("Icons/badge");
  ASSERT_TRUE(natural) << "LoadSprite falls back to the .svg";
  EXPECT_EQ(natural->texture->size(), (PixelSize{20, 10}));
  EXPECT_TRUE(natural->fromSvg) << "the natural-size sprite knows its SVG source";
  EXPECT_FALSE(res.LoadSprite("UI/panel")->fromSvg) << "a PNG sprite is not from an SVG";
}

// A photograph is a JPEG; asked for without its extension, as every picture
// is, it is found and decoded (4 red pixels, then 4 blue ones, in a row).
TEST_F(ResourcesTest, APictureWithoutExtensionFindsAJpeg) {
  auto photo = res.LoadSprite("Photos/postcard");
  ASSERT_TRUE(photo) << "expected Photos/postcard.jpg to be found";
  const Texture& t = *photo->texture;
  ASSERT_EQ(t.size(), (PixelSize{8, 4}));
  // JPEG is lossy, so the colours are tested against limits instead of exact values, and in
  // columns 1 and 6, well clear of the change at column 4.
  const Color left = t.PixelAt(1, 2), right = t.PixelAt(6, 2);
  EXPECT_GT(left.r, 0.9f) << "left half red, came " << left.r << " " << left.g << " " << left.b;
  EXPECT_LT(left.b, 0.1f) << "left half red, came " << left.r << " " << left.g << " " << left.b;
  EXPECT_GT(right.b, 0.9f) << "right half blue, came " << right.r << " " << right.g << " " << right.b;
  EXPECT_LT(right.r, 0.1f) << "right half blue, came " << right.r << " " << right.g << " " << right.b;
  EXPECT_FALSE(photo->fromSvg);
}

TEST_F(ResourcesTest, FontsAndSoundsLoadAndCache) {
  res.SetRoots(Resources::DefaultRoots());
  auto font = res.LoadFont("Fonts/NotoSans-Regular", 24);
  ASSERT_TRUE(font) << "the build copies the game font into the generated assets";
  EXPECT_GT(font->Height(), 20);
  EXPECT_EQ(res.LoadFont("Fonts/NotoSans-Regular", 24), font);
  // The size belongs to the cache key, so 12 must not return the font made for 24.
  EXPECT_NE(res.LoadFont("Fonts/NotoSans-Regular", 12), font);

  res.SetRoots({kRoot});
  auto clip = res.LoadSound("Sounds/click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Sounds/click");
  EXPECT_EQ(clip->bytes().size(), 2044u);
  EXPECT_EQ(res.LoadSound("Sounds/click"), clip);
}

// Files that are not what their names say, or that claim a picture no
// screen needs: no resource, and one warning naming the file and the reason,
// however often they are asked for.
TEST_F(ResourcesTest, FilesThatAreNoPictureOrSoundGiveNothingAndOneWarningNamingThem) {
  testing_support::TempDir dir;
  std::string png = "\x89PNG\r\n\x1a\n";
  // The length of 21 is given because the bytes contain zeros, and a plain C string would end at
  // the first one. No picture data follows, so the loader has to judge the claimed size from the
  // header alone.
  png += std::string("\x00\x00\x00\x0dIHDR\x00\x00\x75\x30\x00\x00\x75\x30\x08\x06\x00\x00\x00", 21);
  const std::string random("\x93\x01\xfe\x00\x42\x17\xaa", 7);
  const std::string text = "just some words\n";
  std::string wav = testing_support::ReadFile(kRoot + "/Sounds/click.wav");
  struct Case {
    const char* file;
    std::string bytes;
    bool sound;
    const char* because;
  };
  const Case cases[] = {
      {"Pictures/huge.png", png, false, "30000x30000"},
      {"Pictures/noise.png", random, false, "not a PNG, JPEG or SVG"},
      {"Pictures/note.svg", text, false, "not a PNG, JPEG or SVG"},
      {"Sounds/noise.ogg", random, true, "not a WAV, OGG or MP3"},
      {"Sounds/note.wav", text, true, "not a WAV, OGG or MP3"},
      {"Sounds/empty.mp3", "", true, "empty"},
  };
  for (const Case& c : cases) testing_support::WriteFile(dir / c.file, c.bytes);
  res.SetRoots({dir.path().string()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    std::string path = c.file;
    path.erase(path.rfind('.'));
    // A picture is asked for four times, as sprite and as pixels in two rounds, and both kinds
    // must share one warning.
    for (int i = 0; i < 2; ++i) {
      if (c.sound) {
        EXPECT_EQ(res.LoadSound(path), nullptr);
      } else {
        EXPECT_EQ(res.LoadSprite(path), nullptr);
        EXPECT_EQ(res.LoadPixels(path), nullptr);
      }
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains((dir / c.file).string(), LogLevel::Warning)) << "expected the file named: " << log.Joined();
    EXPECT_TRUE(log.Contains(c.because, LogLevel::Warning)) << "expected '" << c.because << "': " << log.Joined();
  }
  // The first 60 bytes keep the start of a real WAV, which is enough to be recognised; loading
  // does not decode the samples.
  testing_support::WriteFile(dir / "Sounds/cut.wav", wav.substr(0, 60));
  EXPECT_NE(res.LoadSound("Sounds/cut"), nullptr) << "a cut file is only found out when it is decoded";
}

TEST_F(ResourcesTest, UnloadUnusedKeepsWhatOthersHold) {
  LogCapture quiet;  // UI/plain's border file is malformed on purpose
  auto held = res.LoadSprite("UI/panel");
  // This result and the sound's are dropped at once, which leaves the cache as their only holder
  // and makes them the ones to go.
  res.LoadSprite("UI/plain");
  res.LoadSound("Sounds/click");
  ASSERT_EQ(res.CachedCount(), 3u);
  res.UnloadUnused();
  EXPECT_EQ(res.CachedCount(), 1u);
  EXPECT_EQ(res.LoadSprite("UI/panel"), held);
  // FindFile takes the extensions to try from the caller and returns the full path, root included;
  // here it finds the sidecar beside the picture.
  EXPECT_EQ(res.FindFile("UI/panel", {".border"}), kRoot + "/UI/panel.border");
}

}  // namespace
}  // namespace eng
