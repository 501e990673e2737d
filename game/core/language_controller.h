// Localisation: the game's texts and a few pictures in the player's
// language.
//
// LanguageController picks one language code from the device's system
// language when it is created and answers every text lookup through the
// localisation package (eng::Services::localisation()). A text the package
// lacks never shows up empty: the key itself is shown, and in a development
// build a key the package does not know at all shows "wrong key", so a typo
// in a scene is seen at once. Japanese and Chinese texts get a space after
// their commas and full stops, the only places where our line breaking (at
// spaces) may break them.
//
// Scene content takes the language through TextLocalizationController
// (texts) and LocalizeImagesScript (pictures), each in its own file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {
struct Sprite;
}

namespace game {

class LanguageController : public eng::Component, public eng::SingleInstance<LanguageController> {
  HA_COMPONENT(LanguageController)
 public:
  // The current language code ("en", "de", "zh-CHS", ...); empty until detected.
  std::string lang;

  // The code for a system language name ("German", "ChineseTraditional",
  // any case); "en" for languages the game has no code for.
  static std::string CodeForSystemLanguage(std::string_view systemLanguage);

  // Sets `lang` from the device's system language (one debug line).
  void CheckLanguage();
  // The text to show for `key` in the current language (see the banner).
  std::string GetString(const std::string& key);
  // The package's picture for `key` in the current language, through
  // Resources::Current(); null when there is none.
  std::shared_ptr<eng::Sprite> GetImage(const std::string& key);
  // `lang`.
  const std::string& GetLanguage() const { return lang; }

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Detects the language and switches the package to it, once.
  void EnsureLanguage();
};

}  // namespace game
