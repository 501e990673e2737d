// The burst of wrong taps that every hidden-item scene punishes: six
// misses within fifteen seconds (the scene's settings) black the screen out
// for three seconds. The find and the find-pair controllers each own one
// window and differ only in what the penalty costs (time, or points).
//
// The window only counts; its controller decides which taps are misses
// (its TapJudge), shows nothing itself but the black screen, and plays
// the penalty's cost when Update says a penalty is due.
#pragma once

#include "engine/core/game_object.h"

namespace eng {
class World;
}

namespace game {

struct WrongTapRules {
  int maxCountPress = 6;    // wrong taps that trigger a penalty ...
  float maxTimeClick = 15;  // ... within this many seconds
  float maxCountBlack = 3;  // seconds the black screen stays
};

class WrongTapWindow {
 public:
  // `who` names the controller in debug lines ("GameLogicFind").
  explicit WrongTapWindow(const char* who) : who_(who) {}

  enum class Step { Black, Counting, Penalty };
  // The frame's step, `dt` seconds. Black: the black screen shows (its
  // time is counted and it goes when its seconds are up); nothing else may
  // run. Penalty: a burst is complete; the window has shown `black`, and
  // the controller adds the cost. A burst while a score dialog is open
  // gives no penalty and starts afresh.
  // The controller counts the penalties.
  Step Update(float dt, const WrongTapRules& rules, eng::GameObject* black, const eng::World& world);
  // One wrong tap more.
  void Count();
  // A pick: the count starts afresh.
  void Clear() { countPress_ = 0; }
  // Whether the black screen shows, so taps do not count.
  static bool Blacked(const eng::GameObject* black) { return black && black->activeSelf(); }

  int WrongTaps() const { return countPress_; }
  float WrongTapSeconds() const { return timeClick_; }

 private:
  const char* who_;
  int countPress_ = 0;         // wrong taps counted
  float timeClick_ = 0;        // seconds since the first of them
  float countBlack_ = 0;       // seconds the black screen has shown
};

}  // namespace game
