/*
 * Carries out what the map's buttons do when pressed, each operation starting with the menu click.
 * Volumes, the rate link and the rated mark live in the application controller, so the component
 * keeps no state of its own and skips those steps when there is no controller. The volume switches
 * compute a new value with Switched, store it in the controller and then have ApplyVolumes spread
 * it. Panels are found by path in the world, and their fade script is driven by setting its flags.
 */
#include "game/story/menu_buttons.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "game/core/app_controller.h"
#include "game/core/sub_platform.h"
#include "game/core/tags_manager.h"
#include "game/core/volume_setter.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

void MenuButtons::DeclareOperations(eng::OperationList<MenuButtons>& op) {
  op.Add("OpenPanel", &MenuButtons::OpenPanel)
      .Add("BackButton", &MenuButtons::BackButton)
      .Add("SoundButton", &MenuButtons::SoundButton)
      .Add("MusicButton", &MenuButtons::MusicButton)
      .Add("MusicAndSoundButton", &MenuButtons::MusicAndSoundButton)
      .Add("LikeButton", &MenuButtons::LikeButton)
      .Add("MoreGamesButton", &MenuButtons::MoreGamesButton)
      .Add("FacebookButton", &MenuButtons::FacebookButton)
      .Add("ExitButton", &MenuButtons::ExitButton);
}

// The margins absorb slider and rounding error: 0.995 counts as full and gives 0, 0.005 counts as
// off and gives 1, while 0.5 comes back unchanged.
float MenuButtons::Switched(float volume) {
  if (volume >= 0.99f) return 0;
  if (volume <= 0.01f) return 1;
  return volume;
}

// Deactivating an exit button does not end this method, so a pending notice is still taken and
// shown even when this object is the one hidden.
void MenuButtons::Start() {
  if (gameObject()->name() == "ExitButton") gameObject()->SetActive(false);
  // A location that could not be opened sent the player back here.
  if (AppController* app = AppController::Instance())
    if (std::string notice = app->TakeNotice(); !notice.empty()) {
      eng::LogDebug("LUMO MenuButtons : {}", notice);
      // The notice text goes to the debug line only; the player sees the fixed localised message.
      app->DisplayDialog("Error", "location_open_failed");
    }
}

void MenuButtons::PlayClick() {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
}

// Call after the controller holds the new volumes. The mark is redrawn even without a controller,
// and a button with no VolumeSetter just skips it.
void MenuButtons::ApplyVolumes() {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->UpdateVolumes();
  if (auto* mark = gameObject()->GetComponent<VolumeSetter>()) mark->SetOffGO();
}

// The press is counted before the panel is looked up, so a path that finds nothing still counts
// towards the rule.
void MenuButtons::OpenPanel(const std::string& panelPath) {
  PlayClick();
  if (AppController* app = AppController::Instance()) app->CountTrickPress();
  eng::GameObject* panel = world()->FindIncludingInactive(panelPath);
  if (!panel) {
    eng::LogDebug("LUMO MenuButtons : no panel '{}' to open", panelPath);
    return;
  }
  panel->SetActive(true);
  if (auto* fade = panel->GetComponent<PanelFadeAnimationScript>()) {
    fade->resetPanel = true;
    fade->openPanel = true;
  }
}

void MenuButtons::BackButton(const std::string& dialogPath) {
  PlayClick();
  eng::GameObject* dialog = world()->FindIncludingInactive(dialogPath);
  if (!dialog) {
    eng::LogDebug("LUMO MenuButtons : no panel '{}' to close", dialogPath);
    return;
  }
  if (auto* fade = dialog->GetComponent<PanelFadeAnimationScript>()) fade->hidePanel = true;
  StartRoutine(HideAfterFade(dialog));
}

// Takes a Ref because the routine outlives the call that started it: the panel may be destroyed
// during the wait, and a plain pointer would then dangle.
eng::Routine MenuButtons::HideAfterFade(eng::Ref<eng::GameObject> dialog) {
  co_await eng::WaitSeconds(kHideDelay);
  if (eng::GameObject* d = dialog.get()) d->SetActive(false);
  co_await eng::NextFrame();
}

void MenuButtons::SoundButton() {
  PlayClick();
  if (AppController* app = AppController::Instance()) app->SetSoundVolume(Switched(app->SoundVolume()));
  ApplyVolumes();
}

void MenuButtons::MusicButton() {
  PlayClick();
  if (AppController* app = AppController::Instance()) app->SetMusicVolume(Switched(app->MusicVolume()));
  ApplyVolumes();
}

// Music takes the value worked out from sound, whatever it was before: sound 1 with music 0.4 sets
// both to 0, and sound 0 sets both to 1. With sound at 0.5 neither changes.
void MenuButtons::MusicAndSoundButton() {
  PlayClick();
  if (AppController* app = AppController::Instance()) {
    const float sound = app->SoundVolume();
    const float next = Switched(sound);
    // Exact comparison is enough here, since Switched returns its argument untouched when there is
    // nothing to switch.
    if (next != sound) {
      app->SetSoundVolume(next);
      app->SetMusicVolume(next);
    }
  }
  ApplyVolumes();
}

void MenuButtons::LikeButton() {
  PlayClick();
  AppController* app = AppController::Instance();
  if (!app) return;
  const std::string link = app->RateLink();
  if (link.empty()) {
    eng::LogDebug("ERROR:: no url to open");
    return;
  }
  eng::LogDebug("Open rate url: {}", link);
  // Only a page that opened counts as rated: the rate prompt keeps asking
  // a player whose store page could not be shown.
  if (eng::Services::device().OpenLink(link)) app->SetPlayerRatedGame(1);
}

// Without a controller the store flavour comes from CurrentSubPlatform, so the button also works
// in a scene opened on its own.
void MenuButtons::MoreGamesButton() {
  PlayClick();
  const AndroidSubPlatform flavour = AppController::Instance() ? AppController::Instance()->subPlatform
                                                               : CurrentSubPlatform();
  OpenSettingsLink(MoreGamesLinkKey(flavour), "more games");
}

void MenuButtons::FacebookButton() {
  PlayClick();
  OpenSettingsLink("socialPageLink", "social page");
}

// An empty value stops here, before the device is asked. Unlike the rate link, the result of
// opening is not used, as nothing is recorded about it.
void MenuButtons::OpenSettingsLink(const std::string& key, const char* what) {
  const std::string link = eng::Settings::Current().GetString(key);
  if (link.empty()) {
    eng::LogDebug("LUMO MenuButtons : no {} link ('{}') in the settings; nothing opens", what, key);
    return;
  }
  eng::LogDebug("Open {} url: {}", what, link);
  eng::Services::device().OpenLink(link);
}

void MenuButtons::ExitButton() {
  PlayClick();
  eng::Services::device().Quit();
}

}  // namespace game
