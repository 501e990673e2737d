// Low-level sound on SDL_mixer: effects on free channels, music on reserved
// ones.
//
// Music tracks are decoded clips on channels of their own (not Mix_Music),
// so two can play at once while the game cross-fades between them. When no
// device opens (no sound card, a broken driver) the device logs one line and
// runs silent: every call stays safe, nothing plays, IsPlaying is false.
// Sound is never a reason to stop the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace eng {

struct AudioConfig {
  int frequency = 44100;
  int speakers = 2;
  int bufferSamples = 1024;
  int effectChannels = 24;  // sounds that can play at once
  int musicSlots = 2;       // music tracks that can play at once
  std::string driver;       // SDL audio driver; empty = SDL's choice (SDL_AUDIODRIVER)
  bool silent = false;      // run silent without trying a device
};

// One playing of a clip. It goes stale when the sound ends or its channel
// is reused; stale handles are ignored by every call.
struct SoundHandle {
  int channel = -1;
  uint32_t serial = 0;
  bool valid() const { return channel >= 0; }
};

enum class AudioBus { Effects, Music };

class AudioDevice {
 public:
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The device the running game plays through (set by the application;
  // nullptr in tests that make their own). Not owned.
  static AudioDevice* Current();
  static void SetCurrent(AudioDevice* device);

  // Opens the sound device; false (one warning line) means silent mode.
  // Only one device can be open at a time in a process.
  bool Open(const AudioConfig& config = {});
  // Stops everything and closes the device (silent afterwards).
  void Close();
  bool IsOpen() const { return open_; }

  // Plays `clip` once (or looping) on a free effect channel at `volume`
  // 0..1. Returns an invalid handle when silent, when every channel is busy
  // or when the clip cannot be decoded (one warning line per clip).
  SoundHandle Play(const std::shared_ptr<SoundClip>& clip, float volume = 1, bool loop = false);
  // Starts `clip` on music slot 0..musicSlots-1, replacing what that slot
  // played; loops by default. The handle works with the calls below.
  SoundHandle PlayMusic(int slot, const std::shared_ptr<SoundClip>& clip, float volume = 1,
                        bool loop = true);
  // The handle of what music slot `slot` is playing now (invalid if none).
  SoundHandle MusicHandle(int slot) const;
  int MusicSlotCount() const { return open_ ? musicSlots_ : 0; }

  void Stop(SoundHandle handle);
  // Playing or paused (a paused sound still holds its channel).
  bool IsPlaying(SoundHandle handle) const;
  // Holds one sound where it is; Resume continues it from there.
  void Pause(SoundHandle handle);
  void Resume(SoundHandle handle);
  bool IsPaused(SoundHandle handle) const;
  // Changes the volume (0..1) of a sound while it plays.
  void SetVolume(SoundHandle handle, float volume);
  // Volume handed to the mixer for the sound: its own volume times its bus
  // volume (0 for stale handles).
  float EffectiveVolume(SoundHandle handle) const;

  // Master volume 0..1 of all effects or all music (the options screen).
  void SetBusVolume(AudioBus bus, float volume);
  float BusVolume(AudioBus bus) const;

  void StopAll();
  // For focus loss: pauses every channel, and the sounds started until
  // ResumeAll start paused; ResumeAll continues them, except sounds paused
  // one by one, which wait for their own Resume.
  void PauseAll();
  void ResumeAll();
  // PauseAll is in force (false when silent).
  bool AllPaused() const;

 private:
  struct Channel {
    std::shared_ptr<SoundClip> clip;  // keeps the decoded sound alive while it plays
    uint32_t serial = 0;
    float volume = 1;
    AudioBus bus = AudioBus::Effects;
    bool paused = false;  // paused by Pause(handle), not by PauseAll
  };
  bool Decode(SoundClip& clip);
  SoundHandle Start(int channel, const std::shared_ptr<SoundClip>& clip, float volume, bool loop,
                    AudioBus bus);
  const Channel* Live(SoundHandle handle) const;
  void ApplyVolume(int channel);

  bool allPaused_ = false;  // PauseAll is in force (the application lost focus)
  bool open_ = false;
  int generation_ = 0;
  int musicSlots_ = 0;
  uint32_t nextSerial_ = 1;
  float busVolume_[2] = {1, 1};
  std::vector<Channel> channels_;
};

}  // namespace eng
