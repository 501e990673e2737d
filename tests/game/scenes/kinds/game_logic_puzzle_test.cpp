// The rotating puzzle on small boards: tiles start turned by whole steps of
// their shape (squares, triangles, hexagons), a tap turns the tile nearest
// to it by one step in a short animation, the last tile placed wins after
// two seconds, the hint turns one wrong tile into place, and the faults a
// board can carry late (a tile gone, a hint for a tile it has not, a tile
// turned away while the rest fall into place) leave it winnable and right.
#include "game/scenes/kinds/game_logic_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

// One tile: a 100 x 100 square centred at (x, y) of a 1280 x 720 screen,
// named by its number, as the authoring step makes them.
std::string Tile(int number, float x, float y, float size = 100) {
  // With zero anchors and a centred pivot, `pos` is the tile's centre measured from the board's
  // lower left corner. The board fills the screen, so the tests can use the same numbers as tap
  // points.
  return fmt::format(R"(<object name="{}" anchors="0 0 0 0" pivot="0.5 0.5" pos="{} {}" size="{} {}">
        <component type="Image" drawWithoutPicture="true"/>
        <component type="Button" onClick="PuzzlePick.PuzzlePush"/>
        <component type="CanvasGroup"/>
        <component type="PuzzlePick"/>
      </object>)",
                     number, x, y, size, size);
}

// A row of `count` tiles 120 apart from (100, 300).
std::string TileRow(int count) {
  std::string tiles;
  // The 100 wide tiles stand 20 apart. Tile 3 is centred at 100 + 120 * 2 = 340, and a row of ten
  // ends at 1230, still inside the 1280 wide screen.
  for (int n = 1; n <= count; ++n) tiles += Tile(n, 100 + 120 * (n - 1), 300);
  return tiles;
}

