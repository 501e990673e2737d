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
// Two small components apply it to scene content: TextLocalizationController
// fills the text element on its object with the text of `key`, and
// LocalizeImagesScript swaps the picture of the image element on its object
// for the language's own picture, if the scene gives one.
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

// Fills the text element on its object with the localised text of `key`
// when the scene starts.
class TextLocalizationController : public eng::Component {
  HA_COMPONENT(TextLocalizationController)
 public:
  std::string key;

  static void DeclareFields(eng::FieldList<TextLocalizationController>& f);

 protected:
  void Start() override;
};

// Shows the picture given for the current language on the image element of
// its object when the scene starts. Each field is a picture resource path,
// empty when that language keeps the scene's picture.
class LocalizeImagesScript : public eng::Component {
  HA_COMPONENT(LocalizeImagesScript)
 public:
  std::string translatedSprite_ar, translatedSprite_cs, translatedSprite_en, translatedSprite_de,
      translatedSprite_es, translatedSprite_fr, translatedSprite_it, translatedSprite_ja,
      translatedSprite_ko, translatedSprite_nl, translatedSprite_pl, translatedSprite_pt,
      translatedSprite_ru, translatedSprite_uk, translatedSprite_tr, translatedSprite_vi,
      translatedSprite_zht, translatedSprite_zhs;
  // The picture the image had in the scene (set when the scene starts).
  std::string defaultSprite;

  static void DeclareFields(eng::FieldList<LocalizeImagesScript>& f);

  // The field for language code `code` ("zh-CHS" is translatedSprite_zhs,
  // "zh-CHT" translatedSprite_zht); null for codes without a field.
  const std::string* SpriteFor(std::string_view code) const;

 protected:
  void Start() override;
};

}  // namespace game
