// The location catalogue: the scene list's frame, the two kinds of index,
// locations read from small scene lists and maps of other sizes (a new
// location is a data change), what a scene list and a map that disagree
// give, the running game's catalogue, and the shipped data and table.
#include "game/core/location_catalogue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "game/core/app_controller.h"
#include "tests/support/map_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using eng::LogCapture;
using eng::LogLevel;

// A scene list around `locations`: launch, menu, the locations, story screen.
std::vector<std::string> SceneListAround(const std::vector<std::string>& locations) {
  // Two scenes stand ahead of the locations, so the location at position i gets build index i + 2,
  // and the story screen lands at the number of locations + 2. One location gives a list of four,
  // with the location at 2 and the story screen at 3.
  std::vector<std::string> scenes = {"Launch", "MainMenu"};
  scenes.insert(scenes.end(), locations.begin(), locations.end());
  scenes.push_back("LoadScreen");
  return scenes;
}

// A map naming `locations`, each with "<name>.mp3" as its music.
std::string MapOf(const std::vector<std::string>& locations) {
  // The entries follow the order of the argument, which lets a test give the map another order
  // than the scene list. Names go into the attributes unescaped, so they must hold no quotes,
  // ampersands or angle brackets.
  std::string map = "<map>";
  for (const std::string& name : locations)
    map += "<location name=\"" + name + "\" sound=\"" + name + ".mp3\" script=\"Images/Map/Scripts/" + name + "\"/>";
  return map + "</map>";
}

// Copies the names in catalogue order, so one comparison checks which locations were kept and
// their order. The copies stay valid when the argument is a temporary.
std::vector<std::string> Names(const LocationCatalogue& catalogue) {
  std::vector<std::string> names;
  for (const Location& location : catalogue.locations()) names.push_back(location.name);
  return names;
}

// ------------------------------------------------------------- the frame

TEST(SceneListLayout, TheLocationsLieBetweenTheMenuAndTheStoryScreen) {
  struct Case {
    int sceneCount;
    int index;
    bool location;
  };
  // With 16 scenes the locations fill 2 to 14: 0 and 1 are launch and menu, 15 is the story
  // screen, and 16 is past the end. Four scenes is the shortest list with a location; with three,
  // index 2 is already the story screen.
  const Case cases[] = {
      {16, 0, false}, {16, 1, false}, {16, 2, true}, {16, 14, true}, {16, 15, false}, {16, 16, false},
      {5, 3, true},   {5, 4, false},  {4, 2, true},  {4, 3, false},   {3, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SceneListLayout(c.sceneCount).HoldsLocation(BuildIndex(c.index)), c.location)
        << c.index << " of " << c.sceneCount;
  // The story screen is the last scene, at count - 1. The places are what is left after launch,
  // menu and story screen: 16 - 3 = 13, and 3 - 3 = 0.
  EXPECT_EQ(SceneListLayout(16).StoryScreen(), BuildIndex(15));
  EXPECT_EQ(SceneListLayout(16).LocationPlaces(), 13);
  EXPECT_EQ(SceneListLayout(4).LocationPlaces(), 1);
  EXPECT_EQ(SceneListLayout(3).LocationPlaces(), 0);
  // Places count from 0, so a place is the build index minus 2. Index 14 gives 12, the last of the
  // 13 places in a list of 16.
  EXPECT_EQ(SceneListLayout::PlaceOf(BuildIndex(2)), 0);
  EXPECT_EQ(SceneListLayout::PlaceOf(BuildIndex(14)), 12);
}

TEST(LocationIndices, ALevelNumberIsTheBuildIndexMinusOne) {
  // Being a static_assert, this also holds the conversion to constexpr: a version that only works
  // at run time would stop the build.
  static_assert(LevelNumberOf(BuildIndex(2)) == LevelNumber(1), "the first location is level 1");
  // Converting there and back must give the same index, whatever the length of the scene list. 15
  // is the story screen in a list of 16 but a location in a longer one.
  for (int index : {2, 3, 14, 15})
    EXPECT_EQ(BuildIndexOf(LevelNumberOf(BuildIndex(index))), BuildIndex(index)) << index;
  EXPECT_EQ(LevelNumberOf(BuildIndex(14)), LevelNumber(13));
}

// ------------------------------------------------------ reading the data

TEST(LocationCatalogue, AnyNumberOfLocationsGetsItsBuildIndicesAndLevelNumbers) {
  // One, three and fourteen locations make scene lists of 4, 6 and 17.
  const std::vector<std::vector<std::string>> lists = {
      {"meadow"},
      {"meadow", "harbour", "summit"},
      {"northAmerica", "southAmerica", "arctic", "europeWest", "europeEast", "redSea", "africa", "india",
       "australia", "newZeland", "japan", "china", "siberia", "antarctica"},
  };
  for (const std::vector<std::string>& locations : lists) {
    SCOPED_TRACE(std::to_string(locations.size()) + " locations");
    // Set up before Read, because the warnings it counts are logged while the catalogue is being
    // read.
    LogCapture log;
    const LocationCatalogue catalogue = LocationCatalogue::Read(SceneListAround(locations), MapOf(locations));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.Joined();
    // An ASSERT, since the loop below indexes the catalogue by the position in the input: with too
    // few locations it would read past the end.
    ASSERT_EQ(catalogue.size(), static_cast<int>(locations.size()));
    for (size_t i = 0; i < locations.size(); ++i) {
      // Taken by reference because the three lookups below are compared by address: each must
      // return the catalogue's own element, not a copy.
      const Location& location = catalogue.locations()[i];
      EXPECT_EQ(location.name, locations[i]);
      EXPECT_EQ(location.build, BuildIndex(static_cast<int>(i) + 2));
      EXPECT_EQ(location.level(), LevelNumber(static_cast<int>(i) + 1));
      EXPECT_EQ(location.sound, locations[i] + ".mp3");
      EXPECT_EQ(catalogue.Named(locations[i]), &location);
      EXPECT_EQ(catalogue.At(location.build), &location);
      EXPECT_EQ(catalogue.At(location.level()), &location);
    }
    // Built from the input's size: 14 locations put the story screen at 16, one past the last
    // location at 15.
    const int storyScreen = static_cast<int>(locations.size()) + 2;
    EXPECT_EQ(catalogue.At(BuildIndex(storyScreen)), nullptr) << "the story screen is no location";
    EXPECT_EQ(catalogue.At(BuildIndex(1)), nullptr) << "nor the menu";
    EXPECT_EQ(catalogue.Named("LoadScreen"), nullptr);
  }
}

TEST(LocationCatalogue, TheMapsOrderDoesNotMatterOnlyTheSceneListsDoes) {
  const LocationCatalogue catalogue =
      LocationCatalogue::Read(SceneListAround({"meadow", "harbour", "summit"}), MapOf({"summit", "meadow", "harbour"}));
  EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"meadow", "harbour", "summit"}));
  // Summit comes first in the map but third in the scene list, so its index is 2 + 2 = 4. Its
  // sound still comes from its own map entry, which shows that the two are matched by name and not
  // by position.
  EXPECT_EQ(catalogue.Named("summit")->build, BuildIndex(4));
  EXPECT_EQ(catalogue.Named("summit")->sound, "summit.mp3");
}

