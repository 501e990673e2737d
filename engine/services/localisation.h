// Translated text and pictures by key, for the language the player chose or
// the device reports.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class Localisation {
 public:
  virtual ~Localisation() = default;

  // Switches to the language with this code (e.g. "de"); texts from then on are in it.
  virtual void SetLanguage(std::string_view code) = 0;
  // True when the tables know `key` at all (in any language, even with no text).
  virtual bool HasKey(std::string_view key) const = 0;
  // The text for `key` in the current language; empty when there is none.
  virtual std::string GetText(std::string_view key) const = 0;
  // The resource path of the picture for `key` (pictures with words in them); empty when none.
  virtual std::string GetPicturePath(std::string_view key) const = 0;
};

// No tables: SetLanguage logs, no key exists, every text and path is empty.
class NullLocalisation final : public Localisation {
 public:
  void SetLanguage(std::string_view code) override;
  bool HasKey(std::string_view key) const override;
  std::string GetText(std::string_view key) const override;
  std::string GetPicturePath(std::string_view key) const override;
};

}  // namespace eng
