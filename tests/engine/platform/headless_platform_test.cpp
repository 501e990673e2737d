/*
 * Drives the headless platform through its public calls: Init takes a PlatformConfig, then drawing
 * is read back with ReadPixels, injected events come out of PollEvents, and the clock moves by the
 * amounts the test passes in. Each test builds its own platform, so no queue or time carries over
 * between them.
 */
#include "engine/platform/headless_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace eng {
namespace {

TEST(HeadlessPlatform, DrawsWithoutAnySdlVideoAndTakesScreenshots) {
  // SDL keeps its init state per process, so video started earlier would make the same check at
  // the end of the test meaningless.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "this test wants a process without SDL video";
  HeadlessPlatform p;
  PlatformConfig c;
  c.width = 64;
  c.height = 48;
  ASSERT_TRUE(p.Init(c));
  EXPECT_EQ(p.ScreenSize(), (PixelSize{64, 48}));
  EXPECT_EQ(p.renderer().OutputSize(), (PixelSize{64, 48}));
  p.renderer().Clear(Color::Black());
  p.renderer().FillRect({0, 0, 8, 8}, {1, 0, 0, 1});
  Image img = p.renderer().ReadPixels();
  EXPECT_EQ(img.At(2, 2), (Color{1, 0, 0, 1}));
  EXPECT_EQ(img.At(2, 40), Color::Black());
  p.renderer().Present();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "headless must not start SDL video";
}

TEST(HeadlessPlatform, ReportsInjectedEventsOnceAndInOrder) {
  HeadlessPlatform p;
  ASSERT_TRUE(p.Init({}));
  p.Inject(InputEvent::MouseDown({10, 20}));
  p.Inject(InputEvent::KeyDown(Key::Escape));
  p.Inject(InputEvent::TouchUp(7, {1, 2}));
  // The list starts with an event of the caller's, so the injected ones are expected at indexes 1
  // to 3.
  std::vector<InputEvent> events{InputEvent::Simple(InputEventType::Quit)};
  p.PollEvents(events);
  ASSERT_EQ(events.size(), 4u) << "PollEvents appends to what the caller had";
  EXPECT_EQ(events[1].type, InputEventType::MouseDown);
  EXPECT_EQ(events[1].position, (Vec2{10, 20}));
  EXPECT_EQ(events[2].key, Key::Escape);
  EXPECT_EQ(events[3].fingerId, 7);
  events.clear();
  p.PollEvents(events);
  EXPECT_TRUE(events.empty()) << "events are delivered once";
}

TEST(HeadlessPlatform, ClockMovesOnlyWhenTheCallerSays) {
  HeadlessPlatform p;
  ASSERT_TRUE(p.Init({}));
  struct Step {
    const char* what;
    int op;  // 0 Advance, 1 SleepUntilNextFrame, 2 Delay
    double arg, want;
  };
  // All rows share one clock, so each starts at the previous row's time. After 0.5 the next
  // boundary is 0.75; advancing by 0.4 to 0.9 misses it, so the next sleep returns at once and
  // pacing restarts from 0.9, which puts the following boundary at 1.15.
  const Step steps[] = {
      {"starts at zero", 0, 0, 0},
      {"first frame boundary", 1, 0.25, 0.25},
      {"next frame boundary", 1, 0.25, 0.5},
      {"advance past the next boundary", 0, 0.4, 0.9},
      {"a late frame does not go back or skip ahead", 1, 0.25, 0.9},
      {"paced from the late frame", 1, 0.25, 1.15},
      {"delay moves the clock", 2, 0.05, 1.2},
      {"negative advance is ignored", 0, -5, 1.2},
  };
  for (const Step& s : steps) {
    if (s.op == 0) p.Advance(s.arg);
    if (s.op == 1) p.SleepUntilNextFrame(s.arg);
    if (s.op == 2) p.Delay(s.arg);
    EXPECT_NEAR(p.RealTimeSeconds(), s.want, 1e-9) << s.what;
  }
}

TEST(HeadlessPlatform, ConfigDrivesDpiMouseAndTitleAndBadSizesFail) {
  HeadlessPlatform p;
  PlatformConfig c;
  c.dpi = 264;
  c.hasMouse = false;
  ASSERT_TRUE(p.Init(c));
  EXPECT_FLOAT_EQ(p.Dpi(), 264);
  EXPECT_FALSE(p.HasMouse());
  p.SetTitle("Atlas");
  EXPECT_EQ(p.title(), "Atlas");
  HeadlessPlatform q;
  ASSERT_TRUE(q.Init({}));
  EXPECT_FLOAT_EQ(q.Dpi(), 160) << "headless default DPI";

  LogCapture log;
  HeadlessPlatform bad;
  PlatformConfig z;
  z.width = 0;
  EXPECT_FALSE(bad.Init(z));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  // Shutdown has to cope with a platform whose Init failed, as well as with a second call.
  bad.Shutdown();
  bad.Shutdown();  // twice is fine
}

}  // namespace
}  // namespace eng
