/*
 * Keeps the find scene's word panel, which holds one task at a time. initTextPanelWorker measures
 * the panel, and those measurements size and place the tasks, so it has to run before TryAddWord
 * and ArrangeWords. TryAddWord builds, fills and sizes a task but leaves its position to
 * ArrangeWords; removeComponent frees the place for the next one. Lookups and highlighting go
 * through Tasks, which walks the shared _wordsList. DisplayText works on the panel's own text and
 * leaves the tasks alone.
 */
#include "game/scenes/find/text_panel_worker.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {

namespace {

// Null when there is no world or no GUIParameters in it; callers then keep the font size already
// set. The pointer leads into that component, so it is fetched anew for each use and not stored.
const TextParameters* TextParams() {
  const eng::World* world = eng::World::Current();
  const GUIParameters* metrics = world ? world->FindObjectOfType<GUIParameters>(true) : nullptr;
  return metrics ? &metrics->TextParams : nullptr;
}

// Spaces around the name dropped, the ones inside turned into "_".
std::string PictureSafeName(const std::string& name) {
  const size_t first = name.find_first_not_of(' ');
  // A name of nothing but spaces ends here, since substr would throw on npos. Otherwise " red key
  // " becomes "red_key".
  if (first == std::string::npos) return "";
  const size_t last = name.find_last_not_of(' ');
  std::string out = name.substr(first, last - first + 1);
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

}  // namespace

void TextPanelWorker::DeclareFields(eng::FieldList<TextPanelWorker>& f) {
  f.Add("TextTemplate", &TextPanelWorker::TextTemplate).Add("levelFolderName", &TextPanelWorker::levelFolderName);
}

void TextPanelWorker::DeclareOperations(eng::OperationList<TextPanelWorker>& op) {
  op.Add("initTextPanelWorker", &TextPanelWorker::initTextPanelWorker)
      .Add("ArrangeWords", &TextPanelWorker::ArrangeWords);
}

// The panel resizer that sizes the panel for phones and tablets sets the
// panel up again whenever the screen changes; the first set-up is ours, so
// the scene controller finds a measured panel whether or not a resizer runs.
void TextPanelWorker::Awake() { initTextPanelWorker(); }

// Safe to repeat: the sizes are measured afresh, while a folder name once filled in is kept. A
// task already on the panel keeps its old size and position until it is rebuilt or ArrangeWords
// runs.
void TextPanelWorker::initTextPanelWorker() {
  if (eng::Text* text = gameObject()->GetComponent<eng::Text>()) {
    if (const TextParameters* params = TextParams(); params && params->TaskPanelTextSize > 0)
      text->fontSize = params->TaskPanelTextSize;
    text->bestFit = true;
    // Its messages ("Well done!") never shrink below 2.5 mm on a 320 dpi
    // phone, where the HUD draws one unit a pixel.
    text->minSize = 32;
    text->maxSize = 40;
    text->horizontalOverflow = eng::HorizontalOverflow::Wrap;
    text->verticalOverflow = eng::VerticalOverflow::Truncate;
  }
  _textPanelSize = rect().size();
  _ySingleLine = 0.5f * _textPanelSize.y;
  if (levelFolderName.empty())
    if (const eng::Scene* scene = gameObject()->scene()) levelFolderName = scene->name();
}

std::string TextPanelWorker::ContourPath(const std::string& itemName) const {
  return "Images/" + levelFolderName + "/" + itemName + "_contour";
}

// Skips references whose object is gone and objects without a TaskObjectScript, so callers need no
// null checks.
std::vector<TaskObjectScript*> TextPanelWorker::Tasks() const {
  std::vector<TaskObjectScript*> out;
  for (const auto& o : _wordsList)
    if (o)
      if (auto* task = o->GetComponent<TaskObjectScript>()) out.push_back(task);
  return out;
}

int TextPanelWorker::WordsCount() const {
  return static_cast<int>(std::count_if(_wordsList.begin(), _wordsList.end(),
                                        [](const eng::Ref<eng::GameObject>& o) { return o && !o->destroyPending(); }));
}

// The new task joins _wordsList only at the very end, so a failure on the way leaves the panel
// empty and free for another try.
int TextPanelWorker::TryAddWord(const std::string& itemName, const std::string& word, int count) {
  if (WordsCount() > 0) return -1;
  if (!TextTemplate) {
    eng::LogWarning("TextPanelWorker on {}: no TextTemplate to build the task '{}' from", gameObject()->Path(),
                    itemName);
    return -1;
  }
  eng::GameObject* taskObject = eng::Instantiate(TextTemplate, gameObject());
  if (!taskObject) return -1;  // Instantiate wrote what was wrong
  taskObject->SetName(itemName);
  // The component references used below are the ones the task's own Awake has looked up.
  TaskObjectScript* task = taskObject->GetComponent<TaskObjectScript>();
  if (!task) {
    eng::LogWarning("TextPanelWorker on {}: the template '{}' has no TaskObjectScript; task '{}' dropped",
                    gameObject()->Path(), TextTemplate.path, itemName);
    world()->Destroy(taskObject);
    return -1;
  }

  // In silhouette mode the contour goes on the task itself, under the item name as given. In word
  // mode it goes to the buttons panel's imageToFind with spaces replaced, so "red key" in folder
  // "Kitchen" loads "Images/Kitchen/red_key_contour".
  const bool silhouettes = SilhouetteTasks();
  // Pair scenes load no silhouettes.
  if (HiddenItemsSceneApi::Running() && !IsPairSceneRunning()) {
    if (silhouettes) {
      const std::string path = ContourPath(itemName);
      if (eng::UiImage* image = task->ImageScript.get()) image->SetPicture(path);
      if (eng::UiImage* small = task->SmallImageScript.get()) small->SetPicture(path);
    } else if (GameButtonsPanel* buttons = GameButtonsPanel::Instance(); buttons && buttons->imageToFind) {
      buttons->imageToFind->SetPicture(ContourPath(PictureSafeName(itemName)));
    }
  }

  // Order matters: UpdateText renders Count and BaseText, and the preferred size taken below
  // depends on both the rendered text and its font size.
  task->Count = count;
  task->BaseText = word;
  task->UpdateText();
  eng::Text* text = task->TextScript.get();
  if (!silhouettes && text)
    if (const TextParameters* params = TextParams(); params && params->WordsTextSize > 0)
      text->fontSize = params->WordsTextSize;
  task->ItemName = itemName;

  // A silhouette gets a square as high as the panel, 80 by 80 for a height of 80; a word gets just
  // the room its text asks for.
  if (silhouettes) {
    if (text) text->SetEnabled(false);
    taskObject->rect().SetSize({_textPanelSize.y, _textPanelSize.y});
  } else if (text) {
    taskObject->rect().SetSize({text->preferredWidth(), text->preferredHeight()});
  }
  _wordsList.push_back(taskObject);
  return 1;
}

// Only the first live task is placed, and its depth is kept. A panel 80 high puts it at y = 40.
void TextPanelWorker::ArrangeWords() {
  for (const auto& o : _wordsList) {
    if (!o) continue;
    const eng::Vec3 p = o->rect().localPosition();
    o->rect().SetLocalPosition({0, _ySingleLine, p.z});
    return;
  }
}

// Dropping the reference at once lets TryAddWord accept a new task in the same frame, before the
// old object is really gone. Dead references are swept out along the way.
void TextPanelWorker::removeComponent(eng::GameObject* task) {
  if (!task) return;
  std::erase_if(_wordsList, [task](const eng::Ref<eng::GameObject>& o) { return !o || o.get() == task; });
  world()->Destroy(task);
}

TaskObjectScript* TextPanelWorker::GetElementWithName(const std::string& itemName, bool ignorePickedItems) const {
  for (TaskObjectScript* task : Tasks())
    if (task->ItemName == itemName && !(ignorePickedItems && task->IsPicked)) return task;
  return nullptr;
}

// Compares the rendered text, count included: a task shown as "key x 3" is not found by "key".
TaskObjectScript* TextPanelWorker::GetElementWithText(const std::string& itemText, bool ignorePickedItems) const {
  for (TaskObjectScript* task : Tasks()) {
    const eng::Text* text = task->TextScript.get();
    if (text && text->text() == itemText && !(ignorePickedItems && task->IsPicked)) return task;
  }
  return nullptr;
}

// TryAddWord does not consult the remembered flag, so a task added later starts unlit until this
// is called again.
void TextPanelWorker::HighlighteWords(bool isHighlighted) {
  wordsIsHighlited = isHighlighted;
  for (TaskObjectScript* task : Tasks()) task->SetHighlighted(isHighlighted);
}

void TextPanelWorker::DisplayText(bool enable, const std::string& text) {
  eng::Text* own = gameObject()->GetComponent<eng::Text>();
  if (!own) {
    eng::LogDebug("TextPanelWorker on {}: no text element to show '{}'", gameObject()->Path(), text);
    return;
  }
  own->SetEnabled(enable);
  own->SetText(text);
}

}  // namespace game
