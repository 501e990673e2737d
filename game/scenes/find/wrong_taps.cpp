/*
 * Turns counted taps and frame time into one step per frame: a showing black screen comes first,
 * then an expired burst is dropped, then a full one is penalised.
 */
#include "game/scenes/find/wrong_taps.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/core/interfaces.h"

namespace game {

void WrongTapWindow::Count() {
  ++countPress_;
  eng::LogDebug("LUMO {} : Update - countPress = {}", who_, countPress_);
}

WrongTapWindow::Step WrongTapWindow::Update(float dt, const WrongTapRules& rules, eng::GameObject* black,
                                            const eng::World& world) {
  if (Blacked(black)) {
    countBlack_ += dt;
    if (countBlack_ > rules.maxCountBlack) {
      eng::LogDebug("LUMO {} : Update - black ends", who_);
      black->SetActive(false);
      countPress_ = 0;
      timeClick_ = 0;
    }
    return Step::Black;
  }
  if (countPress_ >= 1) timeClick_ += dt;
  // The window runs from the first tap and does not slide: with the default rules, five taps are
  // all dropped once 15 seconds have passed, however recent the last one.
  if (timeClick_ > rules.maxTimeClick && countPress_ < rules.maxCountPress) {
    eng::LogDebug("LUMO {} : Update - timer ends && not enought clicks", who_);
    countPress_ = 0;
    timeClick_ = 0;
  }
  if (countPress_ < rules.maxCountPress) return Step::Counting;
  if (world.FindObjectOfType<EndScreenPanelApi>()) {
    eng::LogDebug("Skip bonus - score dialog is opened");
    countPress_ = 0;
    timeClick_ = 0;  // the next burst gets its whole window
    return Step::Counting;
  }
  eng::LogDebug("LUMO {} : Update - PlayPenalty", who_);
  if (black) {
    black->SetActive(true);
  } else {
    // Without a black screen nothing would ever end the penalty: start the
    // count afresh instead of punishing every following frame.
    eng::LogWarning("{}: no black screen to show for the penalty", who_);
    countPress_ = 0;
    timeClick_ = 0;
  }
  // With a black screen the tap count stays full here; the next updates take the black branch,
  // which clears it when the screen's time is up.
  countBlack_ = 0;
  return Step::Penalty;
}

}  // namespace game
