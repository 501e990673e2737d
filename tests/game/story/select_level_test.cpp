/*
 * Opens the map with chosen stored progress and checks what each location button shows and what a
 * tap on it does. The store is filled before OpenMap(), since lock, glow, badge and stars are
 * expected as soon as the map is open; a change during the visit is tested only through
 * OpenAllLevels. Numbers come in two kinds throughout: Level<N>Button stands for the location of
 * build index N + 1, and the stored values and LevelToLoad() use the build index.
 */
#include "game/story/select_level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "tests/support/map_scene.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// Adds sets of button numbers to the map fixture, so that one comparison covers all the buttons
// and a failure prints which ones differ.
class SelectLevelTest : public testing_support::MapSceneTest {
 protected:
  // The buttons (by N) that are open.
  std::set<int> OpenButtons() {
    std::set<int> open;
    for (int n = 1; n <= kLocations; ++n)
      if (!Button(n)->levelIsClosed()) open.insert(n);
    return open;
  }
  // UpTo(3) is {1, 2, 3}; progress opens locations without gaps, so the last number describes the
  // whole set.
  static std::set<int> UpTo(int last) {
    std::set<int> s;
    for (int n = 1; n <= last; ++n) s.insert(n);
    return s;
  }
};

// The first location is always open; location N + 1 once a scene of that
// index or higher was played. Values no play can store still open the first
// location, with one line saying what is wrong.
TEST_F(SelectLevelTest, LocationsOpenUpToTheHighestPlayedSceneAndTheLockShowsExactlyWhileClosed) {
  struct Case {
    int maxPlayed;
    std::set<int> open;
    bool complaint;
  };
  // The last open button is the stored index minus one, held between 1 and 13: 3 opens up to
  // button 2, 14 up to 13, and 15 stays at 13. Only values outside 1 to 15 bring the complaint, so
  // 15 and 16 open the same buttons but differ in the log.
  const Case cases[] = {
      {1, {1}, false},        // nothing played
      {2, {1}, false},        // the first location entered, not finished
      {3, {1, 2}, false},     // the first finished
      {13, UpTo(12), false},  // china entered
      {14, UpTo(13), false},  // siberia entered
      {15, UpTo(13), false},  // siberia finished
      {16, UpTo(13), true},   // beyond anything a play stores
      {99, UpTo(13), true},
      {0, {1}, true},
      {-4, {1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("MaxPlayedLevel " + std::to_string(c.maxPlayed));
    TearDown();
    SetUp();
    store.SetInt("MaxPlayedLevel", c.maxPlayed);
    OpenMap();
    EXPECT_EQ(OpenButtons(), c.open);
    for (int n = 1; n <= kLocations; ++n)
      EXPECT_EQ(Shown(n, "Lock"), !c.open.count(n)) << "the lock of Level" << n << "Button";
    // The count is exact: one line for the whole map, not one for each button that depends on the
    // value.
    EXPECT_EQ(LinesWith("MaxPlayedLevel " + std::to_string(c.maxPlayed) + " is outside"), c.complaint ? 1u : 0u)
        << log.Joined();
  }
}

TEST_F(SelectLevelTest, TheLocationPlayedLastGlowsAndNoOtherDoes) {
  struct Case {
    int lastPlayed;
    int glowing;  // N, 0 for none
  };
  // The glowing button is the stored index minus one, so 7 lights button 6. Index 1 would be
  // button 0, and 15 lies past the last location, so neither lights anything.
  const Case cases[] = {{1, 0}, {2, 1}, {7, 6}, {14, 13}, {15, 0}, {40, 0}, {-2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("LastPlayedGameLevel " + std::to_string(c.lastPlayed));
    TearDown();
    SetUp();
    // Opens all thirteen locations, so that a missing glow cannot come from a locked button.
    store.SetInt("MaxPlayedLevel", 14);
    store.SetInt("LastPlayedGameLevel", c.lastPlayed);
    OpenMap();
    for (int n = 1; n <= kLocations; ++n) EXPECT_EQ(Shown(n, "Glow"), n == c.glowing) << "Level" << n << "Button";
  }
}

// The badge counts the items of the location not yet played, from the
// played-items keys of its build index; a location never entered shows "?".
TEST_F(SelectLevelTest, TheBadgeShowsTheItemsNotYetPlayedOrAQuestionMarkBeforeTheFirstPlay) {
  struct Case {
    const char* what;
    std::optional<int> maxItems, played;
    const char* shown;
  };
  // The badge is the maximum minus the played count, never below zero: 12 - 5 = 7, while 4 - 9
  // shows 0. A maximum of -1, stored or by default, gives the question mark, so a finished
  // location with 0 left stays distinct from one never entered.
  const Case cases[] = {
      {"nothing stored (-1 and 0)", std::nullopt, std::nullopt, "?"},
      {"never entered", -1, 0, "?"},
      {"some played", 12, 5, "7"},
      {"none played yet", 12, std::nullopt, "12"},
      {"all played", 7, 7, "0"},
      {"more played than there are (a damaged store)", 4, 9, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Index 4 opens buttons 1 to 3, which leaves button 2 open for the counts and button 4 closed
    // for the last check.
    store.SetInt("MaxPlayedLevel", 4);
    // Level2Button is the location of build index 3.
    if (c.maxItems) store.SetInt("MaxPlayedItemsCount_3", *c.maxItems);
    if (c.played) store.SetInt("PlayedItemsCount_3", *c.played);
    OpenMap();
    EXPECT_TRUE(Shown(2, "Badge")) << "an open location shows its badge";
    EXPECT_EQ(Badge(2), c.shown);
    EXPECT_TRUE(log.Contains("Level2Button maxPlayedItems = " +
                             std::to_string(c.maxItems.value_or(-1)) + " playedItems = " +
                             std::to_string(c.played.value_or(0))))
        << log.Joined();
    EXPECT_FALSE(Shown(4, "Badge")) << "a closed location leaves its badge as the scene has it";
  }
}

TEST_F(SelectLevelTest, TheStarsShowWhatTheLocationEarnedSoFar) {
  struct Case {
    std::optional<int> stars;
    const char* picture;  // empty: hidden
  };
  // No stored value and a stored 0 are separate cases with the same result, a hidden picture.
  const Case cases[] = {{std::nullopt, ""}, {0, ""}, {1, "Images/UI/star_one"}, {2, "Images/UI/star_two"},
                        {3, "Images/UI/star_three"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    TearDown();
    SetUp();
    store.SetInt("MaxPlayedLevel", 3);
    // The key carries build index 2, which is the location of Level1Button.
    if (c.stars) store.SetInt("Stars_L2", *c.stars);
    OpenMap();
    const bool shown = *c.picture != '\0';
    EXPECT_EQ(Shown(1, "Stars"), shown);
    if (shown) {
      EXPECT_EQ(world().Find("Map/Row/Level1Button/Stars")->GetComponent<eng::UiImage>()->pictureName(), c.picture);
    }
  }
}

TEST_F(SelectLevelTest, ATapOnAClosedLocationSaysWhyAndStays) {
  OpenMap();
  log.Clear();
  // Opening the map may already have counted moves, so the check compares with this number instead
  // of zero.
  const int moves = Moves();
  Button(2)->OpenSelectedLevel();
  Frames(2);
  EXPECT_EQ(Message(), (std::pair<std::string, std::string>{"Ort gesperrt", "Erst den davor"}))
      << "the locked message, in the player's language";
  EXPECT_TRUE(log.Contains("LUMO SelectLevel : OnPushSelected - level is closed")) << log.Joined();
  EXPECT_FALSE(Shown(2, "Busy")) << "no spinner";
  EXPECT_EQ(Moves(), moves) << "no move";
  EXPECT_FALSE(app()->loadSceneInProgress);
  EXPECT_EQ(music()->clicks, 1) << "the tap is heard";
  // Gives a move that was started late the time to show before the active scene is read.
  Frames(30);
  EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(SelectLevelTest, ATapOnAnOpenLocationSpinsAndMovesThereOnce) {
  // Index 5 opens buttons 1 to 4. Button 2 is therefore open too, and the second tap below can
  // only be refused because a move is under way.
  store.SetInt("MaxPlayedLevel", 5);
  OpenMap();
  const int moves = Moves();
  Button(3)->OpenSelectedLevel();
  EXPECT_TRUE(Shown(3, "Busy")) << "the spinner shows at once";
  EXPECT_TRUE(log.Contains("LUMO SelectLevel : OnPushSelected")) << log.Joined();
  EXPECT_EQ(Moves(), moves + 1);
  EXPECT_EQ(app()->LevelToLoad(), 4) << "Level3Button opens build index 4";
  EXPECT_EQ(Message(), (std::pair<std::string, std::string>{})) << "no message";
  // A second tap during the move is ignored, and promises nothing.
  Button(2)->OpenSelectedLevel();
  EXPECT_FALSE(Shown(2, "Busy"));
  EXPECT_EQ(Moves(), moves + 1);
  FinishMove();
  EXPECT_EQ(loaded.back(), "LoadScreen") << "a location not played last tells its story first";
}

// The open-all rule opens the closed locations during the visit, without
// filling their badges; it never closes one.
TEST_F(SelectLevelTest, OpeningAllLocationsDuringTheVisitUnlocksTheClosedButtons) {
  OpenMap();
  ASSERT_EQ(OpenButtons(), (std::set<int>{1}));
  app()->OpenAllLevels = true;
  // The flag is set after the map was opened, and one frame is enough for the buttons to take it
  // up.
  Frames(1);
  EXPECT_EQ(OpenButtons(), UpTo(kLocations));
  for (int n = 1; n <= kLocations; ++n) {
    EXPECT_FALSE(Shown(n, "Lock")) << n;
    // Only button 1 was open when the map started, so it alone has a filled badge.
    EXPECT_EQ(Shown(n, "Badge"), n == 1) << "Level" << n << "Button";
  }
  Button(9)->OpenSelectedLevel();
  EXPECT_EQ(app()->LevelToLoad(), 10) << "an opened location can be played";
}

TEST_F(SelectLevelTest, AButtonNotNamedAfterItsLocationStaysClosedAndSaysSo) {
  // The name spells its number as a word, so no location number can be read from it.
  files["scenes/MainMenu"] = R"(<scene>
      <object name="Map"><object name="Row">
        <object name="LevelOneButton"><component type="SelectLevel"/></object>
      </object></object>
      <object name="DialogCanvas"/></scene>)";
  // High enough to open every numbered location, which leaves the name as the only reason for the
  // button to stay closed.
  store.SetInt("MaxPlayedLevel", 14);
  OpenMap();
  auto* button = world().Find("Map/Row/LevelOneButton")->GetComponent<SelectLevel>();
  EXPECT_TRUE(button->levelIsClosed());
  EXPECT_TRUE(log.Contains("'Map/Row/LevelOneButton' is not named Level<N>Button")) << log.Joined();
  app()->OpenAllLevels = true;
  Frames(1);
  EXPECT_TRUE(button->levelIsClosed()) << "there is no location to open";
  const int moves = Moves();
  button->OpenSelectedLevel();
  EXPECT_EQ(Moves(), moves);
}

// A region's picture that is missing costs the button its picture, with one
// line naming it; the location still opens.
TEST_F(SelectLevelTest, AMissingRegionPictureLeavesOneLineAndTheLocationStillOpens) {
  testing_support::TempDir pictures;
  std::filesystem::create_directories(pictures.path() / "Images/Map");
  // Starts at 2, so region_1 is the one picture left out.
  for (int n = 2; n <= kLocations; ++n)
    std::ofstream(pictures.path() / ("Images/Map/region_" + std::to_string(n) + ".svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
  eng::Resources resources;
  resources.SetRoots({pictures.path().string()});
  // The resources have to be current before the map opens, so that its pictures are looked up in
  // the temporary directory.
  eng::Resources::SetCurrent(&resources);
  OpenMap();
  log.Clear();
  // Nothing is drawn in this test, so each picture is requested by hand; without this the missing
  // one would not be noticed.
  for (int n = 1; n <= kLocations; ++n)  // what drawing the map asks for
    world().Find("Map/Row/Level" + std::to_string(n) + "Button/Region")->GetComponent<eng::UiImage>()->sprite();
  EXPECT_EQ(LinesWith("is missing"), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("picture 'Images/Map/region_1' is missing", eng::LogLevel::Warning)) << log.Joined();
  Button(1)->OpenSelectedLevel();
  EXPECT_EQ(app()->LevelToLoad(), 2);
  FinishMove();
  // The object is local to this test, so the global pointer to it is cleared before it goes out of
  // scope.
  eng::Resources::SetCurrent(nullptr);
}

}  // namespace
}  // namespace game
