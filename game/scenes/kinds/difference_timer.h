// The difference scene's score: quick successive finds earn a growing
// multiplier, a burst of wrong taps costs points and blacks the screen out.
//
// It lives on "GameController" beside GameLogicDifference. The score and
// the multiplier are the application controller's (ScoreValue, never below
// 0, and ScoreMultiplierValue, which every scene load resets to 0 and 1);
// this component is the only one that changes them in a difference scene.
//
// A find is worth 1000 times the multiplier, which then grows by one, and
// opens a window of 5 / countClick seconds (countClick grows by 0.2 with
// each find: 5 s, 4.17 s, 3.57 s, ...); when a window runs out the
// multiplier falls back to 1.
//
// Taps are decided by the scene's TapJudge (added to this object when the
// scene starts). A tap opens a wrong-tap window of two seconds unless one
// runs; the misses inside it are counted (the opening tap never is), and
// the fourth costs 2000 points and shows the black screen, which lifts
// three seconds after the opening tap. While the score dialog is open, or
// counting is switched off (a dialog), misses cost nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"
#include "game/core/interfaces.h"

namespace eng {
class Text;
class UiImage;
}  // namespace eng

namespace game {

struct TapOutcome;

class DifferenceTimer : public eng::Component, public eng::SingleInstance<DifferenceTimer>, public TapCountingApi {
  HA_COMPONENT(DifferenceTimer)
 public:
  // Scene fields "score", "multi", "timerProgresbar", "black".
  static void DeclareFields(eng::FieldList<DifferenceTimer>& f);

  eng::Ref<eng::Text> score;               // the score display (digits)
  eng::Ref<eng::Text> multi;               // the multiplier display, "x2"
  eng::Ref<eng::UiImage> timerProgresbar;  // the multiplier window's bar (its fill)
  eng::Ref<eng::GameObject> black;         // the penalty's black screen

  float countClick = 0.8f;   // the divisor of the multiplier window
  float timeScore = 5;       // seconds left in the multiplier window
  float timeClick = 2;       // seconds left in the wrong-tap window
  float timeScoreFull = 5;   // length of the current multiplier window
  bool startTimer = false;   // the multiplier window runs
  bool startClick = false;   // the wrong-tap window runs
  int countBlack = 0;        // penalties in this scene
  int countPress = 0;        // misses counted in the current window
  bool ignoreClickCounting = false;

  static constexpr int kFindPoints = 1000;
  static constexpr int kPenaltyPoints = 2000;
  static constexpr int kMissesForPenalty = 4;
  static constexpr float kWindowSeconds = 5;     // the multiplier window at countClick 1
  static constexpr float kWrongTapSeconds = 2;   // the wrong-tap window
  static constexpr float kBlackSeconds = 3;      // after the opening tap, the black screen lifts

  // Scores one find: returns its points (1000 x the multiplier before it
  // grew) and shows the new total and multiplier.
  int ScoreFind();
  // The score and multiplier now (the application controller's; this
  // component's own copy in a scene without one).
  int Score() const;
  int Multiplier() const;

  // TapCountingApi.
  void SetIgnoreClickCounting(bool ignore) override { ignoreClickCounting = ignore; }
  const char* CountingName() const override { return "Difference"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnTap(const TapOutcome& tap);
  void Penalty();
  void SetScore(int value);
  void SetMultiplier(int value);

  int ownScore_ = 0, ownMultiplier_ = 1;
  eng::Connection taps_;
};

}  // namespace game
