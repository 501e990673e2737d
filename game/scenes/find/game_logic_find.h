// The find scene's controller: which hidden items this play asks for, one
// task at a time on the word panel, the scene clock, and the wrong-tap
// penalty (a burst of misses blacks out the screen and costs time).
//
// It lives on the scene's "GameController" object. The class-wide Instance
// names the controller of the loaded find scene. The pickable items, the
// tap catcher and the word panel reach it only through the verbs of
// HiddenItemsSceneApi; the task bookkeeping and the wrong-tap count are its
// own. Public are the scene's settings, and what the end of the scene reads:
// the clock, whether the scene is complete, its penalties and the play's
// picture names.
//
// Wrong taps are the misses the scene's TapJudge decides (the controller
// adds the judge and the tap catcher when the scene starts); the
// controller only counts them, unless counting is switched off or the
// black screen shows.
//
// Items are chosen by how often the level was completed ("FindGame" + build
// index): the scene's three fixed lists for the first three plays, then a
// walk through the items not found in earlier plays (groups of like items
// before single ones). The items not chosen vanish once the first group
// task is offered; the chosen ones stay unavailable (button not
// interactable, canvas group not blocking raycasts) until their task comes
// up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/signal.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/gui_helper.h"
#include "game/scenes/find/items_helper.h"
#include "game/scenes/find/wrong_taps.h"

namespace eng {
class Text;
class UiImage;
}  // namespace eng

