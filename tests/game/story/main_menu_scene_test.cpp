// Plays the shipped map headless on the phone and the tablet, through the
// real executable: what it shows in every language, and where its taps
// lead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/prefs.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/story_play.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::FindObject;
using eng::testing::kSmallestReadableEm;
using eng::testing::ReadJson;
using eng::testing::RunGame;
using eng::testing::RunResult;

constexpr int kLocations = 13;
const char* const kLocationNames[] = {"northAmerica", "southAmerica", "arctic", "europeWest", "europeEast",
                                      "redSea",       "africa",       "india",  "australia",  "newZeland",
                                      "japan",        "china",        "siberia"};

std::string ButtonPath(int n) { return "Canvas/SelectLevelScrollView/Content/Level" + std::to_string(n) + "Button"; }

// Whether `inner` lies inside `outer` (x, y, width, height), to a pixel.
bool Inside(const nlohmann::json& inner, const nlohmann::json& outer) {
  return inner[0].get<double>() >= outer[0].get<double>() - 1 && inner[1].get<double>() >= outer[1].get<double>() - 1 &&
         inner[0].get<double>() + inner[2].get<double>() <= outer[0].get<double>() + outer[2].get<double>() + 1 &&
         inner[1].get<double>() + inner[3].get<double>() <= outer[1].get<double>() + outer[3].get<double>() + 1;
}

// What the player must never read: the keys and identifiers behind the texts.
std::string IdentifierIn(const std::string& text) {
  for (const char* name : kLocationNames)
    if (text.find(name) != std::string::npos) return name;
  for (const char* key : {"location_", "level_locked", "step_by_step_msg", "game_name", "wrong key", "alert_ok"})
    if (text.find(key) != std::string::npos) return key;
  return "";
}

class MainMenuScene : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string Path(const std::string& name) { return (dir.path() / name).string(); }
  RunResult Play(const std::string& options, const std::string& script) {
    std::ofstream(Path("script.txt")) << script;
    return RunGame("--headless --fresh --scene MainMenu " + options + " --data-dir " + Path("data") + " --script " +
                   Path("script.txt"));
  }
  // Every text on the screen: readable, translated, and inside what holds it.
  void CheckTexts(const nlohmann::json& d, const std::string& where) {
    int texts = 0;
    for (const auto& o : d["objects"]) {
      if (!o.contains("text") || !o["active"].get<bool>()) continue;
      const std::string path = o["path"], text = o["text"];
      if (text.empty()) continue;
      ++texts;
      EXPECT_GE(o["textPx"].get<double>(), kSmallestReadableEm) << where << " " << path << ": letters of 2.5 mm";
      EXPECT_EQ(IdentifierIn(text), "") << where << " " << path << " shows '" << text << "'";
    }
    EXPECT_GE(texts, kLocations + 1) << where << ": the names of the locations and the title";
    for (int n = 1; n <= kLocations; ++n) {
      const nlohmann::json* label = FindObject(d, ButtonPath(n) + "/Label");
      const nlohmann::json* button = FindObject(d, ButtonPath(n));
      ASSERT_TRUE(label && button) << where << " Level" << n << "Button";
      EXPECT_FALSE((*label)["text"].get<std::string>().empty()) << where << ": the name of location " << n;
      EXPECT_TRUE(Inside((*label)["rect"], (*button)["rect"])) << where << ": the name of location " << n
                                                               << " lies on its button";
    }
  }
};

