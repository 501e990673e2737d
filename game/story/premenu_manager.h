// The launch screen: an alternative first scene that shows the game's
// title and opens the location played last, after a tap or by itself 10
// seconds later, optionally behind the cross-promotion panel.
//
// With a cross-promotion panel the screen shows the panel (its fade
// component grows it in) and waits: the panel calls SetReadyToSkip(true)
// when the player leaves it, and the timer starts then. Without one, taps
// count after 2 seconds and the timer starts with the scene.
//
// Opening the location shows the spinner for a second, then moves through
// the application controller to LastPlayedLevel (raised to the first
// location when nothing was played). The screen moves once: a tap while
// the spinner turns, or the timer running out after a tap, adds nothing.
// A stored LastPlayedLevel that the scene list no longer holds opens the
// first location instead, as the controller would refuse it and leave the
// player on this screen for good.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace game {

class PremenuManager : public eng::Component {
  HA_COMPONENT(PremenuManager)
 public:
  // Scene fields: the spinner, and the cross-promotion panel (may be
  // unset; it carries a PanelFadeAnimationScript).
  eng::Ref<eng::GameObject> activityIndicator;
  eng::Ref<eng::GameObject> crossPromoPanel;
  // The player has tapped.
  bool press = false;
  // Taps count.
  bool readyToSkip = false;

  // Game seconds (scaled time).
  static constexpr float kSkipDelay = 2;
  static constexpr float kAutoAdvance = 10;
  static constexpr float kSpinnerTime = 1;
  static constexpr const char* kQuitLine = "***** PremenuManager:OnApplicationQuit";

  static void DeclareFields(eng::FieldList<PremenuManager>& f);
  // "SetReadyToSkip"(bool), for the cross-promotion panel's buttons.
  static void DeclareOperations(eng::OperationList<PremenuManager>& op);
  void Describe(nlohmann::json& entry) const override;

  // Sets readyToSkip and (re)starts the 10 s timer. Called by the
  // cross-promotion panel when the player leaves it.
  void SetReadyToSkip(bool value);
  // Whether the screen is opening the location (the spinner turns) or has
  // asked for it.
  bool Opening() const { return opening_; }

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  // Starts the open-location routine, once per screen.
  void OpenLocation();
  eng::Routine EnableSkipAfterDelay();
  eng::Routine AutoAdvance();
  eng::Routine OpenLocationAfterSpinner();

  eng::RoutineHandle autoAdvance_;
  bool opening_ = false;
};

}  // namespace game
