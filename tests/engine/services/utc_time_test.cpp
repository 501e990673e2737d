/*
 * Formats fixed time points in UTC, in an extended form with milliseconds and a compact one
 * without.
 */
#include "engine/services/utc_time.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(UtcTime, FormatsBothFormsIncludingTimesBeforeTheEpoch) {
  using namespace std::chrono;
  struct Case {
    milliseconds sinceEpoch;
    const char* extended;
    const char* compact;
  };
  // The compact form cuts the milliseconds off and doesn't round: 12:34:56.789 becomes 123456, not
  // 123457.
  const Case cases[] = {
      {milliseconds(0), "1970-01-01T00:00:00.000Z", "19700101T000000Z"},
      {milliseconds(1714566896789), "2024-05-01T12:34:56.789Z", "20240501T123456Z"},
      {milliseconds(951782400000), "2000-02-29T00:00:00.000Z", "20000229T000000Z"},
      // One millisecond before the epoch is the last millisecond of 1969.
      {milliseconds(-1), "1969-12-31T23:59:59.999Z", "19691231T235959Z"},
  };
  for (const auto& c : cases) {
    // The cast gives the clock's own tick, whose length differs between standard libraries.
    system_clock::time_point t(duration_cast<system_clock::duration>(c.sinceEpoch));
    EXPECT_EQ(FormatUtcIso8601(t), c.extended) << c.sinceEpoch.count() << " ms";
    EXPECT_EQ(FormatUtcCompact(t), c.compact) << c.sinceEpoch.count() << " ms";
  }
}

}  // namespace
}  // namespace eng
