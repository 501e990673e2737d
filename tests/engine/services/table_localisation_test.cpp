// The localisation tables: reading the CSV file as a spreadsheet writes it,
// rows a translator got wrong, the English fallback, pictures per language,
// and the table the game ships.
#include "engine/services/table_localisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "tests/support/map_file.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Prints a record as its starting line and then its cells in brackets, so {2, {"hi", ""}} becomes
// "2:[hi][] ". The brackets keep an empty cell apart from a missing one and make padding spaces
// visible in a failure message.
std::string Show(const std::vector<CsvRecord>& records) {
  std::string out;
  for (const auto& r : records) {
    out += std::to_string(r.line) + ":";
    for (const auto& c : r.cells) out += "[" + c + "]";
    out += " ";
  }
  return out;
}

std::string Show(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "{" + l + "} ";
  return out;
}

TEST(ParseCsv, ReadsWhatASpreadsheetWritesAndReportsBrokenRecords) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<CsvRecord> records;
    std::vector<std::string> errors;  // each a prefix of the reported error
  };
  const Case cases[] = {
      {"plain rows", "key,en\nhi,Hello\n", {{1, {"key", "en"}}, {2, {"hi", "Hello"}}}, {}},
      {"no newline at the end", "a,b", {{1, {"a", "b"}}}, {}},
      {"a comma inside quotes", "k,\"one, two\"\n", {{1, {"k", "one, two"}}}, {}},
      {"a doubled quote is one quote", "k,\"say \"\"hi\"\"\"\n", {{1, {"k", "say \"hi\""}}}, {}},
      {"a quoted empty cell", "k,\"\",x\n", {{1, {"k", "", "x"}}}, {}},
      {"empty cells and a trailing comma", "k,,x,\n", {{1, {"k", "", "x", ""}}}, {}},
      {"a line break inside quotes keeps the count of lines",
       "a,\"line one\nline two\"\nb,c\n",
       {{1, {"a", "line one\nline two"}}, {3, {"b", "c"}}},
       {}},
      {"CRLF ends records and becomes LF inside quotes",
       "a,\"x\r\ny\"\r\nb,c\r\n",
       {{1, {"a", "x\ny"}}, {3, {"b", "c"}}},
       {}},
      {"a byte-order mark is not part of the first cell", "\xEF\xBB\xBFkey,en\n", {{1, {"key", "en"}}}, {}},
      {"blank lines and rows of empty cells are skipped",
       "a,b\n\n,,\r\n\nc,d\n",
       {{1, {"a", "b"}}, {5, {"c", "d"}}},
       {}},
      {"UTF-8 passes through untouched", "k,日本語，テキスト\n", {{1, {"k", "日本語，テキスト"}}}, {}},
      {"spaces are part of a cell", "k, padded \n", {{1, {"k", " padded "}}}, {}},
      {"a quote inside an unquoted cell drops that record only",
       "a,b\nk,say \"hi\"\nc,d\n",
       {{1, {"a", "b"}}, {3, {"c", "d"}}},
       {"line 2: a quote inside cell 2"}},
      {"text after a closing quote drops that record only",
       "k,\"quoted\" tail\nc,d\n",
       {{2, {"c", "d"}}},
       {"line 1: text after the closing quote of cell 2"}},
      {"a broken record still ends where its quotes say",
       "k,x\"y,\"two\nlines\"\nc,d\n",
       {{3, {"c", "d"}}},
       {"line 1: a quote inside cell 2"}},
      {"a quote that never closes costs its first line only",
       "a,b\nk,\"unclosed\nc,d\ne,f\n",
       {{1, {"a", "b"}}, {3, {"c", "d"}}, {4, {"e", "f"}}},
       {"line 2: a quoted cell that never closes"}},
      {"a stray opening quote that meets a later cell's quote costs its first line only",
       "a,b\nk,\"oops\nc,d\ne,\"quoted, text\"\nf,g\n",
       {{1, {"a", "b"}}, {3, {"c", "d"}}, {4, {"e", "quoted, text"}}, {5, {"f", "g"}}},
       {"line 2: text after the closing quote of cell 2"}},
      {"a cell over two lines with text after its quote costs both lines, each named",
       "k,\"one\ntwo\" tail\nc,d\n",
       {{3, {"c", "d"}}},
       {"line 1: text after the closing quote of cell 2", "line 2: a quote inside cell 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CsvDocument doc = ParseCsv(c.text);
    // The sizes must match before the loop below indexes doc.records. ASSERT leaves the whole
    // test, so the cases after a wrong count do not run.
    ASSERT_EQ(doc.records.size(), c.records.size())
        << "expected " << Show(c.records) << ", got " << Show(doc.records);
    for (size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(doc.records[i].line, c.records[i].line) << "record " << i;
      EXPECT_EQ(doc.records[i].cells, c.records[i].cells)
          << "expected " << Show(c.records) << ", got " << Show(doc.records);
    }
    ASSERT_EQ(doc.errors.size(), c.errors.size())
        << "expected " << Show(c.errors) << ", got " << Show(doc.errors);
    // rfind with position 0 tries just the start of the string, so 0 means "begins with". The tail
    // of each message may change without breaking a case.
    for (size_t i = 0; i < c.errors.size(); ++i)
      EXPECT_EQ(doc.errors[i].rfind(c.errors[i], 0), 0u)
          << "expected '" << c.errors[i] << "...', got '" << doc.errors[i] << "'";
  }
}

// A small table: English everywhere, German with one gap, Japanese partly.
constexpr const char* kTable =
    "key,en,de,ja\n"
    "greeting,Hello,Hallo,こんにちは\n"
    "only_en,Only English,,\n"
    "blank,,,\n"
    "\"quoted, key\",Comma,Komma,\n";

// One loaded table serves all the cases. SetLanguage has to take effect on the next lookup, with
// no second LoadTable in between.
TEST(TableLocalisation, TextsComeInTheCurrentLanguageElseInEnglish) {
  TableLocalisation loc;
  LogCapture log;
  ASSERT_TRUE(loc.LoadTable(kTable, "texts.csv"));
  // No line of any level is allowed, so an empty translation or a row without any text must load
  // without even a warning.
  EXPECT_EQ(log.lines().size(), 0u) << log.Joined();
  // The languages are the header cells after "key", in column order.
  EXPECT_EQ(loc.languages(), (std::vector<std::string>{"en", "de", "ja"}));

  struct Case {
    const char* language;
    const char* key;
    bool has;
    const char* text;
  };
  const Case cases[] = {
      {"en", "greeting", true, "Hello"},
      {"de", "greeting", true, "Hallo"},
      {"ja", "greeting", true, "こんにちは"},
      {"de", "only_en", true, "Only English"},  // an empty cell falls back
      {"ja", "quoted, key", true, "Comma"},
      {"fr", "greeting", true, "Hello"},        // no column at all falls back
      {"DE", "greeting", true, "Hallo"},        // codes match without case
      {"de", "blank", true, ""},                // a row with no text at all
      {"de", "missing", false, ""},             // no row
      {"de", "Greeting", false, ""},            // keys keep their case
  };
  for (const Case& c : cases) {
    loc.SetLanguage(c.language);
    // HasKey asks for the row and not for a text. "blank" and "missing" both give an empty text,
    // and HasKey alone tells them apart.
    EXPECT_EQ(loc.HasKey(c.key), c.has) << c.language << " '" << c.key << "'";
    EXPECT_EQ(loc.GetText(c.key), c.text) << c.language << " '" << c.key << "'";
  }
}

TEST(TableLocalisation, RowsATranslatorGotWrongAreSkippedWithOneLineEach) {
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> errors;  // what each error line contains, in order
    std::vector<std::string> keys;    // keys that must have loaded
    std::vector<std::string> absent;  // keys that must not
  };
  // In the first case "bad,One, two,Eins" splits into four cells under a header of three, and the
  // surplus cell holds "Eins", so the row is refused. "ok,Fine,," also has four cells under three,
  // but its surplus is empty and the row loads.
  const Case cases[] = {
      {"a comma outside quotes shifts the texts",
       "key,en,de\nok,Fine,Gut\nbad,One, two,Eins\nlater,Later,Später\n",
       {"texts.csv line 3: 4 cells, but the header has 3"},
       {"ok", "later"},
       {"bad"}},
      {"empty cells past the header are fine (spreadsheets write them)",
       "key,en,\nok,Fine,,\n",
       {},
       {"ok"},
       {}},
      {"a row with texts but no key",
       "key,en\n,Orphan\nok,Fine\n",
       {"texts.csv line 2: texts without a key"},
       {"ok"},
       {""}},
      {"the second row of a key is skipped, the first stays",
       "key,en\ndup,First\ndup,Second\n",
       {"texts.csv line 3: the key 'dup' is already on line 2"},
       {"dup"},
       {}},
      {"a stray quote costs its row, named by file and line",
       "key,en\nbad,say \"hi\"\nok,Fine\n",
       {"texts.csv line 2: a quote inside cell 2"},
       {"ok"},
       {"bad"}},
      {"a stray opening quote costs its row, not the rows up to the next quote",
       "key,en\nbad,\"oops\nok,Fine\nalso,Also fine\nquoted,\"Hello, you\"\n",
       {"texts.csv line 2: text after the closing quote"},
       {"ok", "also", "quoted"},
       {"bad"}},
      {"a missing header loads nothing",
       "greeting,Hello\nok,Fine\n",
       {"texts.csv: the first row must be the header"},
       {},
       {"greeting", "ok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableLocalisation loc;
    // The capture has to exist before LoadTable runs, since the errors are logged during the load.
    LogCapture log;
    loc.LoadTable(c.csv, "texts.csv");
    // An exact count proves one line per bad row, and it also keeps c.errors[e] in range in the
    // loop below.
    ASSERT_EQ(log.Count(LogLevel::Error), c.errors.size()) << log.Joined();
    size_t e = 0;
    // Lines of other levels are passed over without moving e, so the errors are compared in the
    // order they were logged.
    for (const auto& line : log.lines()) {
      if (line.level != LogLevel::Error) continue;
      EXPECT_NE(line.text.find(c.errors[e]), std::string::npos)
          << "expected '" << c.errors[e] << "', got '" << line.text << "'";
      ++e;
    }
    for (const auto& k : c.keys) EXPECT_TRUE(loc.HasKey(k)) << "'" << k << "' should have loaded";
    // The row with texts but no key lists "" here: an orphan row must not become reachable under
    // an empty key.
    for (const auto& k : c.absent) EXPECT_FALSE(loc.HasKey(k)) << "'" << k << "' should be skipped";
  }
  {
    // HasKey("dup") is true whichever of the two rows was kept, so the text itself has to show
    // that the first one won.
    SCOPED_TRACE("the second row of a key");
    TableLocalisation loc;
    LogCapture log;
    loc.LoadTable("key,en\ndup,First\ndup,Second\n", "texts.csv");
    EXPECT_EQ(loc.GetText("dup"), "First");
  }
}

// Gives a test two empty resource roots, searched in the order first, second. A test puts its
// files in place and then builds its TableLocalisation from res.
class TableFiles : public ::testing::Test {
 protected:
  void SetUp() override { res.SetRoots({first.path().string(), second.path().string()}); }
  // The parent folders are made first, because opening a file for writing does not create them.
  // The default content is no real picture, which is enough where files are looked up by name and
  // not decoded.
  void Put(TempDir& root, const std::string& name, const std::string& bytes = "x") {
    std::filesystem::create_directories((root / name).parent_path());
    WriteFile(root / name, bytes);
  }
  TempDir first, second;
  Resources res;
};

TEST_F(TableFiles, PicturesComePerLanguageElseInEnglishAndTheFirstRootWins) {
  Put(first, "Localisation/Images/de/title.png");
  Put(first, "Localisation/Images/en/title.svg");
  Put(first, "Localisation/Images/en/sign.png");
  Put(first, "Localisation/Images/de/shout.PNG");     // Resources would not find it
  Put(second, "Localisation/Images/de/sign.svg");      // only in the later root
  Put(second, "Localisation/Images/de/title.svg");     // hidden by the first root's
  Put(first, "Localisation/Images/de/notes.txt");      // not a picture
  Put(first, "Localisation/Images/zh-CHS/title.png");
  Put(first, "Localisation/texts.csv", "key,en\n");
  TableLocalisation loc(res);

  struct Case {
    const char* language;
    const char* key;
    const char* path;
  };
  // Paths come without an extension. Language is tried before root: "sign" in German lies in the
  // second root and still beats the English one in the first. "notes" and "shout" have no English
  // picture to fall back on, so they stay empty.
  const Case cases[] = {
      {"de", "title", "Localisation/Images/de/title"},
      {"en", "title", "Localisation/Images/en/title"},
      {"zh-CHS", "title", "Localisation/Images/zh-CHS/title"},
      {"fr", "title", "Localisation/Images/en/title"},  // no French picture: English
      {"de", "sign", "Localisation/Images/de/sign"},    // found in the second root
      {"ja", "sign", "Localisation/Images/en/sign"},
      {"de", "notes", ""},
      {"de", "shout", ""},
      {"de", "nothing", ""},
  };
  for (const Case& c : cases) {
    loc.SetLanguage(c.language);
    EXPECT_EQ(loc.GetPicturePath(c.key), c.path) << c.language << " '" << c.key << "'";
  }
  loc.SetLanguage("de");
  // Both roots hold a German "title" and the path is the same for either, so GetPicturePath alone
  // cannot show which one is used. Looking the path up with its extensions does.
  auto file = res.FindFile(loc.GetPicturePath("title"), {".png", ".svg"});
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(std::filesystem::path(*file), first / "Localisation/Images/de/title.png")
      << "the path leads Resources to the first root's file";
}

TEST_F(TableFiles, TheTableIsReadFromTheResourceRootsAndItsErrorsNameTheFile) {
  // The table lies in the second root alone, so the search has to go on past the first. It carries
  // a byte-order mark and CRLF line ends, and the text after the closing quote breaks its third
  // line.
  Put(second, "Localisation/texts.csv", "\xEF\xBB\xBFkey,en,de\r\nhi,Hello,Hallo\r\nbad,\"x\" y,z\r\n");
  LogCapture log;
  TableLocalisation loc(res);
  loc.SetLanguage("de");
  EXPECT_EQ(loc.GetText("hi"), "Hallo");
  EXPECT_FALSE(loc.HasKey("bad"));
  ASSERT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  // The message has to carry the full path with its root, so that it is clear which of several
  // texts.csv files needs mending.
  const std::string file = (second / "Localisation/texts.csv").string();
  EXPECT_TRUE(log.Contains(file + " line 3: text after the closing quote", LogLevel::Error))
      << log.Joined();
}

TEST_F(TableFiles, WithoutATableEveryTextIsEmptyAndOneWarningSaysSo) {
  LogCapture log;
  TableLocalisation loc(res);
  EXPECT_FALSE(loc.HasKey("Well done!"));
  EXPECT_EQ(loc.GetText("Well done!"), "");
  // Counted after the constructor and two lookups, so a warning repeated on each lookup would fail
  // here.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("no text table", LogLevel::Warning)) << log.Joined();
}

// ---------------------------------------------------------------------------
// The table the game ships.

class ShippedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    res.SetRoots({HA_ASSET_DIR, HA_GENERATED_ASSET_DIR});
    // Binary mode keeps the line ends and the UTF-8 bytes as they are on disk, so ParseCsv and the
    // glyph check see the real file.
    std::ifstream in(std::string(HA_ASSET_DIR) + "/Localisation/texts.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    csv = text.str();
    // A file that cannot be opened also ends up as an empty string. A fatal failure in SetUp makes
    // gtest skip the test body, so no test runs on an empty table.
    ASSERT_FALSE(csv.empty()) << "assets/Localisation/texts.csv is missing";
  }
  Resources res;
  std::string csv;
};

// Every row is whole, every translation keeps its placeholders, and the keys
// the game builds from numbers are all there.
TEST_F(ShippedTable, LoadsCleanlyWithEveryTextInEveryLanguage) {
  LogCapture log;
  TableLocalisation loc(res);
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u) << log.Joined();
  const std::vector<std::string> languages = {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"};
  // The order matters as well as the names: languages[c - 1] below names the column of cell c,
  // cell 0 being the key.
  ASSERT_EQ(loc.languages(), languages);

  // The raw cells are read again because GetText falls back to English, which would hide a missing
  // translation.
  CsvDocument doc = ParseCsv(csv);
  ASSERT_TRUE(doc.errors.empty()) << Show(doc.errors);
  const std::regex placeholder(R"(%d|%@|\{0\})");
  auto placeholders = [&](const std::string& s) {
    // A multiset ignores order but counts repeats. A translation may put %@ before %d, but losing
    // one or writing it twice is a difference.
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), placeholder); it != std::sregex_iterator(); ++it)
      out.insert(it->str());
    return out;
  };
  // Starts at 1 to pass over the header record.
  for (size_t r = 1; r < doc.records.size(); ++r) {
    const CsvRecord& rec = doc.records[r];
    // Stricter than LoadTable, which lets surplus empty cells through. It also keeps cells[1] and
    // languages[c - 1] in range below.
    ASSERT_EQ(rec.cells.size(), languages.size() + 1) << "line " << rec.line;
    const std::string& key = rec.cells[0];
    // A pair count's own key carries its number, so its texts may spell it.
    const bool spelledCount = !key.empty() && key[0] >= '0' && key[0] <= '9' &&
                              key.find("pairs of") != std::string::npos;
    // English is column 1 and is compared with itself there, so for most rows the check for an
    // empty cell is the one that counts in that column.
    for (size_t c = 1; c < rec.cells.size(); ++c) {
      const std::string& cell = rec.cells[c];
      const std::string where = "'" + key + "' in " + languages[c - 1];
      EXPECT_FALSE(cell.empty()) << where << " has no text";
      if (spelledCount)
        EXPECT_NE(cell.find("%@"), std::string::npos) << where << " lost the item word";
      else
        EXPECT_EQ(placeholders(cell), placeholders(rec.cells[1])) << where << ": '" << cell << "'";
    }
  }

  // With the loops below this makes 26 keys: 3 fixed ones, Level0text to Level12text, 1 to 5
  // differences and 0 to 4 pairs.
  std::vector<std::string> built = {"common_message_end", "%d pairs of %@", "differences"};
  for (int n = 0; n <= 12; ++n) built.push_back("Level" + std::to_string(n) + "text");
  for (int n = 1; n <= 5; ++n) built.push_back(std::to_string(n) + " differences");
  for (int n = 0; n <= 4; ++n) built.push_back(std::to_string(n) + " pairs of %@");
  for (const auto& key : built) EXPECT_TRUE(loc.HasKey(key)) << "'" << key << "' is missing";
}

