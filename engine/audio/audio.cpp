#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/math.h"

namespace eng {
namespace {

bool g_deviceOpen = false;  // SDL_mixer is one global device
int g_generation = 0;       // bumps on every open: chunks decode per device format

int ToMixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

// SDL's dummy driver (no sound card: the tests, the headless runs of CI)
// plays into nothing, but its thread still sleeps one buffer's length per
// turn, and closing waits for it to end that turn and to sleep twice as
// long again "to drain": with 1024 samples every process exit waited about
// 55 ms. On the dummy the buffer is 128 samples, so a close is over in a few
// milliseconds. Less would not do: SDL_mixer decodes Ogg clips to nothing
// with buffers under 128 samples. SDL sleeps whole milliseconds (2 for 128
// samples at 44.1 kHz), so the dummy plays about 1.45 times faster than
// real time; nobody hears it, and the game never waits for a sound to end.
int BufferSamplesFor(const AudioConfig& config) {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::string_view(driver) != "dummy") return config.bufferSamples;
  // At least 2 ms at high rates: a sleep of 0 ms would spin the thread.
  const int dummySamples = std::max(128, (config.frequency * 2 + 999) / 1000);
  return std::min(config.bufferSamples, dummySamples);
}

}  // namespace

AudioDevice::AudioDevice() = default;
AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(const AudioConfig& config) {
  Close();
  if (config.silent) {
    LogInfo("audio: silent by request");
    return false;
  }
  if (g_deviceOpen) {
    LogWarning("audio: another device is already open; this one stays silent");
    return false;
  }
  if (!config.driver.empty())
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, config.driver.c_str(), SDL_HINT_OVERRIDE);
  const bool sdlUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!config.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!sdlUp) {
    LogWarning("audio: no sound device ({}); the game runs silent", SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // what is missing only fails those clips
  if (Mix_OpenAudio(config.frequency, MIX_DEFAULT_FORMAT, config.speakers,
                    BufferSamplesFor(config)) != 0) {
    LogWarning("audio: cannot open the sound device ({}); the game runs silent", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  musicSlots_ = std::max(0, config.musicSlots);
  const int total = musicSlots_ + std::max(0, config.effectChannels);
  Mix_AllocateChannels(total);
  Mix_ReserveChannels(musicSlots_);  // Mix_PlayChannel(-1) never picks these
  channels_.assign(static_cast<size_t>(total), {});
  generation_ = ++g_generation;
  g_deviceOpen = open_ = true;
  return true;
}

void AudioDevice::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  channels_.clear();
  allPaused_ = false;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_deviceOpen = open_ = false;
  musicSlots_ = 0;
}

bool AudioDevice::Decode(SoundClip& clip) {
  if (clip.generation_ == generation_) return clip.chunk_ != nullptr;
  if (clip.chunk_) Mix_FreeChunk(clip.chunk_);
  clip.chunk_ = nullptr;
  clip.generation_ = generation_;
  SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes_.data(), static_cast<int>(clip.bytes_.size()));
  clip.chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!clip.chunk_) {
    if (!clip.failed_)
      LogWarning("audio: cannot decode sound '{}': {}", clip.name_, Mix_GetError());
    clip.failed_ = true;
    return false;
  }
  int freq = 0, speakers = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&freq, &format, &speakers) && freq > 0 && speakers > 0) {
    const double bytesPerSecond =
        static_cast<double>(freq) * speakers * (SDL_AUDIO_BITSIZE(format) / 8);
    clip.duration_ = clip.chunk_->alen / bytesPerSecond;
  }
  return true;
}

SoundHandle AudioDevice::Start(int channel, const std::shared_ptr<SoundClip>& clip, float volume,
                               bool loop, AudioBus bus) {
  if (!open_ || !clip || !Decode(*clip)) return {};
  const int ch = Mix_PlayChannel(channel, clip->chunk_, loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(channels_.size())) return {};  // every channel busy
  Channel& c = channels_[ch];
  c.clip = clip;
  c.serial = nextSerial_++;
  c.volume = Clamp01(volume);
  c.bus = bus;
  c.paused = false;
  ApplyVolume(ch);
  // A sound started while the application is in the background (a scene
  // that finished loading meanwhile starts its music) waits with the rest.
  if (allPaused_) Mix_Pause(ch);
  return {ch, c.serial};
}

