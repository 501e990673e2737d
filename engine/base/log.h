// Debug log sink with levels.
//
// Content faults (a missing object, a bad file, a missing resource) write one
// line here and the caller goes on with a safe value. Tests that expect such a
// line install a capture so the line is checked instead of printed.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

// Writes one line at the given level to the current sink.
void Log(LogLevel level, std::string_view message);

template <typename... Args>
void LogF(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
  Log(level, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogDebug(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogInfo(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink (nullptr restores standard error); returns the old one.
LogSink SetLogSink(LogSink sink);
// Lines below this level are dropped before they reach the sink.
void SetMinLogLevel(LogLevel level);
LogLevel MinLogLevel();

// Collects every line written while it lives instead of printing it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  // True when some line at or above `level` contains `needle`.
  bool Contains(std::string_view needle, LogLevel level = LogLevel::Debug) const;
  size_t Count(LogLevel level) const;
  std::string Joined() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  LogSink previous_;
  LogLevel previousMin_;
};

}  // namespace eng
