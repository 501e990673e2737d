// The scene pictures in the player's language: which picture each
// language shows, and which field serves each code.
#include "game/core/localize_images_script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/ui/image.h"
#include "tests/support/language_fixture.h"

namespace game {
namespace {

using testing_support::LanguageTest;

// The script replaces the picture only if the current code has a field and that field names a
// picture. French has a field but nothing is set in it, and "xx" has no field at all; both keep
// the picture from the scene.
TEST_F(LanguageTest, LocalizeImagesScriptSwapsInTheLanguagesOwnPicture) {
  struct Case {
    const char* systemLanguage;
    const char* forcedCode;
    const char* want;
  };
  // Only German, simplified and traditional Chinese have their own picture.
  const Case cases[] = {
      {"German", nullptr, "Images/Sign/sign_de"},
      {"English", nullptr, "Images/Sign/sign"},
      {"French", nullptr, "Images/Sign/sign"},
      {"Japanese", nullptr, "Images/Sign/sign"},
      {"Norwegian", nullptr, "Images/Sign/sign"},
      {"ChineseSimplified", nullptr, "Images/Sign/sign_zhs"},
      {"ChineseTraditional", "zh-CHT", "Images/Sign/sign_zht"},
      {"English", "xx", "Images/Sign/sign"},  // a code with no field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemLanguage);
    LanguageController* lc = Controller(c.systemLanguage);
    // The code is forced before the sign exists, so the script never sees the detected one.
    if (c.forcedCode) lc->lang = c.forcedCode;
    eng::GameObject* sign = world().CreateObject("Sign");
    auto* image = sign->AddComponent<eng::UiImage>();
    image->SetPicture("Images/Sign/sign");
    auto* script = sign->AddComponent<LocalizeImagesScript>();
    // The fields are filled after the component is added, as the script does its work during the
    // frame that follows and not at the moment it is added.
    script->translatedSprite_de = "Images/Sign/sign_de";
    script->translatedSprite_zhs = "Images/Sign/sign_zhs";
    script->translatedSprite_zht = "Images/Sign/sign_zht";
    Frames(1);
    EXPECT_EQ(image->pictureName(), c.want);
    // defaultSprite remembers the picture from before the swap: in the German row the image shows
    // sign_de while this field still holds sign.
    EXPECT_EQ(script->defaultSprite, "Images/Sign/sign") << "the scene's picture is kept";
    world().Destroy(sign);
  }
}

// SpriteFor returns a pointer to the field for a code, or null for a code it does not know, so a
// caller has to test the pointer before reading the name.
TEST_F(LanguageTest, LocalizeImagesScriptKnowsAFieldForEachOfItsCodes) {
  LocalizeImagesScript script;
  const std::pair<const char*, std::string LocalizeImagesScript::*> fields[] = {
      {"ar", &LocalizeImagesScript::translatedSprite_ar}, {"cs", &LocalizeImagesScript::translatedSprite_cs},
      {"en", &LocalizeImagesScript::translatedSprite_en}, {"de", &LocalizeImagesScript::translatedSprite_de},
      {"es", &LocalizeImagesScript::translatedSprite_es}, {"fr", &LocalizeImagesScript::translatedSprite_fr},
      {"it", &LocalizeImagesScript::translatedSprite_it}, {"ja", &LocalizeImagesScript::translatedSprite_ja},
      {"ko", &LocalizeImagesScript::translatedSprite_ko}, {"nl", &LocalizeImagesScript::translatedSprite_nl},
      {"pl", &LocalizeImagesScript::translatedSprite_pl}, {"pt", &LocalizeImagesScript::translatedSprite_pt},
      {"ru", &LocalizeImagesScript::translatedSprite_ru}, {"uk", &LocalizeImagesScript::translatedSprite_uk},
      {"tr", &LocalizeImagesScript::translatedSprite_tr}, {"vi", &LocalizeImagesScript::translatedSprite_vi},
      {"zh-CHS", &LocalizeImagesScript::translatedSprite_zhs},
      {"zh-CHT", &LocalizeImagesScript::translatedSprite_zht},
  };
  // Addresses are compared, not texts. Fields with equal contents could not be told apart by
  // value, and a code wired to the wrong field would go unnoticed.
  for (const auto& [code, field] : fields)
    EXPECT_EQ(script.SpriteFor(code), &(script.*field)) << "'" << code << "'";
  // A code must match exactly: a shortened form, the field's own suffix "zhs" and another letter
  // case all give null.
  for (const char* other : {"zh", "zhs", "ZH-CHS", "no", ""})
    EXPECT_EQ(script.SpriteFor(other), nullptr) << "'" << other << "'";
}

}  // namespace
}  // namespace game
