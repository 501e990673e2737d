// The animal collection: the shipped shelf template and texts in a scene of
// the game's scene list (which places show a picture, which article opens
// and the address it opens), small fixtures for the content faults, the
// shipped content against the catalogue's gallery animals, and the panel
// played headless on the phone in every language.
#include "game/story/animal_shelf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/prefs.h"
#include "engine/ui/text.h"
#include "game/core/location_catalogue.h"
#include "game/ui/panel_fade_animation_script.h"
#include "tests/support/run_game.h"
#include "tests/support/screen_list.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using testing_support::ShippedAsset;

// Every gallery animal of the catalogue, in table order.
std::vector<std::string> AllAnimals() {
  // Flattens the catalogue: a location without gallery animals adds nothing, and the keys come out
  // raw, so "tengmalm's_owl" keeps its apostrophe. Tests that need the name of a picture or a text
  // key pass the key through PictureOf first.
  std::vector<std::string> out;
  for (const std::string& location : LocationCatalogue::TableLocations())
    for (const std::string& animal : LocationCatalogue::GalleryAnimalsOf(location)) out.push_back(animal);
  return out;
}

// The picture name of an animal: its key without characters a file name
// of the picture lists may not hold.
std::string PictureOf(const std::string& key) {
  // Drops apostrophes and keeps all else: "tengmalm's_owl" becomes "tengmalms_owl", while
  // "grizzly" stays as it is. The saved find, the place and the article object go by the raw key;
  // only the pictures and the table's text keys go by this form, so mixing the two up shows for
  // the owl alone.
  std::string out;
  for (char c : key)
    if (c != '\'') out += c;
  return out;
}

// Runs the shipped shelf in a scene that holds nothing but a canvas. SetUp only fills the text
// table and the file map; the game does not start before OpenShelf or Launch, so a test can still
// record finds, choose a language or replace the scene before that. The helpers look objects up
// anew on each call, since a scene load builds a new shelf.
class AnimalShelfTest : public testing_support::ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    {
      // Takes in what loading the whole table logs. The inner block ends this capture before the
      // test body runs.
      eng::LogCapture quiet;
      table.LoadTable(ShippedAsset("Localisation/texts.csv"), "texts.csv");
    }
    // Stored under the name that the scene's use element below refers to. Placed under Canvas, the
    // template gives the path Canvas/AnimalShelf that shelf() looks for.
    files["templates/animal_shelf"] = ShippedAsset("templates/animal_shelf.xml");
    files["scenes/MainMenu"] = R"(<scene><object name="Canvas">
      <use template="templates/animal_shelf"/></object></scene>)";
  }
  // Starts the game in `language` and opens the map scene with the shelf.
  void OpenShelf(const std::string& language = "English") {
    // Must be set before Launch, because the game picks its language at the start; a change after
    // that would not reach the texts.
    device.language = language;
    Launch();
    OpenMenuAgain();
  }
  void OpenMenuAgain() {
    // Loads the scene afresh within the running game, so a second call stands for a later visit:
    // the shelf is rebuilt and reads the finds again, while the store keeps its contents. Pointers
    // into the earlier scene must not be used afterwards. The one frame lets the new components
    // start before a test looks at them.
    ASSERT_TRUE(world().scenes().LoadSceneNow(1));
    Frames(1);
    ASSERT_NE(shelf(), nullptr);
  }
  AnimalShelf* shelf() {
    // Gives null once the panel has faded out, because the lookup by path passes over inactive
    // objects. Tests that close the shelf therefore keep the pointer they got while it was open.
    eng::GameObject* o = world().Find("Canvas/AnimalShelf");
    return o ? o->GetComponent<AnimalShelf>() : nullptr;
  }
  // The place of `key` on the shelf.
  StandItemManager* Place(const std::string& key) {
    // Compares with the raw key, apostrophe included, and gives null when the shelf has no such
    // place.
    for (StandItemManager* place : shelf()->gameObject()->GetComponentsInChildren<StandItemManager>(true))
      if (place->key == key) return place;
    return nullptr;
  }
  bool Shows(const std::string& key) {
    // False both for an animal not yet found and for a key without a place, so a test that expects
    // false for many keys checks Place on its own first. It reads the picture's own active flag,
    // not that of its parents.
    StandItemManager* place = Place(key);
    return place && place->unlockItem && place->unlockItem->activeSelf();
  }
  AnimalArticleManager* Article(const std::string& key) {
    // Articles lie under the shelf's articles object and are told apart by name, "Article_" plus
    // the raw key. Null means that either the list or the article is absent.
    eng::GameObject* o = shelf()->articles.get();
    eng::GameObject* article = o ? o->Find("Article_" + key) : nullptr;
    return article ? article->GetComponent<AnimalArticleManager>() : nullptr;
  }
  // Writes the same entry that the shelf reads, for example "lion_item" = 1. Nothing tells a
  // running shelf about it, so call this before the scene loads if the picture is to show.
  void Find(const std::string& key) { store.SetInt(key + "_item", 1); }
};

