/*
 * Swaps the picture of a UI image for the one given for the current language. DeclareFields
 * registers the per-language picture fields by name, SpriteFor maps a language code to one of
 * them, and Start joins the two: it notes the picture the image already has, asks
 * LanguageController for its code and replaces the picture if the matching field is filled. The
 * choice is made in Start alone, so a later change of lang does not reach the image.
 */
#include "game/core/localize_images_script.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/core/language_controller.h"

namespace game {

// A further language needs its member in the header, an entry here and a row in SpriteFor; without
// that row its code finds no field and the scene's picture stays.
void LocalizeImagesScript::DeclareFields(eng::FieldList<LocalizeImagesScript>& f) {
  f.Add("translatedSprite_ar", &LocalizeImagesScript::translatedSprite_ar)
      .Add("translatedSprite_cs", &LocalizeImagesScript::translatedSprite_cs)
      .Add("translatedSprite_en", &LocalizeImagesScript::translatedSprite_en)
      .Add("translatedSprite_de", &LocalizeImagesScript::translatedSprite_de)
      .Add("translatedSprite_es", &LocalizeImagesScript::translatedSprite_es)
      .Add("translatedSprite_fr", &LocalizeImagesScript::translatedSprite_fr)
      .Add("translatedSprite_it", &LocalizeImagesScript::translatedSprite_it)
      .Add("translatedSprite_ja", &LocalizeImagesScript::translatedSprite_ja)
      .Add("translatedSprite_ko", &LocalizeImagesScript::translatedSprite_ko)
      .Add("translatedSprite_nl", &LocalizeImagesScript::translatedSprite_nl)
      .Add("translatedSprite_pl", &LocalizeImagesScript::translatedSprite_pl)
      .Add("translatedSprite_pt", &LocalizeImagesScript::translatedSprite_pt)
      .Add("translatedSprite_ru", &LocalizeImagesScript::translatedSprite_ru)
      .Add("translatedSprite_uk", &LocalizeImagesScript::translatedSprite_uk)
      .Add("translatedSprite_tr", &LocalizeImagesScript::translatedSprite_tr)
      .Add("translatedSprite_vi", &LocalizeImagesScript::translatedSprite_vi)
      .Add("translatedSprite_zht", &LocalizeImagesScript::translatedSprite_zht)
      .Add("translatedSprite_zhs", &LocalizeImagesScript::translatedSprite_zhs)
      .Add("defaultSprite", &LocalizeImagesScript::defaultSprite);
}

// The table holds pointers to members, so one constant table serves all instances and this->*
// picks the field of this one: "de" yields the address of this component's translatedSprite_de.
// Null means the code has no field, while a pointer to an empty string means the field exists but
// was not filled. Codes are compared exactly, including case.
const std::string* LocalizeImagesScript::SpriteFor(std::string_view code) const {
  struct Entry {
    std::string_view code;
    std::string LocalizeImagesScript::*field;
  };
  static constexpr Entry kFields[] = {
      {"ar", &LocalizeImagesScript::translatedSprite_ar},
      {"cs", &LocalizeImagesScript::translatedSprite_cs},
      {"en", &LocalizeImagesScript::translatedSprite_en},
      {"de", &LocalizeImagesScript::translatedSprite_de},
      {"es", &LocalizeImagesScript::translatedSprite_es},
      {"fr", &LocalizeImagesScript::translatedSprite_fr},
      {"it", &LocalizeImagesScript::translatedSprite_it},
      {"ja", &LocalizeImagesScript::translatedSprite_ja},
      {"ko", &LocalizeImagesScript::translatedSprite_ko},
      {"nl", &LocalizeImagesScript::translatedSprite_nl},
      {"pl", &LocalizeImagesScript::translatedSprite_pl},
      {"pt", &LocalizeImagesScript::translatedSprite_pt},
      {"ru", &LocalizeImagesScript::translatedSprite_ru},
      {"uk", &LocalizeImagesScript::translatedSprite_uk},
      {"tr", &LocalizeImagesScript::translatedSprite_tr},
      {"vi", &LocalizeImagesScript::translatedSprite_vi},
      {"zh-CHS", &LocalizeImagesScript::translatedSprite_zhs},
      {"zh-CHT", &LocalizeImagesScript::translatedSprite_zht},
  };
  for (const Entry& e : kFields)
    if (e.code == code) return &(this->*e.field);
  return nullptr;
}

void LocalizeImagesScript::Start() {
  auto* image = gameObject()->GetComponent<eng::UiImage>();
  if (!image) {
    eng::LogWarning("LocalizeImagesScript on '{}': no image element", gameObject()->Path());
    return;
  }
  // Has to be read before SetPicture below, or it would record the translated picture instead of
  // the scene's own.
  defaultSprite = image->pictureName();
  const LanguageController* controller = LanguageController::Instance();
  // Reading lang does not trigger detection, so the controller must have detected the language by
  // now; an empty lang matches no row. The returned pointer refers to a field of this component,
  // not to the temporary string passed in, so it is still valid on the next line.
  const std::string* sprite = SpriteFor(controller ? controller->lang : std::string());
  // Any other language (or no controller) shows defaultSprite, which the
  // image already has.
  if (sprite && !sprite->empty()) image->SetPicture(*sprite);
}

}  // namespace game
