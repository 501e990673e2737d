/*
 * Offers a rewarded video and, when the player declines, may go on to a bonus dialog. OpenDialog
 * keeps the type in currentType, which afterwards labels the analytics events, goes to the ads
 * manager with the request and decides which bonus follows a cancel. The ok button closes the
 * dialog only when the ads manager takes the request; otherwise the offer stays. Closing runs as a
 * delayed routine, during which closing_ makes IsOpen false and so blocks further presses.
 */
#include "game/ui/suggest_dialog_manager.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/ui/dialog_panel_manager.h"
#include "game/ui/hint_bonus_panel_manager.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {
namespace {

// Both strings are keys for LocalisedDialogText rather than finished text. They point to string
// literals, so nobody has to free them.
struct TypeTexts {
  const char* title;
  const char* body;
};

// The switch has no default, so a compiler that checks enum switches can point out a type added
// later without texts. A value outside the enum reaches the last return.
TypeTexts TextsOf(SuggestDialogApi::DialogType type) {
  switch (type) {
    case SuggestDialogApi::DialogType::FastHint:
      return {"The Hint is recharging; it takes some time",
              "Or, view a short video and make hint twice faster for today"};
    case SuggestDialogApi::DialogType::PreviewHint:
      return {"Preview hints are used up", "Look through a short video and got 3 preview hints for free"};
    case SuggestDialogApi::DialogType::Skip:
      return {"Time Machine is not armed", "To activate Time Machine view a short video"};
  }
  return {"", ""};
}

}  // namespace

// These names are sent with the analytics events as DialogueType, so renaming one splits its
// statistics from those gathered before.
const char* SuggestDialogManager::TypeId(DialogType type) {
  switch (type) {
    case DialogType::FastHint: return "FastHint";
    case DialogType::PreviewHint: return "PreviewHint";
    case DialogType::Skip: return "Skip";
  }
  return "Unknown";
}

void SuggestDialogManager::DeclareFields(eng::FieldList<SuggestDialogManager>& f) {
  f.Add("Text1", &SuggestDialogManager::Text1)
      .Add("Text2", &SuggestDialogManager::Text2)
      .Add("ButtonOk", &SuggestDialogManager::ButtonOk)
      .Add("ButtonCancel", &SuggestDialogManager::ButtonCancel)
      .Add("instantHintBonusPanelTemplate", &SuggestDialogManager::instantHintBonusPanelTemplate)
      .Add("photoHintBonusPanelTemplate", &SuggestDialogManager::photoHintBonusPanelTemplate);
}

void SuggestDialogManager::DeclareOperations(eng::OperationList<SuggestDialogManager>& op) {
  op.Add("ButtonOkPressed", &SuggestDialogManager::ButtonOkPressed)
      .Add("ButtonCancelPressed", &SuggestDialogManager::ButtonCancelPressed)
      .Add("ButtonWatchVideoPressed", &SuggestDialogManager::ButtonWatchVideoPressed)
      .Add("CloseDialog", &SuggestDialogManager::CloseDialog);
}

eng::Text* SuggestDialogManager::title() const { return title_.get(); }
eng::Text* SuggestDialogManager::body() const { return body_.get(); }
eng::Text* SuggestDialogManager::okLabel() const { return ok_.get(); }
eng::Text* SuggestDialogManager::laterLabel() const { return later_.get(); }

PanelFadeAnimationScript* SuggestDialogManager::Fade() const {
  return gameObject()->GetComponent<PanelFadeAnimationScript>();
}

// False from the moment a close starts, although the object stays active until the fade is over.
bool SuggestDialogManager::IsOpen() const { return gameObject()->activeInHierarchy() && !closing_; }

void SuggestDialogManager::Awake() {
  title_ = DialogTextOf(*this, "SuggestDialogManager", Text1, "Text1");
  body_ = DialogTextOf(*this, "SuggestDialogManager", Text2, "Text2");
  ok_ = DialogTextOf(*this, "SuggestDialogManager", ButtonOk, "ButtonOk");
  later_ = DialogTextOf(*this, "SuggestDialogManager", ButtonCancel, "ButtonCancel");
  // Without size parameters the four texts keep the sizes they already have.
  if (const TextParameters* sizes = DialogTextSizes(world())) {
    RaiseTextSize(title(), sizes->DialogStr1Size);
    RaiseTextSize(body(), sizes->DialogStr2Size);
    RaiseTextSize(okLabel(), sizes->DialogOkTextSize);
    RaiseTextSize(laterLabel(), sizes->DialogOkTextSize);
  }
}

// Only the title and the body depend on the type; the two button labels are the same for all. A
// text that was not found is skipped, and the others are still set.
void SuggestDialogManager::SetupDialog(DialogType type) {
  const TypeTexts texts = TextsOf(type);
  if (eng::Text* t = title()) t->SetText(LocalisedDialogText(texts.title));
  if (eng::Text* t = body()) t->SetText(LocalisedDialogText(texts.body));
  if (eng::Text* t = okLabel()) t->SetText(LocalisedDialogText("string_watch"));
  if (eng::Text* t = laterLabel()) t->SetText(LocalisedDialogText("btnLater"));
}