// Boards start at random angles, so most tests write the angles they need after opening. SetAngle
// moves only the tile and leaves its entry in `puzzlesRot` as it was; a test that needs a tile
// counted as placed has to set that entry too, as PlaceAllBut does.
class PuzzleTest : public testing::FindSceneTest {
 protected:
  // Opens a board of `tiles` (listed 1..count) with `fields` on the controller.
  void OpenBoard(const std::string& tiles, int count, const std::string& fields = "") {
    std::string list;
    // The list is built from `count` alone, not from the tiles present. A count above the number
    // of tiles therefore lists a path that leads nowhere, which the test of late faults relies on.
    for (int n = 1; n <= count; ++n) list += fmt::format("{}Board/Items/{}", n > 1 ? ";" : "", n);
    // Items is stretched over the whole Board, so tile positions stay screen positions. Win starts
    // inactive, and the tests look it up with FindIncludingInactive to see whether the controller
    // has opened it. `fields` is pasted in as further attributes of GameLogicPuzzle.
    Open(2, fmt::format(R"(<scene>
      <object name="Main Camera" tag="MainCamera"><component type="Camera"/></object>
      <object name="Board" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas"/>
        <object name="Items" anchors="0 0 1 1" size="0 0">{}</object>
      </object>
      <object name="Hud" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas" sortingOrder="1"/>
        <object name="TextPanel" anchors="0 0 0 0" pivot="0.5 0" pos="640 0" size="600 80">
          <component type="Text" raycastTarget="false"/>
          <component type="TextPanelWorker" TextTemplate="templates/task"/>
        </object>
        <object name="Clock"><component type="Text" raycastTarget="false"/></object>
        <object name="Win" active="false"/>
        <object name="GuiPanel" anchors="0 0 0 0" size="0 0">
          <component type="GameButtonsPanel" hintTimer="Hud/GuiPanel/timer"/>
          <object name="timer" active="false"><component type="Text"/></object>
        </object>
      </object>
      <object name="GameController">
        <component type="GameLogicPuzzle" allActiveItems="{}" findText="Hud/TextPanel" time="Hud/Clock"
                   dialogWin="Hud/Win" {}/>
      </object>
    </scene>)",
                        tiles, list, fields));
  }
  // Opens(): the find fixture's check that a find controller runs does not apply.
  void Open(int buildIndex, const std::string& xml) {
    files["scenes/" + std::to_string(buildIndex)] = xml;
    // A failed ASSERT returns from this helper only, not from the test that called it. The test
    // would then run on without a board, so the first failure reported is the one to read.
    ASSERT_TRUE(world().scenes().LoadSceneNow(buildIndex));
    Step();
    ASSERT_NE(puzzle(), nullptr);
  }

  GameLogicPuzzle* puzzle() { return GameLogicPuzzle::Instance(); }
  eng::GameObject* tile(int n) { return world().Find("Board/Items/" + std::to_string(n)); }
  float angle(int n) { return tile(n)->rect().eulerAnglesZ(); }
  void SetAngle(int n, float degrees) { tile(n)->rect().SetLocalRotation(degrees); }
  PuzzlePick* pick(int n) { return tile(n)->GetComponent<PuzzlePick>(); }
  std::string TaskText() { return world().Find("Hud/TextPanel")->GetComponent<eng::Text>()->text(); }
  // Puts every tile but those in `except` upright and marks them placed.
  void PlaceAllBut(const std::set<int>& except) {
    // Tiles are numbered from 1 and `puzzlesRot` from 0, hence n - 1. The check of `tile(n)` skips
    // a listed tile that does not exist, which would otherwise be dereferenced in SetAngle.
    for (int n = 1; n <= static_cast<int>(puzzle()->allActiveItems.size()); ++n)
      if (!except.contains(n) && tile(n)) {
        SetAngle(n, 0);
        puzzle()->puzzlesRot[static_cast<size_t>(n - 1)] = 1;
      }
  }
  // Runs frames until no tile turns (at most `seconds`).
  void SettleTurns(double seconds = 2) {
    // Two seconds are 120 frames, far more than the 20 that the longest turn of 120 degrees needs.
    // Running out of time raises no failure here; the caller's check of the angle has to catch it.
    for (int i = 0; i < seconds * 60; ++i) {
      bool turning = false;
      // An entry for a missing tile is null and counts as not turning.
      for (const auto& t : puzzle()->allActiveItems) turning |= t && t->GetComponent<PuzzlePick>()->pushButton;
      if (!turning) return;
      Step();
    }
  }
};

// ---------------------------------------------------------------- the start

TEST_F(PuzzleTest, TilesStartTurnedByWholeStepsOfTheirShape) {
  // With both shape flags set the hexagon's 60 degrees wins over the triangle's 120. All starts
  // are whole numbers, which a float holds exactly, so looking them up in the set needs no
  // tolerance.
  struct Case {
    const char* fields;
    float step;
    std::set<float> starts;
  } cases[] = {
      {"", 90, {90, 180, 270}},
      {R"(isTriangles="true")", 120, {120, 240}},
      {R"(isHexagonal="true")", 60, {60, 120, 180, 240, 300}},
      {R"(isTriangles="true" isHexagonal="true")", 60, {60, 120, 180, 240, 300}},
      {R"(rotationAngle="45")", 45, {45, 90, 135, 180, 225, 0}},  // k of 6 or 7 leaves a tile upright
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    OpenBoard(TileRow(10), 10, c.fields);
    EXPECT_EQ(puzzle()->rotationAngle, c.step);
    EXPECT_EQ(TaskText(), "Solve the puzzle");
    EXPECT_EQ(PuzzleSceneApi::Running(), puzzle()) << "while a board runs, tap masks test a 3 x 3 square";
    std::set<float> seen;
    for (int n = 1; n <= 10; ++n) {
      seen.insert(angle(n));
      EXPECT_TRUE(c.starts.contains(angle(n))) << "tile " << n << " starts at " << angle(n);
      EXPECT_EQ(puzzle()->puzzlesRot[n - 1], angle(n) == 0 ? 1 : 0) << "tile " << n << ": an upright start counts as placed";
    }
    EXPECT_GE(seen.size(), 2u) << "the starts are drawn at random";
  }
}

