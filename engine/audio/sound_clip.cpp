#include "engine/audio/sound_clip.h"

#include <SDL_mixer.h>

namespace eng {

SoundClip::SoundClip(std::string name, std::vector<uint8_t> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {}

SoundClip::~SoundClip() {
  // Mix_FreeChunk halts any channel still playing it.
  if (chunk_) Mix_FreeChunk(chunk_);
}

namespace {
SoundLibrary* gCurrentLibrary = nullptr;
}  // namespace

SoundLibrary* SoundLibrary::Current() { return gCurrentLibrary; }
void SoundLibrary::SetCurrent(SoundLibrary* library) { gCurrentLibrary = library; }

}  // namespace eng
