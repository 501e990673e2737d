/*
 * Answers from a map of defaults alone: SetDefaults fills it, GetString reads it, and each call
 * that would need a server logs and reports failure at once.
 */
#include "engine/services/remote_config.h"

#include "engine/base/log.h"

namespace eng {

void NullRemoteConfig::CheckReady(ReadyCallback onChecked) {
  LogDebug("remote config: no backend, reporting not ready");
  // An empty std::function throws when called, hence the test.
  if (onChecked) onChecked(false);
}

void NullRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  defaults_.clear();
  // The two maps have different comparator types, so entries are copied across, not assigned.
  defaults_.insert(defaults.begin(), defaults.end());
  LogDebug("remote config: {} default value(s) set", defaults_.size());
}

void NullRemoteConfig::Fetch(std::chrono::seconds maxCacheAge, FetchCallback onDone) {
  LogDebug("remote config: would fetch (cache age {} s); no backend", maxCacheAge.count());
  if (onDone) onDone(false);
}

bool NullRemoteConfig::Activate() {
  LogDebug("remote config: nothing to activate");
  return false;
}

std::optional<std::chrono::system_clock::time_point> NullRemoteConfig::LastFetchTime() const {
  return std::nullopt;
}

std::string NullRemoteConfig::GetString(std::string_view key) const {
  auto it = defaults_.find(key);
  return it == defaults_.end() ? std::string() : it->second;
}

}  // namespace eng