// ---------------------------------------------------------------- a tap

TEST_F(PuzzleTest, ATapTurnsTheTileNearestToItNotTheTappedOne) {
  // Tile 2 is large and drawn over the tap; tile 1's centre is nearer.
  OpenBoard(Tile(1, 150, 300) + Tile(2, 420, 300, 400), 2);
  SetAngle(1, 90);
  SetAngle(2, 90);
  // The tap at x 235 lies outside tile 1, which spans 100 to 200, and inside tile 2, which spans
  // 220 to 620. It is 85 from the centre of tile 1 and 185 from that of tile 2, so the button that
  // gets the click belongs to a tile that must not turn.
  Tap({235, 300});
  SettleTurns();
  EXPECT_EQ(angle(1), 180) << "the nearest tile turned one step";
  EXPECT_EQ(angle(2), 90) << "the tapped tile stays";
}

TEST_F(PuzzleTest, ATapHalfwayBetweenTwoTilesTurnsTheOneListedFirst) {
  OpenBoard(Tile(1, 200, 300) + Tile(2, 320, 300), 2);
  SetAngle(1, 90);
  SetAngle(2, 90);
  // At x 260 both centres are 60 away, and the order in `allActiveItems` decides. At 261 the
  // distances are 61 and 59, so the second tile wins on distance alone.
  EXPECT_EQ(PuzzlePick::Nearest(puzzle()->allActiveItems, {260, 300}), tile(1));
  EXPECT_EQ(PuzzlePick::Nearest(puzzle()->allActiveItems, {261, 300}), tile(2));
}

TEST_F(PuzzleTest, OneTurnStepsSixDegreesAFrameToTheNextStepOfItsShape) {
  struct Case {
    const char* fields;
    float from, to;
    bool placed;
  } cases[] = {
      {"", 0, 90, false},          {"", 270, 0, true},          {"", 90, 180, false},
      {R"(isTriangles="true")", 0, 120, false}, {R"(isTriangles="true")", 240, 0, true},
      {R"(isHexagonal="true")", 60, 120, false}, {R"(isHexagonal="true")", 300, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} from {}", c.fields, c.from));
    OpenBoard(TileRow(2), 2, c.fields);
    SetAngle(1, c.from);
    // The random start left its own flag behind, so the flag is set to match the written angle.
    // For a turn from 0 it begins at 1, and the check at the end shows that turning a tile away
    // clears it.
    puzzle()->puzzlesRot[0] = c.from == 0 ? 1 : 0;
    pick(1)->RotatePuzzle();
    std::vector<float> path = {angle(1)};
    // The limit of 100 entries ends the loop if a turn never finishes; the check of the last angle
    // then reports it.
    while (pick(1)->pushButton && path.size() < 100) {
      Step();
      path.push_back(angle(1));
    }
    EXPECT_EQ(path.front(), std::fmod(c.from + 6, 360.0f)) << "the first step comes at once";
    EXPECT_EQ(path.back(), c.to);
    // A turn that ends upright reads 0 rather than 360, so its span is counted up to 360. From 240
    // that gives 120 degrees, or 20 steps of 6.
    const float span = c.to == 0 ? 360 - c.from : c.to - c.from;
    // A frame may pass in which the tile is still marked as turning but its angle no longer
    // changes. Dropping such repeats leaves one entry for each real step. Adding 360 in the loop
    // below makes the wrap from 354 to 0 come out as 6 too.
    path.erase(std::unique(path.begin(), path.end()), path.end());
    EXPECT_EQ(path.size(), static_cast<size_t>(span / 6)) << "steps of 6 degrees, one a frame";
    for (size_t i = 1; i < path.size(); ++i)
      EXPECT_EQ(std::fmod(path[i] - path[i - 1] + 360, 360.0f), 6) << "from " << path[i - 1] << " to " << path[i];
    EXPECT_EQ(puzzle()->puzzlesRot[0], c.placed ? 1 : 0);
    EXPECT_FALSE(puzzle()->endGame) << "tile 2 is still turned";
  }
}

