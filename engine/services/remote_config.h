// Remote configuration: values the game reads by key (prices, hint timers,
// which events run) that can be changed from a server without an update.
//
// Values come from the defaults the game sets, overridden by the last
// activated fetch. Fetched values wait until Activate(), so that a value
// never changes in the middle of a level.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class RemoteConfig {
 public:
  using ReadyCallback = std::function<void(bool ready)>;
  using FetchCallback = std::function<void(bool fetched)>;

  virtual ~RemoteConfig() = default;

  // Finds out asynchronously whether the backend can be used; calls back once, possibly on
  // the backend's own thread (callers must not assume the main thread).
  virtual void CheckReady(ReadyCallback onChecked) = 0;
  // Replaces the values used for keys no activated fetch has provided.
  virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
  // Fetches new values unless the last fetch is younger than `maxCacheAge`; calls back once,
  // possibly on the backend's own thread.
  virtual void Fetch(std::chrono::seconds maxCacheAge, FetchCallback onDone) = 0;
  // Makes the last fetched values current; false if there was nothing new to activate.
  virtual bool Activate() = 0;
  // When the last successful fetch finished; nullopt if there was none.
  virtual std::optional<std::chrono::system_clock::time_point> LastFetchTime() const = 0;
  // The current value of `key`: activated, else default, else empty.
  virtual std::string GetString(std::string_view key) const = 0;
};

// No backend: never ready, fetches fail, and GetString answers from the
// defaults, so the game runs on the values it ships with. Callbacks are
// called before the call returns.
class NullRemoteConfig final : public RemoteConfig {
 public:
  void CheckReady(ReadyCallback onChecked) override;
  void SetDefaults(const std::map<std::string, std::string>& defaults) override;
  void Fetch(std::chrono::seconds maxCacheAge, FetchCallback onDone) override;
  bool Activate() override;
  std::optional<std::chrono::system_clock::time_point> LastFetchTime() const override;
  std::string GetString(std::string_view key) const override;

 private:
  std::map<std::string, std::string, std::less<>> defaults_;
};

}  // namespace eng
