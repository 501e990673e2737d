/*
 * Sends each line that passes the minimum level to one process-wide sink, or to standard error
 * while the sink is empty. One mutex guards both the sink and the level. LogCapture takes over
 * both for its lifetime and puts them back afterwards, so nested captures have to end in reverse
 * order.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

// Function-local statics are built on first use, so logging works even from static initialisers in
// other files.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
LogLevel& MinLevel() {
  static LogLevel level = LogLevel::Debug;
  return level;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log(LogLevel level, std::string_view message) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (level < MinLevel()) return;
  if (Sink()) {
    // The sink runs with the mutex held, so it must not log or change the sink or level itself:
    // std::mutex is not recursive.
    Sink()(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
               message.data());
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void SetMinLogLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  MinLevel() = level;
}

LogLevel MinLogLevel() {
  std::lock_guard<std::mutex> lock(SinkMutex());
  return MinLevel();
}

LogCapture::LogCapture() {
  previousMin_ = MinLogLevel();
  SetMinLogLevel(LogLevel::Debug);
  previous_ = SetLogSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  SetLogSink(std::move(previous_));
  SetMinLogLevel(previousMin_);
}

bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
  // Here `level` is a floor, while Count below matches it exactly.
  for (const auto& line : lines_)
    if (line.level >= level && line.text.find(needle) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

std::string LogCapture::Joined() const {
  std::string out;
  for (const auto& line : lines_) {
    out += LogLevelName(line.level);
    out += ": ";
    out += line.text;
    out += '\n';
  }
  return out;
}

}  // namespace eng
