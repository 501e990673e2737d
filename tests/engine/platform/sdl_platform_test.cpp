// The SDL window backend under the dummy video driver (the test presets set
// SDL_VIDEODRIVER=dummy): window fitting, profile-sized drawing and input
// mapped from window pixels back to profile pixels.
#include "engine/platform/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace eng {
namespace {

// GoogleTest builds a new fixture for each test, so the window and its remembered focus start
// afresh. Tests that push events first drain the ones the window produced while opening.
class SdlPlatformTest : public ::testing::Test {
 protected:
  // A scale of 0 lets the platform choose a window that fits the desktop; 0.5 makes a 2048x1536
  // profile a 1024x768 window. The dpi is a fixed value that the first test reads back through
  // Dpi().
  bool Open(int w, int h, float scale) {
    PlatformConfig c;
    c.width = w;
    c.height = h;
    c.windowScale = scale;
    c.vsync = false;
    c.dpi = 132;
    return platform.Init(c);
  }
  std::vector<InputEvent> Poll() {
    std::vector<InputEvent> out;
    platform.PollEvents(out);
    return out;
  }
  // SDL copies the event into its queue, so callers can change and push the same struct again.
  // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it. The ASSERT
  // leaves just this helper; the test itself goes on.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  SdlPlatform platform;
};

TEST_F(SdlPlatformTest, TabletProfileLargerThanTheDesktopIsShownScaledButDrawnFullSize) {
  ASSERT_TRUE(Open(2048, 1536, 0)) << SDL_GetError();
  SDL_Rect desk;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desk), 0);
  PixelSize win = platform.WindowSize();
  EXPECT_LE(win.width, desk.w) << "the window must fit the desktop";
  EXPECT_LE(win.height, desk.h);
  EXPECT_LT(win.width, 2048);
  EXPECT_EQ(platform.ScreenSize(), (PixelSize{2048, 1536}));
  Renderer& r = platform.renderer();
  EXPECT_EQ(r.OutputSize(), (PixelSize{2048, 1536})) << "the game draws at the profile's size";
  r.Clear(Color::Black());
  // With y counted upwards, this covers x 2000 to 2047 and y 1500 to 1535, the top-right corner.
  // The pixel at x 1990 lies ten columns to its left and must keep the clear colour.
  r.FillRect({2000, 1500, 48, 36}, {0, 1, 0, 1});
  Image img = r.ReadPixels();
  ASSERT_EQ(img.size(), (PixelSize{2048, 1536}));
  EXPECT_EQ(img.At(2040, 1530), (Color{0, 1, 0, 1})) << "top-right corner of the profile";
  EXPECT_EQ(img.At(1990, 1530), Color::Black());
  r.Present();
  if (std::string(SDL_GetCurrentVideoDriver()) == "dummy") {
    // Software drawing is copied, scaled, into the window surface.
    SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(platform.WindowId()));
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    ASSERT_EQ(shown->w, win.width);
    // Reads one window pixel with y counted down from the top, unlike the renderer's coordinates.
    // Rows are pitch bytes apart, and the four-byte copy relies on a 32-bit surface. SDL_GetRGB
    // resolves the channel order, and 255 / 255.0f is exactly 1, so full colours compare equal.
    auto shownAt = [&](int x, int y) {
      Uint32 px = 0;
      SDL_LockSurface(shown);
      std::memcpy(&px, static_cast<uint8_t*>(shown->pixels) + y * shown->pitch + x * 4, 4);
      SDL_UnlockSurface(shown);
      Uint8 cr, cg, cb;
      SDL_GetRGB(px, shown->format, &cr, &cg, &cb);
      return Color{cr / 255.0f, cg / 255.0f, cb / 255.0f, 1};
    };
    // The green corner of the profile lands in the window's top-right.
    const float s = static_cast<float>(win.width) / 2048;
    // At s = 0.5 this is window pixel (1015, 5), inside the green block, which shrinks to columns
    // 1000 to 1023 and rows 0 to 17. An upside-down copy would have put it at the bottom.
    EXPECT_EQ(shownAt(static_cast<int>(2030 * s), static_cast<int>(10 * s)), (Color{0, 1, 0, 1}));
    EXPECT_EQ(shownAt(10, win.height - 10), Color::Black());
  }
  // Drawing keeps working after a present into the scaled window.
  r.FillRect({0, 0, 4, 4}, {1, 0, 0, 1});
  EXPECT_EQ(r.ReadPixels().At(1, 1), (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(platform.Dpi(), 132);
  if (std::string(SDL_GetCurrentVideoDriver()) == "dummy") {
    EXPECT_EQ(platform.RenderDriverName(), "software") << "the dummy driver gets software drawing";
  }
}

TEST_F(SdlPlatformTest, MouseAndTouchArriveInProfilePixelsYUp) {
  ASSERT_TRUE(Open(2048, 1536, 0.5f));
  ASSERT_EQ(platform.WindowSize(), (PixelSize{1024, 768}));
  Poll();  // drop the window's own start-up events

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = platform.WindowId();
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 100;
  down.button.y = 50;
  Push(down);
  SDL_Event fromTouch = down;  // SDL's mouse copy of a touch: must be dropped
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  Push(fromTouch);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = platform.WindowId();
  motion.motion.x = 1023;
  motion.motion.y = 767;
  Push(motion);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);

  std::vector<InputEvent> ev = Poll();
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].type, InputEventType::MouseDown);
  EXPECT_EQ(ev[0].button, MouseButton::Right);
  // The expected point matches the centre of the window pixel: 100.5 * 2 = 201 across, and 50.5 *
  // 2 = 101 rows from the top, which is 1535 - 101 = 1434 counted from the bottom.
  EXPECT_EQ(ev[0].position, (Vec2{201, 1434}))
      << "window pixel (100, 50) at half scale is game pixels 200..201 x 1434..1435";
  EXPECT_EQ(ev[1].type, InputEventType::MouseMove);
  EXPECT_EQ(ev[1].position, (Vec2{2047, 0})) << "bottom-right window pixel";
  EXPECT_EQ(ev[2].type, InputEventType::TouchDown);
  EXPECT_EQ(ev[2].fingerId, 3);
  // SDL gives finger positions as fractions of the window, from the top: 0.5 * 2048 = 1024 across
  // and 0.25 * 1536 = 384 down, then flipped.
  EXPECT_EQ(ev[2].position, (Vec2{1024, 1535 - 384}));
  EXPECT_EQ(ev[3].type, InputEventType::Quit);
}

