// A music or sound switch (the map screen's, the in-scene menu's) and its
// "off" mark.
//
// It reads the application controller's MusicVolume or SoundVolume (0..1),
// chosen by its object's name: "MusicButton" or "SoundButton". On any
// other object it does nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"

namespace game {

// Shows or hides the "off" mark over a music or sound toggle button.
class VolumeSetter : public eng::Component {
  HA_COMPONENT(VolumeSetter)
 public:
  // Scene field "OffGO".
  static void DeclareFields(eng::FieldList<VolumeSetter>& f);
  // "SetOffGO", for the toggle buttons after they change a volume;
  // "Toggle", the switch itself.
  static void DeclareOperations(eng::OperationList<VolumeSetter>& op);

  // The "off" mark drawn over the button.
  eng::Ref<eng::GameObject> OffGO;

  // On "MusicButton" (MusicVolume) or "SoundButton" (SoundVolume): a volume
  // of 0.99 or more hides the mark, 0.01 or less shows it; in between the
  // mark stays as it is.
  void SetOffGO();
  // The switch pressed: the menu sound; its volume goes from silence (0.01
  // or less) to full, and from anything else (a slider may have left it
  // half way) to silence, so that a press always changes something; then
  // every source takes the volumes and the mark follows.
  void Toggle();

 protected:
  void Awake() override { SetOffGO(); }
};

}  // namespace game