// Takes the type from currentType and not from an argument, so currentType must be set before the
// first event of an opening is logged.
void SuggestDialogManager::LogEvent(const char* event) const {
  const eng::SceneManager& scenes = world()->scenes();
  eng::Services::analytics().LogEvent(event, {{eng::kParameterLevelName, scenes.activeSceneName()},
                                              {eng::kParameterLevel, scenes.activeSceneIndex()},
                                              {"DialogueType", std::string(TypeId(currentType))}});
}

void SuggestDialogManager::OpenDialog(DialogType type) {
  gameObject()->SetActive(true);
  // Reopened during the fade: the pending routine has to be stopped, or it would hide the dialog
  // again once its delay is over.
  if (closing_) {
    StopRoutine(close_);
    closing_ = false;
  }
  // Set before LogEvent below, which would otherwise report the type of the previous opening.
  currentType = type;
  SetupDialog(type);
  if (PanelFadeAnimationScript* fade = Fade()) fade->Show();
  LogEvent("OpenDialogue");
  AppController::IgnoreClicking(true);
}

void SuggestDialogManager::ButtonOkPressed() {
  if (!IsOpen()) return;
  PlayDialogButtonSound();
  eng::LogDebug("LUMO DialogResiser : ButtonOkPressed");
  // Logged before the video is asked for, so it also counts presses for which no video was
  // available.
  LogEvent("ButtonOkPressed");
  AppController* app = AppController::Instance();
  AdsManagerApi* ads = app ? app->ADsManager() : nullptr;
  // The type travels as its plain enum number, so reordering DialogType would change what the ads
  // manager receives. Without an application controller or an ads manager the code falls through
  // to the message below.
  if (ads && ads->ShowRewardedVideo(static_cast<int>(currentType))) {
    CloseDialog();
    return;
  }
  // The offer stays, so the player may try again once a video is ready.
  if (!app || !app->DisplayDialog("No Rewarded Video", "Make sure your network connection is active and try again"))
    eng::LogDebug("SuggestDialogManager on '{}': no video and no message dialog to say so", gameObject()->Path());
}

void SuggestDialogManager::ButtonCancelPressed() {
  if (!IsOpen()) return;
  // This only starts the close: the object stays active for kCloseDelay, so a bonus dialog is
  // created while this one is still fading. currentType is not touched by closing and can still be
  // tested below.
  CloseDialog();
  // A bonus is offered only while its key is not present in the preferences. The Skip type matches
  // neither branch and simply closes.
  if (currentType == DialogType::FastHint && !pref::isInstantHintBonusShown.Present())
    ShowBonusDialog(instantHintBonusPanelTemplate, "InstantHintBonusDialog", "OpenInstantHintBonusDialog",
                    pref::isInstantHintBonusShown);
  else if (currentType == DialogType::PreviewHint && !pref::isPhotoHintBonusShown.Present())
    ShowBonusDialog(photoHintBonusPanelTemplate, "PhotoHintBonusDialog", "OpenPhotoHintBonusDialog",
                    pref::isPhotoHintBonusShown);
}

void SuggestDialogManager::ShowBonusDialog(const eng::TemplateRef& templ, const char* name, const char* event,
                                           const IntPref& shownKey) {
  AppController* app = AppController::Instance();
  if (!app) {
    eng::LogDebug("SuggestDialogManager on '{}': no application controller to show {}", gameObject()->Path(), name);
    return;
  }
  eng::GameObject* dialog = app->CreateBonusDialog(templ, name, event, shownKey, world()->scenes().activeSceneIndex());
  // The bonus answers what the player asked for, whatever the level.
  if (auto* bonus = dialog ? dialog->GetComponent<HintBonusPanelManager>() : nullptr) {
    // currentType holds a single value, so at most one flag is true: after a declined FastHint
    // this one is true and the photo flag false.
    bonus->showInstantHintBonusDialog = currentType == DialogType::FastHint;
    bonus->showPhotoHintBonusDialog = currentType == DialogType::PreviewHint;
  }
}

void SuggestDialogManager::CloseDialog() {
  // Makes a repeated call harmless: while a close is under way it returns here, so a second
  // routine is not started and close_ keeps the handle OpenDialog needs to stop the first.
  if (!IsOpen()) return;
  PlayDialogButtonSound();
  closing_ = true;
  if (PanelFadeAnimationScript* fade = Fade()) fade->Hide();
  // Wrong taps count again as soon as the fade begins, not when the dialog is finally hidden.
  AppController::IgnoreClicking(false);
  close_ = StartRoutine(CloseRoutine());
}

eng::Routine SuggestDialogManager::CloseRoutine() {
  co_await eng::WaitSeconds(kCloseDelay);
  // Cleared right before the object is hidden, so IsOpen goes on returning false, now because the
  // object is inactive, and the next OpenDialog finds no close to stop.
  closing_ = false;
  gameObject()->SetActive(false);
}

}  // namespace game
