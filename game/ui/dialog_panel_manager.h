// The message dialog: a title, a text and an OK button, over a dimmed
// screen that keeps taps from the scene below.
//
// AppController::DisplayDialog makes it from its DialogTemplate under
// "DialogCanvas" and gives it two localisation keys. It opens with the
// panel grow of the PanelFadeAnimationScript on the same object, and its
// OK button plays the menu button's sound, fades it out and destroys it
// half a second later. Its texts never shrink below the dialog sizes of
// the screen metrics (phones and tablets differ), and the OK label is the
// translated "alert_ok".
#pragma once

#include <string>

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

class DialogPanelManager : public eng::Component, public MessageDialogApi {
  HA_COMPONENT(DialogPanelManager)
 public:
  // Scene values of the template: objects with a text element each; the
  // OK button's label is the first text at or below okButton.
  eng::Ref<eng::GameObject> titleText;
  eng::Ref<eng::GameObject> infoText;
  eng::Ref<eng::GameObject> okButton;

  // Seconds from OK until the dialog is destroyed (the fade is under way).
  static constexpr float kCloseDelay = 0.5f;

  // Scene fields titleText, infoText, okButton.
  static void DeclareFields(eng::FieldList<DialogPanelManager>& f);
  // "OkButton", for the OK button.
  static void DeclareOperations(eng::OperationList<DialogPanelManager>& op);

  // MessageDialogApi.
  void SetDialog(const std::string& title, const std::string& info) override;
  void Reopen() override;
  bool IsOpen() const override { return !closing_; }

  // The menu button's sound, the fade-out, and the dialog destroyed after
  // kCloseDelay. A second press while it closes does nothing.
  void OkButton();

  // The three text elements found at creation (nullptr when missing).
  eng::Text* title() const;
  eng::Text* info() const;
  eng::Text* okLabel() const;

 protected:
  void Awake() override;

 private:
  eng::Routine CloseRoutine();
  PanelFadeAnimationScript* Fade() const;

  eng::Ref<eng::Text> title_, info_, ok_;
  eng::RoutineHandle close_;
  bool closing_ = false;
};

}  // namespace game