// The map and the locked message, in each language: every text at least
// 2.5 mm tall on the phone, none of them a key.
TEST_F(MainMenuScene, EveryTextIsReadableOnThePhoneAndTranslatedInEveryLanguage) {
  for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
    RunResult r = Play(std::string("--device phone --lang ") + lang,
                       "wait 1\ndump " + Path("map.json") + "\ntap 448 600\nwait 1\ndump " + Path("locked.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << lang << "\n" << r.output;
    nlohmann::json map = ReadJson(Path("map.json"));
    ASSERT_FALSE(map.is_discarded()) << lang << "\n" << r.output;
    CheckTexts(map, lang);
    nlohmann::json locked = ReadJson(Path("locked.json"));
    ASSERT_FALSE(locked.is_discarded()) << lang << "\n" << r.output;
    for (const char* part : {"Title", "Info", "OK/Label"}) {
      const nlohmann::json* o = FindObject(locked, std::string("DialogCanvas/Dialog/Panel/") + part);
      ASSERT_TRUE(o) << lang << ": the locked location's message shows its " << part;
      EXPECT_GE((*o)["textPx"].get<double>(), kSmallestReadableEm) << lang << " " << part;
      EXPECT_EQ(IdentifierIn((*o)["text"]), "") << lang << " " << part;
    }
  }
}

// On both screens the menu's buttons and the whole row of locations are on
// the screen, and the map above it.
TEST_F(MainMenuScene, TheMenuTheMapAndTheRowOfLocationsFitThePhoneAndTheTablet) {
  for (const char* device : {"phone", "tablet"}) {
    RunResult r = Play(std::string("--device ") + device, "wait 1\ndump " + Path("map.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << device << "\n" << r.output;
    nlohmann::json d = ReadJson(Path("map.json"));
    ASSERT_FALSE(d.is_discarded()) << device << "\n" << r.output;
    const nlohmann::json screen = {0, 0, d["screen"]["width"], d["screen"]["height"]};
    const std::string first = ButtonPath(1);
    for (const std::string& path : std::vector<std::string>{"Canvas/MenuBar/SoundButton", "Canvas/MenuBar/MusicButton", "Canvas/MenuBar/RateButton",
                             "Canvas/MenuBar/MoreGamesButton", "Canvas/MenuBar/SocialButton",
                             "Canvas/MenuBar/AnimalShelfButton", "Canvas/MenuBar/GalleryButton", "Canvas/MenuBar/Title",
                             "Canvas/WorldMap", "Canvas/SelectLevelScrollView", first}) {
      const nlohmann::json* o = FindObject(d, path);
      ASSERT_TRUE(o) << device << " " << path;
      EXPECT_TRUE(Inside((*o)["rect"], screen)) << device << " " << path << " " << (*o)["rect"];
    }
    EXPECT_EQ(r.output.find("is missing"), std::string::npos) << device << ": every picture is there\n" << r.output;
  }
}

// A fresh start: the first location opens (through its story), a closed one
// says why and stays.
TEST_F(MainMenuScene, TheFirstLocationOpensAndAClosedOneShowsTheMessageAndStays) {
  eng::testing::GameDriver game("--device phone --fresh --fps 20 --scene MainMenu --data-dir " + Path("data"));
  game.Send("wait 1");
  game.Dump();
  ASSERT_TRUE(game.TapObject(ButtonPath(2)));
  game.Send("wait 1");
  nlohmann::json d = game.Dump();
  EXPECT_EQ(d["scene"]["name"], "MainMenu") << "a closed location does not move";
  ASSERT_NE(FindObject(d, "DialogCanvas/Dialog/Panel/OK"), nullptr) << "it says why";
  ASSERT_TRUE(game.TapObject("DialogCanvas/Dialog/Panel/OK"));
  game.Send("wait 1");
  game.Dump();
  ASSERT_TRUE(game.TapObject(ButtonPath(1)));
  game.Send("wait 0.5");
  d = game.Dump();
  EXPECT_EQ(d["scene"]["name"], "LoadScreen") << "the first location's story";
  EXPECT_TRUE(eng::testing::PassStory(game, "northAmerica"));
  EXPECT_EQ(game.Finish(), 0);
}

// The menu bar's two panels: the animal collection shows what was found in
// an earlier visit and opens its article; the game gallery opens over the
// map; each closes again and leaves the map to take taps, and the map's own
// row of locations is the one scrolled while the gallery is closed.
TEST_F(MainMenuScene, TheShelfAndTheGalleryOpenFromTheMenuBarAndCloseAgain) {
  std::filesystem::create_directories(Path("data"));
  {
    eng::SqlitePreferenceStore store(Path("data") + "/prefs.sqlite");
    store.SetInt("grizzly_item", 1);
    store.Save();
  }
  eng::testing::GameDriver game("--device phone --fps 20 --scene MainMenu --data-dir " + Path("data"));
  game.Send("wait 1");
  nlohmann::json d = game.Dump();
  for (const char* panel : {"Canvas/AnimalShelf", "Canvas/GameGallery"}) {
    const nlohmann::json* o = FindObject(d, panel);
    ASSERT_TRUE(o) << panel << " is placed on the map";
    EXPECT_FALSE((*o)["active"].get<bool>()) << panel << " is closed when the map opens";
  }

  const std::string grizzly = "Canvas/AnimalShelf/Panel/Viewport/Content/northAmerica/Slot_grizzly/Found";
  ASSERT_TRUE(game.TapObject("Canvas/MenuBar/AnimalShelfButton"));
  game.Send("wait 1");
  d = game.Dump();
  ASSERT_TRUE((*FindObject(d, "Canvas/AnimalShelf"))["active"].get<bool>()) << "the shelf opens";
  const nlohmann::json* found = FindObject(d, grizzly);
  ASSERT_TRUE(found) << "no " << grizzly;
  EXPECT_TRUE((*found)["active"].get<bool>()) << "the grizzly found before shows its picture";
  ASSERT_TRUE(game.TapObject(grizzly));
  game.Send("wait 0.5");
  d = game.Dump();
  const nlohmann::json* article = FindObject(d, "Canvas/AnimalShelf/Panel/ArticleView/List/Article_grizzly");
  ASSERT_TRUE(article);
  EXPECT_TRUE((*article)["active"].get<bool>()) << "its article opens";
  ASSERT_TRUE(game.TapObject("Canvas/AnimalShelf/Panel/Close"));
  game.Send("wait 1.5");
  d = game.Dump();
  EXPECT_FALSE((*FindObject(d, "Canvas/AnimalShelf"))["active"].get<bool>()) << "the shelf closes";

  ASSERT_TRUE(game.TapObject("Canvas/MenuBar/GalleryButton"));
  game.Send("wait 1");
  d = game.Dump();
  ASSERT_TRUE((*FindObject(d, "Canvas/GameGallery"))["active"].get<bool>()) << "the gallery opens";
  ASSERT_TRUE(game.TapObject("Canvas/GameGallery/Panel/Close"));
  game.Send("wait 1.5");
  d = game.Dump();
  EXPECT_FALSE((*FindObject(d, "Canvas/GameGallery"))["active"].get<bool>())
      << "the gallery closes, and its dimmed screen with it";

  ASSERT_TRUE(game.TapObject(ButtonPath(2)));
  game.Send("wait 1");
  d = game.Dump();
  EXPECT_NE(FindObject(d, "DialogCanvas/Dialog/Panel/OK"), nullptr) << "the map takes taps again";
  EXPECT_EQ(game.Finish(), 0);
}

// The map opens scrolled to the location played last, which glows; the
// locations up to the highest one played are open.
TEST_F(MainMenuScene, TheMapOpensAtTheLocationPlayedLast) {
  std::filesystem::create_directories(Path("data"));
  {
    eng::SqlitePreferenceStore store(Path("data") + "/prefs.sqlite");
    store.SetInt("MaxPlayedLevel", 12);
    store.SetInt("LastPlayedGameLevel", 11);
    store.SetInt("LastPlayedLevel", 11);
    store.Save();
  }
  std::ofstream(Path("script.txt")) << "wait 1\ndump " + Path("map.json") + "\n";
  RunResult r = RunGame("--headless --device phone --scene MainMenu --data-dir " + Path("data") + " --script " +
                        Path("script.txt"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  nlohmann::json d = ReadJson(Path("map.json"));
  ASSERT_FALSE(d.is_discarded()) << r.output;
  const nlohmann::json screen = {0, 0, d["screen"]["width"], d["screen"]["height"]};
  const nlohmann::json* last = FindObject(d, ButtonPath(10));
  ASSERT_TRUE(last);
  EXPECT_TRUE(Inside((*last)["rect"], screen)) << "newZeland's button is on the screen: " << (*last)["rect"];
  EXPECT_FALSE(Inside((*FindObject(d, ButtonPath(1)))["rect"], screen)) << "the row scrolled";
  for (int n = 1; n <= kLocations; ++n) {
    const nlohmann::json* glow = FindObject(d, ButtonPath(n) + "/Glow");
    const nlohmann::json* lock = FindObject(d, ButtonPath(n) + "/Lock");
    ASSERT_TRUE(glow && lock) << n;
    EXPECT_EQ((*glow)["active"].get<bool>(), n == 10) << "the glow of location " << n;
    EXPECT_EQ((*lock)["active"].get<bool>(), n >= 12) << "the lock of location " << n;
  }
}

}  // namespace

// The row of locations follows the wheel (three notches about a card) and
// the finger, and stops at its ends.
TEST_F(MainMenuScene, TheRowScrollsWithTheWheelAndTheFingerAndStopsAtItsEnds) {
  // Each step's dump goes to its own file: row1.json, row2.json, ...
  struct Step {
    const char* what;
    const char* commands;
    double minShift, maxShift;  // how far Level1Button moved left of where it started
  };
  const Step steps[] = {
      {"three wheel notches towards the right", "move 640 600\nwheel -3\nwait 1\n", 250, 340},
      {"three notches back", "wheel 3\nwait 1\n", 0, 0},
      {"more notches back, at the left end", "wheel 9\nwait 1\n", 0, 0},
      {"a finger's drag to the left", "drag 1000 600 400 600 0.5\nwait 2\n", 400, 4000},
      {"a hundred notches, at the right end", "wheel -100\nwait 1\n", 3836 - 1280 - 20, 3836 - 1280 + 20},
  };
  std::string script = "wait 1\ndump " + Path("row0.json") + "\n";
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i].commands) + "dump " + Path("row" + std::to_string(i + 1) + ".json") + "\n";
  RunResult r = Play("--device phone", script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto left = [&](size_t i) {
    nlohmann::json d = ReadJson(Path("row" + std::to_string(i) + ".json"));
    const nlohmann::json* b = FindObject(d, ButtonPath(1));
    return b ? (*b)["rect"][0].get<double>() : 1e9;
  };
  const double start = left(0);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const double shift = start - left(i + 1);
    EXPECT_GE(shift, steps[i].minShift - 1) << steps[i].what;
    EXPECT_LE(shift, steps[i].maxShift + 1) << steps[i].what;
  }
}