// Checks both directions for the whole catalogue: a found animal must show its picture and one not
// found must not. With three finds, a shelf that opened all its places would fail just as one that
// opened none.
TEST_F(AnimalShelfTest, APlaceShowsItsPictureExactlyWhenItsAnimalWasFound) {
  struct Case {
    const char* name;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"none", {}},
      {"some, one with an apostrophe", {"grizzly", "tengmalm's_owl", "kiwi"}},
      {"all", AllAnimals()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three cases share one fixture and so one store. Without this, the finds of one case
    // would still be there in the next.
    store.DeleteAll();
    for (const std::string& key : c.found) Find(key);
    OpenShelf();
    const std::set<std::string> found(c.found.begin(), c.found.end());
    for (const std::string& key : AllAnimals()) {
      // Without this check, a key the shelf has no place for would pass as "not found", since
      // Shows gives false for it too.
      ASSERT_NE(Place(key), nullptr) << "the shelf has a place for " << key;
      EXPECT_EQ(Shows(key), found.count(key) == 1)
          << key << ": expected " << (found.count(key) ? "its picture" : "its silhouette only");
    }
  }
}

// Fixes the moment at which finds are read: the start of the shelf, not each frame. The find is
// written between two visits, and the same key is asked for before and after the second load.
TEST_F(AnimalShelfTest, AnAnimalFoundWhileTheShelfRunsShowsAtItsNextStartOnly) {
  OpenShelf();
  EXPECT_FALSE(Shows("lion"));
  Find("lion");
  // Several frames, so that a shelf which looked at the store while running would have had time to
  // change.
  Frames(5);
  EXPECT_FALSE(Shows("lion")) << "the shelf does not change while its scene runs";
  // Asked directly, as a tap would, for an animal that is now in the store but still a silhouette
  // on this shelf. The request must leave shownArticle empty.
  shelf()->OpenArticle("lion");
  EXPECT_EQ(shelf()->shownArticle(), "") << "nor does its silhouette open the article";
  OpenMenuAgain();
  EXPECT_TRUE(Shows("lion")) << "found in an earlier visit, it shows at the next start";
}

// One language per case: the language is chosen once, when the game starts.
struct ArticleCase {
  const char* language;
  const char* key;
  const char* name;
  const char* textStart;
  const char* address;
};

// GoogleTest finds this function by argument lookup and uses it to name the case in its output,
// for example "German grizzly", instead of printing the raw bytes of the struct.
void PrintTo(const ArticleCase& c, std::ostream* os) { *os << c.language << " " << c.key; }

// Joins the shelf fixture with the case parameter. Each case gets a fixture and a game start of
// its own, which is what lets the language differ between them.
class AnimalShelfArticle : public AnimalShelfTest, public ::testing::WithParamInterface<ArticleCase> {};

// Follows one article from the find to the opened address and back to the shelf. The order
// matters: the find and the language come before the start, and the address is checked while the
// article is still open.
TEST_P(AnimalShelfArticle, AFoundAnimalOpensItsArticleWhichOpensItsAddressInThePlayersLanguage) {
  const ArticleCase& c = GetParam();
  Find(c.key);
  OpenShelf(c.language);
  shelf()->OpenArticle(c.key);
  Frames(1);
  EXPECT_EQ(shelf()->shownArticle(), c.key);
  ASSERT_TRUE(shelf()->articleView->activeInHierarchy()) << "the article covers the shelf";
  AnimalArticleManager* article = Article(c.key);
  ASSERT_NE(article, nullptr);
  EXPECT_TRUE(article->gameObject()->activeInHierarchy());
  const std::string text = article->descriptionText->GetComponent<eng::Text>()->text();
  // rfind with position 0 tries a match at the very beginning only, so this is a starts-with test:
  // 0 on a match, npos otherwise.
  EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << "expected the article to start \"" << c.textStart << "\", got \""
                                            << text << "\"";
  const std::string name = article->gameObject()->Find("Name")->GetComponent<eng::Text>()->text();
  EXPECT_EQ(name, c.name);
  article->OnArticleClick();
  // Compares the whole list, so a click that opened the address twice, or some other address
  // first, fails as well.
  EXPECT_EQ(device.openedLinks, std::vector<std::string>{c.address});

  shelf()->CloseArticle();
  EXPECT_FALSE(shelf()->articleView->activeInHierarchy()) << "back to the shelf";
  EXPECT_EQ(shelf()->shownArticle(), "");
}

