// Screen metrics: the tablet test, the panel height and the factor from
// panel design units to pixels, text sizes, zoom limits, the window guard
// and window modes, and what the headless game shows of them.
#include "game/scenes/find/gui_parameters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "game/register.h"
#include "tests/support/fake_device.h"
#include "tests/support/memory_assets.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using eng::DeviceProfile;
using eng::LogCapture;
using eng::LogLevel;
using eng::PixelSize;

// Width, height and dpi. The phone measures 4 x 2.25 inches, the tablet 2048, 1536 and 2560 pixels
// across at 264 dpi, so the two fall well on either side of the 5.5-inch limit.
const DeviceProfile kPhone{1280, 720, 320};    // --device phone
const DeviceProfile kTablet{2048, 1536, 264};  // --device tablet

// A window that records what the game asks of it.
class FakeWindow : public WindowModeApi {
 public:
  bool fullScreen = false;
  // Three separate sizes: the window as it stands, the display's present resolution, and the modes
  // it offers. The guard tests change the first, the windowed mode test the second, and the full
  // screen test empties the third.
  PixelSize size{1280, 720};
  PixelSize current{1920, 1080};
  std::vector<PixelSize> modes{{800, 600}, {1280, 720}, {1920, 1080}};
  struct Request {
    int width, height;
    bool fullScreen;
    // Lets the tests compare single requests, and whole vectors of them, with EXPECT_EQ.
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;

  bool IsFullScreen() const override { return fullScreen; }
  PixelSize WindowSize() const override { return size; }
  PixelSize CurrentResolution() const override { return current; }
  std::vector<PixelSize> Resolutions() const override { return modes; }
  // Records the request and also carries it out at once, so the next WindowSize or IsFullScreen
  // call sees the result. Without that, a guard that runs each frame would find the window still
  // small and ask again.
  void SetResolution(int width, int height, bool full) override {
    requests.push_back({width, height, full});
    size = {width, height};
    fullScreen = full;
  }
};

class GUIParametersTest : public eng::testing::WorldTest {
 protected:
  // The window pointer and MaxZoom are static, so they outlive a single test. A phone measurement
  // leaves MaxZoom at 3, hence the reset to 2 on both sides of each test.
  void SetUp() override {
    WorldTest::SetUp();
    eng::Services::SetDevice(&device);
    GUIParameters::MaxZoom = 2;
    GUIParameters::SetWindow(nullptr);
  }
  void TearDown() override {
    // Tests register windows that live on their own stack. Dropping the pointer here keeps the
    // next test from reaching a window that is gone.
    GUIParameters::SetWindow(nullptr);
    GUIParameters::MaxZoom = 2;
    eng::Services::SetDevice(nullptr);
    WorldTest::TearDown();
  }

  // Measures a device with `profile`, the component's scene values set
  // before its set-up runs.
  GUIParameters* Measure(DeviceProfile profile, eng::Vec2 nativeSize = {1024, 100}) {
    // The profile has to be in place before the object is activated, because set-up reads the
    // screen at that moment. Each call adds another AppController to the world, and the returned
    // pointer belongs to that object.
    device.screen = profile;
    eng::GameObject* o = world().CreateObject("AppController");
    // Adding a component to an inactive object holds back its set-up. That leaves room to assign
    // GuiNativeSize first, and SetActive(true) then runs the set-up with it.
    o->SetActive(false);
    auto* p = o->AddComponent<GUIParameters>();
    p->GuiNativeSize = nativeSize;
    o->SetActive(true);
    return p;
  }

