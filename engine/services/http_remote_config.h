// Remote values from a JSON document at a URL: over HTTP(S) with libcurl, or
// read straight from disk for file:// URLs (the shipped build points at a
// file in the assets, so the game runs offline on values equal to its
// defaults).
//
// The document's top level is an object. String values are taken as they
// are; numbers are turned into their JSON text ("30", "0.5"); any other value
// (true/false, null, a list, an object) is skipped with one warning line per
// key, since the game compares its switches as text ("YES"/"NO") and a
// boolean would silently never match.
//
// The readiness check and fetches run in order on one worker thread owned by
// the service, and their callbacks are called on that thread. A fetch that
// fails (unreachable or refusing server, timeout, HTTP error status, a body
// that is not such an object, a missing file) calls back with false, writes
// one warning line with the reason and keeps the values in use. Destroying
// the service cancels the transfer in flight (within the timeout, usually
// within a second) and drops the callbacks of requests that have not
// completed.
//
// URLs: http://, https:// and file:// only; any other scheme is refused with
// one error line at construction, and the service then reports not ready.
// "file:///abs/path" is an absolute path; "file://name.json" (no leading
// slash) is relative to `baseDir`. Paths are used as written (no %-escapes).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/services/remote_config.h"

namespace eng {

struct HttpRemoteConfigOptions {
  std::string url;
  // For connecting and for the whole transfer, each.
  std::chrono::milliseconds timeout{10000};
  // Where relative file:// paths start; the source asset dir by default.
  std::filesystem::path baseDir = HA_ASSET_DIR;
  // Bodies larger than this fail the fetch.
  size_t maxBodyBytes = 1 << 20;
};

// Why `url` cannot be used as a source of remote values, or "" when it can.
std::string RemoteConfigUrlRefusal(std::string_view url);

using RemoteValues = std::map<std::string, std::string, std::less<>>;
// The values of a fetched document, read as described above (skipped keys
// write one warning naming `origin`); nullopt with `reason` set when the
// body is not a JSON object.
std::optional<RemoteValues> ParseRemoteValues(std::string_view body, std::string_view origin, std::string& reason);

class HttpRemoteConfig final : public RemoteConfig {
 public:
  // Checks the URL (one error line when refused) and starts the worker.
  explicit HttpRemoteConfig(HttpRemoteConfigOptions options);
  // Cancels the transfer in flight, drops pending requests, joins the worker.
  ~HttpRemoteConfig() override;
  HttpRemoteConfig(const HttpRemoteConfig&) = delete;
  HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

  // Ready when the URL is accepted and the transfer library supports its
  // scheme; the server is not contacted. Calls back on the worker thread.
  void CheckReady(ReadyCallback onChecked) override;
  void SetDefaults(const std::map<std::string, std::string>& defaults) override;
  // Calls back on the worker thread; a fetch younger than `maxCacheAge`
  // answers true without a transfer and leaves nothing new to activate.
  void Fetch(std::chrono::seconds maxCacheAge, FetchCallback onDone) override;
  bool Activate() override;
  std::optional<std::chrono::system_clock::time_point> LastFetchTime() const override;
  std::string GetString(std::string_view key) const override;

  const std::string& url() const { return options_.url; }

 private:
  using Values = RemoteValues;
  struct Job {
    bool isFetch = false;
    std::chrono::seconds maxCacheAge{0};
    ReadyCallback onChecked;
    FetchCallback onFetched;
  };

  void Enqueue(Job job);
  void WorkerLoop();
  bool Ready() const;
  bool RunFetch(std::chrono::seconds maxCacheAge);
  // The body of the document, or nullopt with `reason` set.
  std::optional<std::string> Download(std::string& reason);
  std::optional<std::string> ReadFile(std::string& reason) const;

  HttpRemoteConfigOptions options_;
  std::string scheme_;  // lower case; empty when the URL was refused

  // Guards the values and the fetch time; never held while calling back.
  mutable std::mutex valuesMutex_;
  Values defaults_;
  Values active_;
  std::optional<Values> fetched_;  // waiting for Activate()
  std::optional<std::chrono::system_clock::time_point> lastFetch_;

  std::mutex jobsMutex_;
  std::condition_variable jobsChanged_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::thread worker_;  // last: starts after everything it uses exists
};

}  // namespace eng
