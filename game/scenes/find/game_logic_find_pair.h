// The find-pair scene's controller: the picture hides pairs of items that
// show the same picture, and the player taps both of a pair.
//
// It works like the find scene's controller (one task at a time on the
// word panel, the fixed lists of the first three plays, the wrong-tap
// penalty, the tap catcher, the key items' release) and differs in this:
// - items are chosen as whole pairs (every item that shows a chosen
//   picture), never by what earlier plays found;
// - the items not chosen leave the picture at set-up, so every pair seen
//   belongs to the play;
// - there is no clock: a pair scores the level's points per item times a
//   multiplier that grows with each pair found while its bar runs; the bar
//   runs 5 / streak seconds (25 s after the first pair, 12.5 s after the
//   second, ...) and, run out, drops the multiplier to 1;
// - a penalty costs 2000 points (never below 0) and ends the streak.
//
// The points and the multiplier are the application controller's (the
// score dialog reads them); without one (a scene tried on its own) the
// controller keeps them itself. Picks reach it through PairPicked from the
// items; the first item of a pair is remembered (its outline pulses) until
// the next pick.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/signal.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/items_helper.h"
#include "game/scenes/find/wrong_taps.h"

namespace eng {
class Text;
class UiImage;
}  // namespace eng

namespace game {

struct TapOutcome;

class GameLogicFindPair : public eng::Component,
                          public eng::SingleInstance<GameLogicFindPair>,
                          public HiddenItemsSceneApi,
                          public WaitedItemsApi,
                          public TapCountingApi,
                          public FindPairSceneApi,
                          public PairSceneEndApi,
                          public PairHintApi {
  HA_COMPONENT(GameLogicFindPair)
 public:
  static void DeclareFields(eng::FieldList<GameLogicFindPair>& f);
  // "InitGameLogicFind", "AddSelectedItemsToTextPanel", "SavePlayedItemsToPrefs".
  static void DeclareOperations(eng::OperationList<GameLogicFindPair>& op);

  // A penalty's cost in points.
  static constexpr int kPenaltyPoints = 2000;
  // The streak's step per pair; the bar runs 5 / streak seconds.
  static constexpr float kStreakStep = 0.2f;

  // --- Set in the scene.
  bool initOnStart = true;  // run the set-up at Start (else the panel resizer does)
  ItemList allActiveItems;  // every hidden item of the picture
  ItemList needItems;       // asked for by every play, after the chosen ones
  ItemList firstElements, secondElements, thirdElements;  // fixed lists of plays 1..3
  ItemList panelUIPoint;                  // slots found items can fly to
  eng::Ref<eng::Text> score;              // the points
  eng::Ref<eng::Text> multi;              // the multiplier, "x2"; empty while it is 1
  eng::Ref<eng::UiImage> timerBar;        // the multiplier's bar: fill 1 full, 0 run out
  eng::Ref<eng::Text> scope;              // the preview-hint counter
  eng::Ref<eng::GameObject> TextPanel;    // holds the TextPanelWorker
  eng::Ref<eng::GameObject> black;        // the penalty screen, inactive normally
  int maxCountPress = 6;
  float maxTimeClick = 15;
  float maxCountBlack = 3;
  float timeScore = 5;           // seconds left on the bar
  bool pauseScoreTimer = false;  // the bar does not run while set
  bool isPanorama = false;       // the bar runs three times slower (set at Start when a panorama runs)

  // --- What the end of the scene reads.
  NameList playedItemsNames;  // picture names of this play, saved at the end
  int countBlackScreen = 0;   // penalties in this scene
  bool isNullItems = false;   // every pair was found: the scene is complete

  // The set-up; a repeated call only lays the panel out again.
  void InitGameLogicFind();
  // Offers the next task (one picture's pairs) to the word panel.
  void AddSelectedItemsToTextPanel();
  // Makes every chosen item named `itemName` available and moves it from
  // selectedItems to activeItems.
  void ActivateSelectedItems(const std::string& itemName);
  // The task word for an item name, as the find scene words it.
  std::string TranslateWord(const std::string& name) const;
  // Live entries of selectedItems named `itemName`.
  int GetSelectedItemCount(const std::string& itemName) const;
  // The random choice of `maxPairs` whole pairs: every item showing a
  // chosen picture (a picture shown three times brings all three).
  void AddRandomItemsToSelectedItems(int maxPairs);
  // Hides, and drops from allActiveItems, every item from `index` on that
  // this play did not choose (the items of needItems stay); first leaves
  // out the last item of a picture chosen an odd number of times.
  void RemoveInactiveItems(int index);
  // Hands this play's picture names to the progress store.
  void SavePlayedItemsToPrefs() override;
  // The picture of the first chosen item named `itemName`, or "".
  std::string GetSpriteFromSelectedItemsByItemName(const std::string& itemName) const;

  // `item` was tapped (its PickItem calls this once per pick). Returns
  // true when it completes a pair with the remembered item; then the item
  // counts both off the task. Otherwise it becomes the remembered one.
  bool PairPicked(eng::GameObject* item);
  // A found pair: scores ItemScore x the multiplier, raises the multiplier
  // and restarts the bar. Returns the points.
  int ChangeScore();

  // The points and the multiplier in force.
  int Points() const;
  int Multiplier() const;
  // Seconds left on the bar, and its full length (0 when no streak runs).
  float BarSeconds() const { return isStartTimer ? timeScore : 0; }
  float BarLength() const { return scoreper; }
  float Streak() const { return countClick; }
  eng::GameObject* RememberedItem() const { return oldItem.get(); }
  const ItemList& SelectedItems() const { return selectedItems; }
  int WrongTaps() const { return wrongTaps.WrongTaps(); }

  // HiddenItemsSceneApi.
  const ItemList& WaitedItems() const override { return activeItems; }
  TextPanelWorker* TaskPanel() const override;
  bool ShowsSilhouettes() const override { return false; }
  void ItemFound(const eng::GameObject* item) override;
  void ClearWrongTaps() override { wrongTaps.Clear(); }
  bool TaskCleared() override;
  eng::GameObject* ItemSlot(int slot) const override;
  std::string PreviewPicture(const std::string& itemName) const override {
    return GetSpriteFromSelectedItemsByItemName(itemName);
  }
  // WaitedItemsApi.
  bool IsWaitedItem(const eng::GameObject* element) const override;
  // TapCountingApi.
  void SetIgnoreClickCounting(bool ignore) override { ignoreClickCounting = ignore; }
  const char* CountingName() const override { return "FindPair"; }
  // PairSceneEndApi: the score dialog scores the points.
  bool IsNullItems() const override { return isNullItems; }
  int CountBlackScreen() const override { return countBlackScreen; }
  float EndScoreValue() const override { return static_cast<float>(Points()); }
  // PairHintApi: the remembered item waits for its twin.
  eng::GameObject* SelectedItem() const override { return oldItem.get(); }
  const ItemList& PairHintItems() const override { return activeItems; }

  // The dump: the points, the multiplier, the bar's fill and the remembered item.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int BuildIndex() const;
  std::string SceneName() const;
  void OnTap(const TapOutcome& tap);
  void RunBar(float dt);
  void EndStreak();
  void Penalty();
  void SetPoints(int points);
  void SetMultiplier(int value);
  void ShowPoints();

  ItemList selectedItems;
  ItemList activeItems;
  eng::Ref<eng::GameObject> oldItem;  // the first item of the pair being formed
  eng::Ref<eng::GameObject> newItem;  // the item tapped last
  int index = 0;
  int ItemsToFind = 0;
  float countClick = 0;  // the streak: +0.2 per pair
  float scoreper = 0;    // the bar's full length, seconds
  bool isStartTimer = false;
  bool ignoreClickCounting = false;
  bool isCheckNull = false;
  int keepPreviewHintCount = 0;
  bool logicInitialized = false;
  int ownPoints_ = 0, ownMultiplier_ = 1;  // without an application controller
  WrongTapWindow wrongTaps{"GameLogicFindPair"};
  eng::Connection taps_;
};

}  // namespace game
