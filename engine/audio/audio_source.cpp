/*
 * Plays one clip for a game object through the current AudioDevice. Play keeps the device and the
 * handle it got, and the later calls act on that pair until Stop clears it. Enabling may start the
 * sound; disabling and destroying stop it.
 */
#include "engine/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/game_object.h"

namespace eng {

// Clip and volume go through their setters, so loading, stopping and clamping also happen for
// values read from data. A setter returns an empty string on success, otherwise the error message.
void AudioSource::DeclareFields(FieldList<AudioSource>& f) {
  f.AddCustom(
       "clip", "sound resource path",
       [](AudioSource& s, const std::string& path) -> std::string {
         if (path.empty()) {
           s.SetClip(nullptr);
           return "";
         }
         SoundLibrary* library = SoundLibrary::Current();
         if (!library) return "no resources to load sound '" + path + "' from";
         s.SetClip(library->LoadSound(path));  // a missing file logs its own line
         return "";
       },
       [](const AudioSource& s) { return s.clipName(); })
      .AddCustom(
          "volume", "number",
          [](AudioSource& s, const std::string& text) -> std::string {
            float v = 0;
            if (!ParseFloat(text, v)) return "expected a number, got '" + text + "'";
            s.SetVolume(v);
            return "";
          },
          [](const AudioSource& s) { return FormatFloat(s.volume()); })
      .Add("loop", &AudioSource::loop)
      .Add("playOnAwake", &AudioSource::playOnAwake)
      .AddEnum("output", &AudioSource::output, {{"effects", AudioBus::Effects}, {"music", AudioBus::Music}});
}

// The remembered pointer is only compared, not followed, so a device that has since been replaced
// is not touched through an old handle.
AudioDevice* AudioSource::Device() const {
  AudioDevice* current = AudioDevice::Current();
  return current && current == device_ ? current : nullptr;
}

// Setting the same clip again leaves it playing. A different one stops the old sound and waits for
// Play.
void AudioSource::SetClip(std::shared_ptr<SoundClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  if (AudioDevice* d = Device()) d->SetVolume(handle_, volume_);
}

void AudioSource::Play() {
  Stop();
  AudioDevice* d = AudioDevice::Current();
  if (!d || !d->IsOpen() || !clip_) return;
  device_ = d;
  if (output == AudioBus::Music) {
    // PlayMusic would cut off whatever its slot holds, so a free slot is looked for first. A
    // paused track still holds its slot; with two slots taken, a third source falls through to an
    // effect channel.
    for (int slot = 0; slot < d->MusicSlotCount(); ++slot)
      if (!d->MusicHandle(slot).valid()) {
        handle_ = d->PlayMusic(slot, clip_, volume_, loop);
        return;
      }
    LogWarning("audio: every music slot is busy; '{}' on {} plays as an effect", clip_->name(),
               gameObject() ? gameObject()->Path() : std::string("?"));
  }
  handle_ = d->Play(clip_, volume_, loop);
}

void AudioSource::Stop() {
  if (AudioDevice* d = Device()) d->Stop(handle_);
  handle_ = {};
  device_ = nullptr;
}

void AudioSource::Pause() {
  if (AudioDevice* d = Device()) d->Pause(handle_);
}

void AudioSource::UnPause() {
  if (AudioDevice* d = Device()) d->Resume(handle_);
}

// The device counts a paused sound as playing, so pauses are ruled out here, including the one
// PauseAll puts on everything.
bool AudioSource::isPlaying() const {
  AudioDevice* d = Device();
  return d && d->IsPlaying(handle_) && !d->IsPaused(handle_);
}

bool AudioSource::isPaused() const {
  AudioDevice* d = Device();
  return d && d->IsPaused(handle_);
}

void AudioSource::Describe(nlohmann::json& entry) const {
  entry["clip"] = clipName();
  entry["playing"] = isPlaying();
  if (isPaused()) entry["paused"] = true;
  entry["volume"] = volume_;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Harmless after OnDisable: Stop has already cleared device_, so Device() gives null.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