// The addresses carry the shown name as UTF-8 with percent signs: the space of "Grizzly bear"
// becomes %20, "ä" is the bytes C3 A4 and so %C3%A4, and "ß" is C3 9F and so %C3%9F. The owl is
// here for its apostrophe, which its saved find keeps and its text keys drop.
INSTANTIATE_TEST_SUITE_P(
    Languages, AnimalShelfArticle,
    ::testing::Values(ArticleCase{"English", "grizzly", "Grizzly bear", "The grizzly is a big brown bear",
                                  "https://en.wikipedia.org/w/index.php?search=Grizzly%20bear"},
                      ArticleCase{"German", "grizzly", "Grizzlybär", "Der Grizzly ist ein großer Braunbär",
                                  "https://de.wikipedia.org/w/index.php?search=Grizzlyb%C3%A4r"},
                      ArticleCase{"German", "tengmalm's_owl", "Raufußkauz", "Der kleine Raufußkauz",
                                  "https://de.wikipedia.org/w/index.php?search=Raufu%C3%9Fkauz"}));

// Covers the whole round of closing and opening again. An article is open at the moment of
// closing, so that the reopened shelf can prove it starts without one.
TEST_F(AnimalShelfTest, CloseFadesThePanelOutAndOpenBringsItBack) {
  Find("koala");
  OpenShelf();
  AnimalShelf* shelf = this->shelf();  // found by name only while active
  eng::GameObject* panel = shelf->gameObject();
  shelf->OpenArticle("koala");
  shelf->Close();
  // Three frames fall inside the fade and the two seconds below run past its end, so the panel is
  // seen in both states. A much shorter fade would break the first check, a much longer one the
  // second.
  Frames(3);
  EXPECT_TRUE(panel->activeSelf()) << "it fades before it goes";
  Seconds(2);
  EXPECT_FALSE(panel->activeSelf()) << "faded out, the panel no longer takes taps";
  shelf->Open();
  Seconds(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(shelf->shownArticle(), "") << "it opens on the shelf, not the last article";
  auto* fade = panel->GetComponent<PanelFadeAnimationScript>();
  // Both flags must be down: neither still growing in after Open nor still going out from the
  // earlier Close.
  EXPECT_FALSE(fade->opening() || fade->hiding()) << "grown back in";
}

// The back key asks IsOpenForBack whether the shelf wants the press and then calls CloseDialog.
// The test plays two presses: one leaves the article, one starts the fade. From then on the shelf
// must report false although its panel is still active for a while, or it would swallow a press
// meant for what lies behind it.
TEST_F(AnimalShelfTest, TheBackKeyLeavesTheArticleFirstThenTheShelfAndPassesItWhileItFades) {
  Find("koala");
  OpenShelf();
  AnimalShelf* shelf = this->shelf();
  eng::GameObject* panel = shelf->gameObject();
  shelf->OpenArticle("koala");
  ASSERT_TRUE(shelf->IsOpenForBack());
  shelf->CloseDialog();
  EXPECT_EQ(shelf->shownArticle(), "") << "expected the first press to go back to the shelf";
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(shelf->IsOpenForBack());
  shelf->CloseDialog();
  Frames(3);
  EXPECT_FALSE(shelf->IsOpenForBack()) << "expected a fading shelf to let the next press pass";
  Seconds(2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(shelf->IsOpenForBack());
}

TEST_F(AnimalShelfTest, PlacedInactiveAsOnTheMapTheShelfWaitsForOpenAndThenShowsWhatWasFound) {
  // Replaces the scene that SetUp stored. This works because Launch has not run yet.
  files["scenes/MainMenu"] = R"(<scene><object name="Canvas">
      <use template="templates/animal_shelf" active="false"/></object></scene>)";
  Find("walrus");
  Launch();
  ASSERT_TRUE(world().scenes().LoadSceneNow(1));
  Frames(3);
  eng::GameObject* canvas = world().Find("Canvas");
  // The inactive panel cannot be found by path, so it is taken as the canvas's child. Exactly one
  // child makes sure that GetChild(0) below is the shelf.
  ASSERT_EQ(canvas->childCount(), 1u);
  eng::GameObject* panel = canvas->GetChild(0);
  EXPECT_FALSE(panel->activeSelf()) << "it stays closed until asked";
  AnimalShelf* shelf = panel->GetComponent<AnimalShelf>();
  // This is the first time the panel becomes active, so its places read the finds only now; walrus
  // was stored long before.
  shelf->Open();
  Seconds(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(Shows("walrus"));
  EXPECT_FALSE(Shows("kiwi"));
  auto* fade = panel->GetComponent<PanelFadeAnimationScript>();
  EXPECT_FALSE(fade->opening()) << "grown in";
  ASSERT_NE(fade->content(), nullptr);
  // The growth changes the scale of the fade's content; ending short of 1 would leave the shelf
  // slightly too small.
  EXPECT_FLOAT_EQ(fade->content()->rect().localScale().x, 1.0f) << "at full size";
}

// A shelf of one place and one article, with the keys and pictures given.
std::string SmallShelf(const std::string& picture, const std::string& textKey, const std::string& urlKey) {
  // Found and the article start inactive, so a test that sees them active knows the components
  // switched them on. A reference beginning with "./" is looked up from the component's own
  // object, the others from the top of the scene. The silhouette takes the picture's name with
  // "_contour" added, so one argument yields two picture names.
  return R"(<scene><object name="Shelf">
      <component type="AnimalShelf" articleView="Shelf/View" articles="Shelf/View/List"/>
      <object name="Slot"><component type="StandItemManager" key="bear" unlockItem="./Found"/>
        <object name="Silhouette"><component type="Image" picture=")" + picture + R"(_contour"/></object>
        <object name="Found" active="false"><component type="Image" picture=")" + picture + R"("/></object>
      </object>
      <object name="View" active="false"><object name="List">
        <object name="Article_bear" active="false">
          <component type="AnimalArticleManager" text=")" + textKey + R"(" url=")" + urlKey +
         R"(" descriptionText="./Text"/>
          <object name="Text"><component type="Text"/></object>
        </object>
      </object></object>
    </object></scene>)";
}

// Uses a small table and the scene from SmallShelf, but real resources, so that loading pictures
// and the lines it logs are part of the test. The bear counts as found from the start, since its
// place must open for the article to open.
class AnimalShelfFaults : public testing_support::ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    {
      eng::LogCapture quiet;
      table.LoadTable("key,en,de\n"
                      "bear_text,A bear.,Ein Bär.\n"
                      "bear_url,https://example.org/bear,https://example.org/baer\n"
                      "unsafe_url,file:///etc/passwd,file:///etc/passwd\n",
                      "texts.csv");
    }
    device.language = "English";
    store.SetInt("bear_item", 1);
    resources.SetRoots(eng::Resources::DefaultRoots());
    // Registers the fixture's own member as the current resources. TearDown must take it back,
    // because the member goes away with the fixture and the global pointer would be left dangling.
    eng::Resources::SetCurrent(&resources);
  }
  void TearDown() override {
    eng::Resources::SetCurrent(nullptr);
    ScreenListTest::TearDown();
  }
  // Runs a scene up to the open article. It can be called several times in one test, because each
  // call launches again and empties the log.
  void Open(const std::string& scene) {
    files["scenes/MainMenu"] = scene;
    Launch();
    // Drops what the launch logged, so that the counts of Lines cover just the loading of the
    // shelf and the opening of its article.
    log.Clear();
    ASSERT_TRUE(world().scenes().LoadSceneNow(1));
    Frames(1);
    world().Find("Shelf")->GetComponent<AnimalShelf>()->OpenArticle("bear");
    Frames(1);
  }
  AnimalArticleManager* article() {
    return world().Find("Shelf/View/List/Article_bear")->GetComponent<AnimalArticleManager>();
  }
  std::string Text() { return world().Find("Shelf/View/List/Article_bear/Text")->GetComponent<eng::Text>()->text(); }
  // The lines at or above `level` that contain `needle`.
  int Lines(const std::string& needle, eng::LogLevel level = eng::LogLevel::Debug) {
    // Adds the truth value of each comparison, so a line counts once however often it contains the
    // needle. With the default level, even debug lines count.
    int n = 0;
    for (const auto& line : log.lines())
      n += line.level >= level && line.text.find(needle) != std::string::npos;
    return n;
  }
  eng::Resources resources;
};

