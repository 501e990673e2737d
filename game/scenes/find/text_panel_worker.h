// The task word panel at the bottom of a find scene, and the task objects
// on it.
//
// The panel takes one task at a time from the scene controller: a task
// object made from TextTemplate, named after the item, showing the item's
// word (with the count of like items still to find) or, in silhouette mode,
// its contour picture. The controller offers the next task only once the
// current one is removed, so the player always sees a single task. The
// panel also shows plain messages ("Well done!") and highlights its task
// while the player may press it for a photo hint.
//
// Pair scenes word their tasks as "N pairs of <word>" through a localised
// pattern; PairTaskText renders that and is used once a pair controller
// (FindPairSceneApi) runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class Button;
class Text;
class UiImage;
}  // namespace eng

namespace game {

// Whether a find-pair controller is alive in the loaded scenes.
bool IsPairSceneRunning();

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

class TextPanelWorker : public eng::Component {
  HA_COMPONENT(TextPanelWorker)
 public:
  // Scene fields "TextTemplate", "levelFolderName".
  static void DeclareFields(eng::FieldList<TextPanelWorker>& f);
  // "initTextPanelWorker", "ArrangeWords".
  static void DeclareOperations(eng::OperationList<TextPanelWorker>& op);

  // --- Set in the scene.
  eng::TemplateRef TextTemplate;  // one task object, with a TaskObjectScript
  std::string levelFolderName;    // folder of the level's pictures; "" = the scene's name

  // --- State.
  std::vector<eng::Ref<eng::GameObject>> _wordsList;  // the tasks, at most one
  eng::Vec2 _textPanelSize;  // layout units, measured at set-up
  float _ySingleLine = 0;    // a task's vertical position: half the panel's height
  bool wordsIsHighlited = false;

  // Set-up: the panel's own text, its size, the picture folder. Runs when
  // the panel is created; the panel resizer calls it again when the screen
  // changes.
  void initTextPanelWorker();
  // Builds the task for `count` items named `itemName` shown as `word`: 1,
  // or -1 (nothing made) when the panel already holds a task or the task
  // cannot be built.
  int TryAddWord(const std::string& itemName, const std::string& word, int count);
  // Places the task at (0, half the panel's height).
  void ArrangeWords();
  // Takes `task` off the panel and destroys it (at the end of the frame).
  void removeComponent(eng::GameObject* task);
  // Tasks on the panel.
  int WordsCount() const;
  // The first task for `itemName` (exact), skipping picked ones when
  // `ignorePickedItems`; nullptr if none.
  TaskObjectScript* GetElementWithName(const std::string& itemName, bool ignorePickedItems) const;
  // The same by the task's shown text.
  TaskObjectScript* GetElementWithText(const std::string& itemText, bool ignorePickedItems) const;
  // Highlights every task (or none) and remembers the choice.
  void HighlighteWords(bool isHighlighted);
  // Shows or hides the panel's own text with `text`.
  void DisplayText(bool enable, const std::string& text);

  // The silhouette picture of an item: "Images/<folder>/<name>_contour".
  std::string ContourPath(const std::string& itemName) const;

 protected:
  void Awake() override;

 private:
  std::vector<TaskObjectScript*> Tasks() const;
};

}  // namespace game
