// The rotating puzzle: a picture cut into tiles (squares, triangles or
// hexagons) that all start turned away from upright. A tap anywhere on the
// board turns the tile whose centre lies nearest to it (not necessarily the
// tapped one) by one step, 90, 120 or 60 degrees by its shape, in a short
// animation; a tile is placed when it stands at 0 degrees again. Once every
// tile is placed the board takes no more taps, the task text says
// "Well done!", and two seconds later the score dialog opens and scores
// the time on the clock.
//
// GameLogicPuzzle lives on the scene's "GameController" and owns the board's
// bookkeeping: which tile is placed (puzzlesRot), the clock and the end.
// Each tile carries a PuzzlePick, which owns its own turn; a tile tells the
// controller when a turn starts and when it ends, and the recharging hint
// turns a tile upright and reports it through PuzzleHintApi. Those verbs
// are the only way in: a tile being turned never counts as placed, so the
// last turn to end decides the win.
//
// A fault found late (a tile gone, a tile whose name is not its number)
// writes one debug line and counts as placed, so the board stays winnable.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"
#include "game/core/interfaces.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

class PuzzlePick;

class GameLogicPuzzle : public eng::Component,
                        public eng::SingleInstance<GameLogicPuzzle>,
                        public PuzzleHintApi,
                        public PuzzleSceneApi {
  HA_COMPONENT(GameLogicPuzzle)
 public:
  // Scene fields: the references and settings of the table below.
  static void DeclareFields(eng::FieldList<GameLogicPuzzle>& f);
  // "CheckPuzzleRotation", "GameEnd".
  static void DeclareOperations(eng::OperationList<GameLogicPuzzle>& op);

  // --- Set in the scene.
  ItemList allActiveItems;            // the tiles, named "1" upwards, children of "Items"
  eng::Ref<eng::GameObject> dialogWin;  // the score dialog, inactive until the end
  eng::Ref<eng::GameObject> findText;   // the task text, with a TextPanelWorker
  eng::Ref<eng::Text> time;             // the clock, "mm:ss"
  bool isTriangles = false;             // triangular tiles: steps of 120 degrees
  bool isHexagonal = false;             // hexagonal tiles: steps of 60 (wins over triangles)
  float rotationAngle = 90;             // degrees of one step

  // --- State.
  std::vector<int> puzzlesRot;  // 1 for a placed tile, by its place in allActiveItems
  bool endGame = false;         // every tile is placed; the clock stops
  float sec = 0;                // the clock: seconds within the minute ...
  int min = 0;                  // ... and minutes

  // Seconds from the last tile placed to the score dialog.
  static constexpr float kWinDelay = 2.0f;

  // Turns every tile by 1 to (steps in a turn − 1) steps, drawn at random.
  void RandomRotatePuzzles(const ItemList& items);
  // Sums the board; when every tile is placed, locks the board, stops the
  // clock, hides the hint countdown, says "Well done!" and ends in kWinDelay.
  void CheckPuzzleRotation();
  // Opens the score dialog and scores the time on the clock.
  void GameEnd();
  // The clock in seconds.
  float ElapsedSeconds() const { return sec + 60.0f * static_cast<float>(min); }
  bool Solved() const;

  // The tiles' verbs: a turn of `tile` starts (it is no longer placed), and
  // ends standing upright (`placed`) or not.
  void TileTurnStarted(const PuzzlePick& tile);
  void TileTurnEnded(const PuzzlePick& tile, bool placed);

  // PuzzleHintApi: the tiles, and the tile numbered `index` + 1 stood upright.
  const ItemList& PuzzleTiles() const override { return allActiveItems; }
  void TilePlacedByHint(int index) override;
  bool TileTurning(const eng::GameObject* tile) const override;

  // "placed", "tiles", "step" and "solved" for the dump.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  // The tile's entry in puzzlesRot, or -1 (one debug line) when it is none of the board's.
  int EntryOf(const eng::GameObject* tile) const;
  void SetEntry(int entry, int value);
  eng::Routine GameEndLater();
  std::string SceneName() const;
};

// One tile of the board: its button's tap asks which tile lies nearest and
// turns that one; a turn runs as a routine of the tile and ends by telling
// the controller where it stopped.
class PuzzlePick : public eng::Component {
  HA_COMPONENT(PuzzlePick)
 public:
  // "PuzzlePush" (bound to the tile's button), "RotatePuzzle".
  static void DeclareOperations(eng::OperationList<PuzzlePick>& op);

  bool pushButton = false;  // the tile is turning; taps on it are dropped

  // Finds the tile nearest to the pointer (in the tiles' parent's space)
  // and turns it.
  void PuzzlePush();
  // Starts one step of this tile unless one is running.
  void RotatePuzzle();
  // The tile among `tiles` whose centre is nearest to `local` (measured from
  // the lower-left corner of the tiles' parent); the first on a tie, nullptr
  // for none.
  static eng::GameObject* Nearest(const ItemList& tiles, eng::Vec2 local);

 private:
  eng::Routine MoveRotate();
};

}  // namespace game
