/*
 * Plays the game's cues and fades its music, with the fades kept as routines in one shared list,
 * fades_. Startup applies the controller's volumes first and then fades the background music in,
 * because the fade takes its target from musicVolume. Every fade passes through StartFade, which
 * records the routine that FadeSteps then runs frame by frame. Cancelling goes through StopFades,
 * which empties the whole list. For a cross-fade, call fadeOut before fadeIn, since fadeOut would
 * cancel a fade-in that is already running.
 */
#include "game/core/audio_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"

namespace game {
namespace {

void PlayFromStart(const eng::Ref<eng::AudioSource>& source) {
  if (eng::AudioSource* s = source.get()) s->Play();
}

}  // namespace

// The strings are the names scenes use, so their spelling must stay, "MenuButonSource" included;
// they need not match the member's case, as "BackgroundSource" and backgroundSource show.
void AudioManager::DeclareFields(eng::FieldList<AudioManager>& f) {
  f.Add("BackgroundSource", &AudioManager::backgroundSource)
      .Add("MenuSource", &AudioManager::menuSource)
      .Add("MenuButonSource", &AudioManager::MenuButonSource)
      .Add("HintSource", &AudioManager::HintSource)
      .Add("PenaltySource", &AudioManager::PenaltySource)
      .Add("FoundSource", &AudioManager::FoundSource)
      .Add("ClickSource", &AudioManager::ClickSource)
      .Add("RotateSource", &AudioManager::RotateSource)
      .Add("SpecificSource", &AudioManager::SpecificSource);
}

void AudioManager::DeclareOperations(eng::OperationList<AudioManager>& op) {
  op.Add("PlayMenuButton", &AudioManager::PlayMenuButton)
      .Add("PlayHint", &AudioManager::PlayHint)
      .Add("PlayPenalty", &AudioManager::PlayPenalty)
      .Add("PlayFound", &AudioManager::PlayFound)
      .Add("PlayClick", &AudioManager::PlayClick)
      .Add("PlayRotate", &AudioManager::PlayRotate)
      .Add("PlaySpecificSound", &AudioManager::PlaySpecificSound)
      .Add("UpdateVolumes", &AudioManager::UpdateVolumes)
      .Add("LoadMaxVolume", &AudioManager::LoadMaxVolume);
}

// ------------------------------------------------------------------ life

void AudioManager::Awake() {
  // The music comes in with fades; until then it is silent.
  if (eng::AudioSource* s = backgroundSource.get()) s->SetVolume(0);
  if (eng::AudioSource* s = menuSource.get()) s->SetVolume(0);
}

void AudioManager::Start() {
  // Must come before the fade below, which reads musicVolume as its target.
  UpdateVolumes();
  // The location played last comes back with its own music.
  const std::string stored = pref::BackgroundSourceClip.Get();
  eng::LogDebug("BackgroundSourceClip: {}", stored);
  if (pref::BackgroundSourceClip.Present() && !stored.empty() && backgroundSource) {
    eng::Resources* res = eng::Resources::Current();
    // A missing file logs its own line and leaves the scene's clip.
    if (std::shared_ptr<eng::SoundClip> clip = res ? res->LoadSound(stored) : nullptr)
      backgroundSource->SetClip(std::move(clip));
  }
  // The fade sets the volume back to 0 itself, because UpdateVolumes has just raised it to
  // musicVolume. The last argument stays false even when musicVolume is 0, so muted music keeps
  // playing.
  StartFade(backgroundSource.get(), 0, musicVolume, 2, 0, false);
}

void AudioManager::OnApplicationQuit() {
  eng::LogDebug("***** AudioManager:OnApplicationQuit");
  StopFades();
}

// ------------------------------------------------------------------ cues

void AudioManager::PlayMenuButton() { PlayFromStart(MenuButonSource); }
void AudioManager::PlayHint() { PlayFromStart(HintSource); }
void AudioManager::PlayPenalty() { PlayFromStart(PenaltySource); }
void AudioManager::PlayFound() { PlayFromStart(FoundSource); }
void AudioManager::PlayClick() { PlayFromStart(ClickSource); }
void AudioManager::PlayRotate() { PlayFromStart(RotateSource); }

void AudioManager::PlaySpecificSound(int index) {
  // The negative test comes first because the cast to size_t below would turn -1 into a huge
  // index.
  if (index < 0 || index >= static_cast<int>(SpecificSource.size())) return;
  PlayFromStart(SpecificSource[static_cast<size_t>(index)]);
}

// Empty references are left out, so callers can use each pointer without a test. The list is built
// anew on each call and reflects the sources set at that moment.
std::vector<eng::AudioSource*> AudioManager::CueSources() const {
  std::vector<eng::AudioSource*> out;
  for (const eng::Ref<eng::AudioSource>* ref :
       {&MenuButonSource, &HintSource, &PenaltySource, &FoundSource, &ClickSource, &RotateSource})
    if (eng::AudioSource* s = ref->get()) out.push_back(s);
  for (const eng::Ref<eng::AudioSource>& ref : SpecificSource)
    if (eng::AudioSource* s = ref.get()) out.push_back(s);
  return out;
}

// --------------------------------------------------------------- volumes

void AudioManager::UpdateVolumes() {
  // A source that was fading out would otherwise stay at the new volume,
  // playing under the tune that replaced it.
  for (const RunningFade& f : fades_)
    if (f.toSilence && IsRoutineRunning(f.handle))
      if (eng::AudioSource* s = f.source.get()) s->Stop();
  // Comes after the loop above, which needs the entries to know which sources were fading out, and
  // before the volumes are set, which a running fade would overwrite on its next step.
  StopFades();

  if (AppController* controller = AppController::Instance()) {
    musicVolume = controller->MusicVolume();
    soundVolume = controller->SoundVolume();
  } else {
    eng::LogDebug("LUMO AudioManager : no application controller; the volumes stay {} and {}", musicVolume,
                  soundVolume);
  }
  if (eng::AudioSource* s = backgroundSource.get()) s->SetVolume(musicVolume);
  if (eng::AudioSource* s = menuSource.get()) s->SetVolume(musicVolume);
  for (eng::AudioSource* s : CueSources()) s->SetVolume(soundVolume);
}

// Changes only the target for later fades. Sources keep their present volume, and a fade already
// running keeps the target it was started with.
void AudioManager::LoadMaxVolume() {
  if (AppController* controller = AppController::Instance()) musicVolume = controller->MusicVolume();
}

// ----------------------------------------------------------------- fades

void AudioManager::fadeIn(eng::AudioSource* source, float time, float delay) {
  if (!source) {
    eng::LogDebug("LUMO AudioManager : fadeIn without a source");
    return;
  }
  // The start volume is read now, before the delay, and is set again when the delay ends. Passing
  // false keeps the source playing even if musicVolume is 0.
  StartFade(source, source->volume(), musicVolume, time, delay, false);
}

void AudioManager::fadeOut(eng::AudioSource* source, float time, float delay) {
  // Runs before the checks below, so even a call with a null or stopped source cancels the running
  // fades.
  StopFades();
  if (!source || !source->isPlaying()) return;
  if (source->volume() == 0) {
    // Nothing to hear fade: the silence it would end in comes at once.
    source->Stop();
    return;
  }
  StartFade(source, source->volume(), 0, time, delay, true);
}

eng::RoutineHandle AudioManager::fade(eng::AudioSource* source, float fromVolume, float toVolume, float time,
                                      float delay) {
  return StartFade(source, fromVolume, toVolume, time, delay, toVolume == 0);
}

eng::RoutineHandle AudioManager::StartFade(eng::AudioSource* source, float fromVolume, float toVolume, float time,
                                           float delay, bool toSilence) {
  if (!source) return {};
  // Drops finished entries before adding one, so the list does not grow with every fade played.
  Forget();
  eng::RoutineHandle handle =
      StartRoutine(FadeSteps(eng::Ref<eng::AudioSource>(source), fromVolume, toVolume, time, delay, toSilence));
  if (handle) fades_.push_back({handle, eng::Ref<eng::AudioSource>(source), toSilence});
  return handle;
}

// Moves by a share of what is left, starting from the source's current volume. From 1 to 0 over 1
// second with 0.25-second frames, the steps set 1, 0.75, 0.375 and about 0.094, then the loop
// ends. The source is held as a checked reference because its object can be destroyed during any
// wait, so it is tested after each one.
eng::Routine AudioManager::FadeSteps(eng::Ref<eng::AudioSource> source, float fromVolume, float toVolume,
                                     float time, float delay, bool toSilence) {
  if (delay != 0) co_await eng::WaitSeconds(delay);
  if (!source) co_return;  // its object went while we waited
  // Set before Play, so a stopped source does not start at its old volume.
  source->SetVolume(fromVolume);
  if (!source->isPlaying()) source->Play();
  float elapsed = 0;
  // A time of 0 skips the loop, so the division below never has a zero divisor.
  while (elapsed < time) {
    source->SetVolume(eng::Lerp(source->volume(), toVolume, elapsed / time));
    elapsed += eng::Time::deltaTime();
    co_await eng::NextFrame();
    if (!source) co_return;
  }
  // Reached only when the fade runs to its end. A cancelled fade never gets here, which is why
  // UpdateVolumes stops such sources itself.
  if (toSilence) source->Stop();
}

void AudioManager::StopFades() {
  for (const RunningFade& f : fades_) StopRoutine(f.handle);
  fades_.clear();
}

void AudioManager::Forget() {
  std::erase_if(fades_, [this](const RunningFade& f) { return !IsRoutineRunning(f.handle); });
}

// Tests each handle instead of returning the list's size, because finished fades stay listed until
// the next StartFade or StopFades.
int AudioManager::RunningFades() const {
  return static_cast<int>(
      std::count_if(fades_.begin(), fades_.end(), [this](const RunningFade& f) { return IsRoutineRunning(f.handle); }));
}

void AudioManager::Describe(nlohmann::json& entry) const {
  entry["musicVolume"] = musicVolume;
  entry["soundVolume"] = soundVolume;
  entry["musicFades"] = RunningFades();
}

}  // namespace game
