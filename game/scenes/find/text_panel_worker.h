// The task word panel at the bottom of a find scene.
//
// The panel takes one task at a time from the scene controller: a task
// object made from TextTemplate, named after the item, showing the item's
// word (with the count of like items still to find) or, in silhouette mode,
// its contour picture. The controller offers the next task only once the
// current one is removed, so the player always sees a single task. The
// panel also shows plain messages ("Well done!") and highlights its task
// while the player may press it for a photo hint.
//
// The tasks themselves (task_object_script.h) render their words; pair
// scenes word them as pairs once a pair controller (FindPairSceneApi) runs.
#pragma once

#include "engine/base/math.h"
#include "game/scenes/find/task_object_script.h"

namespace game {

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
