/*
 * Drives the remote config service against a local test server, local files and refused URLs.
 * Values pass through three stages: defaults are readable at once, a fetch answers later through a
 * callback on the service's own thread, and fetched values become readable only after Activate.
 * Answers carries those callbacks back to the test thread, and FetchNow and ReadyNow turn a
 * request into a blocking call with a limit. Server request counts show when the network was used,
 * and log captures show that problems are reported once.
 */
#include "engine/services/http_remote_config.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::HttpResponse;
using testing_support::HttpTestServer;

// Collects callback answers that arrive on the service's thread.
class Answers {
 public:
  // The callback keeps a pointer to this object, so the object has to stay alive until the request
  // is answered or its service is destroyed.
  RemoteConfig::FetchCallback Callback() {
    return [this](bool ok) {
      std::lock_guard<std::mutex> lock(mutex_);
      answers_.push_back(ok);
      threads_.insert(std::this_thread::get_id());
      changed_.notify_all();
    };
  }
  // The `n`-th answer (1-based), or nullopt when it has not come within `limit`.
  std::optional<bool> Wait(size_t n = 1, std::chrono::milliseconds limit = 5000ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked under the lock before sleeping, so an answer that arrived before
    // Wait was called is not missed, and a spurious wake-up does not end the wait.
    if (!changed_.wait_for(lock, limit, [&] { return answers_.size() >= n; })) return std::nullopt;
    return answers_[n - 1];
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answers_.size();
  }
  bool CalledOn(std::thread::id id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.count(id) > 0;
  }

 private:
  // Guards answers_ and threads_, which are written on the service's thread and read on the
  // test's.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> answers_;
  std::set<std::thread::id> threads_;
};

// The 300 ms default keeps tests of an unresponsive server short; tests that need a transfer to
// last longer pass their own timeout.
HttpRemoteConfigOptions Options(std::string url, std::chrono::milliseconds timeout = 300ms) {
  HttpRemoteConfigOptions o;
  o.url = std::move(url);
  o.timeout = timeout;
  return o;
}

// Fetches and waits for the answer; nullopt when none came.
std::optional<bool> FetchNow(RemoteConfig& rc, std::chrono::seconds maxAge = 0s) {
  Answers a;
  rc.Fetch(maxAge, a.Callback());
  return a.Wait();
}

std::optional<bool> ReadyNow(RemoteConfig& rc) {
  Answers a;
  rc.CheckReady(a.Callback());
  return a.Wait();
}

// Runs `fn` and fails when it takes longer than a main-thread call may.
template <typename F>
void Quick(const char* what, F&& fn) {
  // The clock is steady, so a change of the system time cannot distort the result. The limit of
  // 100 ms is below the 300 ms request timeout, so a call that waited for a slow server would
  // exceed it.
  auto start = Clock::now();
  fn();
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_LT(took, 100ms) << what << " must not wait for the network; took " << took.count() << " ms";
}

// Covers each kind of JSON value. Strings and numbers become text, so 7 reads as "7" and 0.5 as
// "0.5"; the boolean, list, object and null are skipped with a warning each.
constexpr const char* kGoodBody = R"({
  "openAllScenes": "YES",
  "HintTimeout": "45",
  "emptyValue": "",
  "count": 7,
  "ratio": 0.5,
  "flag": true,
  "list": [1, 2],
  "nested": {"a": "b"},
  "nothing": null
})";

