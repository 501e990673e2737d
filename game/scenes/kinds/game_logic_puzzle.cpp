/*
 * Keeps a board of tiles that are turned step by step until all stand upright, then ends the
 * scene. Start gives each tile an entry in puzzlesRot and turns the tiles away. A tap runs
 * PuzzlePush, which picks the nearest tile, whose RotatePuzzle clears its entry and starts
 * MoveRotate. That routine turns the tile over several frames and reports back through
 * TileTurnEnded, which stores the result and checks the board. Hints join the same path at
 * TilePlacedByHint. When every entry is 1, endGame stops the clock and further taps, and GameEnd
 * follows after a delay.
 */
#include "game/scenes/kinds/game_logic_puzzle.h"

#include <cmath>
#include <limits>
#include <numeric>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/end_screen_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/task_object_script.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {
namespace {

constexpr const char* kTaskKey = "Solve the puzzle";
constexpr const char* kSolvedKey = "Well done!";

// Degrees a turning tile moves at each step.
float StepDegrees() { return Timings().PuzzleRotationAngleSpeed; }

// The angle about the view axis in [0, 360).
float Upright(float degrees) {
  // The remainder keeps the sign of its input, so -90 becomes 270 after the next line. A tiny
  // negative such as -0.000001 rounds to exactly 360 when 360 is added, which is why the return
  // checks once more.
  float z = std::fmod(degrees, 360.0f);
  if (z < 0) z += 360;
  return z >= 360 ? 0 : z;
}

// Whether an angle stands within half a step of upright.
bool IsPlaced(float degrees) {
  // With a step of 10 degrees, 4 and 356 count as upright and 5 does not. The second test catches
  // angles just short of a full turn.
  const float r = std::fmod(degrees, 360.0f), half = StepDegrees() * 0.5f;
  return std::abs(r) < half || std::abs(r) > 360 - half;
}

// Where the primary pointer is: the event system's record of it (a finger
// on a phone), else the mouse.
eng::Vec2 PointerPosition() {
  if (const eng::EventSystem* events = eng::EventSystem::current())
    if (const eng::PointerEventData* pointer = events->GetPointer(events->primaryPointerId()))
      return pointer->position;
  return eng::Input::mousePosition();
}

// A point of `rt`'s parent's space measured from the parent's lower-left corner.
eng::Vec2 FromParentCorner(const eng::RectTransform& rt) {
  // A local position is measured from the parent's pivot; pivot times size is the way from the
  // lower-left corner to it. In a 400 by 300 parent with a centred pivot, a tile at (-50, 20)
  // comes out at (150, 170).
  eng::Vec2 origin{0, 0};
  if (const eng::RectTransform* parent = rt.parent()) origin = eng::Vec2::Scale(parent->pivot(), parent->size());
  const eng::Vec3 at = rt.localPosition();
  return {at.x + origin.x, at.y + origin.y};
}

}  // namespace

// ---------------------------------------------------------------- the board

void GameLogicPuzzle::DeclareFields(eng::FieldList<GameLogicPuzzle>& f) {
  f.Add("allActiveItems", &GameLogicPuzzle::allActiveItems)
      .Add("dialogWin", &GameLogicPuzzle::dialogWin)
      .Add("findText", &GameLogicPuzzle::findText)
      .Add("time", &GameLogicPuzzle::time)
      .Add("isTriangles", &GameLogicPuzzle::isTriangles)
      .Add("isHexagonal", &GameLogicPuzzle::isHexagonal)
      .Add("rotationAngle", &GameLogicPuzzle::rotationAngle);
}

void GameLogicPuzzle::DeclareOperations(eng::OperationList<GameLogicPuzzle>& op) {
  op.Add("CheckPuzzleRotation", &GameLogicPuzzle::CheckPuzzleRotation).Add("GameEnd", &GameLogicPuzzle::GameEnd);
}

void GameLogicPuzzle::Awake() { PublishInstance(this); }

void GameLogicPuzzle::OnDestroy() { WithdrawInstance(this); }

void GameLogicPuzzle::OnApplicationQuit() {
  eng::LogDebug("***** GameLogicPuzzle:OnApplicationQuit");
  // Ends a GameEndLater still waiting, so the score dialog does not open during shutdown.
  StopAllRoutines();
}

std::string GameLogicPuzzle::SceneName() const {
  const eng::Scene* scene = gameObject()->scene();
  return scene ? scene->name() : std::string();
}