// The story screens: the intro, one before each location of the map and the
// ending tell their beats as story_<scene>_1, _2, ... A beat key with a
// misspelt scene (the map says "newZeland") or a gap in the numbers is a
// text no story script will ever show; a story of one or two beats, or of
// more than six, is one the player either barely sees or taps through; and
// an English beat past 160 characters no longer fits a phone's story screen
// at a readable size (the translations are kept as short). Each location
// also has its display name.
TEST_F(ShippedTable, EveryStoryScreenHasItsBeatsAndEveryLocationItsName) {
  TableLocalisation loc(res);
  std::vector<std::string> scenes = {"intro"};
  for (const auto& location : eng::testing::MapLocations()) {
    scenes.push_back(location.name);
    EXPECT_TRUE(loc.HasKey("location_" + location.name)) << "'location_" << location.name << "' is missing";
  }
  // "intro" is already in the list, so more than one entry means at least one location. The check
  // has to come before "final" is added, which would satisfy it even with an empty map.
  ASSERT_GT(scenes.size(), 1u) << "the map file names no location";
  scenes.push_back("final");

  std::map<std::string, std::set<int>> beats;
  // The whole key must match: "story_newZeland_2" gives the scene "newZeland" and the number 2,
  // while "story_intro_01" fails for its leading zero. A scene name with a digit or an underscore
  // would fail too.
  const std::regex beatKey(R"(story_([A-Za-z]+)_([1-9][0-9]*))");
  for (const CsvRecord& rec : ParseCsv(csv).records) {
    const std::string& key = rec.cells[0];
    // This also passes over the header record, whose first cell is "key".
    if (key.rfind("story_", 0) != 0) continue;
    if (key == "story_tap_to_continue") continue;  // the story screens' own cue, no beat
    std::smatch m;
    ASSERT_TRUE(std::regex_match(key, m, beatKey)) << "line " << rec.line << ": '" << key << "'";
    beats[m[1]].insert(std::stoi(m[2]));
    ASSERT_GE(rec.cells.size(), 2u) << "line " << rec.line;
    const std::string& en = rec.cells[1];
    // Counts characters and not bytes by leaving out UTF-8 continuation bytes, which have the form
    // 10xxxxxx. "é" is C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not.
    const auto chars = std::count_if(en.begin(), en.end(), [](char c) { return (c & 0xC0) != 0x80; });
    EXPECT_LE(chars, 160) << "'" << key << "' is " << chars << " characters long";
  }
  for (const auto& scene : scenes) {
    // For a scene without beats operator[] adds an empty set, so the count is 0 and the range
    // check reports it.
    const std::set<int>& numbers = beats[scene];
    const int count = static_cast<int>(numbers.size());
    EXPECT_TRUE(count >= 3 && count <= 6) << "the story of " << scene << " has " << count << " beats";
    if (count > 0) {
      // The numbers are distinct and start at 1 or higher, so the largest equals the count just
      // when they run 1, 2, 3 without a gap. {1, 2, 4} has count 3 but largest 4. An empty set has
      // no last element, hence the guard.
      EXPECT_EQ(*numbers.rbegin(), count) << "the beats of " << scene << " skip a number";
    }
  }
  // The other direction: a scene in the table that no screen asks for. Empty sets added above
  // belong to known scenes, so numbers.begin() is read just for scenes with at least one beat.
  for (const auto& [scene, numbers] : beats)
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), scene), scenes.end())
        << "story_" << scene << "_" << *numbers.begin() << " belongs to no story screen";
}

