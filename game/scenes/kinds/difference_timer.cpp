/*
 * Keeps two independent countdowns, both run down in Update: the multiplier window, opened by
 * ScoreFind, and the wrong-tap window, opened by OnTap from the TapJudge's outcomes. Enough misses
 * in the second lead to Penalty, which lowers the score and resets the multiplier. Score and
 * multiplier are read from the application controller when there is one, else from this
 * component's own copies, which the setters always update.
 */
#include "game/scenes/kinds/difference_timer.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/tap_judge.h"

namespace game {

void DifferenceTimer::DeclareFields(eng::FieldList<DifferenceTimer>& f) {
  f.Add("score", &DifferenceTimer::score)
      .Add("multi", &DifferenceTimer::multi)
      .Add("timerProgresbar", &DifferenceTimer::timerProgresbar)
      .Add("black", &DifferenceTimer::black);
}

void DifferenceTimer::Awake() { PublishInstance(this); }

void DifferenceTimer::OnDestroy() {
  // The listener captures this, so it must be disconnected before the component goes.
  taps_.Disconnect();
  WithdrawInstance(this);
}

void DifferenceTimer::Start() {
  TapJudge* judge = gameObject()->GetComponent<TapJudge>();
  if (!judge) judge = gameObject()->AddComponent<TapJudge>();
  taps_ = judge->Listen([this](const TapOutcome& tap) { OnTap(tap); });
  if (timerProgresbar) timerProgresbar->fillAmount = 0;
}

int DifferenceTimer::Score() const {
  const AppController* app = AppController::Instance();
  return app ? app->ScoreValue() : ownScore_;
}

int DifferenceTimer::Multiplier() const {
  const AppController* app = AppController::Instance();
  return app ? app->ScoreMultiplierValue() : ownMultiplier_;
}

void DifferenceTimer::SetScore(int value) {
  // Clamped at 0: a penalty of 2000 on a score of 1000 leaves 0, not -1000.
  ownScore_ = std::max(0, value);
  if (AppController* app = AppController::Instance()) app->SetScoreValue(ownScore_);
}

void DifferenceTimer::SetMultiplier(int value) {
  ownMultiplier_ = value;
  if (AppController* app = AppController::Instance()) app->SetScoreMultiplierValue(value);
}

int DifferenceTimer::ScoreFind() {
  // A scene load leaves the multiplier at 1; a 0 would make the first find worthless.
  const int multiplier = std::max(1, Multiplier());
  // Points use the multiplier from before it grows: from a score of 0 and multiplier 1, two quick
  // finds give 1000 and 2000, 3000 in all.
  const int points = multiplier * kFindPoints;
  SetMultiplier(multiplier + 1);
  SetScore(Score() + points);
  if (score) {
    // The display's parent may start hidden; the first find reveals it.
    if (eng::GameObject* holder = score->gameObject()->parent(); holder && !holder->activeSelf()) holder->SetActive(true);
    score->SetText(std::to_string(Score()));
  }
  if (multi) multi->SetText("x" + std::to_string(Multiplier()));
  // Starting from 0.8, the first find brings the divisor to 1 and so gives the full five seconds.
  countClick += 0.2f;
  timeScore = kWindowSeconds / countClick;
  timeScoreFull = timeScore;
  // A find also forgets the misses counted so far.
  countPress = 0;
  startTimer = true;
  return points;
}

void DifferenceTimer::Update() {
  const float dt = eng::Time::deltaTime();
  if (startTimer) {
    // Drawn before the time is taken off, so a new window shows a full bar for its first frame.
    if (timerProgresbar) timerProgresbar->fillAmount = timeScoreFull > 0 ? std::clamp(timeScore / timeScoreFull, 0.0f, 1.0f) : 0;
    timeScore -= dt;
    if (timeScore <= 0) {
      if (timerProgresbar) timerProgresbar->fillAmount = 0;
      if (multi) multi->SetText("");
      startTimer = false;
      countClick = 0.8f;
      SetMultiplier(1);
    }
  }
  if (startClick) {
    timeClick -= dt;
    // The limit is 2 - 3 = -1, so timeClick runs on below zero. Misses can cost points only down
    // to 0; in the last second the window still counts as running, and a tap then opens no new
    // one.
    if (timeClick <= kWrongTapSeconds - kBlackSeconds) {
      countPress = 0;
      timeClick = kWrongTapSeconds;
      startClick = false;
      if (black) black->SetActive(false);
    }
  }
}

void DifferenceTimer::OnTap(const TapOutcome& tap) {
  if (!isActiveAndEnabled()) return;
  // Any kind of tap opens the window, a hit included, so a burst of misses alone needs five taps
  // for a penalty.
  if (!startClick) {
    // The tap that opens a window is never counted.
    timeClick = kWrongTapSeconds;
    startClick = true;
    return;
  }
  if (tap.kind != TapKind::Miss || ignoreClickCounting) return;
  ++countPress;
  eng::LogDebug("LUMO DifferenceTimer : {} wrong clicks", countPress);
  if (timeClick < 0 || countPress < kMissesForPenalty) return;
  // The scene is searched only once enough misses have gathered, not on each tap.
  if (world()->FindObjectOfType<EndScreenPanelApi>()) {
    eng::LogDebug("Skip bonus - score dialog is opened");
    countPress = 0;
    return;
  }
  Penalty();
}

void DifferenceTimer::Penalty() {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayPenalty();
  SetScore(Score() - kPenaltyPoints);
  if (score) score->SetText(std::to_string(Score()));
  if (multi) multi->SetText("");
  if (black) black->SetActive(true);
  countClick = 0.8f;
  countPress = -100;  // no second penalty in the same window
  ++countBlack;
  SetMultiplier(1);
}

}  // namespace game
