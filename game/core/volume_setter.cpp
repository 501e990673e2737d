/*
 * Switches a volume between silence and full and keeps a mark in step with it. The volume lives in
 * the application controller and is not cached here, so SetOffGO reads it afresh on each call.
 * Toggle writes the new volume, has the audio manager apply it, and calls SetOffGO last, because
 * the mark must follow the new value.
 */
#include "game/core/volume_setter.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "game/core/app_controller.h"

namespace game {

void VolumeSetter::DeclareFields(eng::FieldList<VolumeSetter>& f) { f.Add("OffGO", &VolumeSetter::OffGO); }

void VolumeSetter::DeclareOperations(eng::OperationList<VolumeSetter>& op) {
  op.Add("SetOffGO", &VolumeSetter::SetOffGO).Add("Toggle", &VolumeSetter::Toggle);
}

void VolumeSetter::SetOffGO() {
  const std::string& name = gameObject()->name();
  const bool music = name == "MusicButton";
  if (!music && name != "SoundButton") return;
  AppController* controller = AppController::Instance();
  eng::GameObject* mark = OffGO.get();
  if (!controller || !mark) {
    eng::LogDebug("LUMO VolumeSetter : {} has no {}; its mark stays", gameObject()->Path(),
                  controller ? "OffGO" : "application controller");
    return;
  }
  const float volume = music ? controller->MusicVolume() : controller->SoundVolume();
  if (volume >= 0.99f)
    mark->SetActive(false);
  else if (volume <= 0.01f)
    mark->SetActive(true);
}

void VolumeSetter::Toggle() {
  const std::string& name = gameObject()->name();
  const bool music = name == "MusicButton";
  AppController* controller = AppController::Instance();
  if (!music && name != "SoundButton") {
    eng::LogDebug("LUMO VolumeSetter : {} is no MusicButton or SoundButton; it switches nothing", gameObject()->Path());
    return;
  }
  if (!controller) {
    eng::LogDebug("LUMO VolumeSetter : {} has no application controller; it switches nothing", gameObject()->Path());
    return;
  }
  // The audio manager may be null: the volume still changes, and only the menu sound and the
  // update of the sources are left out.
  MusicManagerApi* audio = controller->AudioManager();
  if (audio) audio->PlayMenuButton();
  const float volume = music ? controller->MusicVolume() : controller->SoundVolume();
  // From 0.5 a press gives 0, and the next one gives 1. Both lie outside the band between 0.01 and
  // 0.99 where SetOffGO leaves the mark alone.
  const float next = volume <= 0.01f ? 1.0f : 0.0f;
  if (music)
    controller->SetMusicVolume(next);
  else
    controller->SetSoundVolume(next);
  if (audio) audio->UpdateVolumes();
  SetOffGO();
}

}  // namespace game