TEST_F(AnimalShelfFaults, AMissingPictureIsOneLineEachAndTheShelfStillWorks) {
  Open(SmallShelf("Images/Gallery/no_such_animal", "bear_text", "bear_url"));
  // The quotes belong to the needle. Without the closing one, the line about
  // "no_such_animal_contour" would match here too and the count would be 2.
  EXPECT_EQ(Lines("'Images/Gallery/no_such_animal'", eng::LogLevel::Warning), 1) << log.Joined();
  EXPECT_EQ(Lines("'Images/Gallery/no_such_animal_contour'", eng::LogLevel::Warning), 1) << log.Joined();
  EXPECT_TRUE(world().Find("Shelf/Slot/Found")->activeSelf()) << "the found place still opens";
  EXPECT_EQ(Text(), "A bear.") << "and its article still shows";
}

TEST_F(AnimalShelfFaults, TheShippedPicturesLoadWithoutALine) {
  Open(SmallShelf("Images/Gallery/grizzly", "bear_text", "bear_url"));
  // Looks for the folder at any level, so even a debug line about either picture fails the test.
  EXPECT_EQ(Lines("Images/Gallery"), 0) << log.Joined();
}

// Text and address fail separately: a missing text leaves the label empty but the link still
// opens, and a missing or refused address opens nothing while the text still shows.
TEST_F(AnimalShelfFaults, AnArticleOrAddressTheTableLacksShowsNothingWithOneLine) {
  struct Case {
    const char* name;
    const char* textKey;
    const char* urlKey;
    const char* expectedText;
    const char* lineAbout;  // "" when no line is expected
    std::vector<std::string> opened;
  };
  const std::vector<Case> cases = {
      {"both there", "bear_text", "bear_url", "A bear.", "", {"https://example.org/bear"}},
      {"no article text", "no_such_text", "bear_url", "", "'no_such_text'", {"https://example.org/bear"}},
      {"no address", "bear_text", "no_such_url", "A bear.", "'no_such_url'", {}},
      {"an address that is no web link", "bear_text", "unsafe_url", "A bear.", "refus", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device outlives the single case, and an address opened by an earlier one would otherwise
    // be compared again.
    device.openedLinks.clear();
    Open(SmallShelf("Images/Gallery/grizzly", c.textKey, c.urlKey));
    EXPECT_EQ(Text(), c.expectedText) << "never the key on the screen";
    article()->OnArticleClick();
    EXPECT_EQ(device.openedLinks, c.opened);
    if (*c.lineAbout) {
      // "refus" is a stem, so the line may say "refuses" or "refused" and still match.
      EXPECT_EQ(Lines(c.lineAbout), 1) << log.Joined();
    }
  }
}

// --- The shipped content ---

// The cells of each row of texts.csv by key (the first row names the columns).
std::map<std::string, std::map<std::string, std::string>> TextRows() {
  // Loads the table once and switches its language for each column. The result is asked first by
  // text key and then by language, and it holds an entry for each animal, part and language.
  eng::TableLocalisation shipped;
  std::map<std::string, std::map<std::string, std::string>> rows;
  {
    eng::LogCapture quiet;
    shipped.LoadTable(ShippedAsset("Localisation/texts.csv"), "texts.csv");
  }
  for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
    shipped.SetLanguage(lang);
    for (const std::string& key : AllAnimals())
      for (const char* part : {"_name", "_text", "_url"}) {
        const std::string k = "animal_" + PictureOf(key) + part;
        // A missing key becomes an empty string instead of an absent entry. The content test can
        // then use at() without an exception and report which animal and language lack the text.
        rows[k][lang] = shipped.HasKey(k) ? shipped.GetText(k) : "";
      }
  }
  return rows;
}

