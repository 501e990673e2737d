/*
 * Loads one JSON object into root_ and answers typed lookups from it. Load reads the file and
 * hands the text to LoadFromText, which empties the old content before parsing, so a failure
 * leaves an object without keys. Each getter goes through Find, then checks the type itself and
 * calls WarnType on a mismatch. A separate global pointer names the Settings the running game
 * uses.
 */
#include "engine/services/settings.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "engine/base/log.h"

namespace eng {
namespace {

// Borrowed, so the installed Settings must stay alive until SetCurrent replaces it.
const Settings* gCurrent = nullptr;

// Wording for warnings. The whole-number test must come before is_number(), which is true for
// integers as well.
const char* TypeName(const nlohmann::json& v) {
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number_integer()) return "a whole number";
  if (v.is_number()) return "a number";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

}  // namespace

std::filesystem::path Settings::DefaultPath() {
  return std::filesystem::path(HA_ASSET_DIR) / "settings.json";
}

const Settings& Settings::Current() {
  static const Settings empty;
  return gCurrent ? *gCurrent : empty;
}

void Settings::SetCurrent(const Settings* settings) { gCurrent = settings; }

std::string Settings::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // LoadFromText is not reached on this path, so the old content is dropped here.
    root_ = nlohmann::json::object();
    path_.clear();
    origin_ = path.string();
    std::string line = fmt::format("settings {}: cannot read the file; using built-in values", path.string());
    LogError("{}", line);
    return line;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error = LoadFromText(text.str(), path.string());
  // Set last because LoadFromText clears path_; content loaded from text alone therefore has an
  // empty path.
  if (error.empty()) path_ = path;
  return error;
}

std::string Settings::LoadFromText(std::string_view text, std::string_view origin) {
  root_ = nlohmann::json::object();
  path_.clear();
  origin_ = std::string(origin);
  // With exceptions off, a failed parse returns a discarded value instead of throwing. Comments in
  // the text count as errors.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false,
                                             /*ignore_comments=*/false);
  std::string line;
  if (doc.is_discarded()) {
    // Parse again with exceptions only to learn where it broke.
    std::string where;
    try {
      nlohmann::json again = nlohmann::json::parse(text);
      (void)again;
    } catch (const nlohmann::json::parse_error& e) {
      where = fmt::format(" at byte {}", e.byte);
    } catch (const nlohmann::json::exception& e) {
      // Well-formed but unreadable, such as a number too large for a double.
      where = fmt::format(" ({})", e.what());
    }
    line = fmt::format("settings {}: not valid JSON{}; using built-in values", origin_, where);
  } else if (!doc.is_object()) {
    line = fmt::format("settings {}: the top level is {}, not an object; using built-in values",
                       origin_, TypeName(doc));
  }
  if (!line.empty()) {
    LogError("{}", line);
    return line;
  }
  // Reached only with an object, so root_ is an object at all times, as Find expects at its first
  // step.
  root_ = std::move(doc);
  return "";
}

// Walks one object level per dotted part: "adUnits.GooglePlay.low" looks up "adUnits", then
// "GooglePlay" in that result, then "low". A name that itself contains a dot cannot be reached,
// nor can a list item. The pointer leads into root_ and dies with the next load.
const nlohmann::json* Settings::Find(std::string_view key) const {
  const nlohmann::json* node = &root_;
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    std::string_view part = key.substr(start, dot == std::string_view::npos ? key.npos : dot - start);
    // Parts remain but the value has no members, as with "a.b" where "a" is a number; this counts
    // as missing, without a warning.
    if (!node->is_object()) return nullptr;
    auto it = node->find(std::string(part));
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) return node;
    start = dot + 1;
  }
}

void Settings::WarnType(std::string_view key, const char* expected, std::string_view found) const {
  LogWarning("settings {}: '{}' should be {} but is {}; using the built-in value", origin_, key,
             expected, found);
}

// An explicit null in the file counts as present: Has is true, and the typed getters warn and
// answer their default.
bool Settings::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (!v->is_string()) {
    WarnType(key, "a string", TypeName(*v));
    return std::string(defaultValue);
  }
  return v->get<std::string>();
}

std::vector<std::string> Settings::GetStringList(std::string_view key,
                                                 std::vector<std::string> defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (!v) return defaultValue;
  bool ok = v->is_array();
  // The loop stops at the first item that is not a string; an empty list passes and is returned as
  // such, not as the default.
  for (size_t i = 0; ok && i < v->size(); ++i) ok = (*v)[i].is_string();
  if (!ok) {
    WarnType(key, "a list of strings", v->is_array() ? "a list with an item that is not a string" : TypeName(*v));
    return defaultValue;
  }
  return v->get<std::vector<std::string>>();
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (!v) return defaultValue;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
  // range-checked in its own type. 3000000000 exceeds the int maximum of 2147483647, skips the
  // return and falls through to the warning; -5 takes the second branch.
  if (v->is_number_unsigned()) {
    auto u = v->get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
  } else if (v->is_number_integer()) {
    auto i = v->get<int64_t>();
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
      return static_cast<int>(i);
  }
  // An integer that gets here had the right type but the wrong size. A fraction, and even 2.0, is
  // reported as "a number".
  WarnType(key, "a whole number that fits an int",
           v->is_number_integer() ? std::string_view("out of range") : std::string_view(TypeName(*v)));
  return defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (!v) return defaultValue;
  if (!v->is_boolean()) {
    WarnType(key, "true or false", TypeName(*v));
    return defaultValue;
  }
  return v->get<bool>();
}

}  // namespace eng
