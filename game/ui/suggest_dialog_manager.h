// The suggest dialog: when the player asks for help that is not there
// right now (the hint while it recharges, a preview with none left, the
// time jump), it offers a short rewarded video whose reward matches what
// was asked for, and a "later" button.
//
// One per scene, on "DialogCanvas/Dialog", hidden until opened. Watch asks
// the ads manager for a video: the dialog closes only when one plays, and
// otherwise stays and a message tells the player plainly that no video can
// be had, so a refused video never looks like a granted reward. The reward
// itself is the ads manager's, granted when the watched video closes.
// "Later" closes the dialog and, the first time for the hint and for the
// previews, shows the matching one-time bonus dialog. Closing fades the
// panel out and hides the object. While it is open, wrong taps on the
// picture are not counted.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"
#include "game/core/progress.h"

namespace eng {
class Text;
}

namespace game {

class PanelFadeAnimationScript;

class SuggestDialogManager : public eng::Component, public SuggestDialogApi, public BackClosableDialogApi {
  HA_COMPONENT(SuggestDialogManager)
 public:
  // Scene values: the title, the body and the two buttons; each text is the
  // first text at or below its object.
  eng::Ref<eng::GameObject> Text1;
  eng::Ref<eng::GameObject> Text2;
  eng::Ref<eng::GameObject> ButtonOk;
  eng::Ref<eng::GameObject> ButtonCancel;
  eng::TemplateRef instantHintBonusPanelTemplate;
  eng::TemplateRef photoHintBonusPanelTemplate;

  // Seconds from a close until the dialog is hidden (the fade is under way).
  static constexpr float kCloseDelay = 0.8f;

  // Scene fields: the four objects and the two bonus dialog templates.
  static void DeclareFields(eng::FieldList<SuggestDialogManager>& f);
  // "ButtonOkPressed", "ButtonCancelPressed", "ButtonWatchVideoPressed",
  // "CloseDialog", for the buttons.
  static void DeclareOperations(eng::OperationList<SuggestDialogManager>& op);

  // Shows the dialog for `type`: active, translated texts, the grow, the
  // analytics event, and wrong taps no longer counted. Stops a close under way.
  void OpenDialog(DialogType type) override;
  // The title, body and button labels of `type` in the current language.
  void SetupDialog(DialogType type);
  // Watch: a rewarded video for currentType; closes when one plays, else
  // stays open under the "No Rewarded Video" message.
  void ButtonOkPressed();
  // Later: closes, then the one-time bonus dialog of the type, if not yet shown.
  void ButtonCancelPressed();
  // Closes only.
  void ButtonWatchVideoPressed() { CloseDialog(); }
  // The menu sound, the fade out, counting wrong taps again; hidden 0.8 s later.
  void CloseDialog() override;
  bool IsOpenForBack() const override { return IsOpen(); }
  bool IsOpen() const;

  DialogType currentType = DialogType::FastHint;
  // The fixed identifier of `type` logged with the analytics events.
  static const char* TypeId(DialogType type);

  // The text elements found at creation (nullptr when missing).
  eng::Text* title() const;
  eng::Text* body() const;
  eng::Text* okLabel() const;
  eng::Text* laterLabel() const;

 protected:
  void Awake() override;

 private:
  void LogEvent(const char* event) const;
  void ShowBonusDialog(const eng::TemplateRef& templ, const char* name, const char* event, const IntPref& shownKey);
  eng::Routine CloseRoutine();
  PanelFadeAnimationScript* Fade() const;

  eng::Ref<eng::Text> title_, body_, ok_, later_;
  eng::RoutineHandle close_;
  bool closing_ = false;
};

}  // namespace game