void GameLogicPuzzle::Start() {
  const std::string task = LocalisedOrKey(kTaskKey);
  if (task.empty()) eng::LogDebug("KESTRIM GameLogicPuzzle : taskPanelText is empty in {}", SceneName());
  TextPanelWorker* panel = findText ? findText->GetComponent<TextPanelWorker>() : nullptr;
  if (panel)
    panel->DisplayText(true, task);
  else
    eng::LogDebug("KESTRIM GameLogicPuzzle : {} has empty findText field", SceneName());

  // Either shape flag overrides the angle set in the scene.
  if (isTriangles) rotationAngle = 120;
  if (isHexagonal) rotationAngle = 60;
  // Written as a negation so that a value that is not a number fails it too.
  if (!(rotationAngle > 0) || rotationAngle > 360) {
    // A step that never comes round again would leave the board unwinnable.
    eng::LogDebug("KESTRIM GameLogicPuzzle : rotationAngle {} in {} is no step of a turn; 90 it is", rotationAngle,
                  SceneName());
    rotationAngle = 90;
  }

  // Sized before the tiles are turned, because RandomRotatePuzzles may write entries.
  puzzlesRot.assign(allActiveItems.size(), 0);
  for (size_t i = 0; i < allActiveItems.size(); ++i)
    if (!allActiveItems[i]) {
      eng::LogDebug("KESTRIM GameLogicPuzzle : tile {} of {} is missing; it counts as placed", i + 1, SceneName());
      // A missing tile can never report a turn, so without this the sum would stay short of the
      // size.
      puzzlesRot[i] = 1;
    }
  RandomRotatePuzzles(allActiveItems);

  if (time) {
    eng::GameObject* holder = time->gameObject()->parent();
    // The clock's parent may be inactive in the scene, which would keep the clock hidden.
    if (holder && !holder->activeSelf()) holder->SetActive(true);
  }
}

void GameLogicPuzzle::RandomRotatePuzzles(const ItemList& items) {
  // A step of 90 gives 4, so k is drawn from 1 to 3 and the tile starts at 90, 180 or 270. The
  // upper bound is excluded and k starts at 1, so the draw does not include a full turn. The max
  // below keeps the range from being empty.
  const int steps = static_cast<int>(std::ceil(360.0f / rotationAngle));
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    const int k = eng::Random::Range(1, std::max(2, steps));
    if (k <= 5) {
      items[i]->rect().SetLocalRotation(Upright(static_cast<float>(k) * rotationAngle));
    } else {
      // Only a step below 60 degrees gets here: the tile starts upright.
      items[i]->rect().SetLocalRotation(0);
      // The tile already stands upright, so it is entered as placed. With a step of 45 there are 8
      // steps, and a k of 6 or 7 ends here.
      if (i < puzzlesRot.size()) puzzlesRot[i] = 1;
    }
  }
}

void GameLogicPuzzle::Update() {
  // The clock stops at the last placement, so the wait before the dialog does not add to the
  // scored time.
  if (endGame) return;
  GameLogicFind::TickClock(sec, min, time.get());
}

int GameLogicPuzzle::EntryOf(const eng::GameObject* tile) const {
  for (size_t i = 0; i < allActiveItems.size(); ++i)
    if (allActiveItems[i].get() == tile) return static_cast<int>(i);
  eng::LogDebug("KESTRIM GameLogicPuzzle : '{}' is no tile of the board", tile ? tile->Path() : std::string("-"));
  return -1;
}

void GameLogicPuzzle::SetEntry(int entry, int value) {
  // Drops the -1 that EntryOf returns for a stranger, so callers pass its result on unchecked.
  if (entry < 0 || entry >= static_cast<int>(puzzlesRot.size())) return;
  puzzlesRot[static_cast<size_t>(entry)] = value;
}

// Clearing the entry at the start keeps the board from being won by another tile while this one is
// still moving.
void GameLogicPuzzle::TileTurnStarted(const PuzzlePick& tile) { SetEntry(EntryOf(tile.gameObject()), 0); }

void GameLogicPuzzle::TileTurnEnded(const PuzzlePick& tile, bool placed) {
  // The entry is stored before the check, so the turn that completes the board wins at once.
  SetEntry(EntryOf(tile.gameObject()), placed ? 1 : 0);
  CheckPuzzleRotation();
}