TEST_F(PuzzleTest, TwoTapsWithinOneTurnGiveOneTurn) {
  OpenBoard(TileRow(2), 2);
  SetAngle(1, 90);
  Tap({100, 300});
  // This tap arrives while the first turn is still running. If it were queued or added, the tile
  // would end at 270 instead of 180.
  Tap({100, 300});
  SettleTurns();
  EXPECT_EQ(angle(1), 180);
  Tap({100, 300});
  SettleTurns();
  EXPECT_EQ(angle(1), 270) << "once the turn is over the next tap turns again";
}

// ---------------------------------------------------------------- the win

TEST_F(PuzzleTest, TheLastTilePlacedLocksTheBoardAndOpensTheDialogTwoSecondsLater) {
  OpenBoard(TileRow(3), 3);
  PlaceAllBut({3});
  SetAngle(3, 270);
  // A second of play moves the clock off its start, so the later comparison tells a stopped clock
  // from one that never ran.
  Wait(1);
  Tap({340, 300});
  // SettleTurns returns as soon as the turn is over, so hardly any of the two seconds before the
  // dialog is used up here. A fixed wait would shift the checks at 1.9 and 2.1 seconds.
  SettleTurns();
  EXPECT_EQ(angle(3), 0);
  EXPECT_TRUE(puzzle()->endGame);
  EXPECT_EQ(TaskText(), "Well done!");
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(tile(n)->GetComponent<eng::CanvasGroup>()->blocksRaycasts) << n;
  const std::string clock = world().Find("Hud/Clock")->GetComponent<eng::Text>()->text();
  Wait(1.9);
  EXPECT_FALSE(world().FindIncludingInactive("Hud/Win")->activeSelf()) << "the dialog waits two seconds";
  EXPECT_EQ(world().Find("Hud/Clock")->GetComponent<eng::Text>()->text(), clock) << "the clock stopped";
  Tap({100, 300});
  Step();
  EXPECT_EQ(angle(1), 0) << "a solved board takes no more taps";
  Wait(0.2);
  EXPECT_TRUE(world().FindIncludingInactive("Hud/Win")->activeSelf());
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 1);
  EXPECT_EQ(app()->AchivLevelsWithoutHint(), 1) << "solved without a hint";
}

TEST_F(PuzzleTest, TheClockCountsMinutesAndSecondsUntilTheBoardIsSolved) {
  OpenBoard(TileRow(2), 2);
  // Starting at 58.9, half a second gives 59.4, shown as 59 because the display cuts the fraction.
  // Another 0.7 passes 60, where the minute goes up and the seconds start again from zero.
  puzzle()->sec = 58.9f;
  Wait(0.5);
  EXPECT_EQ(world().Find("Hud/Clock")->GetComponent<eng::Text>()->text(), "00:59");
  Wait(0.7);
  EXPECT_EQ(puzzle()->min, 1);
  EXPECT_EQ(world().Find("Hud/Clock")->GetComponent<eng::Text>()->text(), "01:00");
  EXPECT_GE(puzzle()->ElapsedSeconds(), 60);
  EXPECT_LE(puzzle()->ElapsedSeconds(), 60.1) << "the fraction past the minute is dropped";
}

// ---------------------------------------------------------------- the hint

