// Scene texts in the player's language: the text element on the
// component's object shows the language controller's text for `key`.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace game {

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

}  // namespace game