TEST(LocationCatalogue, ALocationOnlyOneFileNamesIsLeftOutWithOneWarning) {
  struct Case {
    const char* what;
    std::vector<std::string> scenes;  // between the menu and the story screen
    std::string map;
    std::vector<std::string> kept;
    std::vector<std::string> warnings;  // one line each, naming the location and where it stands
  };
  // The numbers in the expected texts differ in kind: "build index 3" is harbour's place in the
  // scene list, the second location after launch and menu, while "location 2" counts the map's
  // entries from 1. The last case gives only the start of each line, enough to tell the two
  // warnings apart.
  const Case cases[] = {
      {"a map location without a scene",
       {"meadow", "summit"},
       MapOf({"meadow", "harbour", "summit"}),
       {"meadow", "summit"},
       {"location \"harbour\" of Images/Map/gamemap is not in the scene list"}},
      {"a scene without a map location",
       {"meadow", "harbour", "summit"},
       MapOf({"meadow", "summit"}),
       {"meadow", "summit"},
       {"scene \"harbour\" (build index 3) has no location in Images/Map/gamemap"}},
      {"a nameless map location",
       {"meadow"},
       R"(<map><location name="meadow"/><location sound="x.mp3"/></map>)",
       {"meadow"},
       {"location 2 of Images/Map/gamemap has no name"}},
      {"both ways at once",
       {"meadow", "harbour"},
       MapOf({"meadow", "summit"}),
       {"meadow"},
       {"scene \"harbour\" (build index 3)", "location \"summit\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const LocationCatalogue catalogue = LocationCatalogue::Read(SceneListAround(c.scenes), c.map);
    EXPECT_EQ(Names(catalogue), c.kept);
    // The count rules out extra warnings, which the search for each expected text would not
    // notice.
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings.size()) << log.Joined();
    for (const std::string& line : c.warnings) EXPECT_TRUE(log.Contains(line, LogLevel::Warning)) << log.Joined();
  }
  // The ones kept keep their own build indices.
  const LocationCatalogue gap =
      LocationCatalogue::Read(SceneListAround({"meadow", "harbour", "summit"}), MapOf({"meadow", "summit"}));
  // Summit is now second among the kept locations but stays at 4, so a build index can't be worked
  // out from a position in locations(). Index 3 belongs to harbour's scene and finds nothing.
  EXPECT_EQ(gap.Named("summit")->build, BuildIndex(4));
  EXPECT_EQ(gap.At(BuildIndex(3)), nullptr);
}

TEST(LocationCatalogue, WithoutAUsableMapNoLocationIsKnown) {
  const std::vector<std::string> scenes = SceneListAround({"meadow", "harbour"});
  {
    // Each capture has its own scope, so one reading's warnings are not counted with the next.
    LogCapture log;
    EXPECT_TRUE(LocationCatalogue::Read(scenes, std::nullopt).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a missing file is reported where it is loaded; " << log.Joined();
  }
  {
    LogCapture log;
    // The elements are never closed. The whole file gives a single warning, not one more for each
    // of the two scenes left without a map location.
    EXPECT_TRUE(LocationCatalogue::Read(scenes, std::string("<map><location name='meadow'>")).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains("the map file does not parse", LogLevel::Warning)) << log.Joined();
  }
  LogCapture log;
  // An empty scene list has not even a launch scene or menu, and must still read cleanly: the
  // map's location is reported as having no scene.
  EXPECT_TRUE(LocationCatalogue::Read({}, MapOf({"meadow"})).empty()) << "no scene list";
  EXPECT_TRUE(log.Contains("location \"meadow\"", LogLevel::Warning)) << log.Joined();
}

// ---------------------------------------------- the running game's catalogue

// A world whose scene list and map file a test writes.
class CurrentCatalogueTest : public eng::testing::WorldTest {
 protected:
  // Current() takes no arguments, so the test's data must reach it through shared state: the
  // world's build list, and the current resources with the temporary directory as their only root.
  void SetUp() override {
    WorldTest::SetUp();
    resources.SetRoots({dir.path().string()});
    eng::Resources::SetCurrent(&resources);
  }
  void TearDown() override {
    // The current pointer refers to a member of this fixture, so it is reset before that member is
    // destroyed.
    eng::Resources::SetCurrent(nullptr);
    WorldTest::TearDown();
  }
  // Replaces both sources at once. Nothing is read here; the next call to Current() has to notice
  // the change.
  void Use(const std::vector<std::string>& locations, const std::vector<std::string>& mapLocations) {
    std::vector<eng::SceneEntry> list;
    for (const std::string& name : SceneListAround(locations)) list.push_back({name, "scenes/" + name});
    world().scenes().SetBuildList(list);
    testing_support::WriteFile(dir / "Images/Map/gamemap.xml", MapOf(mapLocations));
    // Comes after the write, so that the next load takes the new file and not text kept from an
    // earlier call.
    resources.Clear();
  }

  // Declared before `resources`, so it is destroyed after it and the directory outlasts the object
  // that reads from it.
  testing_support::TempDir dir;
  eng::Resources resources;
};

TEST_F(CurrentCatalogueTest, AFourteenthLocationReachesTheControllersNames) {
  const std::vector<std::string> fourteen = {"northAmerica", "southAmerica", "arctic", "europeWest", "europeEast",
                                             "redSea",       "africa",       "india",  "australia",  "newZeland",
                                             "japan",        "china",        "siberia", "antarctica"};
  Use(fourteen, fourteen);
  EXPECT_EQ(LocationCatalogue::Current().size(), 14);
  // The fourteenth location has place 13, hence build index 13 + 2 = 15.
  EXPECT_EQ(LocationCatalogue::Current().Named("antarctica")->build, BuildIndex(15));
  // Level 14 is build index 15, the last location. Levels 0 and 15 lie just outside the range 1 to
  // 14 and fall back to the first location's name.
  const std::pair<int, const char*> names[] = {
      {1, "northAmerica"}, {13, "siberia"}, {14, "antarctica"}, {15, "northAmerica"}, {0, "northAmerica"}};
  for (const auto& [level, name] : names) EXPECT_EQ(AppController::GetLevelNameByIndex(level), name) << level;
}

TEST_F(CurrentCatalogueTest, ItIsReadAgainWhenTheSceneListOrTheMapChangesAndWarnsOncePerChange) {
  // The map names summit, which has no scene here, so each fresh reading would log one warning.
  // Two calls with one warning in all show that the second did not read again.
  Use({"meadow", "harbour"}, {"meadow", "harbour", "summit"});
  LogCapture log;
  EXPECT_EQ(Names(LocationCatalogue::Current()), (std::vector<std::string>{"meadow", "harbour"}));
  EXPECT_EQ(Names(LocationCatalogue::Current()), (std::vector<std::string>{"meadow", "harbour"}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the same data, the same single warning; " << log.Joined();

  Use({"meadow", "harbour", "summit"}, {"meadow", "harbour", "summit"});
  EXPECT_EQ(LocationCatalogue::Current().Named("summit")->build, BuildIndex(4)) << "a new scene list";
  // The scene list stays as it was and only the map shrinks, so harbour and summit must drop out
  // through the map alone.
  Use({"meadow", "harbour", "summit"}, {"meadow"});
  EXPECT_EQ(Names(LocationCatalogue::Current()), std::vector<std::string>{"meadow"}) << "a new map";

  // With no resources set, the catalogue read before must not linger. The fallback to the first
  // location then has nothing to name and gives an empty string.
  eng::Resources::SetCurrent(nullptr);
  EXPECT_TRUE(LocationCatalogue::Current().empty()) << "no resources, no map";
  EXPECT_EQ(AppController::GetLevelNameByIndex(1), "") << "and no location name";
}

// --------------------------------------------------- the shipped data

LocationCatalogue Shipped() {
  // A local object that is never made current, so the shipped data is read without touching shared
  // state. It is gone once the function returns, while the catalogue lives on.
  eng::Resources resources;
  resources.SetRoots({HA_ASSET_DIR});
  std::vector<std::string> scenes = eng::testing::SceneListNames();
  return LocationCatalogue::Read(scenes, resources.LoadText(LocationCatalogue::kMapFile));
}

TEST(ShippedLocations, TheSceneListTheMapAndTheTableNameTheSameLocations) {
  LogCapture log;
  const LocationCatalogue shipped = Shipped();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.Joined();
  // Read leaves out what only one file names, so equality with the full scene list shows that
  // nothing was dropped. The next check ties the same names, in the same order, to the table.
  EXPECT_EQ(Names(shipped), eng::testing::SceneListLocations()) << "every scene between the menu and the story";
  EXPECT_EQ(Names(shipped), LocationCatalogue::TableLocations()) << "every location has its table row, in order";
  for (const Location& location : shipped.locations())
    EXPECT_EQ(location.sound, location.name + ".mp3") << location.name;
}

TEST(ShippedLocations, TwentyEightGalleryAnimalsInTheirLocations) {
  struct Case {
    const char* picture;
    int location;  // build index; -1 for no gallery animal
  };
  // The cases reach each build index from 2 to 11. Names must match whole: "kakapo_7" is a gallery
  // animal, "kakapo" is not.
  const Case cases[] = {{"grizzly", 2},       {"golden_eagle", 2},   {"sloth", 3},
                        {"walrus", 4},        {"tengmalm's_owl", 5}, {"rabbit", 6},
                        {"orbicular_batfish", 7}, {"lion", 8},       {"indian_elephant", 9},
                        {"numbat", 10},       {"kakapo_7", 11},      {"kiwi", 11},
                        {"Fox", -1},          {"kakapo", -1},        {"", -1}};
  const LocationCatalogue shipped = Shipped();
  for (const Case& c : cases)
    EXPECT_EQ(shipped.GalleryLocationOf(c.picture).value_or(BuildIndex(-1)), BuildIndex(c.location)) << c.picture;

  // An animal whose location the catalogue lacks has no place either.
  const LocationCatalogue withoutNewZealand =
      LocationCatalogue::Read(SceneListAround({"northAmerica"}), MapOf({"northAmerica"}));
  // The animal's location is looked up in this catalogue, so kiwi, at 11 in the shipped one, gets
  // no index here, while grizzly keeps 2.
  EXPECT_EQ(withoutNewZealand.GalleryLocationOf("grizzly"), BuildIndex(2));
  EXPECT_EQ(withoutNewZealand.GalleryLocationOf("kiwi"), std::nullopt);
}

// A picture name cannot hold an apostrophe, so the owl's picture is
// "tengmalms_owl"; its record must still take the shelf's "tengmalm's_owl".
TEST(ShippedLocations, AFoundPictureRecordsTheGallerysOwnName) {
  struct Case {
    const char* picture;
    std::optional<std::string> animal;
  };
  // Both spellings of the owl record the same name. Parts of a name record nothing, and neither
  // does a lone apostrophe, which would be an empty name once the apostrophe is dropped.
  const Case cases[] = {{"tengmalms_owl", "tengmalm's_owl"}, {"tengmalm's_owl", "tengmalm's_owl"},
                        {"squirrel_6", "squirrel_6"},        {"wildcat", "wildcat"},
                        {"tengmalms", std::nullopt},         {"owl", std::nullopt},
                        {"squirrel", std::nullopt},          {"'", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(LocationCatalogue::GalleryAnimalShownBy(c.picture), c.animal)
        << "picture '" << c.picture << "' should record " << c.animal.value_or("nothing");
}

}  // namespace
}  // namespace game
