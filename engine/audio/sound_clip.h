// A sound file's contents, loaded by Resources::LoadSound and played by
// AudioDevice. The clip keeps the encoded bytes; the device decodes them on
// first play, so clips load (and game logic runs) even when audio is off.
//
// Sound sources that name their clip in a scene file find it through the
// current SoundLibrary (the resource cache sits above audio and registers
// itself as the library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace eng {

class SoundClip {
 public:
  SoundClip(std::string name, std::vector<uint8_t> bytes);
  ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;

  // The resource path it was loaded from.
  const std::string& name() const { return name_; }
  // The file's bytes (WAV, OGG or MP3).
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Length in seconds, known once an open device decoded it; 0 before.
  double DurationSeconds() const { return duration_; }

 private:
  friend class AudioDevice;
  std::string name_;
  std::vector<uint8_t> bytes_;
  Mix_Chunk* chunk_ = nullptr;  // decoded for the device generation below
  int generation_ = 0;
  bool failed_ = false;         // decoding failed once for that generation
  double duration_ = 0;
};

// Where clips are found by resource path.
class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;
  // The clip at resource path `path`; null when it cannot be had (the
  // library logs why).
  virtual std::shared_ptr<SoundClip> LoadSound(std::string_view path) = 0;

  // The library the running game loads from (the current resource cache);
  // nullptr when there is none. Not owned.
  static SoundLibrary* Current();
  static void SetCurrent(SoundLibrary* library);
};

}  // namespace eng
