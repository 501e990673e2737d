// Scene pictures in the player's language: the image element on the
// component's object swaps its picture for the language's own, if the
// scene gives one.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace game {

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