  eng::FakeDevice device;
};

TEST_F(GUIParametersTest, ADiagonalOfFiveAndAHalfInchesIsATablet) {
  // 1056 x 792 pixels at 240 dpi measure 4.4 x 3.3 inches, 5.5 across.
  struct Case {
    DeviceProfile profile;
    bool tablet;
    const char* what;
  };
  // The first three cases differ by one pixel of width, yet the panel jumps with the verdict: 792
  // x 67 / 320 = 165.825 on the phone side, 792 x 143 / 768 = 147.46875 on the tablet side.
  const Case cases[] = {
      {{1055, 792, 240}, false, "one pixel narrower: just under 5.5 inches"},
      {{1056, 792, 240}, true, "exactly 5.5 inches"},
      {{1057, 792, 240}, true, "just over 5.5 inches"},
      {kPhone, false, "--device phone: 4.59 inches"},
      {kTablet, true, "--device tablet: 9.70 inches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUIParameters* p = Measure(c.profile);
    // The diagonal is 1320 pixels, and 1320 / 240 = 5.5 is exact in a float, while 4.4 and 3.3 are
    // not. The strict comparison shows that rounding does not push the boundary case below the
    // limit, which itself counts as a tablet.
    if (c.profile == DeviceProfile{1056, 792, 240}) {
      ASSERT_EQ(p->ScreenDiagonalInInchs(), GUIParameters::TABLET_MIN_DIAGONAL)
          << "the boundary case must measure exactly the threshold";
    }
    EXPECT_EQ(p->IsTablet(), c.tablet) << "diagonal " << p->ScreenDiagonalInInchs();
    EXPECT_EQ(p->StringsCount(), c.tablet ? 2u : 1u) << "word panel rows";
    // The first case leaves the static MaxZoom at 3 and the second expects 2, so tablet set-up
    // must write the value too and not rely on its initial state.
    EXPECT_EQ(GUIParameters::MaxZoom, c.tablet ? 2.0f : 3.0f) << "largest zoom";
    EXPECT_EQ(GUIParameters::MinZoom, 1.0f);
    EXPECT_EQ(p->TextParams.WordsTextSize, c.tablet ? 20 : 32) << "task word size";
    const float panel = c.tablet ? c.profile.height * 143.0f / 768 : c.profile.height * 67.0f / 320;
    EXPECT_FLOAT_EQ(p->MainPanelHeight(), panel) << "the panel follows the " << (c.tablet ? "tablet" : "phone")
                                                 << " design";
  }
}

TEST_F(GUIParametersTest, MeasuresSizesInInchesFromTheDeviceDensity) {
  GUIParameters* p = Measure(kTablet);
  EXPECT_EQ(p->DPI(), 264.0f);
  EXPECT_EQ(p->ScreenWidth(), 2048.0f);
  EXPECT_EQ(p->ScreenHeight(), 1536.0f);
  EXPECT_FLOAT_EQ(p->ScreenWidthInInchs(), 2048.0f / 264);
  EXPECT_FLOAT_EQ(p->ScreenHeightInInchs(), 1536.0f / 264);
  EXPECT_FLOAT_EQ(p->ScreenDiagonalInInchs(), 2560.0f / 264) << "a 4:3 screen: 2048, 1536, 2560 pixels";
}

TEST_F(GUIParametersTest, PanelHeightAndAspectFollowTheScreenHeight) {
  struct Case {
    DeviceProfile profile;
    float nativeHeight;
    float panel, aspect;
    const char* what;
  };
  // The first case is the phone held upright: the diagonal is still 4.59 inches, but the panel
  // scales with the 1280 pixels of height, giving 268 and an aspect of 268 / 67 = 4.
  const Case cases[] = {
      {{720, 1280, 320}, 67, 268, 4, "a phone 1280 pixels high: 1280 x 67 / 320"},
      {kPhone, 67, 150.75f, 2.25f, "--device phone: 720 x 67 / 320"},
      {kTablet, 143, 286, 2, "--device tablet: 1536 x 143 / 768"},
      {{1056, 792, 240}, 143, 147.46875f, 1.03125f, "the 5.5-inch tablet: 792 x 143 / 768"},
      // Dividing first would give 297.916687: the height is multiplied first.
      {{2560, 1600, 300}, 143, 297.916656f, 297.916656f / 143, "a 10-inch tablet: 1600 x 143 / 768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUIParameters* p = Measure(c.profile, {1024, c.nativeHeight});
    // Compared exactly, since EXPECT_FLOAT_EQ accepts neighbouring floats and 297.916656 and
    // 297.916687 are neighbours. It would pass with either order of multiplying and dividing.
    EXPECT_EQ(p->MainPanelHeight(), c.panel);
    EXPECT_FLOAT_EQ(p->ASPECT(), c.aspect) << "panel height / artwork height " << c.nativeHeight;
  }
}

TEST_F(GUIParametersTest, SceneValuesReplaceTheDesignedHeights) {
  // The scene file names the component by a string, so the type must be registered before the
  // scene is loaded.
  RegisterGameComponents();
  eng::testing::MemoryAssets assets;
  assets.files["scenes/metrics"] = R"(<scene>
  <object name="AppController">
    <component type="GUIParameters" GuiNativeSize="1280 90" PhoneGUIHeight="80" TabletGUIHeight="150"
               PhoneLevelInitScale="1.3"/>
  </object>
</scene>)";
  struct Case {
    DeviceProfile profile;
    float panel, aspect;
  };
  // Every value in the scene differs from its default, so a value that was not read shows up.
  // Phone: 720 x 80 / 320 = 180, over an artwork height of 90 gives 2. Tablet: 300 / 90 = 3.33.
  const Case cases[] = {{kPhone, 720 * 80 / 320.0f, 2}, {kTablet, 1536 * 150 / 768.0f, 1536 * 150 / 768.0f / 90}};
  for (const Case& c : cases) {
    // Set before loading, because the component measures the screen while the scene comes up.
    device.screen = c.profile;
    LogCapture log;
    ASSERT_TRUE(world().scenes().LoadSceneFileNow("scenes/metrics"));
    auto* p = world().FindObjectOfType<GUIParameters>();
    ASSERT_NE(p, nullptr) << log.Joined();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.Joined();
    EXPECT_EQ(p->GuiNativeSize, eng::Vec2(1280, 90));
    EXPECT_EQ(p->PhoneLevelInitScale, 1.3f);
    EXPECT_FLOAT_EQ(p->MainPanelHeight(), c.panel) << c.profile.width << "x" << c.profile.height;
    EXPECT_FLOAT_EQ(p->ASPECT(), c.aspect);
  }
}

TEST_F(GUIParametersTest, DefaultsOfTheSceneValues) {
  // A bare object outside any world: no set-up runs, so these are the plain member initialisers.
  GUIParameters p;
  EXPECT_EQ(p.TabletGUIHeight, 143.0f);
  EXPECT_EQ(p.PhoneGUIHeight, 67.0f);
  EXPECT_EQ(p.PhoneLevelInitScale, 1.15f);
  EXPECT_EQ(GUIParameters::TABLET_DESIGNED_HEIGHT, 768.0f);
  EXPECT_EQ(GUIParameters::PHONE_DESIGNED_HEIGHT, 320.0f);
}

TEST_F(GUIParametersTest, PhonesAndTabletsDifferOnlyInWordAndDialogButtonSizes) {
  TextParameters phone, tablet;
  phone.initForPhones();
  tablet.initForTablets();
  for (const TextParameters* t : {&phone, &tablet}) {
    EXPECT_EQ(t->DefaultFont, "Fonts/NotoSans-Regular");
    EXPECT_EQ(t->DefaultTextColor, (eng::Color{1, 1, 224.0f / 255, 1}));
  }
  EXPECT_EQ(phone.WordsTextSize, 32);
  EXPECT_EQ(tablet.WordsTextSize, 20);
  EXPECT_EQ(phone.DialogOkTextSize, 18);
  EXPECT_EQ(tablet.DialogOkTextSize, 20);
  EXPECT_EQ(phone.DialogCancelTextSize, 18);
  EXPECT_EQ(tablet.DialogCancelTextSize, 20);

  // Everything else is the same on both.
  TextParameters sameAsPhone = tablet;
  sameAsPhone.WordsTextSize = phone.WordsTextSize;
  sameAsPhone.DialogOkTextSize = phone.DialogOkTextSize;
  sameAsPhone.DialogCancelTextSize = phone.DialogCancelTextSize;
  // Lists the sizes by hand in a fixed order, which the literal list below follows. A size added
  // to TextParameters is compared only once it is added here too.
  auto sizes = [](const TextParameters& t) {
    return std::vector<int>{t.ScopeSize,        t.WordsTextSize,   t.TaskPanelTextSize,    t.DownMessageTextSize,
                            t.HintTimerSize,    t.HolderScoreSize, t.HolderMultiSize,      t.DialogOkTextSize,
                            t.DialogCancelTextSize, t.DialogStr1Size, t.DialogStr2Size,   t.FirstScreenTextSize};
  };
  EXPECT_EQ(sizes(sameAsPhone), sizes(phone));
  EXPECT_EQ(sizes(phone), (std::vector<int>{20, 32, 20, 30, 24, 18, 16, 18, 18, 18, 18, 16}));
}

TEST_F(GUIParametersTest, SetUpFillsTheRecordsAfresh) {
  GUIParameters* p = Measure(kPhone);
  // Spoils one field in each record, then runs set-up a second time. Both must return to their
  // designed values, so changes made by hand do not survive InitGUIParameters.
  p->TextParams.ScopeSize = 99;
  p->Timings.PuzzleRotationAngleSpeed = 1;
  p->InitGUIParameters();
  EXPECT_EQ(p->TextParams.ScopeSize, 20);
  EXPECT_EQ(p->Timings.PuzzleRotationAngleSpeed, 6.0f) << "degrees per step of a turning tile";
  EXPECT_EQ(p->Timings.MenuSpeed, 2000.0f);
}

TEST_F(GUIParametersTest, ArtworkWithoutAHeightKeepsOnePixelPerDesignUnit) {
  // Capturing starts before Measure, because the warning is written during set-up.
  LogCapture log;
  GUIParameters* p = Measure(kPhone, {0, 0});
  EXPECT_EQ(p->ASPECT(), 1.0f) << "dividing by a missing height would make every piece of the panel infinite";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("GuiNativeSize", LogLevel::Warning)) << log.Joined();
  EXPECT_TRUE(log.Contains("AppController", LogLevel::Warning)) << "the warning names the object: " << log.Joined();
  EXPECT_EQ(p->MainPanelHeight(), 150.75f) << "the panel height does not depend on the artwork";
}

TEST_F(GUIParametersTest, ADeviceWithoutADensityIsMeasuredAtNinetySixDpi) {
  LogCapture log;
  // With the fallback density, 960 x 480 pixels become 10 x 5 inches, about 11.2 across, hence a
  // tablet. Dividing by the reported zero would give no usable size.
  GUIParameters* p = Measure({960, 480, 0});
  EXPECT_EQ(p->DPI(), 96.0f);
  EXPECT_FLOAT_EQ(p->ScreenWidthInInchs(), 10.0f);
  EXPECT_TRUE(p->IsTablet());
  EXPECT_TRUE(log.Contains("density", LogLevel::Warning)) << log.Joined();
}

TEST_F(GUIParametersTest, RecomputingTheDerivedValuesUsesTheSceneValues) {
  GUIParameters* p = Measure(kTablet, {1024, 143});
  // Doubling the designed height doubles the panel: 1536 x 286 / 768 = 572. ASPECT stays at the
  // earlier 286 / 143 = 2 until CalculateASPECT divides the new panel height, so the height has to
  // be recalculated first.
  p->TabletGUIHeight = 286;
  p->CalculateMainPanelHeight();
  EXPECT_EQ(p->MainPanelHeight(), 572.0f);
  EXPECT_EQ(p->ASPECT(), 2.0f) << "ASPECT waits for its own recalculation";
  p->CalculateASPECT();
  EXPECT_EQ(p->ASPECT(), 4.0f);
}

TEST_F(GUIParametersTest, ValuesAreMeasuredAgainWhenTheScreenChanges) {
  FakeWindow window;
  GUIParameters::SetWindow(&window);
  GUIParameters* p = Measure(kPhone);
  EXPECT_FALSE(p->MeasureAgainIfChanged()) << "the same screen";
  // Device and window are separate fakes, so both are changed by hand to stand for one resized
  // screen. The next frame measures again, 400 x 67 / 320 = 83.75, and in the same frame the guard
  // asks for a larger window.
  device.screen = {600, 400, 320};
  window.size = {600, 400};
  Frames(1);
  EXPECT_EQ(p->ScreenWidth(), 600.0f);
  EXPECT_EQ(p->MainPanelHeight(), 83.75f) << "measured again for the new screen";
  EXPECT_FALSE(p->IsTablet());
  device.screen = {2048, 1536, 264};
  // Called directly, without a frame, so the result shows that a change was noticed, and the
  // values are already new when it returns.
  EXPECT_TRUE(p->MeasureAgainIfChanged());
  EXPECT_TRUE(p->IsTablet()) << "a changed device profile: a tablet now";
  EXPECT_EQ(p->MainPanelHeight(), 286.0f);
  device.screen = {600, 400, 320};
  ASSERT_EQ(window.requests.size(), 1u) << "the per-frame guard resizes the window";
  EXPECT_EQ(window.requests[0], (FakeWindow::Request{640, 480, false}));
  // The fake window took on 640 x 480 when asked, so two more frames add no request, although the
  // device profile has changed once more.
  Frames(2);
  EXPECT_EQ(window.requests.size(), 1u) << "a window of 640 x 480 is left alone";
}

TEST_F(GUIParametersTest, TheGuardGrowsOnlyASmallWindow) {
  struct Case {
    bool fullScreen;
    PixelSize size;
    std::vector<FakeWindow::Request> expected;
  };
  // Each side is raised on its own to at least 640 or 480, and a side that is large enough is
  // kept: 500 x 900 becomes 640 x 900. A full screen window is left alone even when small.
  const Case cases[] = {
      {false, {600, 400}, {{640, 480, false}}},
      {false, {800, 400}, {{800, 480, false}}},
      {false, {500, 900}, {{640, 900, false}}},
      {false, {639, 480}, {{640, 480, false}}},
      {false, {640, 480}, {}},
      {false, {1280, 720}, {}},
      {true, {600, 400}, {}},
  };
  GUIParameters* p = Measure(kPhone);
  for (const Case& c : cases) {
    FakeWindow window;
    window.fullScreen = c.fullScreen;
    window.size = c.size;
    // The window lives for one pass of the loop, so each pass registers its own before Recheck
    // reads it, and the pointer is cleared once the loop ends.
    GUIParameters::SetWindow(&window);
    p->Recheck();
    EXPECT_EQ(window.requests, c.expected) << c.size.width << "x" << c.size.height
                                           << (c.fullScreen ? " full screen" : " windowed");
  }
  GUIParameters::SetWindow(nullptr);
  p->Recheck();  // no window: nothing to guard
}

TEST_F(GUIParametersTest, FullScreenModeTakesTheLargestResolutionOnce) {
  FakeWindow window;
  // Already the largest listed mode, so the first request can only come from the adjusted flag
  // still being false. Later calls compare the window size with the largest mode instead.
  window.size = {1920, 1080};
  GUIParameters::SetWindow(&window);
  GUIParameters* p = Measure(kPhone);
  LogCapture log;
  EXPECT_FALSE(p->isFullScreenAdjusted());
  p->AdjustFullScreenMode();
  ASSERT_EQ(window.requests.size(), 1u) << "the first call switches even when the size already fits";
  EXPECT_EQ(window.requests[0], (FakeWindow::Request{1920, 1080, true}));
  EXPECT_TRUE(p->isFullScreenAdjusted());
  EXPECT_TRUE(log.Contains("KESTRIM: AdjustFullScreenMode 1920 : 1080")) << log.Joined();
  p->AdjustFullScreenMode();
  EXPECT_EQ(window.requests.size(), 1u) << "already at the largest mode";
  window.size = {1280, 720};
  p->AdjustFullScreenMode();
  ASSERT_EQ(window.requests.size(), 2u) << "a screen that left the largest mode goes back to it";
  EXPECT_EQ(window.requests[1], (FakeWindow::Request{1920, 1080, true}));

  window.modes.clear();
  window.size = {800, 600};
  p->AdjustFullScreenMode();
  EXPECT_EQ(window.requests.size(), 2u) << "no modes listed: nothing to switch to";
}

TEST_F(GUIParametersTest, WindowedModeFitsTheDisplay) {
  struct Case {
    PixelSize display;
    FakeWindow::Request expected;
  };
  // Both sides must reach a step's limit, otherwise the next smaller step is tried. 1280 x 899
  // misses the 1080 x 800 step by one pixel of height and gets 1024 x 768.
  const Case cases[] = {
      {{1500, 1100}, {1350, 1000, false}},
      {{2560, 1440}, {1350, 1000, false}},
      {{1499, 1200}, {1080, 800, false}},  // high enough but too narrow for the largest
      {{1280, 900}, {1080, 800, false}},
      {{1280, 899}, {1024, 768, false}},
      {{1280, 800}, {1024, 768, false}},
      {{1280, 720}, {480, 640, false}},  // a small display gets a portrait window
  };
  GUIParameters* p = Measure(kPhone);
  for (const Case& c : cases) {
    FakeWindow window;
    window.current = c.display;
    GUIParameters::SetWindow(&window);
    p->AdjustWindowedMode();
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0], c.expected) << c.display.width << "x" << c.display.height;
  }
  GUIParameters::SetWindow(nullptr);
  p->AdjustWindowedMode();  // no window: nothing happens
}

