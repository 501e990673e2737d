// The game's music and sound effects.
//
// AudioManager sits on the application controller's object, so it lives as
// long as the application and the music plays on across scene loads. Music
// comes from two sources, one for the map and one for the locations and
// stories; the controller's moves cross-fade them (AppController::MoveToLevel
// picks the clip). Sound effects are short cues with a source each. Every
// source is an AudioSource on a child object of the controller's object,
// named in the scene.
//
// Fades are routines owned by the manager, so a scene load does not cut
// them short. Each step moves the volume the fraction e / time of the way
// that is still left (e being the time faded so far), so a fade is steep
// at first and flat at the end, and its last step stops close to, not
// exactly at, its target. UpdateVolumes and every fadeOut cancel every
// running fade.
//
// Music that is switched off still plays, silently: a fade-in whose target
// is 0 keeps its source playing, so that switching the music back on brings
// the right tune back at once. A fade towards silence that was asked for as
// one (fadeOut, or fade with a target of 0) stops its source at the end;
// fadeOut stops a source that is already silent at once, and a volume
// change during a cross-fade stops the source that was fading out, so an
// old tune can never come back under the new one.
//
// The volumes in force are the controller's MusicVolume and SoundVolume
// (0..1, stored by the progress store); without a controller the manager
// keeps the volumes it has.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace game {

class AudioManager : public eng::Component, public MusicManagerApi {
  HA_COMPONENT(AudioManager)
 public:
  // Scene fields: the sources "BackgroundSource", "MenuSource",
  // "MenuButonSource", "HintSource", "PenaltySource", "FoundSource",
  // "ClickSource", "RotateSource" and the list "SpecificSource".
  static void DeclareFields(eng::FieldList<AudioManager>& f);
  // Operations for buttons: the cues ("PlayMenuButton" ... "PlayRotate",
  // "PlaySpecificSound"(int)), "UpdateVolumes" and "LoadMaxVolume".
  static void DeclareOperations(eng::OperationList<AudioManager>& op);

  // Music volume in force (0..1), the target of every fade-in.
  float musicVolume = 1;
  // Effects volume in force (0..1).
  float soundVolume = 1;

  // Music of the locations and stories (scene field "BackgroundSource").
  eng::Ref<eng::AudioSource> backgroundSource;
  // Music of the map (scene field "MenuSource").
  eng::Ref<eng::AudioSource> menuSource;
  // Cue sources; an empty one plays nothing.
  eng::Ref<eng::AudioSource> MenuButonSource;  // button presses
  eng::Ref<eng::AudioSource> HintSource;
  eng::Ref<eng::AudioSource> PenaltySource;  // wrong taps
  eng::Ref<eng::AudioSource> FoundSource;    // found differences, placed items
  eng::Ref<eng::AudioSource> ClickSource;
  eng::Ref<eng::AudioSource> RotateSource;  // puzzle tiles
  // Further cues, played by index.
  std::vector<eng::Ref<eng::AudioSource>> SpecificSource;

  eng::AudioSource* BackgroundSource() override { return backgroundSource.get(); }
  eng::AudioSource* MenuSource() override { return menuSource.get(); }

  // The cues: each plays its source from the start, or nothing without one.
  void PlayMenuButton() override;
  void PlayHint() override;
  void PlayPenalty() override;
  void PlayFound() override;
  void PlayClick() override;
  void PlayRotate() override;
  // SpecificSource[index]; nothing for an index outside the list.
  void PlaySpecificSound(int index) override;

  // Cancels every fade (a source that was fading out stops), takes the
  // controller's volumes, and gives both music sources musicVolume and
  // every cue source soundVolume.
  void UpdateVolumes() override;
  // Sets musicVolume from the controller's MusicVolume.
  void LoadMaxVolume();

  // Fades `source` from its volume now to musicVolume over `time` seconds,
  // after `delay` seconds (game time). Other fades keep running.
  void fadeIn(eng::AudioSource* source, float time, float delay) override;
  // Cancels every fade, then fades `source` from its volume now to silence
  // over `time` seconds after `delay`, and stops it. A source that does not
  // play starts no fade; one that plays silently stops at once.
  void fadeOut(eng::AudioSource* source, float time, float delay) override;
  // Starts a fade of `source` owned by the manager: after `delay` seconds
  // it sets `fromVolume`, starts the source if it does not play, and steps
  // towards `toVolume` every frame for `time` seconds; a target of 0 stops
  // the source at the end. Returns the fade's handle (empty when it ended
  // at once or could not start).
  eng::RoutineHandle fade(eng::AudioSource* source, float fromVolume, float toVolume, float time, float delay);

  // Cancels every fade and leaves every volume where it is.
  void StopFades();
  // Fades still running.
  int RunningFades() const;

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;

 private:
  struct RunningFade {
    eng::RoutineHandle handle;
    eng::Ref<eng::AudioSource> source;
    bool toSilence;  // a fade-out: it stops its source at the end
  };
  eng::RoutineHandle StartFade(eng::AudioSource* source, float fromVolume, float toVolume, float time, float delay,
                               bool toSilence);
  eng::Routine FadeSteps(eng::Ref<eng::AudioSource> source, float fromVolume, float toVolume, float time,
                         float delay, bool toSilence);
  // Every cue source that is set, SpecificSource included.
  std::vector<eng::AudioSource*> CueSources() const;
  void Forget();

  std::vector<RunningFade> fades_;
};

}  // namespace game
