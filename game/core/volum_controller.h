// A drag slider for the music or sound volume on the map screen.
//
// It reads and writes the application controller's MusicVolume or
// SoundVolume (0..1) and, after a change, asks the audio manager to apply
// it. Which volume it serves follows from its knob object's name:
// "MusicSlider" or "SoundSlider"; on any other object it does nothing.
//
// The knob sits between two end objects, at start + dist x volume
// horizontally (dist: from the start end to the finish end), and a drag
// turns the knob's place back into a volume the inverse way, offset / dist,
// so that a volume read from the knob's place is the volume that put it
// there. Near the ends it snaps: below 0.1 to silence, above 0.95 to full.
// Positions are the objects' world positions (screen pixels on an overlay
// canvas); the pointer is converted into the same space.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/ui/event_handlers.h"

namespace game {

// A drag slider for the sound or music volume; the component sits on the
// knob, whose rectangle is this component's rect().
class VolumController : public eng::Component, public eng::PointerEnterHandler, public eng::PointerExitHandler {
  HA_COMPONENT(VolumController)
 public:
  // Scene fields "startPoint", "finishPoint".
  static void DeclareFields(eng::FieldList<VolumController>& f);
  // "SoundEnter", "MusicEnter", "SoundExit", "MusicExit".
  static void DeclareOperations(eng::OperationList<VolumController>& op);

  // Volumes below this read as silence, above kSnapFull as full.
  static constexpr float kSnapSilent = 0.1f;
  static constexpr float kSnapFull = 0.95f;

  // The slider's left and right ends (scene values).
  eng::Ref<eng::GameObject> startPoint, finishPoint;
  // Horizontal distance from startPoint to finishPoint (world units), set
  // when the scene starts.
  float dist = 0;
  // The knob's world position once placed at set-up.
  eng::Vec3 startSlider;

  // The pointer is on the sound slider / on the music slider. Shared by
  // every slider; entering one slider clears the other's flag.
  static inline bool soundpointer = false;
  static inline bool musicpointer = false;

  void SoundEnter();
  void MusicEnter();
  // Only a debug line each: a drag that leaves the knob sideways goes on.
  void SoundExit();
  void MusicExit();

  // The volume for a knob `offset` world units right of the start point:
  // offset / dist, snapped at the ends and kept within 0..1 (0 when the
  // ends coincide).
  float VolumeForOffset(float offset) const;
  // Where set-up puts the knob for `volume`: dist x volume from the start.
  float OffsetForVolume(float volume) const { return dist * volume; }

  // The pointer entering or leaving the knob: SoundEnter/SoundExit on
  // "SoundSlider", MusicEnter/MusicExit on "MusicSlider".
  void OnPointerEnter(eng::PointerEventData& data) override;
  void OnPointerExit(eng::PointerEventData& data) override;

 protected:
  // Measures dist and puts the knob at the volume in force.
  void Start() override;
  // While the primary button is held: follows the pointer and sets the volume.
  void Update() override;

 private:
  bool OnSoundSlider() const;
  bool OnMusicSlider() const;
  // The camera that draws the knob's canvas; nullptr for an overlay canvas.
  const eng::Camera* EventCamera() const;
};

}  // namespace game