TEST_F(GUIParametersTest, DescribesItselfForTheDebugLog) {
  LogCapture log;
  GUIParameters* p = Measure(kPhone, {1024, 67});
  // Worked from the phone profile: 1280 / 320 = 4 and 720 / 320 = 2.25 inches. ASPECT is also 2.25
  // because the artwork height of 67 equals the phone design height and cancels out. The diagonal
  // is printed with six significant digits.
  const std::string expected =
      "GUIParameters:\nDPI: 320\nW+H: (1280:720)\nW 4 inches\nH 2.25 inches\nDiagonal 4.58939 inches\n"
      "IsTablet: false\nMainPanelHeight: 150.75\nASPECT: 2.25\n";
  EXPECT_EQ(p->ToString(), expected);
  EXPECT_TRUE(log.Contains("LUMO GUIParameters : InitGUIParameters \n" + expected))
      << "set-up writes the description: " << log.Joined();

  nlohmann::json entry;
  p->Describe(entry);
  // 150.75 and 2.25 are exact in binary, so the JSON numbers can be compared with double literals
  // without a tolerance.
  EXPECT_EQ(entry["mainPanelHeight"], 150.75);
  EXPECT_EQ(entry["aspect"], 2.25);
  EXPECT_EQ(entry["isTablet"], false);
  EXPECT_EQ(entry["dpi"], 320);
}

