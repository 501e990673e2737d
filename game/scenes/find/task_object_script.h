// A task on the word panel of a find scene: one item, or a group of like
// items, still to find.
//
// The word panel builds it from its template and names it after the item.
// It shows the item's word with the count of like items still to find
// (from two on), or in pair scenes "N pairs of <word>" through a localised
// pattern; in silhouette mode the item's contour picture instead. While the
// hints let the player press it, it is highlighted and its button asks the
// button panel for a photo hint of the item.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"

namespace eng {
class Button;
class Text;
class UiImage;
}  // namespace eng

namespace game {

// Whether a find-pair controller is alive in the loaded scenes.
bool IsPairSceneRunning();

// Whether the running scene's tasks show silhouettes instead of words.
bool SilhouetteTasks();

// The localised text for `key`, or `key` itself when the localisation has
// no text for it (or there is no language controller).
std::string LocalisedOrKey(const std::string& key);

// A pair task's text for `count` items (count / 2 whole pairs) of `word`.
// `lookup` localises a key (LocalisedOrKey in the game). Counts up to 9 use
// the key "{n} pairs of %@" with the number written in, larger counts
// "%d pairs of %@"; in the text found "%@" stands for the word and "%d" for
// the number of pairs, in whatever order the language puts them.
std::string PairTaskText(int count, const std::string& word,
                         const std::function<std::string(const std::string&)>& lookup);

class TaskObjectScript : public eng::Component {
  HA_COMPONENT(TaskObjectScript)
 public:
  // Scene fields "TextObject", "ButtonObject", "HighlightObject",
  // "ImageObject", "SmallImageObject".
  static void DeclareFields(eng::FieldList<TaskObjectScript>& f);
  // "TaskTextPressed".
  static void DeclareOperations(eng::OperationList<TaskObjectScript>& op);

  // --- Set in the template.
  eng::Ref<eng::GameObject> TextObject;    // the word's text (and an animator)
  eng::Ref<eng::GameObject> ButtonObject;  // the task's button
  std::vector<eng::Ref<eng::GameObject>> HighlightObject;  // images lit while highlighted
  eng::Ref<eng::GameObject> ImageObject;       // the silhouette (silhouette mode)
  eng::Ref<eng::GameObject> SmallImageObject;  // the small silhouette, shown while highlighted

  // --- State.
  std::string ItemName;  // object name of the task's items
  std::string BaseText;  // the translated word
  int Count = 1;         // items of the task still to find
  bool IsPicked = false;
  eng::Ref<eng::Text> TextScript;
  eng::Ref<eng::Button> ButtonScript;
  std::vector<eng::Ref<eng::UiImage>> HighlightImageScript;
  eng::Ref<eng::UiImage> ImageScript;
  eng::Ref<eng::UiImage> SmallImageScript;

  // Renders the task's text: the word, " x " and the count from 2 items on
  // (pair scenes: PairTaskText).
  void UpdateText();
  // Lights the highlight images, makes the button pressable and, in
  // silhouette mode, shows the small silhouette; or the reverse.
  void SetHighlighted(bool isHighlighted);
  bool IsHighlighted() const { return _isHighlighted; }
  // The task's button: asks the button panel for a photo hint of the item.
  void TaskTextPressed();

 protected:
  void Awake() override;

 private:
  bool _isHighlighted = false;
};

}  // namespace game
