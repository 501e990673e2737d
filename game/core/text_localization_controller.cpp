/*
 * Looks up one text when the scene starts and writes it into the text element on the same object;
 * if the element or the language controller is missing, it logs a warning and changes nothing.
 */
#include "game/core/text_localization_controller.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/core/language_controller.h"

namespace game {

void TextLocalizationController::DeclareFields(eng::FieldList<TextLocalizationController>& f) {
  f.Add("key", &TextLocalizationController::key);
}

void TextLocalizationController::Start() {
  auto* text = gameObject()->GetComponent<eng::Text>();
  if (!text) {
    eng::LogWarning("TextLocalizationController on '{}': no text element to fill with '{}'",
                    gameObject()->Path(), key);
    return;
  }
  LanguageController* controller = LanguageController::Instance();
  if (!controller) {
    eng::LogWarning("TextLocalizationController on '{}': no LanguageController; '{}' stays untranslated",
                    gameObject()->Path(), key);
    return;
  }
  // Set once, here: this component does not follow a later change of language.
  text->SetText(controller->GetString(key));
}

}  // namespace game