// The launch scene's controller object carries the metrics; a headless run
// with a device profile shows what they measured in its dump.
TEST(GUIParametersRun, TheDumpShowsThePanelHeightOfTheDeviceProfile) {
  struct Case {
    const char* device;
    double panel;
    bool tablet;
  };
  // The third entry spells out a profile as width x height @ dpi, the upright phone, so the panel
  // is 1280 x 67 / 320 = 268.
  const Case cases[] = {{"phone", 150.75, false}, {"tablet", 286, true}, {"720x1280@320", 268, false}};
  for (const Case& c : cases) {
    // A fresh directory for each run keeps saved data and an earlier dump from reaching the next
    // case.
    testing_support::TempDir dir;
    const std::string script = (dir / "script.txt").string(), dump = (dir / "dump.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game opens it. The script lets two frames pass before it writes the dump.
    std::ofstream(script) << "frames 2\ndump " << dump << "\n";
    eng::testing::RunResult r = eng::testing::RunGame(std::string("--headless --device ") + c.device +
                                                      " --data-dir " + (dir / "data").string() + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << c.device << ": " << r.output;
    const nlohmann::json d = eng::testing::ReadJson(dump);
    ASSERT_FALSE(d.is_discarded()) << c.device << ": " << r.output;
    // The result points into the parsed dump, so the dump must stay alive while the controller is
    // read.
    const nlohmann::json* controller = eng::testing::FindObject(d, "AppController");
    ASSERT_NE(controller, nullptr) << c.device << ": " << d.dump(1);
    EXPECT_EQ((*controller)["mainPanelHeight"], c.panel) << c.device;
    EXPECT_EQ((*controller)["isTablet"], c.tablet) << c.device;
  }
}

}  // namespace
}  // namespace game
