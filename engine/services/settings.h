// Build settings: the identifiers and links a build ships with (package id,
// store flavour, ad units, test devices, promotion lists, where remote
// values come from), read from one JSON file so that a build can swap the
// whole set by replacing assets/settings.json. docs/settings.md lists the
// keys.
//
// Keys are dotted paths into the document ("adUnits.GooglePlay.low"). A
// getter answers with the caller's default when the key is missing; when the
// key holds another type it writes one warning line and answers the default
// too, so a bad file degrades to the built-in values instead of failing.
//
// Read-only after Load(): any number of threads may read one Settings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Settings {
 public:
  // Empty: every getter answers its default.
  Settings() = default;

  // "<asset dir>/settings.json", the file the game ships with.
  static std::filesystem::path DefaultPath();
  // The settings the running game uses (set by the application); an empty
  // Settings until something is installed. Not owned.
  static const Settings& Current();
  // nullptr puts the empty stand-in back.
  static void SetCurrent(const Settings* settings);

  // Replaces the content with the JSON object in `path`. On a missing or
  // unreadable file, bad JSON or a top level that is not an object, writes
  // one error line naming the file and the problem, keeps nothing (every
  // getter then answers its default) and returns that line; "" on success.
  std::string Load(const std::filesystem::path& path);
  // As Load, from text; `origin` names the source in the error line.
  std::string LoadFromText(std::string_view text, std::string_view origin);

  // The file the content came from; empty before a successful Load.
  const std::filesystem::path& path() const { return path_; }

  bool Has(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  // An array of strings; any other shape (or a non-string item) answers the default.
  std::vector<std::string> GetStringList(std::string_view key,
                                         std::vector<std::string> defaultValue = {}) const;
  // A whole number that fits an int.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  bool GetBool(std::string_view key, bool defaultValue = false) const;

 private:
  // The value at the dotted `key`, or nullptr.
  const nlohmann::json* Find(std::string_view key) const;
  void WarnType(std::string_view key, const char* expected, std::string_view found) const;

  nlohmann::json root_ = nlohmann::json::object();
  std::filesystem::path path_;
  std::string origin_ = "settings";
};

}  // namespace eng
