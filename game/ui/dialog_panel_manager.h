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
class World;
}

namespace game {

class PanelFadeAnimationScript;
struct TextParameters;

// Helpers shared by the pop-up dialogs.
// The text shown for localisation key `key`; the key itself while there is
// no language controller.
std::string LocalisedDialogText(const std::string& key);
// Raises `text`'s size, and its best-fit floor, to at least `size` (dialog
// texts never shrink below the screen metrics' sizes). Nothing for nullptr.
void RaiseTextSize(eng::Text* text, int size);
// The first text at or below `object` (inactive included). Without one, one
// warning naming the dialog `owner` (its class `kind`) and its scene field
// `field`, and nullptr: that line of the dialog stays empty.
eng::Text* DialogTextOf(const eng::Component& owner, const char* kind, const eng::Ref<eng::GameObject>& object,
                        const char* field);
// The dialog text sizes of the screen metrics; nullptr without the metrics.
const TextParameters* DialogTextSizes(const eng::World* world);
// The menu button's sound, through the controller's audio manager; nothing
// without one.
void PlayDialogButtonSound();

class DialogPanelManager : public eng::Component, public MessageDialogApi, public BackClosableDialogApi {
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
  // BackClosableDialogApi: the back key closes it as its OK does.
  void CloseDialog() override { OkButton(); }
  bool IsOpenForBack() const override { return IsOpen(); }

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