void GameLogicPuzzle::TilePlacedByHint(int index) {
  if (index < 0 || index >= static_cast<int>(allActiveItems.size())) {
    eng::LogDebug("KESTRIM GameLogicPuzzle : the hint placed tile {}, which the board of {} has not", index + 1,
                  allActiveItems.size());
  } else {
    // The hint names the tile by its number; a board listed out of order
    // still marks the tile the hint turned.
    const eng::GameObject* tile = allActiveItems[static_cast<size_t>(index)].get();
    // Index 4 belongs to the tile named "5". If the tile at that index has another name, the whole
    // board is searched, and if no tile has the name, the index itself stands.
    const std::string number = std::to_string(index + 1);
    int entry = index;
    if (!tile || tile->name() != number) {
      for (size_t i = 0; i < allActiveItems.size(); ++i)
        if (allActiveItems[i] && allActiveItems[i]->name() == number) entry = static_cast<int>(i);
    }
    // A tap's turn of the same tile still running decides where it stops.
    if (!TileTurning(allActiveItems[static_cast<size_t>(entry)].get())) SetEntry(entry, 1);
  }
  // Runs even when nothing was marked; the check then only sums the entries as they are.
  CheckPuzzleRotation();
}

bool GameLogicPuzzle::TileTurning(const eng::GameObject* tile) const {
  const PuzzlePick* pick = tile ? tile->GetComponent<PuzzlePick>() : nullptr;
  // True from RotatePuzzle until MoveRotate settles the tile. A missing tile, or one without a
  // PuzzlePick, counts as still.
  return pick && pick->pushButton;
}

bool GameLogicPuzzle::Solved() const {
  // Entries are only 0 or 1, so the sum equals the size exactly when every tile is placed. A board
  // with no tiles gives 0 and 0, which is true.
  return std::accumulate(puzzlesRot.begin(), puzzlesRot.end(), 0) == static_cast<int>(puzzlesRot.size());
}

void GameLogicPuzzle::CheckPuzzleRotation() {
  const int sum = std::accumulate(puzzlesRot.begin(), puzzlesRot.end(), 0);
  eng::LogDebug("Puzzle:: puzzlesRot={} sum={}", fmt::join(puzzlesRot, ","), sum);
  // After the win, later reports stop here, so only one GameEndLater is started. With 8 of 9 tiles
  // placed the sum is 8 and play goes on.
  if (endGame || sum != static_cast<int>(puzzlesRot.size())) return;

  for (const auto& tile : allActiveItems)
    if (tile)
      if (auto* group = tile->GetComponent<eng::CanvasGroup>()) group->blocksRaycasts = false;
  // Set along with the raycast change above: PuzzlePush and RotatePuzzle both test it, so a turn
  // started by another route is refused too.
  endGame = true;
  if (eng::GameObject* gui = world()->Find("GuiPanel"))
    if (auto* buttons = gui->GetComponent<GameButtonsPanel>(); buttons && buttons->hintTimer)
      buttons->hintTimer->gameObject()->SetActive(false);
  if (TextPanelWorker* panel = findText ? findText->GetComponent<TextPanelWorker>() : nullptr)
    panel->DisplayText(true, LocalisedOrKey(kSolvedKey));
  // The wait runs as a routine, so the call that placed the last tile returns at once.
  StartRoutine(GameEndLater());
}

eng::Routine GameLogicPuzzle::GameEndLater() {
  co_await eng::WaitSeconds(kWinDelay);
  // GameEnd is also a named operation, so it can be called directly without this wait.
  GameEnd();
}

void GameLogicPuzzle::GameEnd() {
  eng::LogDebug("KESTRIM - GameLogicPuzzle - GameEnd");
  if (dialogWin)
    dialogWin->SetActive(true);
  else
    eng::LogDebug("KESTRIM GameLogicPuzzle : {} has no win dialog to show", SceneName());
  // Reached with or without a dialog, so the time is scored either way.
  FinishTimedScene(ElapsedSeconds());
}

void GameLogicPuzzle::Describe(nlohmann::json& entry) const {
  entry["placed"] = std::accumulate(puzzlesRot.begin(), puzzlesRot.end(), 0);
  entry["tiles"] = puzzlesRot.size();
  entry["step"] = rotationAngle;
  // Reports the flag, not Solved(), so it turns true only once CheckPuzzleRotation has accepted
  // the board.
  entry["solved"] = endGame;
}

