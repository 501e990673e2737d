// The monkey: seeded random input for a headless run (the script command
// `monkey N`), to shake out crashes, hangs and broken states no scripted play
// reaches.
//
// It taps, drags, pinches, turns the wheel, presses keys (mostly Escape, the
// back key) and takes the focus away and back, with short waits between.
// Half of its taps aim at something a player could tap, so that it plays
// the game instead of tapping empty space. Its events come from its own
// generator, seeded by --seed, and are plain script commands: the same seed,
// scene and options give the same events, and the events it names when
// something breaks can be pasted into a script.
//
// What it finds is reported with the seed and the last events: a dump that
// is not sane (see DumpProblem), or a fatal signal while FatalSignalReport
// is in place. See docs/headless-runner.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/script.h"
#include "engine/base/math.h"

namespace eng {

// splitmix64: the same numbers from a seed on every machine and standard
// library, unlike the distributions of <random>.
class MonkeyRandom {
 public:
  explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Integer in [0, n); 0 when n <= 0.
  int Below(int n);
  // Float in [lo, hi].
  float Between(float lo, float hi);
  // True with probability p.
  bool Chance(float p);

 private:
  uint64_t state_;
};

class Monkey {
 public:
  // `width` x `height`: the screen in pixels.
  Monkey(uint64_t seed, float width, float height);

  // The next event as a script command. `targets` gives the screen
  // rectangles (top-left pixels) of what a player could tap now; it is
  // asked only when a tap aims at something.
  ScriptCommand Next(const std::function<std::vector<Rect>()>& targets);

  uint64_t seed() const { return seed_; }
  int64_t count() const { return count_; }  // events made so far
  // Counts of the events made, by kind, as "taps 120 (aimed 57), drags 30, ...".
  std::string Summary() const;

 private:
  Vec2 Point();
  float Seconds(float lo, float hi);

  uint64_t seed_;
  MonkeyRandom random_;
  float width_, height_;
  int64_t count_ = 0;
  bool focusLost_ = false;
  int64_t taps_ = 0, aimed_ = 0, drags_ = 0, pinches_ = 0, wheels_ = 0, keys_ = 0, escapes_ = 0,
          focus_ = 0, waits_ = 0;
};

// The last events, oldest first, in fixed buffers, so that a fatal-signal
// handler can write them without allocating.
class MonkeyLog {
 public:
  static constexpr size_t kEvents = 20;
  static constexpr size_t kLineBytes = 160;

  // Keeps "event N: LINE"; a longer line is cut.
  void Add(int64_t number, std::string_view line);
  // The kept events, one a line.
  std::string Text() const;
  // Writes Text() to the file descriptor with write(2) only.
  void WriteTo(int fd) const;

 private:
  struct Slot {
    char text[kLineBytes];
    size_t size = 0;
  };
  Slot slots_[kEvents];
  size_t next_ = 0;   // the slot the next event goes to
  size_t filled_ = 0;
};

// What is wrong with a dump the running game wrote, or empty when it is
// sane: it is valid JSON, its screen is `width` x `height`, its scene index
// is within the build list's `sceneCount`, and every object's rect is four
// finite numbers.
std::string DumpProblem(std::string_view text, int width, int height, int sceneCount);

// While one lives, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// writes `header` and the log's events to standard error; then the signal
// goes on to the handler that was there before (the sanitizers' report, or
// the default death). Under a sanitizer its report ends with the same. One
// at a time; `log` must outlive it.
class FatalSignalReport {
 public:
  FatalSignalReport(const MonkeyLog& log, std::string_view header);
  ~FatalSignalReport();
  FatalSignalReport(const FatalSignalReport&) = delete;
  FatalSignalReport& operator=(const FatalSignalReport&) = delete;
};

}  // namespace eng
