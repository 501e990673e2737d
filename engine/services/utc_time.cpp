/*
 * Turns a system clock time into ISO 8601 text in UTC. Both formatters first split the time into
 * calendar fields and a millisecond remainder; the compact one leaves the remainder out.
 */
#include "engine/services/utc_time.h"

#include <fmt/format.h>

#include <ctime>

namespace eng {
namespace {

struct Split {
  std::tm tm{};
  int millis = 0;
};

// Floors to whole seconds so that times before 1970 keep a positive
// millisecond part, as calendar arithmetic expects.
Split SplitUtc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = time_point_cast<milliseconds>(t);
  // floor, unlike time_point_cast, rounds down below zero: 1 ms before 1970 becomes second -1 with
  // 999 ms left, not second 0 with -1.
  auto secs = floor<seconds>(ms);
  Split s;
  s.millis = static_cast<int>((ms - secs).count());
  std::time_t tt = system_clock::to_time_t(secs);
  gmtime_r(&tt, &s.tm);
  return s;
}

}  // namespace

std::string FormatUtcIso8601(std::chrono::system_clock::time_point t) {
  Split s = SplitUtc(t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", s.tm.tm_year + 1900,
                     s.tm.tm_mon + 1, s.tm.tm_mday, s.tm.tm_hour, s.tm.tm_min, s.tm.tm_sec,
                     s.millis);
}

std::string FormatUtcCompact(std::chrono::system_clock::time_point t) {
  Split s = SplitUtc(t);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", s.tm.tm_year + 1900, s.tm.tm_mon + 1,
                     s.tm.tm_mday, s.tm.tm_hour, s.tm.tm_min, s.tm.tm_sec);
}

}  // namespace eng
