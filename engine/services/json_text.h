// JSON as text for files and pipes other programs read: the analytics log,
// the headless runner's dumps.
//
// Strings there come from content and players (a translation, a stored
// name) and may hold bytes that are not UTF-8. nlohmann's writer throws on
// them by default, which would end the process over one bad byte; here they
// come out as U+FFFD instead, and NaN and infinities as null, so the text is
// always valid JSON.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// `indent` < 0: one line; otherwise that many spaces a level. Works for
// nlohmann::json and nlohmann::ordered_json alike.
template <typename Json>
std::string JsonText(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng
