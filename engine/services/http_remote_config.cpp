/*
 * Fetches a flat set of named values over HTTP or from a file on a worker thread and serves them
 * as strings. CheckReady and Fetch only queue jobs; WorkerLoop runs them one at a time, in order,
 * and calls the callbacks on its own thread. A fetched set waits in fetched_ until Activate swaps
 * it into active_, which GetString searches before defaults_. jobsMutex_ guards the queue and
 * stopping_, valuesMutex_ the value sets and the fetch time, and cancel_ interrupts a running
 * transfer.
 */
#include "engine/services/http_remote_config.h"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace eng {
namespace {

std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// The scheme before "://", lower case; empty when there is none.
std::string SchemeOf(std::string_view url) {
  size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return "";
  return Lowered(url.substr(0, sep));
}

// libcurl's global state is made once per process and kept until exit.
bool CurlReady() {
  static std::once_flag once;
  static bool ok = false;
  // call_once makes the result visible to every thread that passes it. A failed setup is
  // remembered and not tried again.
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

bool CurlSupports(const std::string& scheme) {
  if (!CurlReady()) return false;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  // libcurl ends this list with a null pointer. A build without TLS does not list "https", so
  // support depends on the library in use.
  for (const char* const* p = info ? info->protocols : nullptr; p && *p; ++p)
    if (scheme == *p) return true;
  return false;
}

// What the two libcurl callbacks share with Download. `cancel` points at the owner's flag, which
// outlives the transfer because the destructor joins the worker.
struct Transfer {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never exceeds the limit: with a limit of 100 and 90
  // bytes held, 10 more are accepted and 11 end the transfer. The flag lets Download tell this
  // from other write errors.
  if (t->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// Called by libcurl during the transfer (at least about once a second even
// when nothing moves); non-zero aborts it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

std::string Seconds(std::chrono::milliseconds ms) { return fmt::format("{:g} s", ms.count() / 1000.0); }

}  // namespace

std::string RemoteConfigUrlRefusal(std::string_view url) {
  if (url.empty()) return "the URL is empty";
  std::string scheme = SchemeOf(url);
  if (scheme.empty()) return "the URL has no scheme (expected http://, https:// or file://)";
  if (scheme != "http" && scheme != "https" && scheme != "file")
    return "scheme '" + scheme + "' is not allowed (only http, https and file)";
  if (url.size() == scheme.size() + 3) return "nothing after '" + scheme + "://'";
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return "the URL contains a space or control character";
  return "";
}

HttpRemoteConfig::HttpRemoteConfig(HttpRemoteConfigOptions options) : options_(std::move(options)) {
  std::string refusal = RemoteConfigUrlRefusal(options_.url);
  // A refused URL leaves scheme_ empty, which Ready and RunFetch take as "nothing to fetch". The
  // worker starts all the same, so callers still get their answer, false.
  if (refusal.empty())
    scheme_ = SchemeOf(options_.url);
  else
    LogError("remote config: refusing '{}': {}; the game uses its built-in values", options_.url, refusal);
  if (scheme_ == "http" || scheme_ == "https") CurlReady();  // set up here, on the main thread
  // Started last, because the worker reads scheme_ and options_ without a lock; neither may change
  // from here on.
  worker_ = std::thread([this] { WorkerLoop(); });
}

HttpRemoteConfig::~HttpRemoteConfig() {
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    // Set under the lock so that the worker cannot miss it between testing its wait condition and
    // going to sleep. Jobs still queued are dropped without their callbacks being called.
    stopping_ = true;
    jobs_.clear();
  }
  // Must come before the join, which would otherwise wait for a running download to finish or time
  // out.
  cancel_ = true;
  jobsChanged_.notify_all();
  // A thread cannot join itself, so the object must not be destroyed from one of its own
  // callbacks.
  worker_.join();
}

void HttpRemoteConfig::Enqueue(Job job) {
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    if (stopping_) return;  // asked from a callback while shutting down
    jobs_.push_back(std::move(job));
  }
  jobsChanged_.notify_one();
}

void HttpRemoteConfig::CheckReady(ReadyCallback onChecked) {
  Job job;
  job.onChecked = std::move(onChecked);
  Enqueue(std::move(job));
}

void HttpRemoteConfig::Fetch(std::chrono::seconds maxCacheAge, FetchCallback onDone) {
  Job job;
  job.isFetch = true;
  job.maxCacheAge = maxCacheAge;
  job.onFetched = std::move(onDone);
  Enqueue(std::move(job));
}

void HttpRemoteConfig::WorkerLoop() {
  while (true) {
    // The job is moved out under the lock and run without it, so a callback may queue another job
    // without deadlock.
    Job job;
    {
      std::unique_lock<std::mutex> lock(jobsMutex_);
      jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (job.isFetch) {
      bool fetched = RunFetch(job.maxCacheAge);
      if (cancel_) return;  // the owner is going away: nobody waits for the answer
      if (job.onFetched) job.onFetched(fetched);
    } else {
      bool ready = Ready();
      LogDebug("remote config: {} is {}", options_.url, ready ? "ready" : "not ready");
      // Runs on the worker thread: the callback must do its own locking, and an exception leaving
      // it would end the process.
      if (job.onChecked) job.onChecked(ready);
    }
  }
}

bool HttpRemoteConfig::Ready() const {
  if (scheme_.empty()) return false;
  // Says only that the scheme can be used; whether the file exists shows up in the fetch.
  if (scheme_ == "file") return true;
  return CurlSupports(scheme_);
}

bool HttpRemoteConfig::RunFetch(std::chrono::seconds maxCacheAge) {
  if (scheme_.empty()) {
    LogDebug("remote config: no usable URL; nothing fetched");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // With a maximum age of 3600 s and a fetch 600 s ago, this reports success without fetching;
    // an age of 0 asks for a new fetch. Only successful fetches set lastFetch_, so a failure does
    // not hold back the next try.
    if (lastFetch_ && std::chrono::system_clock::now() - *lastFetch_ < maxCacheAge) {
      LogDebug("remote config: the last fetch is younger than {} s; not fetching", maxCacheAge.count());
      return true;
    }
  }
  std::string reason;
  // Runs without valuesMutex_, so GetString does not wait for the network or the disk.
  std::optional<std::string> body = scheme_ == "file" ? ReadFile(reason) : Download(reason);
  std::optional<Values> values;
  if (body) values = ParseRemoteValues(*body, options_.url, reason);
  if (!values) {
    // A transfer ended by shutdown is no failure worth a warning.
    if (!cancel_)
      LogWarning("remote config: fetch from {} failed: {}; keeping the values in use", options_.url, reason);
    return false;
  }
  size_t count = values->size();
  {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // Replaces a set fetched earlier but not yet activated; active_ stays as it is.
    fetched_ = std::move(values);
    lastFetch_ = std::chrono::system_clock::now();
  }
  LogDebug("remote config: fetched {} value(s) from {}", count, options_.url);
  return true;
}

std::optional<std::string> HttpRemoteConfig::ReadFile(std::string& reason) const {
  std::filesystem::path path(options_.url.substr(scheme_.size() + 3));
  if (path.is_relative()) path = options_.baseDir / path;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    reason = fmt::format("cannot read {} ({})", path.string(), ec.message());
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > options_.maxBodyBytes) {
    reason = fmt::format("{} is larger than {} bytes", path.string(), options_.maxBodyBytes);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string body(static_cast<size_t>(size), '\0');
  // read fails when fewer bytes arrive than asked for, so a file that shrank since its size was
  // taken is reported, not returned padded with zeros.
  if (!in || !in.read(body.data(), static_cast<std::streamsize>(body.size()))) {
    reason = fmt::format("cannot read {}", path.string());
    return std::nullopt;
  }
  return body;
}

std::optional<std::string> HttpRemoteConfig::Download(std::string& reason) {
  if (!CurlReady()) {
    reason = "the transfer library could not be set up";
    return std::nullopt;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    reason = "the transfer library could not start a transfer";
    return std::nullopt;
  }
  Transfer t;
  t.limit = options_.maxBodyBytes;
  t.cancel = &cancel_;
  char error[CURL_ERROR_SIZE] = {};
  // At least 1, because libcurl takes 0 for CURLOPT_TIMEOUT_MS as no time limit at all.
  long timeoutMs = static_cast<long>(std::max<int64_t>(1, options_.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_URL, options_.url.c_str());
  // Redirects may not leave the web, so a server cannot point the game at a local file.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // we are not on the main thread
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "HiddenAtlas");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // libcurl calls the progress function only when this is 0; without it cancel_ would go unnoticed
  // during a transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Read before the cleanup, which frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (rc == CURLE_OPERATION_TIMEDOUT) {
    reason = fmt::format("timed out after {} ({})", Seconds(options_.timeout), error);
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    reason = "cancelled";
  } else if (t.tooLarge) {
    reason = fmt::format("the body is larger than {} bytes", options_.maxBodyBytes);
  } else if (rc != CURLE_OK) {
    reason = *error ? std::string(error) : std::string(curl_easy_strerror(rc));
  } else if (status < 200 || status > 299) {
    reason = fmt::format("HTTP status {}", status);
  } else {
    return std::move(t.body);
  }
  return std::nullopt;
}

std::optional<RemoteValues> ParseRemoteValues(std::string_view body, std::string_view origin, std::string& reason) {
  // With exceptions off, bad text yields a discarded value; a throw here would escape the worker
  // thread.
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    reason = fmt::format("the body is not JSON ({} bytes)", body.size());
    return std::nullopt;
  }
  if (!doc.is_object()) {
    reason = "the body is JSON but not an object of values";
    return std::nullopt;
  }
  RemoteValues values;
  for (const auto& [key, value] : doc.items()) {
    // Taken with get, since dump would keep the quotes. {"lives": 5, "title": "Hi", "on": true}
    // gives lives "5" and title "Hi", and skips "on" with a warning.
    if (value.is_string())
      values[key] = value.get<std::string>();
    else if (value.is_number())
      values[key] = value.dump();
    else
      LogWarning("remote config: '{}' from {} is {}, not a string or number; skipped", key, origin,
                 value.type_name());
  }
  // An empty object is a valid answer: it gives an empty set, and activating that leaves only the
  // defaults.
  return values;
}

void HttpRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  // Replaces the whole set: a default missing from the new map is gone.
  defaults_.clear();
  defaults_.insert(defaults.begin(), defaults.end());
}

bool HttpRemoteConfig::Activate() {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  if (!fetched_) return false;
  // Swaps whole sets without merging, so a key the new set lacks falls back to its default. A
  // second call without a new fetch returns false and changes nothing.
  active_.swap(*fetched_);
  fetched_.reset();
  return true;
}

std::optional<std::chrono::system_clock::time_point> HttpRemoteConfig::LastFetchTime() const {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  return lastFetch_;
}

std::string HttpRemoteConfig::GetString(std::string_view key) const {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  // Returns a copy, since Activate may replace the map once the lock is released. An active value
  // wins even when it is empty.
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return "";
}

}  // namespace eng
