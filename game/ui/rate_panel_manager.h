// The rate prompt: a question and two buttons, "rate now" and "later",
// over a dimmed screen that keeps taps from the scene below.
//
// The application controller makes it from its RateDialogTemplate under the
// scene's "DialogCanvas" when enough scenes have been finished, and opens it
// again (the same object) whenever the count comes round while that scene
// lives. Rate opens the store page through the device's link opener and,
// once a page has opened, the prompt never comes back; later and the back
// key only close it. Closing fades the panel out, then hides the object.
// While it is open, wrong taps on the picture are not counted.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class Text;
}

namespace game {

class PanelFadeAnimationScript;

class RatePanelManager : public eng::Component, public BackClosableDialogApi {
  HA_COMPONENT(RatePanelManager)
 public:
  // Scene values of the template: the question's object and the two
  // buttons; each label is the first text at or below its object.
  eng::Ref<eng::GameObject> TextRate;
  eng::Ref<eng::GameObject> ButtonRate;
  eng::Ref<eng::GameObject> ButtonRateLater;

  // Seconds from a button until the dialog is hidden (the fade is under way).
  static constexpr float kCloseDelay = 0.5f;

  // Scene fields TextRate, ButtonRate, ButtonRateLater.
  static void DeclareFields(eng::FieldList<RatePanelManager>& f);
  // "Rate" and "CloseDialog", for the two buttons.
  static void DeclareOperations(eng::OperationList<RatePanelManager>& op);

  // Shows the dialog (again): active, translated texts, the grow, and wrong
  // taps on the picture no longer counted. Stops a close under way.
  void OpenRateDialog();
  // The question and the two labels in the current language.
  void SetupDialog();
  // The rate button: the menu sound, the store page (the remote
  // "feature_RateURL", else the store of the build's flavour), then the
  // close. Only a page that opened marks the game as rated.
  void Rate();
  // The later button and the back key: the menu sound, then the close.
  void CloseDialog() override;
  // BackClosableDialogApi: open and not closing.
  bool IsOpenForBack() const override { return IsOpen(); }
  bool IsOpen() const;

  // The three text elements found at creation (nullptr when missing).
  eng::Text* question() const;
  eng::Text* rateLabel() const;
  eng::Text* laterLabel() const;

 protected:
  void Awake() override;

 private:
  void StartClose();
  eng::Routine CloseRoutine();
  PanelFadeAnimationScript* Fade() const;

  eng::Ref<eng::Text> question_, rate_, later_;
  eng::RoutineHandle close_;
  bool closing_ = false;
};

}  // namespace game
