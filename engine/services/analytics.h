// Gameplay analytics: named events with a few typed parameters, so that we
// can see where players start, finish and give up.
//
// The game talks to the Analytics interface only. On desktop, events go to a
// JSON-lines file in the data directory (one object per line, flushed per
// event so a crash loses at most the event being written); a store build
// would put a real analytics backend behind the same interface.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

using AnalyticsValue = std::variant<std::string, int, double>;
// Parameters in the order given; names should be unique within one event.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

// Events every backend knows by meaning, so it can map them to its own
// built-in kinds.
enum class StandardEvent { LevelStart, LevelEnd, TutorialComplete };

// Names of the standard parameters every backend knows: a level's number
// or name, its display name, and the score reached.
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterLevelName = "level_name";
// The score reached (an int), for level-end events.
inline constexpr const char* kParameterScore = "score";

// Event name written for a standard event: "level_start", "level_end",
// "tutorial_complete".
const char* StandardEventName(StandardEvent kind);

class Analytics {
 public:
  virtual ~Analytics() = default;

  // Records one event of the game's own kind.
  virtual void LogEvent(std::string_view name, const AnalyticsParams& params = {}) = 0;
  // Records one standard event with extra parameters.
  virtual void LogStandardEvent(StandardEvent kind, const AnalyticsParams& params = {}) = 0;

  // LevelStart with parameter "level".
  void LogLevelStart(std::string_view levelName);
  // LevelEnd with "level" and, when given, "success" (1 or 0) and "score".
  void LogLevelEnd(std::string_view levelName, std::optional<bool> success = std::nullopt,
                   std::optional<int> score = std::nullopt);
  // TutorialComplete without parameters.
  void LogTutorialComplete();
};

// Desktop backend: appends {"time": "<UTC ISO 8601>", "event": name,
// "params": {...}} lines to a file. Thread-safe.
class JsonLinesAnalytics final : public Analytics {
 public:
  // Opens `path` for appending; if it cannot, writes one error line and
  // drops events from then on.
  explicit JsonLinesAnalytics(std::filesystem::path path);
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  void LogEvent(std::string_view name, const AnalyticsParams& params = {}) override;
  void LogStandardEvent(StandardEvent kind, const AnalyticsParams& params = {}) override;

  const std::filesystem::path& path() const { return path_; }

 private:
  void Write(std::string_view name, const AnalyticsParams& params);

  std::filesystem::path path_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool reportedWriteError_ = false;
};

// Creates `dataDir` if needed and opens dataDir/"analytics.jsonl".
std::unique_ptr<JsonLinesAnalytics> OpenAnalytics(const std::filesystem::path& dataDir);

// Test double: keeps every event for assertions.
class RecordingAnalytics final : public Analytics {
 public:
  struct Event {
    std::string name;
    AnalyticsParams params;
    std::optional<StandardEvent> standard;  // set for LogStandardEvent
  };

  void LogEvent(std::string_view name, const AnalyticsParams& params = {}) override;
  void LogStandardEvent(StandardEvent kind, const AnalyticsParams& params = {}) override;

  const std::vector<Event>& events() const { return events_; }
  // Number of recorded events called `name`.
  size_t Count(std::string_view name) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
};

}  // namespace eng
