/*
 * Keeps the two hint features in the preference store. Adding and taking preview hints both read
 * the stock, sum in 64 bits and end in SetFeaturePreviewHint, which applies the limits.
 */
#include "game/core/lumo_player.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/log.h"
#include "game/core/progress.h"

namespace game {

bool LumoPlayer::FeatureFastHint() const { return pref::FastHint.Get() != 0; }

void LumoPlayer::SetFeatureFastHint(bool value) {
  if (value == FeatureFastHint()) return;
  eng::LogDebug("LUMO : PlayerPrefs set FastHint to {}", value);
  pref::FastHint.Set(value ? 1 : 0);
}

int LumoPlayer::FeaturePreviewHint() {
  if (pref::PreviewHint.Present()) return pref::PreviewHint.Get();
  eng::LogDebug("LUMO : PlayerPrefs PreviewHint set to its initial value ({})", kInitialPreviewHints);
  // If the key is absent again later in the run, 3 is still returned but not stored a second time.
  if (!initialPreviewHintsGranted) {
    pref::PreviewHint.Set(kInitialPreviewHints);
    initialPreviewHintsGranted = true;
  }
  return kInitialPreviewHints;
}

void LumoPlayer::SetFeaturePreviewHint(int value) {
  const int old = std::max(0, FeaturePreviewHint());
  int next = std::clamp(value, 0, kUnlimitedPreviewHints);
  // Taking 1 from 1073741823 leaves 1073741822; both are at least 536870912, so it snaps back and
  // nothing is written.
  if (next >= kUnlimitedFrom && old >= kUnlimitedFrom) next = kUnlimitedPreviewHints;
  if (next == old) return;
  eng::LogDebug("LUMO : PlayerPrefs set PreviewHint to {}", next);
  pref::PreviewHint.Set(next);
}

namespace {
// Sums in 64 bits so a large reward cannot wrap the count around.
int SaturatingSum(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}
}  // namespace

void LumoPlayer::AddPreviewHint(int count) { SetFeaturePreviewHint(SaturatingSum(FeaturePreviewHint(), count)); }

void LumoPlayer::TakePreviewHint(int count) {
  // Widened before negating, because the smallest int has no positive counterpart.
  SetFeaturePreviewHint(SaturatingSum(FeaturePreviewHint(), -int64_t{count}));
}

}  // namespace game
