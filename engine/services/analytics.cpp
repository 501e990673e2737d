/*
 * Turns gameplay events into named records with typed parameters and hands them to a backend. The
 * helpers for level and tutorial events build the parameter list and go through the virtual
 * LogStandardEvent, so a backend implements just that and LogEvent. The file backend sends both
 * into Write, which builds a complete JSON line first and then takes the mutex that guards the
 * file handle and the error flag. The recording backend appends to a vector in memory and takes no
 * lock.
 */
#include "engine/services/analytics.h"

#include "engine/base/log.h"
#include "engine/services/json_text.h"
#include "engine/services/utc_time.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace eng {

const char* StandardEventName(StandardEvent kind) {
  switch (kind) {
    case StandardEvent::LevelStart: return "level_start";
    case StandardEvent::LevelEnd: return "level_end";
    case StandardEvent::TutorialComplete: return "tutorial_complete";
  }
  return "unknown";
}

void Analytics::LogLevelStart(std::string_view levelName) {
  LogStandardEvent(StandardEvent::LevelStart, {{kParameterLevel, std::string(levelName)}});
}

void Analytics::LogLevelEnd(std::string_view levelName, std::optional<bool> success,
                            std::optional<int> score) {
  AnalyticsParams params = {{kParameterLevel, std::string(levelName)}};
  // Tests whether a value was given, not the value itself: LogLevelEnd("3", false, 120) records
  // level "3", success 0 and score 120, while an absent optional adds no key.
  if (success) params.emplace_back("success", *success ? 1 : 0);
  if (score) params.emplace_back(kParameterScore, *score);
  LogStandardEvent(StandardEvent::LevelEnd, params);
}

void Analytics::LogTutorialComplete() { LogStandardEvent(StandardEvent::TutorialComplete); }

// ---------------------------------------------------------------------------

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path path) : path_(std::move(path)) {
  // Uses path_ because the parameter has already been moved from. Append mode keeps the events of
  // earlier runs.
  file_ = std::fopen(path_.c_str(), "ae");
  if (!file_)
    LogError("analytics: cannot open {} ({}); events will not be recorded", path_.string(),
             std::strerror(errno));
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
  if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
  Write(name, params);
}

void JsonLinesAnalytics::LogStandardEvent(StandardEvent kind, const AnalyticsParams& params) {
  Write(StandardEventName(kind), params);
}

void JsonLinesAnalytics::Write(std::string_view name, const AnalyticsParams& params) {
  // Keeps the parameters in the caller's order; a repeated name keeps its
  // first place and its last value.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["time"] = FormatUtcIso8601(std::chrono::system_clock::now());
  object["event"] = name;
  // `out` points into `object`, whose ordered storage may move when a key is added, so add further
  // top-level keys before this line.
  auto& out = object["params"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params)
    std::visit([&out, &key = key](const auto& v) { out[key] = v; }, value);

  // Names and values come from game code and content: every line stays
  // valid JSON whatever bytes they hold.
  std::string line = JsonText(object);
  line += '\n';

  // Taken once the line is complete, so threads wait only for the file, and one event's line
  // cannot mix with another's.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_) return;
  bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
  // The flush stands first in the expression so that it runs even after a short write.
  ok = std::fflush(file_) == 0 && ok;
  // The flag is never reset: a full disk gives one error line, not one per event, while later
  // events still try to write.
  if (!ok && !reportedWriteError_) {
    reportedWriteError_ = true;
    LogError("analytics: cannot write to {} ({}); later events may be lost", path_.string(),
             std::strerror(errno));
  }
}

std::unique_ptr<JsonLinesAnalytics> OpenAnalytics(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec)
    LogError("analytics: cannot create the data directory {} ({})", dataDir.string(),
             ec.message());
  return std::make_unique<JsonLinesAnalytics>(dataDir / "analytics.jsonl");
}

// ---------------------------------------------------------------------------

void RecordingAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
  // Copies the name, since the view may not outlive the call.
  events_.push_back({std::string(name), params, std::nullopt});
}

void RecordingAnalytics::LogStandardEvent(StandardEvent kind, const AnalyticsParams& params) {
  events_.push_back({StandardEventName(kind), params, kind});
}

size_t RecordingAnalytics::Count(std::string_view name) const {
  size_t n = 0;
  for (const auto& e : events_) n += e.name == name;
  return n;
}

}  // namespace eng
