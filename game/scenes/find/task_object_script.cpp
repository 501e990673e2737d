/*
 * Renders one find task and switches its highlight. Awake looks up the text, button and image
 * components that the other methods then work on, so it has to run before they have any visible
 * effect. The owner sets Count and BaseText and calls UpdateText, which words the task as pairs or
 * as a plain count depending on the running scene. SetHighlighted keeps the images and the button
 * in step, and a press hands ItemName to the buttons panel.
 */
#include "game/scenes/find/task_object_script.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/interfaces.h"
#include "game/core/language_controller.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {

bool SilhouetteTasks() {
  const HiddenItemsSceneApi* scene = HiddenItemsSceneApi::Running();
  return scene && scene->ShowsSilhouettes();
}

bool IsPairSceneRunning() {
  const eng::World* world = eng::World::Current();
  return world && world->FindObjectOfType<FindPairSceneApi>(true) != nullptr;
}

std::string LocalisedOrKey(const std::string& key) {
  LanguageController* language = LanguageController::Instance();
  if (!language || !eng::Services::localisation().HasKey(key)) return key;
  std::string text = language->GetString(key);
  return text.empty() ? key : text;
}

// Halving drops an odd item: 7 items count as 3 pairs and look up "3 pairs of %@", while 14 items
// look up "%d pairs of %@" and get the 7 filled in below.
std::string PairTaskText(int count, const std::string& word,
                         const std::function<std::string(const std::string&)>& lookup) {
  static const std::string kGeneral = "%d pairs of %@";
  const int pairs = count / 2;
  std::string key = kGeneral;
  if (count <= 9) key = std::to_string(pairs) + " pairs of %@";
  std::string pattern = lookup ? lookup(key) : key;
  const bool hasNumber = pattern.find("%d") != std::string::npos;
  // A translation without "%@" would lose the word, and from 12 items on one without "%d" would
  // lose the number; either is replaced by the general pattern.
  if (pattern.find("%@") == std::string::npos || (!hasNumber && count > 11)) pattern = kGeneral;
  // One pass over the pattern, so a word that itself holds "%d" stays as it is.
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // At the last character compare sees only that one, so a lone trailing "%" is copied as it is.
    if (pattern.compare(i, 2, "%@") == 0) {
      out += word;
      ++i;
    } else if (pattern.compare(i, 2, "%d") == 0) {
      out += std::to_string(pairs);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

void TaskObjectScript::DeclareFields(eng::FieldList<TaskObjectScript>& f) {
  f.Add("TextObject", &TaskObjectScript::TextObject)
      .Add("ButtonObject", &TaskObjectScript::ButtonObject)
      .Add("HighlightObject", &TaskObjectScript::HighlightObject)
      .Add("ImageObject", &TaskObjectScript::ImageObject)
      .Add("SmallImageObject", &TaskObjectScript::SmallImageObject);
}

void TaskObjectScript::DeclareOperations(eng::OperationList<TaskObjectScript>& op) {
  op.Add("TaskTextPressed", &TaskObjectScript::TaskTextPressed);
}

void TaskObjectScript::Awake() {
  if (TextObject) TextScript = TextObject->GetComponent<eng::Text>();
  if (ButtonObject) ButtonScript = ButtonObject->GetComponent<eng::Button>();
  HighlightImageScript.clear();
  for (const auto& o : HighlightObject) {
    eng::UiImage* image = o ? o->GetComponent<eng::UiImage>() : nullptr;
    if (!image) continue;
    image->SetEnabled(_isHighlighted);
    HighlightImageScript.push_back(image);
  }
  // The button stays unpressable until SetHighlighted(true).
  if (eng::Button* button = ButtonScript.get()) {
    button->SetEnabled(true);
    button->interactable = false;
  }
  if (SilhouetteTasks()) {
    if (ImageObject) ImageScript = ImageObject->GetComponent<eng::UiImage>();
    if (SmallImageObject) SmallImageScript = SmallImageObject->GetComponent<eng::UiImage>();
    if (eng::UiImage* small = SmallImageScript.get()) small->SetEnabled(_isHighlighted);
  }
}

// Reads Count and BaseText as they are now, so call it after changing either. Outside pair scenes
// a count of 3 for "key" gives "key x 3", and 1 gives "key".
void TaskObjectScript::UpdateText() {
  eng::Text* text = TextScript.get();
  if (!text) return;
  if (IsPairSceneRunning())
    text->SetText(PairTaskText(Count, BaseText, LocalisedOrKey));
  else
    text->SetText(Count < 2 ? BaseText : BaseText + " x " + std::to_string(Count));
}

// The flag is stored first because Awake reads it too: images found later still start in the right
// state.
void TaskObjectScript::SetHighlighted(bool isHighlighted) {
  _isHighlighted = isHighlighted;
  for (const auto& image : HighlightImageScript)
    if (image) image->SetEnabled(isHighlighted);
  if (eng::Button* button = ButtonScript.get()) button->interactable = isHighlighted;
  if (SilhouetteTasks())
    if (eng::UiImage* small = SmallImageScript.get()) small->SetEnabled(isHighlighted);
}

void TaskObjectScript::TaskTextPressed() {
  eng::LogDebug("KESTRIM TaskObjectScript : TaskTextPressed - {}", ItemName);
  if (GameButtonsPanel* panel = GameButtonsPanel::Instance()) panel->textItemClick(ItemName);
}

}  // namespace game