TEST(AnimalShelfContent, EveryGalleryAnimalHasAPlacePicturesAndItsTextsInEveryLanguage) {
  const std::vector<std::string> animals = AllAnimals();
  // Stops the test if the catalogue changes size. It also keeps the loop below from passing
  // because there was nothing to check.
  ASSERT_EQ(animals.size(), 28u) << "the catalogue's gallery animals";
  // The template is searched as plain text, not parsed. An attribute written with single quotes or
  // spaces around its equals sign would not be found, even if it meant the same.
  const std::string shelf = ShippedAsset("templates/animal_shelf.xml");
  const auto rows = TextRows();
  for (const std::string& key : animals) {
    SCOPED_TRACE(key);
    const std::string picture = PictureOf(key);
    EXPECT_NE(shelf.find("key=\"" + key + "\""), std::string::npos) << "a place on the shelf";
    EXPECT_NE(shelf.find("name=\"Article_" + key + "\""), std::string::npos) << "an article";
    EXPECT_NE(shelf.find("AnimalShelf.OpenArticle(" + key + ")"), std::string::npos) << "that its place opens";
    for (const std::string& file : {picture, picture + "_contour"})
      EXPECT_TRUE(std::filesystem::exists(std::string(HA_GENERATED_ASSET_DIR) + "/Images/Gallery/" + file + ".svg"))
          << "the art pipeline made Images/Gallery/" << file;
    for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
      SCOPED_TRACE(lang);
      const std::string name = rows.at("animal_" + picture + "_name").at(lang);
      const std::string text = rows.at("animal_" + picture + "_text").at(lang);
      const std::string url = rows.at("animal_" + picture + "_url").at(lang);
      EXPECT_FALSE(name.empty()) << "a name";
      // Counts UTF-8 bytes, not letters: 61 bytes are enough, which is about 31 Cyrillic letters
      // or 21 Japanese characters.
      EXPECT_GT(text.size(), 60u) << "an article, not a word: \"" << text << "\"";
      if (std::string(lang) != "en") {
        // Catches an English text copied into another column, which the length check alone would
        // let through.
        EXPECT_NE(text, rows.at("animal_" + picture + "_text").at("en")) << "translated, not the English";
      }
      EXPECT_EQ(url.rfind("https://", 0), 0u) << "a web address, got \"" << url << "\"";
    }
  }
}