// ---------------------------------------------------------------- a tile

void PuzzlePick::DeclareOperations(eng::OperationList<PuzzlePick>& op) {
  op.Add("PuzzlePush", &PuzzlePick::PuzzlePush).Add("RotatePuzzle", &PuzzlePick::RotatePuzzle);
}

eng::GameObject* PuzzlePick::Nearest(const ItemList& tiles, eng::Vec2 local) {
  eng::GameObject* nearest = nullptr;
  // Starting at infinity lets the first existing tile become the candidate, whatever its distance.
  float best = std::numeric_limits<float>::infinity();
  for (const auto& tile : tiles) {
    if (!tile) continue;
    const eng::Vec2 at = FromParentCorner(tile->rect());
    const float d = std::hypot(at.x - local.x, at.y - local.y);
    if (d < best) {
      best = d;
      nearest = tile.get();
    }
  }
  return nearest;
}

void PuzzlePick::PuzzlePush() {
  GameLogicPuzzle* board = GameLogicPuzzle::Instance();
  // The tap is measured in this tile's parent, so the comparison needs the board's tiles to share
  // that parent.
  const eng::RectTransform* items = rect().parent();
  if (!board || !items || board->endGame) return;
  eng::Vec2 local;
  if (!eng::RectUtil::ScreenPointToLocalPointInRectangle(*items, PointerPosition(), nullptr, local)) return;
  // The point comes back measured from the parent's pivot. Adding this offset puts it in the
  // lower-left frame that Nearest uses; without it, a centred pivot would shift each tap by half
  // the parent's size.
  local = local + eng::Vec2::Scale(items->pivot(), items->size());
  eng::GameObject* nearest = Nearest(board->allActiveItems, local);
  if (!nearest) return;
  eng::LogDebug("Puzzle:: nearest tile {}", nearest->name());
  if (auto* pick = nearest->GetComponent<PuzzlePick>()) pick->RotatePuzzle();
}

void PuzzlePick::RotatePuzzle() {
  // A second MoveRotate on the same tile would start from a half-turned angle and could settle it
  // off its steps.
  if (pushButton) return;
  GameLogicPuzzle* board = GameLogicPuzzle::Instance();
  // With no board the tile still turns, and MoveRotate falls back to steps of 90 degrees.
  if (board && board->endGame) return;
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* sounds = app->AudioManager()) sounds->PlayRotate();
  // Set before the routine starts, so the next tap, or a hint asking TileTurning, already sees the
  // tile as busy.
  pushButton = true;
  if (board) board->TileTurnStarted(*this);
  StartRoutine(MoveRotate());
}

eng::Routine PuzzlePick::MoveRotate() {
  GameLogicPuzzle* board = GameLogicPuzzle::Instance();
  // Both values are read once, so a turn keeps its size and speed to the end.
  const double step = board ? board->rotationAngle : 90.0, speed = StepDegrees();
  const float start = rect().eulerAnglesZ();
  float z = start;
  // Stops within half a step of the target, so rounding cannot add one step too many. From 90 with
  // steps of 10 and a turn of 90, the limit is 175: 170 moves on to 180 and the loop ends.
  while (static_cast<double>(start) + step - speed * 0.5 > static_cast<double>(z)) {
    rect().SetLocalRotation(std::nearbyint(z + static_cast<float>(speed)));
    // The angle is read back because the transform may wrap it. A turn from 270 that reaches 360
    // can read as 0, which would stay below the limit and keep the tile turning without the break.
    const float back = rect().eulerAnglesZ();
    z = back;
    if (back < start) break;  // came round past 360
    // One step per game frame is what makes the turn visible as an animation.
    co_await eng::NextGameFrame();
  }
  // The routine is the tile's own: it ends with the tile, so the tile is
  // here; the board may have gone with its scene.
  const float settled = Upright(std::nearbyint(rect().eulerAnglesZ()));
  const bool placed = IsPlaced(settled);
  // A placed tile snaps to exactly 0, so small leftovers do not build up over later turns.
  rect().SetLocalRotation(placed ? 0 : settled);
  eng::LogDebug("Puzzle:: {}", placed ? "placed" : "rotated");
  // Cleared before the report, so the tile no longer counts as turning when the board reacts.
  pushButton = false;
  if (GameLogicPuzzle* now = GameLogicPuzzle::Instance()) now->TileTurnEnded(*this, placed);
}

}  // namespace game