TEST_F(SdlPlatformTest, KeysMapToTheGamesOwnKeyNames) {
  ASSERT_TRUE(Open(320, 240, 1));
  Poll();
  // Both Enter keys give the same name, and Caps Lock, which has no name of its own here, still
  // arrives as Key::Unknown instead of vanishing.
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_z, Key::Z},           {SDLK_x, Key::X},         {SDLK_a, Key::A},
      {SDLK_5, Key::Num5},        {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Back},
      {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter}, {SDLK_SPACE, Key::Space},
      {SDLK_LEFT, Key::Left},     {SDLK_UP, Key::Up},       {SDLK_LCTRL, Key::LeftCtrl},
      {SDLK_LSHIFT, Key::LeftShift}, {SDLK_LALT, Key::LeftAlt}, {SDLK_F3, Key::F3},
      {SDLK_CAPSLOCK, Key::Unknown}};
  for (auto [sym, key] : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = platform.WindowId();
    e.key.keysym.sym = sym;
    e.key.repeat = 1;
    Push(e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    Push(e);
    std::vector<InputEvent> ev = Poll();
    ASSERT_EQ(ev.size(), 2u) << SDL_GetKeyName(sym);
    EXPECT_EQ(ev[0].type, InputEventType::KeyDown);
    EXPECT_EQ(ev[0].key, key) << SDL_GetKeyName(sym) << " gave " << KeyName(ev[0].key);
    EXPECT_TRUE(ev[0].repeat);
    EXPECT_EQ(ev[1].type, InputEventType::KeyUp);
    EXPECT_EQ(ev[1].key, key);
  }
}

