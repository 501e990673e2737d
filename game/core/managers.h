// What the application controller asks of managers and scene controllers
// that other parts of the game provide.
//
// The controller reaches them through component lookup: the managers on its
// own scene object, the scene controllers anywhere in the loaded scenes.
// While a component is absent the call does nothing, so every call stays in
// place before its component exists. A component takes part by deriving
// from the interface as well as from eng::Component.
#pragma once

namespace eng {
class AudioSource;
class GameObject;
}  // namespace eng

namespace game {

// The ads manager on the controller's object.
class AdsManagerApi {
 public:
  virtual ~AdsManagerApi() = default;
  // Shows an interstitial if one may be shown, then (or at once) calls the
  // controller's helperCallbackLoadLevel.
  virtual void LumoShowInterstitial() = 0;
  virtual void RequestInterstitialHighAd() = 0;
  virtual void RequestRewardedVideo() = 0;
};

// The audio manager on the controller's object: the two music sources and
// their fades (seconds), which the controller's moves use; and the sound
// cues and the volume refresh, for everyone who reaches the audio manager
// through the controller. A stand-in may leave the second group out: those
// calls then do nothing.
class MusicManagerApi {
 public:
  virtual ~MusicManagerApi() = default;
  virtual eng::AudioSource* BackgroundSource() = 0;
  virtual eng::AudioSource* MenuSource() = 0;
  virtual void fadeIn(eng::AudioSource* source, float time, float delay) = 0;
  virtual void fadeOut(eng::AudioSource* source, float time, float delay) = 0;

  // Takes the controller's MusicVolume and SoundVolume into every source.
  virtual void UpdateVolumes() {}
  virtual void PlayMenuButton() {}
  virtual void PlayHint() {}
  virtual void PlayPenalty() {}
  virtual void PlayFound() {}
  virtual void PlayClick() {}
  virtual void PlayRotate() {}
  virtual void PlaySpecificSound(int /*index*/) {}
};

// The screen metrics on the controller's object.
class ScreenMetricsApi {
 public:
  virtual ~ScreenMetricsApi() = default;
  virtual bool IsTablet() const = 0;
  virtual void Recheck() = 0;
};

// The in-scene button panel: its busy indicator shows while a scene loads.
class HintPanelApi {
 public:
  virtual ~HintPanelApi() = default;
  virtual eng::GameObject* activityIndicator() = 0;
};

// A find or find-pair scene controller: taps it should not count as wrong.
class TapCountingApi {
 public:
  virtual ~TapCountingApi() = default;
  virtual void SetIgnoreClickCounting(bool ignore) = 0;
  // "Find", "FindPair", "Difference": names the controller in debug lines.
  virtual const char* CountingName() const = 0;
};

}  // namespace game