TEST(HttpRemoteConfig, FetchedValuesWaitForActivateAndThenWinOverTheDefaults) {
  LogCapture log;
  HttpTestServer server({200, kGoodBody});
  HttpRemoteConfig rc(Options(server.Url()));
  rc.SetDefaults({{"openAllScenes", "NO"}, {"onlyDefault", "d"}});

  EXPECT_EQ(ReadyNow(rc), true);
  EXPECT_EQ(server.requests(), 0) << "the readiness check must not contact the server";
  EXPECT_EQ(rc.LastFetchTime(), std::nullopt);

  // The times taken before and after the request bracket it, and the recorded fetch time must lie
  // between them. It therefore has to be taken no later than the moment the callback arrives.
  // System time is used because LastFetchTime is compared with it.
  auto before = std::chrono::system_clock::now();
  Answers fetched;
  rc.Fetch(0s, fetched.Callback());
  ASSERT_EQ(fetched.Wait(), true) << log.Joined();
  auto after = std::chrono::system_clock::now();
  EXPECT_FALSE(fetched.CalledOn(std::this_thread::get_id())) << "callbacks come from the service's thread";
  EXPECT_EQ(server.lastRequestLine(), "GET /config.json HTTP/1.1");

  // The answer has already arrived, so the new document is held by the service at this point, yet
  // readers must still get the default "NO".
  EXPECT_EQ(rc.GetString("openAllScenes"), "NO") << "fetched values must wait for Activate()";
  EXPECT_TRUE(rc.Activate());
  EXPECT_FALSE(rc.Activate()) << "a second Activate has nothing new";

  struct Case {
    const char* key;
    const char* value;
  };
  // "onlyDefault" is absent from the fetched document and falls back to its default. Skipped
  // values and unknown keys both read as "", the same text as "emptyValue", so only the warnings
  // below tell a skipped value from a real empty one.
  const Case cases[] = {
      {"openAllScenes", "YES"}, {"HintTimeout", "45"}, {"emptyValue", ""},   {"count", "7"},
      {"ratio", "0.5"},         {"onlyDefault", "d"},  {"flag", ""},         {"list", ""},
      {"nested", ""},           {"nothing", ""},       {"neverHeardOf", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rc.GetString(c.key), c.value) << "key '" << c.key << "'";

  EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << "one warning per skipped value:\n" << log.Joined();
  for (const char* skipped : {"'flag'", "'list'", "'nested'", "'nothing'"})
    EXPECT_TRUE(log.Contains(skipped, LogLevel::Warning)) << skipped << " should be named:\n" << log.Joined();

  auto at = rc.LastFetchTime();
  ASSERT_TRUE(at.has_value());
  EXPECT_TRUE(*at >= before && *at <= after) << "the fetch time is when the fetch finished";
}

// Each fault follows a good fetch, so the check is that the game keeps what
// it had, learns why in one line, and its own thread never waits.
TEST(HttpRemoteConfig, AFailedFetchKeepsTheValuesInUseAndNeverBlocks) {
  struct Case {
    const char* name;
    HttpResponse response;  // what the server answers the second time
    bool serverDown;
    const char* reason;
  };
  // The HTTP 500 row carries a valid document, so the status has to be judged before the body. The
  // slow row answers after 3000 ms against a timeout of 300 ms. "onnect" matches both "Connect"
  // and "connect".
  const Case cases[] = {
      {"HTTP 500", {500, R"({"openAllScenes": "broken"})"}, false, "HTTP status 500"},
      {"HTTP 404", {404, "not here"}, false, "HTTP status 404"},
      {"garbage", {200, "<html>definitely not json"}, false, "not JSON"},
      {"truncated JSON", {200, R"({"openAllScenes": "YE)"}, false, "not JSON"},
      {"JSON that is not an object", {200, R"(["openAllScenes", "YES"])"}, false, "not an object"},
      {"slow server", {200, R"({"openAllScenes": "late"})", "application/json", 3000ms}, false, "timed out"},
      {"server down", {}, true, "onnect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture quiet;
    auto server = std::make_unique<HttpTestServer>(HttpResponse{200, R"({"openAllScenes": "YES"})"});
    HttpRemoteConfig rc(Options(server->Url()));
    rc.SetDefaults({{"openAllScenes", "NO"}, {"HintTimeout", "30"}});
    ASSERT_EQ(FetchNow(rc), true);
    ASSERT_TRUE(rc.Activate());
    // Kept for comparison: later checks expect exactly this time, which shows that a failed
    // attempt leaves it untouched.
    auto firstFetch = rc.LastFetchTime();

    if (c.serverDown)
      server.reset();  // closes the port: the connection is refused
    else
      server->SetResponse(c.response);

    // Created after the good fetch, so the single warning expected below belongs to the failing
    // one.
    LogCapture log;
    Answers answer;
    // These four calls run right after the request starts, while it may still be in flight. Their
    // results must be the same whether or not the failure has already arrived.
    Quick("Fetch", [&] { rc.Fetch(0s, answer.Callback()); });
    Quick("GetString", [&] { EXPECT_EQ(rc.GetString("openAllScenes"), "YES"); });
    Quick("Activate", [&] { EXPECT_FALSE(rc.Activate()); });
    Quick("LastFetchTime", [&] { EXPECT_EQ(rc.LastFetchTime(), firstFetch); });

    auto start = Clock::now();
    ASSERT_EQ(answer.Wait(), false) << "the fetch must complete as failed";
    // The limit lies between the 300 ms timeout and the server's 3000 ms delay, so waiting for the
    // late reply would fail here.
    EXPECT_LT(Clock::now() - start, 2500ms) << "a fault must end within the timeout";
    EXPECT_FALSE(rc.Activate()) << "a failed fetch leaves nothing to activate";
    EXPECT_EQ(rc.GetString("openAllScenes"), "YES") << "the values in use stay";
    EXPECT_EQ(rc.GetString("HintTimeout"), "30") << "the defaults stay";
    EXPECT_EQ(rc.LastFetchTime(), firstFetch) << "only a successful fetch moves the fetch time";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Warning)) << "expected '" << c.reason << "' in:\n" << log.Joined();
  }
}

TEST(HttpRemoteConfig, AServerThatWasNeverReachedLeavesTheDefaults) {
  LogCapture log;
  // Nothing listens on this port, so the connection fails without a server having to be started
  // and stopped.
  HttpRemoteConfig rc(Options("http://127.0.0.1:" + std::to_string(HttpTestServer::ClosedPort()) + "/c.json"));
  rc.SetDefaults({{"openAllScenes", "NO"}});
  EXPECT_EQ(ReadyNow(rc), true) << "readiness does not depend on the server being up";
  EXPECT_EQ(FetchNow(rc), false);
  EXPECT_FALSE(rc.Activate());
  EXPECT_EQ(rc.GetString("openAllScenes"), "NO");
  EXPECT_EQ(rc.LastFetchTime(), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
}

TEST(HttpRemoteConfig, AFetchYoungerThanTheCacheAgeIsNotRepeated) {
  LogCapture quiet;
  HttpTestServer server({200, R"({"k": "1"})"});
  HttpRemoteConfig rc(Options(server.Url()));
  ASSERT_EQ(FetchNow(rc, 0s), true);
  ASSERT_TRUE(rc.Activate());
  auto first = rc.LastFetchTime();
  // The server's document now differs from the one in use, so a fetch that wrongly reached it
  // would show up as something new to activate.
  server.SetResponse({200, R"({"k": "2"})"});

  // The last fetch is far younger than an hour, so this one is answered from the cache and the
  // request count stays at 1.
  EXPECT_EQ(FetchNow(rc, std::chrono::hours(1)), true) << "a cached fetch still succeeds";
  EXPECT_EQ(server.requests(), 1) << "a young enough fetch must not reach the server";
  EXPECT_FALSE(rc.Activate()) << "the cache has nothing new to activate";
  EXPECT_EQ(rc.LastFetchTime(), first);

  EXPECT_EQ(FetchNow(rc, 0s), true) << "a cache age of zero always asks the server";
  EXPECT_EQ(server.requests(), 2);
  EXPECT_TRUE(rc.Activate());
  EXPECT_EQ(rc.GetString("k"), "2");
}

TEST(HttpRemoteConfig, FileUrlsReadTheFileRelativeToTheBaseDirOrAbsolute) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  testing_support::WriteFile(dir / "sub" / "values.json", R"({"where": "relative"})");
  testing_support::WriteFile(dir / "abs.json", R"({"where": "absolute"})");
  testing_support::WriteFile(dir / "bad.json", "{not json");

  struct Case {
    std::string url;
    std::optional<std::string> where;  // nullopt: the fetch fails
    const char* reason;
  };
  const Case cases[] = {
      {"file://sub/values.json", "relative", ""},
      {"file://" + (dir / "abs.json").string(), "absolute", ""},
      {"FILE://sub/values.json", "relative", ""},
      {"file://missing.json", std::nullopt, "cannot read"},
      {"file://bad.json", std::nullopt, "not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    HttpRemoteConfigOptions o = Options(c.url);
    o.baseDir = dir.path();
    HttpRemoteConfig rc(o);
    rc.SetDefaults({{"where", "default"}});
    EXPECT_EQ(ReadyNow(rc), true);
    EXPECT_EQ(FetchNow(rc), c.where.has_value()) << log.Joined();
    // Activation succeeds exactly when the fetch did; for a missing or malformed file the default
    // stays readable.
    EXPECT_EQ(rc.Activate(), c.where.has_value());
    EXPECT_EQ(rc.GetString("where"), c.where.value_or("default"));
    if (!c.where) {
      EXPECT_TRUE(log.Contains(c.reason, LogLevel::Warning)) << log.Joined();
    }
  }
}

TEST(HttpRemoteConfig, TheShippedDocumentLoadsFromTheAssetDir) {
  LogCapture log;
  // No baseDir is set here, so the relative path is resolved against the option's default folder.
  HttpRemoteConfig rc(Options("file://remote_config.json"));
  ASSERT_EQ(FetchNow(rc), true) << log.Joined();
  ASSERT_TRUE(rc.Activate());
  EXPECT_EQ(rc.GetString("openAllScenes"), "NO");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "every shipped value is text:\n" << log.Joined();
}

TEST(HttpRemoteConfig, OnlyWebAndFileUrlsAreAccepted) {
  struct Case {
    const char* url;
    const char* reason;  // "" when accepted
  };
  const Case cases[] = {
      {"http://127.0.0.1/x.json", ""},
      {"https://config.hiddenatlas.example/values", ""},
      {"HTTPS://config.hiddenatlas.example/values", ""},
      {"file:///etc/hidden-atlas/values.json", ""},
      {"ftp://config.hiddenatlas.example/values", "scheme 'ftp'"},
      {"gopher://config.hiddenatlas.example/", "scheme 'gopher'"},
      {"dict://127.0.0.1:11211/", "scheme 'dict'"},
      {"javascript:alert(1)", "no scheme"},
      {"config.hiddenatlas.example/values", "no scheme"},
      {"", "empty"},
      {"http://", "nothing after"},
      {"http://host/a b", "space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string refusal = RemoteConfigUrlRefusal(c.url);
    // Accepted URLs are only checked, never fetched, so this test contacts none of the hosts in
    // the table.
    if (!*c.reason) {
      EXPECT_EQ(refusal, "");
      continue;
    }
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << "expected '" << c.reason << "', got '" << refusal << "'";

    LogCapture log;
    // The refusal is logged once, on construction. Later requests must still call back with false
    // instead of staying silent, and must not log the error again; defaults keep working.
    HttpRemoteConfig rc(Options(c.url));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "one error line when refused:\n" << log.Joined();
    rc.SetDefaults({{"k", "default"}});
    EXPECT_EQ(ReadyNow(rc), false);
    EXPECT_EQ(FetchNow(rc), false);
    EXPECT_EQ(rc.GetString("k"), "default");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the refusal is reported once:\n" << log.Joined();
  }
}

TEST(HttpRemoteConfig, DestroyingTheServiceCancelsTheTransferAndDropsPendingCallbacks) {
  LogCapture quiet;
  // The server's 20 s delay is longer than the 10 s request timeout, so neither a reply nor a
  // timeout can end the transfer during the test.
  HttpTestServer server({200, R"({"k": "v"})", "application/json", 20000ms});
  Answers answers;
  auto rc = std::make_unique<HttpRemoteConfig>(Options(server.Url(), 10000ms));
  rc->Fetch(0s, answers.Callback());
  rc->Fetch(0s, answers.Callback());  // queued behind the slow one
  // Waits up to 5 s until the first request has reached the server. Destroying the service sooner
  // might cancel a transfer that had not begun and prove nothing. The count of 1 also shows that
  // the second request is still queued.
  for (auto until = Clock::now() + 5s; server.requests() == 0 && Clock::now() < until;)
    std::this_thread::sleep_for(5ms);
  ASSERT_EQ(server.requests(), 1) << "the first fetch should be waiting on the server";

  auto start = Clock::now();
  // Destruction has to deal with both a running request and a queued one, and neither may call
  // back afterwards.
  rc.reset();
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_LT(took, 3000ms) << "the destructor must cancel rather than wait out a 10 s timeout";
  EXPECT_EQ(answers.Count(), 0u) << "callbacks of requests cut short are not called";
}

TEST(HttpRemoteConfig, ReadersSeeWholeValuesWhileFetchesActivate) {
  LogCapture quiet;
  HttpTestServer server({200, R"({"a": "1", "b": "1"})"});
  HttpRemoteConfig rc(Options(server.Url(), 2000ms));
  rc.SetDefaults({{"a", "0"}, {"b", "0"}});
  // Both flags are shared between two threads and are therefore atomic; odd is read only after the
  // reader has been joined.
  std::atomic<bool> done{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!done) {
      std::string a = rc.GetString("a");
      // "0" is the default and "1" and "2" are the values the server sends, so any other text
      // would be a value read in the middle of a change.
      if (a != "0" && a != "1" && a != "2") ++odd;
    }
  });
  for (int i = 0; i < 10; ++i) {
    // Even rounds send "2" and odd rounds "1". The last round is 9, so "1" is the value expected
    // at the end, and each round replaces the value the reader is polling.
    server.SetResponse({200, i % 2 ? R"({"a": "1", "b": "1"})" : R"({"a": "2", "b": "2"})"});
    ASSERT_EQ(FetchNow(rc), true);
    rc.Activate();
  }
  done = true;
  reader.join();
  EXPECT_EQ(odd, 0) << "a reader saw a value that no document held";
  EXPECT_EQ(rc.GetString("a"), "1");
}

}  // namespace
}  // namespace eng