// A character neither font has would show as a box on some player's screen.
TEST_F(ShippedTable, EveryCharacterHasAGlyphInTheGameFontOrItsFallback) {
  auto main = res.LoadFont("Fonts/NotoSans-Regular", 16);
  auto cjk = res.LoadFont("Fonts/NotoSansCJK-Regular", 16);
  ASSERT_TRUE(main && cjk) << "the fonts are copied into the build's assets";
  // A set names each missing character once, however often the table uses it.
  std::set<char32_t> missing;
  for (size_t i = 0; i < csv.size();) {
    const auto b = static_cast<unsigned char>(csv[i]);
    // The lead byte gives the length of the UTF-8 sequence. For E6 97 A5 the top four bits are E,
    // so it is three bytes long; E6 leaves 6, and adding six bits from each following byte gives
    // 197 and then 65E5, the character 日.
    const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The bound on i + k keeps a sequence cut off at the end of the file from reading past it.
    for (int k = 1; k < len && i + k < csv.size(); ++k) cp = (cp << 6) | (csv[i + k] & 0x3F);
    i += len;
    // Line ends, other control characters and the byte-order mark are not drawn, so they need no
    // glyph.
    if (cp < 0x20 || cp == 0xFEFF) continue;
    if (!main->HasGlyph(cp) && !cjk->HasGlyph(cp)) missing.insert(cp);
  }
  std::string shown;
  for (char32_t cp : missing) shown += fmt::format("U+{:04X} ", static_cast<uint32_t>(cp));
  EXPECT_TRUE(missing.empty()) << "no glyph for " << shown;
}

}  // namespace
}  // namespace eng