// --- Played headless on the phone ---

// 2.5 mm at the phone's 320 dpi, in screen pixels per em.
constexpr double kSmallestReadableEm = 2.5 / 25.4 * 320;

// Every text the dump shows drawn, by path.
std::map<std::string, nlohmann::json> DrawnTexts(const nlohmann::json& dump) {
  // Keeps objects that are active and have both a non-empty text and a size in pixels. The path is
  // the key, so of two objects with the same path the later one stays.
  std::map<std::string, nlohmann::json> out;
  for (const auto& o : dump["objects"])
    if (o.contains("text") && o.contains("textPx") && o["active"].get<bool>() && !o["text"].get<std::string>().empty())
      out[o["path"].get<std::string>()] = o;
  return out;
}

// Runs the game once per language with a script that makes three dumps: the top of the shelf, the
// grizzly's article, and the bottom after going back and dragging. Size, identifiers and position
// are then checked on the dumps, not on live objects.
TEST(AnimalShelfOnThePhone, EveryTextOfTheShelfAndOfAnArticleIsReadableAndNoIdentifierShowsInEveryLanguage) {
  testing_support::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  std::filesystem::create_directories(data);
  {
    // Saves the find in the data directory that the runs are given. The block closes the store
    // before a game opens the same file.
    eng::SqlitePreferenceStore found(std::filesystem::path(data) / "prefs.sqlite");
    found.SetInt("grizzly_item", 1);
    ASSERT_TRUE(found.Save());
  }
  auto path = [&](const std::string& name) { return (dir.path() / name).string(); };
  for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
    SCOPED_TRACE(lang);
    // The grizzly's place is the first of North America, at the top left;
    // Back is at the article's lower left.
    std::ofstream(path("script.txt")) << "wait 1\ndump " << path("top.json") << "\ntap 235 255\nwait 0.6\ndump "
                                      << path("article.json") << "\ntap 190 628\nwait 0.3\n"
                                      << "drag 640 600 640 100 0.3\nwait 1\ndump " << path("bottom.json") << "\n";
    // The stream above is a temporary, closed at the end of its statement, so the script is
    // complete on disk when the run reads it.
    eng::testing::RunResult r = eng::testing::RunGame("--headless --device phone --fps 10 --scene scenes/animal_shelf_try --lang " +
                                                      std::string(lang) + " --data-dir " + data + " --script " +
                                                      path("script.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json top = eng::testing::ReadJson(path("top.json"));
    const nlohmann::json article = eng::testing::ReadJson(path("article.json"));
    const nlohmann::json bottom = eng::testing::ReadJson(path("bottom.json"));
    // A dump that is missing or broken is caught here, before the lookups below index into it.
    ASSERT_FALSE(top.is_discarded() || article.is_discarded() || bottom.is_discarded()) << r.output;

    const nlohmann::json* grizzly =
        eng::testing::FindObject(top, "Canvas/AnimalShelf/Panel/Viewport/Content/northAmerica/Slot_grizzly/Found");
    ASSERT_TRUE(grizzly && (*grizzly)["active"].get<bool>()) << "the found grizzly shows";
    const auto& g = (*grizzly)["rect"];
    // A rectangle is x, y, width, height. This makes sure that the script's tap at 235, 255 lands
    // on the grizzly; if the layout moves, the test stops here and prints the rectangle instead of
    // failing later over an article that did not open.
    ASSERT_TRUE(g[0] <= 235 && 235 <= g[0].get<double>() + g[2].get<double>() && g[1] <= 255 &&
                255 <= g[1].get<double>() + g[3].get<double>())
        << "the script taps the grizzly, which lies at " << g;

    std::set<std::string> locationsSeen;
    for (const nlohmann::json* dump : {&top, &article, &bottom}) {
      for (const auto& [where, o] : DrawnTexts(*dump)) {
        const std::string text = o["text"];
        // The limit is 2.5 / 25.4 * 320, about 31.5 pixels, so a text of 31 pixels fails and one
        // of 32 passes.
        EXPECT_GE(o["textPx"].get<double>(), kSmallestReadableEm) << where << " \"" << text << "\" is too small";
        // The lone underscore catches table keys of any kind, since texts meant for the player
        // contain none. "wrong key" has no underscore and needs its own entry.
        for (const char* identifier : {"animal_", "location_", "wrong key", "wiki_close", "_"})
          EXPECT_EQ(text.find(identifier), std::string::npos) << where << " shows \"" << text << "\"";
        const auto& rect = o["rect"];
        // The shelf's own texts scroll under its mask; everything else stays put.
        if (where.find("/Viewport/Content/") == std::string::npos) {
          EXPECT_TRUE(rect[0] >= 0 && rect[1] >= 0 && rect[0].get<double>() + rect[2].get<double>() <= 1280 &&
                    rect[1].get<double>() + rect[3].get<double>() <= 720)
            << where << " lies on the screen: " << rect;
        }
        // Collects the headings of the locations. A heading drawn in both the top and the bottom
        // dump counts once, because the set holds paths; the article's own Name lies outside
        // Content and stays out.
        if (where.ends_with("/Name") && where.find("/Content/") != std::string::npos) locationsSeen.insert(where);
      }
    }
    // The 3 are the table's locations without animals, which get no heading. When one of them
    // gains an animal, this number has to change with it.
    EXPECT_EQ(locationsSeen.size(), LocationCatalogue::TableLocations().size() - 3)
        << "every location with animals was drawn by the top or the bottom of the shelf";

    const auto texts = DrawnTexts(article);
    for (const char* part : {"Name", "Text", "ReadMore/Label"}) {
      const std::string where = "Canvas/AnimalShelf/Panel/ArticleView/List/Article_grizzly/" + std::string(part);
      EXPECT_EQ(texts.count(where), 1u) << "the article shows its " << part;
    }
    EXPECT_EQ(texts.count("Canvas/AnimalShelf/Panel/ArticleView/Back/Label"), 1u) << "and a way back";
    // The bottom dump was made after the tap on Back, so the article view must be inactive in it.
    EXPECT_EQ(eng::testing::FindObject(bottom, "Canvas/AnimalShelf/Panel/ArticleView")->at("active"), false)
        << "Back returned to the shelf";
  }
}

}  // namespace
}  // namespace game
