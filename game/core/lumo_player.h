// The player's feature inventory: the fast hint, owned or not, and the
// stock of preview hints. Both live in the preference store, so the stock
// survives restarts; rewards add to it and the hint button spends it.
#pragma once

namespace game {

class LumoPlayer {
 public:
  // Feature ids, which are also their preference keys.
  static constexpr const char* FeatureId_FastHint = "FastHint";
  static constexpr const char* FeatureId_PreviewHint = "PreviewHint";

  // The largest stock, which stands for "unlimited" (2^30 - 1).
  static constexpr int kUnlimitedPreviewHints = 1073741823;
  // Any stock from here up counts as unlimited (2^29).
  static constexpr int kUnlimitedFrom = 536870912;
  // The stock of a new player.
  static constexpr int kInitialPreviewHints = 3;

  // The initial preview hints were stored during this run.
  bool initialPreviewHintsGranted = false;

  // Whether the player owns the fast hint (faster recharge, no instant-hint
  // bonus offer). Setting the value it already has writes nothing.
  bool FeatureFastHint() const;
  void SetFeatureFastHint(bool value);

  // Preview hints left, 0..kUnlimitedPreviewHints. A new player gets 3,
  // stored the first time anything asks.
  int FeaturePreviewHint();
  // Stores `value` limited to 0..kUnlimitedPreviewHints; an unlimited stock
  // stays unlimited whatever is added or taken.
  void SetFeaturePreviewHint(int value);
  void AddPreviewHint(int count);
  void TakePreviewHint(int count);
};

}  // namespace game
