/*
 * Turns the command line into an Options struct in one pass, comparing each argument with the
 * known option names. An option with a value takes the argument after it through a shared helper,
 * and numbers and device texts are checked on the spot. The first mistake ends the parse with a
 * message in `error` and no Options.
 */
#include "engine/app/options.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "engine/base/math.h"
#include "engine/services/device.h"

namespace eng {

const char* OptionsUsage() {
  return "usage: hidden-atlas [--headless] [--scene NAME|INDEX] [--script FILE|-] [--seed N] [--fps N]\n"
         "                    [--device phone|tablet|WxH@DPI] [--lang CODE] [--data-dir DIR] [--fresh]\n"
         "                    [--settings FILE]\n"
         "       hidden-atlas --credits\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty value would quietly mean the default, which is never what was typed.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      // Moving `i` onto the value lets the loop's own ++i land on the next option: for --seed 7
      // --fresh, i goes from 0 to 1 here, then to 2. A leading dash is not refused, which
      // "--script -" relies on.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fresh") {
      o.fresh = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--credits") {
      o.credits = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--device") {
      if (!value(o.device)) return std::nullopt;
      if (DeviceProfile unused; !ParseDeviceProfile(o.device, unused)) {
        error = fmt::format("--device needs phone, tablet, desktop or WxH@DPI, not '{}'", o.device);
        return std::nullopt;
      }
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(o.settings)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // Digits only: stoull would take a sign, leading spaces, or wrap a negative number.
      bool digits = std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
      // Both failures end in one message: the throw for a non-digit, and stoull's own out_of_range
      // for 18446744073709551616, one past the top.
      try {
        if (!digits) throw std::invalid_argument(v);
        o.seed = std::stoull(v);
      } catch (...) {
        error = fmt::format("--seed needs a whole number from 0 to {}, not '{}'", UINT64_MAX, v);
        return std::nullopt;
      }
    } else if (a == "--fps") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.fps) || o.fps < 1 || o.fps > 1000) {
        error = fmt::format("--fps needs a number from 1 to 1000, not '{}'", v);
        return std::nullopt;
      }
    } else {
      error = fmt::format("unknown option '{}'", a);
      return std::nullopt;
    }
  }
  // A repeated option keeps its last value. --help does not cut the parse short, so a bad option
  // after it still fails.
  return o;
}

}  // namespace eng
