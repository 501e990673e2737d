/*
 * Checks how a comma-separated list of game ids becomes the gallery's slots, and how the tables
 * behind it are read from the settings. An id is looked up in the entries, its position there
 * picks the name key, and the resulting lineup holds the slots together with one line of problems.
 * The first test feeds good and bad lists to fixed tables; the last two read the tables from
 * settings, first a small text and then the shipped file, whose default list must pass without a
 * problem.
 */
#include "game/story/gallery_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/settings.h"

namespace game {
namespace {

// Three games and this game's own id.
GalleryGames Games() {
  GalleryGames g;
  // An id and its name key share a position, so the order of the two lists must match.
  g.entries = {"com.maker.one", "com.maker.two", "com.maker.three"};
  g.nameKeys = {"name_one", "name_two", "name_three"};
  g.ownPackageId = "com.maker.self";
  return g;
}

// Writes each slot as id>entry:nameKey, so one string comparison covers the order, the entry
// chosen and the name.
std::string Slots(const GalleryLineup& l) {
  std::string out;
  for (const GallerySlot& s : l.slots) out += (out.empty() ? "" : " ") + s.id + ">" + std::to_string(s.entry) + ":" + s.nameKey;
  return out;
}

TEST(GalleryLineup, TheRemoteValueListsEachGameOnceInItsOrder) {
  struct Case {
    const char* what;
    std::string value;
    const char* slots;
    std::vector<const char*> problems;  // parts of the one line; none when empty
  };
  const std::string garbage(5000, '#');
  // Repeats are judged by entry, not by id. With "com.other.x,com.other.y," both unknown ids fall
  // back to entry 0; the first takes it under its own id, and the second is dropped although its
  // id is new. A single trailing comma is no empty item: "com.maker.one,,com.maker.two," reports
  // 1, for the gap in the middle.
  const Case cases[] = {
      {"the default shape, with a trailing comma", "com.maker.two,com.maker.one,",
       "com.maker.two>1:name_two com.maker.one>0:name_one", {}},
      {"without the trailing comma the last id stays whole", "com.maker.one,com.maker.three",
       "com.maker.one>0:name_one com.maker.three>2:name_three", {}},
      {"empty: nothing, and it says so", "", "", {"is empty", "shows no game"}},
      {"only spaces count as empty", "  ", "", {"is empty"}},
      {"an unknown id shows entry 0 under entry 0's name", "com.maker.two,com.other.x,",
       "com.maker.two>1:name_two com.other.x>0:name_one", {"unknown ids 'com.other.x'", "first entry"}},
      {"an id listed twice shows once", "com.maker.one,com.maker.two,com.maker.one,",
       "com.maker.one>0:name_one com.maker.two>1:name_two", {"'com.maker.one' would show an entry again"}},
      {"a second unknown id would show entry 0 again", "com.other.x,com.other.y,", "com.other.x>0:name_one",
       {"unknown ids 'com.other.x', 'com.other.y'", "'com.other.y' would show an entry again"}},
      {"spaces around ids are trimmed", " com.maker.one , com.maker.two ,",
       "com.maker.one>0:name_one com.maker.two>1:name_two", {}},
      {"empty items are passed over", "com.maker.one,,com.maker.two,",
       "com.maker.one>0:name_one com.maker.two>1:name_two", {"1 empty items"}},
      {"this game's own id is left out", "com.maker.self,com.maker.three,", "com.maker.three>2:name_three",
       {"own id is left out"}},
      {"commas only", ",,,", "", {"empty items", "no game is left"}},
      {"garbage shows entry 0 and is quoted short", garbage + ",", "", {"unknown ids", "(5000 characters)"}},
  };
  for (const Case& c : cases) {
    const GalleryLineup l = GalleryLineup::FromRemoteValue(c.value, Games());
    // The garbage has no comma inside, so it is one unknown id that takes entry 0; only the number
    // of slots is checked, as its id is 5000 characters long.
    if (c.value != garbage + ",") EXPECT_EQ(Slots(l), c.slots) << c.what;
    else EXPECT_EQ(l.slots.size(), 1u) << c.what;
    if (c.problems.empty()) { EXPECT_EQ(l.problems, "") << c.what << ": nothing was wrong"; }
    // Only parts of the line are compared, so its wording may change around them.
    for (const char* part : c.problems)
      EXPECT_NE(l.problems.find(part), std::string::npos) << c.what << ": expected '" << part << "' in\n" << l.problems;
    // The 5000-character case can pass only if the quoted id is cut short.
    EXPECT_LT(l.problems.size(), 400u) << c.what << ": one short line";
  }
}

TEST(GalleryGames, TheTablesComeFromTheSettingsAndAnIdTheyLackHasNoEntry) {
  eng::Settings s;
  ASSERT_EQ(s.LoadFromText(R"({"packageId": "com.maker.self",
      "galleryEntries": ["com.maker.one", "com.maker.two"], "galleryNames": ["name_one"]})", "t.json"), "");
  // Must exist before FromSettings runs, since the mismatch of two games and one name is logged
  // there.
  eng::LogCapture log;
  const GalleryGames g = GalleryGames::FromSettings(s);
  EXPECT_TRUE(log.Contains("2 games") && log.Contains("1 names")) << "tables that do not match are one line\n"
                                                                  << log.Joined();
  EXPECT_EQ(g.EntryOf("com.maker.two"), 1);
  // -1 marks an unknown id, as 0 is a real entry.
  EXPECT_EQ(g.EntryOf("com.maker.none"), -1);
  EXPECT_EQ(g.NameKeyOf(0), "name_one");
  EXPECT_EQ(g.NameKeyOf(1), "") << "a game without a name shows none";
  EXPECT_EQ(g.ownPackageId, "com.maker.self");
}

TEST(GalleryGames, TheShippedTablesNameEveryGameOnceAndTheDefaultValueListsThemAll) {
  eng::Settings s;
  // The checks below all rest on the shipped file, so a failed load ends the test here.
  ASSERT_EQ(s.Load(eng::Settings::DefaultPath()), "");
  const GalleryGames g = GalleryGames::FromSettings(s);
  ASSERT_GE(g.entries.size(), 6u);
  ASSERT_EQ(g.nameKeys.size(), g.entries.size());
  for (size_t i = 0; i < g.entries.size(); ++i) {
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(g.entries[i].rfind("com.hiddenatlas.", 0), 0u) << g.entries[i];
    // An id listed at both 2 and 5 would have to give two different answers from one lookup, so a
    // repeat fails at one of the two.
    EXPECT_EQ(g.EntryOf(g.entries[i]), static_cast<int>(i)) << g.entries[i] << " is listed once";
    // The lineup leaves out the game's own id, so listing it here would cost the gallery a slot.
    EXPECT_NE(g.entries[i], g.ownPackageId);
  }
  std::string value;
  // Each id gets a comma, the last one too, the same shape as the first case of the remote value
  // test.
  for (const std::string& id : s.GetStringList("galleryGameIds")) value += id + ",";
  const GalleryLineup l = GalleryLineup::FromRemoteValue(value, g);
  EXPECT_EQ(l.problems, "") << "the built-in value is sound";
  // No entry shows twice, so as many slots as entries means that none is missing.
  EXPECT_EQ(l.slots.size(), g.entries.size()) << "and shows every game";
}

}  // namespace
}  // namespace game