TEST_F(SdlPlatformTest, TheFocusComesOncePerChangeOfWhetherThePlayerIsWithTheGame) {
  ASSERT_TRUE(Open(320, 240, 1));
  Poll();
  struct Case {
    const char* name;
    std::vector<Uint8> events;
    const char* heard;  // L lost, G gained, one letter per event the game gets
  };
  // One platform through all rows: each row starts where the one before ended.
  const Case cases[] = {
      {"the window set up", {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, ""},
      {"the desktop gives the window the focus", {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_FOCUS_GAINED}, "G"},
      {"another window takes it", {SDL_WINDOWEVENT_FOCUS_LOST}, "L"},
      {"and the window is minimised as well", {SDL_WINDOWEVENT_MINIMIZED}, ""},
      {"restored, the focus still elsewhere", {SDL_WINDOWEVENT_RESTORED}, ""},
      {"the focus back", {SDL_WINDOWEVENT_FOCUS_GAINED}, "G"},
      {"minimised while it holds the focus", {SDL_WINDOWEVENT_MINIMIZED}, "L"},
      {"restored with the focus", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, "G"},
      {"hidden and shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, "LG"},
      {"a repeated gain", {SDL_WINDOWEVENT_FOCUS_GAINED}, ""},
      {"a move is no focus event", {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_EXPOSED}, ""},
  };
  // The rows fit one rule: the player is present while the window is both visible and focused, and
  // an event goes out only when that changes. Minimising an unfocused window therefore gives
  // nothing. Hiding a focused one gives L, and showing it gives G without a new focus event, since
  // the focus was never reported lost.
  for (const Case& c : cases) {
    for (Uint8 type : c.events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = platform.WindowId();
      e.window.event = type;
      Push(e);
    }
    std::string heard;
    for (const InputEvent& e : Poll()) {
      if (e.type == InputEventType::FocusLost) heard += 'L';
      if (e.type == InputEventType::FocusGained) heard += 'G';
    }
    EXPECT_EQ(heard, c.heard) << c.name;
  }
}

TEST_F(SdlPlatformTest, ThePhonesBackgroundIsAFocusLossAndComingBackAGain) {
  ASSERT_TRUE(Open(320, 240, 1));
  Poll();
  std::string heard;
  // The background notice is sent twice to show that a repeat adds no second loss. These are
  // application events, so they carry no window id.
  for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
    SDL_Event e{};
    e.type = type;
    Push(e);
    for (const InputEvent& got : Poll()) heard += got.type == InputEventType::FocusLost ? 'L' : 'G';
  }
  EXPECT_EQ(heard, "LG") << "expected one loss and one gain";
}

TEST_F(SdlPlatformTest, ClockIsMonotonicAndFramePacingWaits) {
  ASSERT_TRUE(Open(64, 64, 1));
  double t0 = platform.RealTimeSeconds();
  // The first call may return at once, having no earlier frame to wait from, so only the second is
  // counted on. The bound of 19 ms leaves 1 ms for timer rounding.
  platform.SleepUntilNextFrame(0.02);
  platform.SleepUntilNextFrame(0.02);
  double t1 = platform.RealTimeSeconds();
  EXPECT_GE(t1 - t0, 0.019) << "two paced frames of 20 ms take at least the second one";
  EXPECT_LT(t1 - t0, 1.0);
  platform.SetTitle("renamed");
  platform.Shutdown();
  // The second call finds the platform already shut down and has to return without failing.
  platform.Shutdown();
}

}  // namespace
}  // namespace eng