TEST_F(PuzzleTest, TheHintTurnsOneWrongTileIntoPlaceAndCanWinTheBoard) {
  OpenBoard(TileRow(3), 3);
  PlaceAllBut({2});
  SetAngle(2, 90);
  // Tile 2 is the only one not marked as placed, so the hint has no other choice.
  GameButtonsPanel::Instance()->Hits();
  EXPECT_TRUE(GameButtonsPanel::Instance()->useHints);
  Wait(2);
  EXPECT_EQ(angle(2), 0);
  EXPECT_EQ(puzzle()->puzzlesRot, (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(puzzle()->endGame);
  Wait(2.1);
  EXPECT_TRUE(world().FindIncludingInactive("Hud/Win")->activeSelf());
  EXPECT_EQ(app()->AchivLevelsWithoutHint(), 0) << "a hint was used";
}

TEST_F(PuzzleTest, TheHintLeavesATileThePlayerIsTurning) {
  OpenBoard(TileRow(2), 2);
  // Square tiles never start upright, so both are still marked as not placed and both are open to
  // the hint. Only the turn begun on tile 1 rules that tile out. If the hint took it as well, two
  // rotations would drive the same tile and it would not stop at 180.
  SetAngle(1, 90);
  SetAngle(2, 180);
  pick(1)->RotatePuzzle();
  GameButtonsPanel::Instance()->Hits();
  Wait(2);
  EXPECT_EQ(angle(1), 180) << "the player's turn went on alone";
  EXPECT_EQ(angle(2), 0) << "the hint took the other tile";
}

// ---------------------------------------------------------------- faults

TEST_F(PuzzleTest, ATileTurnedAwayWhileTheRestFallIntoPlaceKeepsTheBoardUnsolved) {
  OpenBoard(TileRow(2), 2);
  PlaceAllBut({2});
  SetAngle(2, 90);
  pick(1)->RotatePuzzle();  // the player turns a placed tile away ...
  // The argument counts from 0, so 1 means tile 2. Tile 1 was marked as placed and is upright no
  // longer; a win judged by an outdated mark would lock the board with that tile at 90 degrees.
  puzzle()->TilePlacedByHint(1);  // ... while the other is placed
  SetAngle(2, 0);
  EXPECT_FALSE(puzzle()->endGame) << "a tile in its turn is not placed";
  SettleTurns();
  EXPECT_EQ(angle(1), 90);
  EXPECT_FALSE(puzzle()->endGame);
  EXPECT_EQ(puzzle()->puzzlesRot, (std::vector<int>{0, 1}));
}

TEST_F(PuzzleTest, FaultsFoundLateWriteOneLineAndLeaveTheBoardWinnable) {
  {
    SCOPED_TRACE("a listed tile that is gone counts as placed");
    // Two tiles are made and three are listed. The missing one keeps its slot, so the indexes of
    // the others still fit, and its entry is 1 because no tap could ever place it.
    OpenBoard(TileRow(2), 3);
    EXPECT_EQ(puzzle()->allActiveItems.size(), 3u);
    EXPECT_EQ(puzzle()->puzzlesRot[2], 1);
    EXPECT_TRUE(log.Contains("tile 3 of northAmerica is missing")) << log.Joined();
    PlaceAllBut({1});
    SetAngle(1, 270);
    pick(1)->RotatePuzzle();
    SettleTurns();
    EXPECT_TRUE(puzzle()->endGame);
  }
  {
    SCOPED_TRACE("a hint for a tile the board has not");
    OpenBoard(TileRow(2), 2);
    const std::vector<int> before = puzzle()->puzzlesRot;
    // Index 7 is tile 8 in the log's numbering. It lies past the two entries of `puzzlesRot`, so
    // the call must report it and write nothing.
    puzzle()->TilePlacedByHint(7);
    EXPECT_EQ(puzzle()->puzzlesRot, before);
    EXPECT_TRUE(log.Contains("the hint placed tile 8, which the board of 2 has not")) << log.Joined();
  }
  {
    SCOPED_TRACE("a step that never comes round");
    // A step of 0 would never bring a tile to a new position, so the controller falls back to the
    // square's 90 degrees.
    OpenBoard(TileRow(2), 2, R"(rotationAngle="0")");
    EXPECT_EQ(puzzle()->rotationAngle, 90);
  }
}

}  // namespace
}  // namespace game
