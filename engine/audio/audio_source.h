// Sound sources: a component that plays one clip through the current audio
// device, with its own volume, looping and play-on-awake.
//
// A source plays on AudioDevice::Current() as it is at the time of Play.
// Without a device, or with one that did not open, every call is safe and
// isPlaying() stays false: sound is never a reason to stop the game. A
// source on the music output takes a free music slot of the device, so
// effects can never crowd the music out; the music manager's two sources
// cross-fade that way. Disabling or destroying the source stops its sound.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {

class AudioSource : public Component {
  HA_COMPONENT(AudioSource)
 public:
  // Scene fields: "clip" (a sound resource path), "volume", "loop",
  // "playOnAwake", "output" (effects or music).
  static void DeclareFields(FieldList<AudioSource>& f);

  // Whether Play repeats the clip; read when the sound starts.
  bool loop = false;
  // Plays each time the source becomes active and enabled.
  bool playOnAwake = false;
  // Which of the device's channel groups the source plays on (and whose
  // master volume scales it); read when the sound starts.
  AudioBus output = AudioBus::Effects;

  // The clip (shared with the resource cache); nullptr when there is none.
  const std::shared_ptr<SoundClip>& clip() const { return clip_; }
  // Replaces the clip; a sound that plays stops, as it belonged to the old one.
  void SetClip(std::shared_ptr<SoundClip> clip);
  // The resource path of the clip; empty without one.
  std::string clipName() const { return clip_ ? clip_->name() : std::string(); }

  // 0..1 (clamped); applies at once to a sound that plays.
  float volume() const { return volume_; }
  void SetVolume(float volume);

  // Starts the clip from its beginning (again, if it plays already).
  void Play();
  void Stop();
  // Holds the sound where it is; UnPause continues it. Nothing if it does not play.
  void Pause();
  void UnPause();
  // True while the sound plays (not while it is paused, stopped or silent).
  bool isPlaying() const;
  bool isPaused() const;
  // The device's handle of the current sound (invalid when none), for tests and tools.
  SoundHandle handle() const { return handle_; }

  void Describe(nlohmann::json& entry) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The device that plays our sound, while it is still the current one.
  AudioDevice* Device() const;

  std::shared_ptr<SoundClip> clip_;
  float volume_ = 1;
  SoundHandle handle_;
  AudioDevice* device_ = nullptr;  // the device handle_ belongs to
};

}  // namespace eng