SoundHandle AudioDevice::Play(const std::shared_ptr<SoundClip>& clip, float volume, bool loop) {
  return Start(-1, clip, volume, loop, AudioBus::Effects);
}

SoundHandle AudioDevice::PlayMusic(int slot, const std::shared_ptr<SoundClip>& clip, float volume,
                                   bool loop) {
  if (!open_) return {};
  assert(slot >= 0 && slot < musicSlots_ && "music slot out of range");
  if (slot < 0 || slot >= musicSlots_) return {};
  Mix_HaltChannel(slot);
  return Start(slot, clip, volume, loop, AudioBus::Music);
}

SoundHandle AudioDevice::MusicHandle(int slot) const {
  if (!open_ || slot < 0 || slot >= musicSlots_) return {};
  SoundHandle h{slot, channels_[slot].serial};
  return Live(h) ? h : SoundHandle{};
}

const AudioDevice::Channel* AudioDevice::Live(SoundHandle h) const {
  if (!open_ || h.channel < 0 || h.channel >= static_cast<int>(channels_.size())) return nullptr;
  const Channel& c = channels_[h.channel];
  if (c.serial != h.serial || !c.clip || !Mix_Playing(h.channel)) return nullptr;
  return &c;
}

void AudioDevice::Stop(SoundHandle h) {
  if (!Live(h)) return;
  Mix_HaltChannel(h.channel);
  channels_[h.channel].clip.reset();
}

bool AudioDevice::IsPlaying(SoundHandle h) const { return Live(h) != nullptr; }

void AudioDevice::Pause(SoundHandle h) {
  if (!Live(h)) return;
  channels_[h.channel].paused = true;
  // SDL_mixer marks a channel paused with the tick count, so a pause in the
  // first millisecond after SDL started would silently not take.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(h.channel);
}

void AudioDevice::Resume(SoundHandle h) {
  if (!Live(h)) return;
  channels_[h.channel].paused = false;
  Mix_Resume(h.channel);
}

// Our own flag, not the mixer's: the mixer marks a pause with the tick
// count, which reads 0 (not paused) in the first millisecond after start.
bool AudioDevice::IsPaused(SoundHandle h) const {
  const Channel* c = Live(h);
  return c && (c->paused || allPaused_);
}

void AudioDevice::SetVolume(SoundHandle h, float volume) {
  if (!Live(h)) return;
  channels_[h.channel].volume = Clamp01(volume);
  ApplyVolume(h.channel);
}

float AudioDevice::EffectiveVolume(SoundHandle h) const {
  if (!Live(h)) return 0;
  return static_cast<float>(Mix_Volume(h.channel, -1)) / MIX_MAX_VOLUME;
}

void AudioDevice::ApplyVolume(int ch) {
  const Channel& c = channels_[ch];
  Mix_Volume(ch, ToMixVolume(c.volume * busVolume_[static_cast<int>(c.bus)]));
}

void AudioDevice::SetBusVolume(AudioBus bus, float volume) {
  busVolume_[static_cast<int>(bus)] = Clamp01(volume);
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
    if (channels_[ch].clip && channels_[ch].bus == bus) ApplyVolume(ch);
}

float AudioDevice::BusVolume(AudioBus bus) const { return busVolume_[static_cast<int>(bus)]; }

void AudioDevice::StopAll() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Channel& c : channels_) c.clip.reset();
}

bool AudioDevice::AllPaused() const { return open_ && allPaused_; }

void AudioDevice::PauseAll() {
  if (!open_) return;
  allPaused_ = true;
  while (SDL_GetTicks() == 0) SDL_Delay(1);  // see Pause
  Mix_Pause(-1);
}

void AudioDevice::ResumeAll() {
  if (!open_) return;
  allPaused_ = false;
  Mix_Resume(-1);
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
    if (channels_[ch].clip && channels_[ch].paused) Mix_Pause(ch);
}

namespace {
AudioDevice* gCurrentAudio = nullptr;
}  // namespace

AudioDevice* AudioDevice::Current() { return gCurrentAudio; }
void AudioDevice::SetCurrent(AudioDevice* device) { gCurrentAudio = device; }

}  // namespace eng
