// Plays the demo scene through the real executable, headless, as a person
// or a bot would drive it, and checks what the dump and the screenshot show.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::FindObject;
using eng::testing::ReadJson;
using eng::testing::RunGame;
using eng::testing::RunResult;

// Googletest builds a new fixture for each test, so each has its own folder for the script, the
// dumps and the game's data. Runs within one test share that folder.
class DemoRun : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string Path(const std::string& name) { return (dir.path() / name).string(); }
  void WriteScript(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game is started. A second call replaces the earlier script.
    std::ofstream(Path("script.txt")) << text;
  }
};

TEST_F(DemoRun, TappingTheButtonChangesTheTextAndTheScreenshotShowsTheScene) {
  // The button sits at the centre, 220 layout units below it: (640, 360 + 220) from the top-left.
  WriteScript("wait 0.5\n"
              "dump " + Path("before.json") + "\n"
              "tap 640 580\n"
              "tap 640 580\n"
              "wait 0.25\n"
              "screenshot " + Path("shot.png") + "\n"
              "dump " + Path("after.json") + "\n");
  RunResult r = RunGame("--headless --scene scenes/demo --fresh --data-dir " + Path("data") + " --script " + Path("script.txt"));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  nlohmann::json before = ReadJson(Path("before.json")), after = ReadJson(Path("after.json"));
  // Stops the test with the game's output in the message; indexing a discarded value below would
  // throw instead.
  ASSERT_FALSE(before.is_discarded()) << r.output;
  ASSERT_FALSE(after.is_discarded()) << r.output;
  EXPECT_EQ(after["scene"]["name"], "demo");
  EXPECT_EQ(after["scene"]["index"], -1) << "the demo is a scene file outside the scene list";
  const nlohmann::json* counterBefore = FindObject(before, "Canvas/Counter");
  const nlohmann::json* counterAfter = FindObject(after, "Canvas/Counter");
  ASSERT_TRUE(counterBefore && counterAfter) << after.dump(1);
  EXPECT_EQ((*counterBefore)["text"], "Taps: 0");
  EXPECT_EQ((*counterAfter)["text"], "Taps: 2") << "each tap on the button counts once";
  const nlohmann::json* button = FindObject(after, "Canvas/Button");
  ASSERT_TRUE(button);
  EXPECT_EQ((*button)["interactable"], true);
  // Left, top, width and height: a 240 by 80 button centred on (640, 580) starts at 640 - 120 =
  // 520 and 580 - 40 = 540.
  EXPECT_EQ((*button)["rect"], nlohmann::json::array({520, 540, 240, 80}));
  const nlohmann::json* compassBefore = FindObject(before, "Canvas/Compass");
  const nlohmann::json* compassAfter = FindObject(after, "Canvas/Compass");
  ASSERT_TRUE(compassBefore && compassAfter);
  EXPECT_NE((*compassBefore)["rect"], (*compassAfter)["rect"]) << "the routine moves the compass";
  EXPECT_EQ((*compassAfter)["picture"], "Images/demo/compass");

  SDL_Surface* shot = IMG_Load(Path("shot.png").c_str());
  ASSERT_NE(shot, nullptr) << "the screenshot must be a PNG";
  // RGBA32 fixes the byte order in memory to red, green, blue, alpha, whatever format the PNG was
  // loaded in, so pixel() can read the bytes directly. The result is a surface of its own, which
  // is why the loaded one can be freed next.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(shot);
  ASSERT_EQ(rgba->w, 1280);
  ASSERT_EQ(rgba->h, 720);
  auto pixel = [&](int x, int y) {
    // Rows are pitch bytes apart, which may be more than four times the width, so the row offset
    // must not be worked out from the width.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto corner = pixel(5, 5);
  EXPECT_EQ(corner, (std::array<int, 3>{0x1d, 0x2b, 0x3a})) << "the camera's background fills the empty corner";
  auto inButton = pixel(640, 545);  // inside the button's top border, away from its label
  EXPECT_GT(inButton[1], inButton[0]) << "the green button is drawn where the dump says it is";
  SDL_FreeSurface(rgba);
}

TEST_F(DemoRun, DeviceProfilesSizeTheScreenAndTouchProfilesTapWithTheMouse) {
  // On the tablet the width ratio is 2048 / 1280 = 1.6 and the height ratio 1536 / 720 = 2.13. The
  // button lies 220 units below the middle at y 768, so a tap at 1173 stands for a scale of 405 /
  // 220 = 1.84, between the two. The button reaches 40 units either way, so the tap has room for
  // rounding.
  struct Case {
    const char* device;
    int width, height;
    const char* tap;  // the button's centre in that screen's pixels
  };
  // The canvas scales with the screen (reference 1280x720, halfway between width and height).
  const Case cases[] = {{"phone", 1280, 720, "640 580"}, {"tablet", 2048, 1536, "1024 1173"}};
  for (const auto& c : cases) {
    WriteScript(std::string("frames 2\ntap ") + c.tap + "\nframes 1\ndump " + Path("d.json") + "\n");
    RunResult r = RunGame(std::string("--headless --scene scenes/demo --device ") + c.device + " --data-dir " + Path("data") +
                          " --script " + Path("script.txt"));
    ASSERT_EQ(r.exitCode, 0) << c.device << ": " << r.output;
    nlohmann::json d = ReadJson(Path("d.json"));
    EXPECT_EQ(d["screen"]["width"], c.width) << c.device;
    EXPECT_EQ(d["screen"]["height"], c.height) << c.device;
    const nlohmann::json* counter = FindObject(d, "Canvas/Counter");
    ASSERT_TRUE(counter) << c.device;
    // Both devices use the same data folder, so a count of 1 on the second run also shows that the
    // first run's tap was not carried over.
    EXPECT_EQ((*counter)["text"], "Taps: 1") << c.device << ": on a touch profile the mouse is the first finger";
  }
}

TEST_F(DemoRun, TheSameSeedAndScriptGiveTheSameRun) {
  WriteScript("wait 0.3\ntap 640 580\ndrag 100 100 300 200 0.2\nwait 0.4\ndump -\n");
  auto run = [&] {
    RunResult r = RunGame("--headless --scene scenes/demo --seed 9 --fresh --data-dir " + Path("data") + " --script " + Path("script.txt"));
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a lambda
    // that returns a string.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  };
  std::string first = run(), second = run();
  // Two runs that printed nothing would compare equal, so emptiness is ruled out first.
  EXPECT_FALSE(first.empty());
  // The dump goes to the output as well, so this compares the scene's state along with the printed
  // lines. A clock time or a random number not drawn from the seed would make the two differ.
  EXPECT_EQ(first, second);
}

TEST_F(DemoRun, CommandsFromStandardInputAnswerDumpsOnOneLine) {
  // The commands are passed as one string in which each line end is written as a backslash and an
  // n, not as a real line break.
  RunResult r = RunGame("--headless --scene scenes/demo --data-dir " + Path("data") + " --script -",
                        "frames 2\\ndump -\\nquit\\nwait 100\\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string jsonLine;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') jsonLine = line;
  // With exceptions turned off, bad text gives a discarded value. An empty jsonLine does too, so a
  // dump that never came fails at the same check.
  nlohmann::json d = nlohmann::json::parse(jsonLine, nullptr, false);
  ASSERT_FALSE(d.is_discarded()) << r.output;
  EXPECT_EQ(d["frame"], 2) << "the scene opens before the first frame; then two frames ran";
}

TEST_F(DemoRun, BadOptionsAndScriptLinesAreReported) {
  RunResult bad = RunGame("--headless --bogus");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("unknown option '--bogus'"), std::string::npos) << bad.output;

  WriteScript("frames 1\njump 3\n");
  RunResult script = RunGame("--headless --data-dir " + Path("data") + " --script " + Path("script.txt"));
  EXPECT_EQ(script.exitCode, 1);
  EXPECT_NE(script.output.find("line 2: unknown command 'jump'"), std::string::npos) << script.output;

  RunResult scene = RunGame("--headless --scene Nowhere --data-dir " + Path("data"));
  EXPECT_EQ(scene.exitCode, 2);
  EXPECT_NE(scene.output.find("no scene 'Nowhere'"), std::string::npos) << scene.output;
}

}  // namespace
