// Game time, frame time and their scale.
//
// Game time advances by the frame time multiplied by the time scale; a time
// scale of 0 stops it, and with it every scaled wait, tween and fixed step,
// while unscaled time goes on. The engine's frame loop is the only writer.
#pragma once

#include <cstdint>

namespace eng {

class Time {
 public:
  // Seconds of game time since start (scaled).
  static double time() { return s().time; }
  // Game time of this frame in seconds (scaled); 0 while the scale is 0.
  static float deltaTime() { return s().deltaTime; }
  static double unscaledTime() { return s().unscaledTime; }
  static float unscaledDeltaTime() { return s().unscaledDeltaTime; }
  // Seconds since start by the platform clock, independent of frames.
  static double realtimeSinceStartup() { return s().realtime; }
  static float timeScale() { return s().timeScale; }
  static void SetTimeScale(float scale) { s().timeScale = scale < 0 ? 0 : scale; }
  // Length of one fixed-rate step in seconds of game time.
  static float fixedDeltaTime() { return s().fixedDeltaTime; }
  static void SetFixedDeltaTime(float dt) { s().fixedDeltaTime = dt > 1e-5f ? dt : 1e-5f; }
  static double fixedTime() { return s().fixedTime; }
  // Frames per second the loop aims at; -1 means as fast as allowed.
  static int targetFrameRate() { return s().targetFrameRate; }
  static void SetTargetFrameRate(int fps) { s().targetFrameRate = fps; }
  // Frames begun since start; the first frame is 1.
  static int64_t frameCount() { return s().frameCount; }
  // Longest frame time the loop accepts, so a stall does not jump the game.
  static float maximumDeltaTime() { return s().maximumDeltaTime; }

  struct State {
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    int64_t frameCount = 0;
  };
  // For the frame loop and tests only.
  static State& s() {
    static State state;
    return state;
  }
  static void Reset() { s() = State{}; }
};

}  // namespace eng
