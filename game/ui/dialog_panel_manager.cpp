/*
 * Runs a pop-up message that one OK button closes. Awake finds the three texts once, raises their
 * sizes and asks the panel fade on the same object to open; SetDialog then fills the title and the
 * text from localisation keys, so it has an effect only after Awake. OkButton starts the fade-out
 * and a delayed routine that destroys the object, and Reopen can call this back while the delay
 * lasts. The flag closing_ ties these steps together and is what IsOpen reports.
 */
#include "game/ui/dialog_panel_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

std::string LocalisedDialogText(const std::string& key) {
  LanguageController* language = LanguageController::Instance();
  return language ? language->GetString(key) : key;
}

eng::Text* DialogTextOf(const eng::Component& owner, const char* kind, const eng::Ref<eng::GameObject>& object,
                        const char* field) {
  eng::Text* text = object ? object->GetComponentInChildren<eng::Text>(true) : nullptr;
  if (!text)
    eng::LogWarning("{} on '{}': '{}' names no object with a text element; that line stays empty", kind,
                    owner.gameObject()->Path(), field);
  return text;
}

void PlayDialogButtonSound() {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
}

// The pointer leads into the GUIParameters component that was found, so it must not outlive it:
// Awake reads the sizes at once and keeps nothing.
const TextParameters* DialogTextSizes(const eng::World* world) {
  const GUIParameters* metrics = world ? world->FindObjectOfType<GUIParameters>(true) : nullptr;
  return metrics ? &metrics->TextParams : nullptr;
}

// The ceiling is compared with the floor already raised, so the best-fit range cannot turn inside
// out. With size 24, a text of 20 with the range 10 to 18 becomes 24 with the range 24 to 24,
// while a ceiling of 40 stays 40.
void RaiseTextSize(eng::Text* text, int size) {
  if (!text || size <= 0) return;
  text->fontSize = std::max(text->fontSize, size);
  text->minSize = std::max(text->minSize, size);
  text->maxSize = std::max(text->maxSize, text->minSize);
}

void DialogPanelManager::DeclareFields(eng::FieldList<DialogPanelManager>& f) {
  f.Add("titleText", &DialogPanelManager::titleText)
      .Add("infoText", &DialogPanelManager::infoText)
      .Add("okButton", &DialogPanelManager::okButton);
}

void DialogPanelManager::DeclareOperations(eng::OperationList<DialogPanelManager>& op) {
  op.Add("OkButton", &DialogPanelManager::OkButton);
}

eng::Text* DialogPanelManager::title() const { return title_.get(); }
eng::Text* DialogPanelManager::info() const { return info_.get(); }
eng::Text* DialogPanelManager::okLabel() const { return ok_.get(); }

PanelFadeAnimationScript* DialogPanelManager::Fade() const {
  return gameObject()->GetComponent<PanelFadeAnimationScript>();
}

void DialogPanelManager::Awake() {
  title_ = DialogTextOf(*this, "DialogPanelManager", titleText, "titleText");
  info_ = DialogTextOf(*this, "DialogPanelManager", infoText, "infoText");
  ok_ = DialogTextOf(*this, "DialogPanelManager", okButton, "okButton");

  if (const TextParameters* sizes = DialogTextSizes(world())) {
    RaiseTextSize(title(), sizes->DialogStr1Size);
    RaiseTextSize(info(), sizes->DialogStr2Size);
    RaiseTextSize(okLabel(), sizes->DialogOkTextSize);
  }
  if (eng::Text* ok = okLabel()) ok->SetText(LocalisedDialogText("alert_ok"));

  // Sets only the request; the fade's own Update acts on it. The fade's Awake leaves openPanel
  // alone, so either component may wake first.
  if (PanelFadeAnimationScript* fade = Fade())
    fade->openPanel = true;
  else
    eng::LogWarning("DialogPanelManager on '{}': no PanelFadeAnimationScript on the dialog; it neither grows nor fades",
                    gameObject()->Path());
}

void DialogPanelManager::SetDialog(const std::string& titleKey, const std::string& infoKey) {
  // An empty key would read as an unknown one ("wrong key" in development
  // builds): its line stays empty instead.
  if (titleKey.empty() || infoKey.empty())
    eng::LogWarning("DialogPanelManager on '{}': a message with an empty {} key ('{}', '{}'); that line stays empty",
                    gameObject()->Path(), titleKey.empty() ? "title" : "info", titleKey, infoKey);
  if (eng::Text* t = title()) t->SetText(titleKey.empty() ? std::string() : LocalisedDialogText(titleKey));
  if (eng::Text* t = info()) t->SetText(infoKey.empty() ? std::string() : LocalisedDialogText(infoKey));
}

// The pending CloseRoutine has to be stopped, or the reopened dialog would still be destroyed when
// the old delay ends. Show also restores the alphas that the fade-out may have lowered.
void DialogPanelManager::Reopen() {
  if (closing_) {
    StopRoutine(close_);
    closing_ = false;
  }
  if (PanelFadeAnimationScript* fade = Fade()) fade->Show();
}

void DialogPanelManager::OkButton() {
  if (closing_) return;
  // Set before the rest so that a second press, or the back key through CloseDialog, neither
  // repeats the sound nor starts another CloseRoutine.
  closing_ = true;
  PlayDialogButtonSound();
  if (PanelFadeAnimationScript* fade = Fade()) fade->Hide();
  close_ = StartRoutine(CloseRoutine());
}

eng::Routine DialogPanelManager::CloseRoutine() {
  co_await eng::WaitSeconds(kCloseDelay);
  world()->Destroy(gameObject());
  co_await eng::NextFrame();
}

}  // namespace game
