// The spot-the-difference scene's controller: two versions of one picture,
// a left one and a right one, and the player taps the places where they
// differ. Each difference is a pair of objects of one name, one in each
// picture; a tap on either finds the pair.
//
// It lives on the scene's "GameController" object. The differences of a
// play come from three prepared sets, by how often the scene was finished
// (the integer under the scene's own name): the first set on the first
// play, the second on the second, the third on every later one. A pair of
// the set whose twin is missing from the left picture is left out with one
// line, and the play is filled up from the other pairs by chance, so the
// scene stays winnable whatever the data says.
//
// An object of the right picture shows the left one's look until its pair
// is chosen; then it takes its change (PickDifferenceItem::ShowChange), so
// a pair not asked for is no difference at all.
//
// The controller owns the lists of the differences still to find; the
// difference objects reach it only through TakePair and
// CheckCountDifference. The score, its multiplier and the wrong-tap penalty
// are DifferenceTimer's, on the same object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "game/core/interfaces.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

class GameLogicDifference : public eng::Component,
                            public eng::SingleInstance<GameLogicDifference>,
                            public DifferenceHintApi,
                            public DifferenceSceneItemsApi,
                            public DifferenceSceneEndApi,
                            public WaitedItemsApi,
                            public ZoomFloorSceneApi {
  HA_COMPONENT(GameLogicDifference)
 public:
  // Scene fields: the lists, the counter, the templates, the end screen, the clock.
  static void DeclareFields(eng::FieldList<GameLogicDifference>& f);
  // "DifferenceHint", "SavePlayedItemsToPrefs", "CheckCountDifference".
  static void DeclareOperations(eng::OperationList<GameLogicDifference>& op);

  // --- Set in the scene.
  ItemList levelRight, levelLeft;  // every candidate pair: entry i of one belongs with entry i of the other
  ItemList firstElements, secondElements, thirdElements;  // prepared sets of right-picture objects
  eng::Ref<eng::GameObject> countDifferences;  // the counter (a Text, through its TextPanelWorker if any)
  eng::TemplateRef oval{"templates/hint_lasso"};  // the hint's marker
  eng::TemplateRef cycle{"templates/difference_circle"};  // the circle over a found difference
  eng::Ref<eng::GameObject> endScreen;  // the score dialog, inactive until the end
  eng::Ref<eng::Text> clock;            // the scene clock, "mm:ss" (optional)

  // --- The play.
  ItemList selectedElementsRight, selectedElementsLeft;  // still to find; entry i twins entry i
  NameList playedItemsNames;  // picture names of the chosen right-picture objects
  eng::Ref<eng::GameObject> rightOval, leftOval;  // the hint markers now shown
  int countDiff = 10;  // differences still to find; set when the scene starts
  bool moving = false;  // a hint scrolls the pictures: the right one follows the left
  float elapsed = 0;    // seconds of play, until the last find

  // Seconds the hint's markers stay.
  static constexpr float kOvalSeconds = 3;

  // A pick of `picked` (in the right picture when `right`): its twin of the
  // other picture, found by name among the differences still to find, and
  // it are no longer tappable and leave both lists. Returns the twin, or
  // nullptr when it was no longer listed (the find still counts).
  eng::GameObject* TakePair(eng::GameObject* picked, bool right);
  // Counts one find down and shows what is left; at none the scene is won.
  void CheckCountDifference();
  // Marks one remaining difference in both pictures for kOvalSeconds and
  // scrolls both to it.
  void DifferenceHint() override;
  // Hands this play's picture names to the progress store.
  void SavePlayedItemsToPrefs() override;
  // The counter's text for `n` differences left (localised).
  static std::string CounterText(int n);

  // DifferenceHintApi.
  int DifferencesLeft() const override { return countDiff; }
  void SetMoving(bool value) override { moving = value; }
  // DifferenceSceneItemsApi.
  const ItemList* SelectedElementsLeft() const override { return &selectedElementsLeft; }
  const ItemList* SelectedElementsRight() const override { return &selectedElementsRight; }
  // "differencesLeft" for the dump: what a script plays towards.
  void Describe(nlohmann::json& entry) const override;
  // WaitedItemsApi: a difference still to find in either picture, or one
  // found in this very frame (the tap that found it is judged after its click).
  bool IsWaitedItem(const eng::GameObject* element) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string SceneName() const;
  // A button and a tap catcher on the parent of every object tagged
  // "Items", so taps that miss the differences of a picture reach it.
  void InstallTapCatchers();
  // Chooses `set`'s pairs; then fills up to countDiff by chance.
  void SelectElements(const ItemList& set);
  void RandomElements();
  // Makes the pair of right entry `right` and left entry `left` this play's.
  void Choose(eng::GameObject* right, eng::GameObject* left);
  bool Chosen(const eng::GameObject* right) const;
  void ShowCounter(const std::string& text);
  void Win();
  eng::Routine DestroyOvals(float seconds);

  bool won_ = false;
  int64_t takenFrame_ = -1;                     // the frame of the last pick ...
  std::vector<const eng::GameObject*> taken_;   // ... and the objects it took
  eng::RoutineHandle ovals_;
};

}  // namespace game
