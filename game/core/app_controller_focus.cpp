// The application controller while the game is in the background (the
// player switched to another app, or on the desktop another window took the
// focus or the window was minimised). The game stands still until the
// player comes back: game time stops, so every scene clock, tween and
// routine that waits on game time holds where it is; the loop drops to one
// frame a second with a fixed step twenty times as long, so an idle game
// costs next to nothing; the music holds, and what the player did last is
// saved, for a phone may end a game it keeps in the background. Coming back
// restores the frame timing that was in force. A second loss while away
// changes nothing: it would save the idle timing as the one to restore.
// A panel that covers the scene (the game gallery) holds game time the same
// way; the time scale answers to both, so coming back while the panel is
// still open keeps the scene's clocks where they stand.
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "game/core/app_controller.h"

namespace game {
namespace {

// A rate below this is no rate to come back to (the idle rate, or "as fast
// as allowed"): the game's own rate replaces it.
constexpr int kLowestRestoredFrameRate = 2;
constexpr int kFrameRate = 30;
constexpr int kAwayFrameRate = 1;
constexpr float kAwayFixedStepFactor = 20;
constexpr int kStoreTestValue = 3;

}  // namespace

void AppController::OnApplicationFocus(bool focusStatus) {
  if (duplicate_) return;
  eng::LogDebug("LUMO AppController : OnApplicationFocused = {}", focusStatus);
  TestPreferenceStore();
  eng::AudioDevice* audio = eng::AudioDevice::Current();
  if (focusStatus) {
    eng::Time::SetTargetFrameRate(savedTragetFrameRate >= kLowestRestoredFrameRate ? savedTragetFrameRate
                                                                                    : kFrameRate);
    eng::Time::SetFixedDeltaTime(savedFixedDeltaTime);
    if (away_ && audio) audio->ResumeAll();
    away_ = false;
    ApplyTimeScale();
  } else if (!away_) {
    away_ = true;
    savedTragetFrameRate = eng::Time::targetFrameRate();
    eng::Time::SetTargetFrameRate(kAwayFrameRate);
    savedFixedDeltaTime = eng::Time::fixedDeltaTime();
    eng::Time::SetFixedDeltaTime(savedFixedDeltaTime * kAwayFixedStepFactor);
    ApplyTimeScale();
    if (audio) audio->PauseAll();
    eng::Services::prefs().Save();
  }
  eng::LogDebug("LUMO : timeScale = {}", eng::Time::timeScale());
  eng::LogDebug("LUMO : fixedDeltaTime = {}", eng::Time::fixedDeltaTime());
}

void AppController::HoldGameTime(bool hold) {
  if (hold) {
    ++timeHolds_;
  } else if (timeHolds_ > 0) {
    --timeHolds_;
  } else {
    eng::LogDebug("LUMO AppController : HoldGameTime(false) without a hold; game time runs on");
  }
  ApplyTimeScale();
}

void AppController::ApplyTimeScale() { eng::Time::SetTimeScale(away_ || timeHolds_ > 0 ? 0 : 1); }

void AppController::TestPreferenceStore() {
  eng::PreferenceStore& store = eng::Services::prefs();
  if (store.HasKey(pref::LumoTestPrefs.key)) return;
  store.SetInt(pref::LumoTestPrefs.key, kStoreTestValue);
  const bool saved = store.Save();
  const int back = store.GetInt(pref::LumoTestPrefs.key, 0);
  if (!saved || back != kStoreTestValue)
    eng::LogError("LUMO AppController : the preference store does not work: {} {} read back as {}{}",
                  pref::LumoTestPrefs.key, kStoreTestValue, back, saved ? "" : ", and it cannot be saved");
}

void AppController::Describe(nlohmann::json& entry) const {
  entry["away"] = away_;
  entry["timeHolds"] = timeHolds_;
}

}  // namespace game