namespace game {

struct TapOutcome;

// Adds the tap judge to `controller`'s object (if it has none) with
// `listener` hearing its decided taps while the returned connection lives,
// and a Button with the tap catcher ("BackCatcher") on the parent of
// "Items", so taps that miss every item reach the catcher. Every
// hidden-item scene controller does this when its scene starts.
[[nodiscard]] eng::Connection InstallTapCatcher(eng::Component& controller,
                                                std::function<void(const TapOutcome&)> listener);

// What both hidden-item controllers do alike:
// the task word for an item name: its localised text with "_" removed,
// else the name itself;
std::string TaskWord(const std::string& name);
// the live entries of `list` named `itemName`;
int CountNamed(const ItemList& list, const std::string& itemName);
// once the scene is complete, the key items among `needItems` (in order,
// up to the first gone) are released to be carried;
void ReleaseKeyItems(const ItemList& needItems);
// the preview-hint counter shows the stock again when it changed from `kept`.
void RefreshPreviewCounter(int& kept, eng::Text* scope);

class GameLogicFind : public eng::Component,
                      public eng::SingleInstance<GameLogicFind>,
                      public HiddenItemsSceneApi,
                      public WaitedItemsApi,
                      public TapCountingApi {
  HA_COMPONENT(GameLogicFind)
 public:
  // Scene fields: the settings and references of the table below.
  static void DeclareFields(eng::FieldList<GameLogicFind>& f);
  // "InitGameLogicFind", "AddSelectedItemsToTextPanel", "SavePlayedItemsToPrefs".
  static void DeclareOperations(eng::OperationList<GameLogicFind>& op);

  // --- Set in the scene.
  bool initOnStart = true;   // run the set-up at Start (else the panel resizer does)
  bool isFindImage = false;  // the task panel shows silhouettes instead of words
  ItemList allActiveItems;   // every hidden item of the picture
  ItemList needItems;        // asked for by every play, after the chosen ones
  ItemList firstElements, secondElements, thirdElements;  // fixed lists of plays 1..3
  ItemList panelUIPoint;     // slots found items can fly to
  eng::Ref<eng::Text> score;        // the clock, "mm:ss"
  eng::Ref<eng::Text> multi;        // the multiplier label (pair scenes)
  eng::Ref<eng::UiImage> timerBar;  // the multiplier bar (pair scenes)
  eng::Ref<eng::Text> scope;        // the preview-hint counter
  eng::Ref<eng::GameObject> itemsLeftText;  // holds a Text: items still to find
  eng::Ref<eng::GameObject> TextPanel;      // holds the TextPanelWorker
  eng::Ref<eng::GameObject> black;          // the penalty screen, inactive normally
  int maxCountPress = 6;       // wrong taps that trigger a penalty ...
  float maxTimeClick = 15;     // ... within this many seconds
  float maxCountBlack = 3;     // seconds the black screen stays
  float timeScore = 5;         // multiplier bar seconds (pair scenes)

  // --- What the end of the scene reads.
  NameList playedItemsNames;  // picture names of this play, saved at the end
  float sec = 0;              // the clock: seconds within the minute ...
  int min = 0;                // ... and minutes
  bool isEndGame = false;     // all items found: the clock stops
  int countBlackScreen = 0;   // penalties in this scene
  bool isNullItems = false;   // the panel ran empty: the scene is complete

  // The set-up; a repeated call only lays the panel out again.
  void InitGameLogicFind();
  // Offers the next task to the word panel (it takes one at a time).
  void AddSelectedItemsToTextPanel();
  // Makes every chosen item named `itemName` available and moves it from
  // selectedItems to activeItems; first hides the items not chosen at all.
  void ActivateSelectedItems(const std::string& itemName);
  // The task word for an item name: its localised text with "_" removed,
  // else the name itself.
  std::string TranslateWord(const std::string& name) const;
  // Live entries of selectedItems named `itemName`.
  int GetSelectedItemCount(const std::string& itemName) const;
  // The random choice of `maxItems` items (not-found ones first, groups of
  // like items before singles).
  void AddRandomItemsToSelectedItems(int maxItems);
  // Hands this play's picture names to the progress store.
  void SavePlayedItemsToPrefs();
  // The picture of the first item of the current task named `itemName`, or
  // "" (a resource path).
  std::string GetSpriteFromSelectedItemsByItemName(const std::string& itemName) const;
  // The clock in seconds.
  float ElapsedSeconds() const { return sec + 60.0f * static_cast<float>(min); }
  // The clock as shown: minutes with at least two digits, ":", seconds
  // rounded to a whole number with two digits ("01:05"); a round up to 60
  // seconds shows as the next minute.
  static std::string ClockText(int min, float sec);
  // A scene clock of its own one frame on: `sec` += the frame time,
  // restarting at 0 with one more of `min` at 60; `time` shows it.
  static void TickClock(float& sec, int& min, eng::Text* time);

  // Makes one item available: button interactable, canvas group blocking
  // raycasts and not ignoring parent groups.
  static void MakeItemAvailable(eng::GameObject* item);

  // Chosen items whose task is not on the panel yet, in offering order.
  const ItemList& SelectedItems() const { return selectedItems; }
  // Items still to find in this play (the items-left counter).
  int ItemsLeft() const { return selectedItemsCount; }
  // Wrong taps counted in the current burst, and seconds since its first.
  int WrongTaps() const { return wrongTaps.WrongTaps(); }
  float WrongTapSeconds() const { return wrongTaps.WrongTapSeconds(); }
  bool IgnoresClickCounting() const { return ignoreClickCounting; }

  // HiddenItemsSceneApi: the current task's items (activeItems), the
  // panel on TextPanel, the slots of panelUIPoint.
  const ItemList& WaitedItems() const override { return activeItems; }
  TextPanelWorker* TaskPanel() const override;
  bool ShowsSilhouettes() const override { return isFindImage; }
  void ItemFound(const eng::GameObject* item) override;
  void ClearWrongTaps() override { wrongTaps.Clear(); }
  bool TaskCleared() override;
  eng::GameObject* ItemSlot(int slot) const override;
  std::string PreviewPicture(const std::string& itemName) const override {
    return GetSpriteFromSelectedItemsByItemName(itemName);
  }
  // WaitedItemsApi: one of the current task's items.
  bool IsWaitedItem(const eng::GameObject* element) const override;
  // TapCountingApi.
  void SetIgnoreClickCounting(bool ignore) override { ignoreClickCounting = ignore; }
  const char* CountingName() const override { return "Find"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int BuildIndex() const;
  std::string SceneName() const;
  // A decided tap: a miss counts while counting is on and the screen is not black.
  void OnTap(const TapOutcome& tap);
  // Per-frame steps: the clock, and the cost of a penalty (30 s).
  void RunClock(float dt);
  void Penalty();

  ItemList selectedItems;  // chosen items whose task is not on the panel yet
  ItemList activeItems;    // items of the current task still to find
  int index = 0;           // next entry of selectedItems to offer
  int ItemsToFind = 0;
  int selectedItemsCount = 10;  // items still to find; ItemFound counts it down
  WrongTapWindow wrongTaps{"GameLogicFind"};
  float countClick = 0;         // multiplier state of pair scenes
  float scoreper = 0;
  bool isStartTimer = false;
  bool ignoreClickCounting = false;  // wrong taps are not counted while set
  bool isCheckNull = false;          // the key items were released
  int keepPreviewHintCount = 0;      // preview-hint stock last shown on `scope`
  bool logicInitialized = false;
  eng::Connection taps_;  // to the tap judge on this object
};

}  // namespace game
