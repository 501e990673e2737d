/*
 * Tests the preference store in two layers. The PrefsRules tests run one set of rules against the
 * SQLite store and the in-memory double, through a Harness that knows how each of them restarts.
 * The SqlitePrefs tests then deal with the file itself: damage, a full disk, read-only access and
 * a process killed in the middle of a save. Setters change memory and Save() writes the file, so
 * the usual path is set, save, reopen, compare. Log lines are counted as well, because trouble
 * with the file has to be reported without flooding the log.
 */
#include "engine/services/prefs.h"

#include "engine/base/log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <thread>

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Used in failure messages. It names the type, since 3 as an int and 3 as a float would otherwise
// look alike, and gives just the size of long strings so that the 100000-byte one does not fill
// the log. Once int and float are ruled out, std::get must find a string; a further type in
// PrefValue would make it throw.
std::string Describe(const PrefValue& v) {
  if (const int* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return fmt::format("float {}", *f);
  const std::string& s = std::get<std::string>(v);
  if (s.size() > 40) return fmt::format("string of {} bytes", s.size());
  return "string '" + s + "'";
}

std::string Describe(const std::vector<std::pair<std::string, PrefValue>>& all) {
  std::string out = "{";
  for (const auto& [key, value] : all) out += " '" + key + "': " + Describe(value) + ";";
  return out + " }";
}

// ---------------------------------------------------------------------------
// The rules every store follows, run against the real store and the double,
// so game tests that use the double see what players get. "Reopen" is a
// restart: the SQLite store is closed without saving and opened again; the
// double discards what was not saved.

class Harness {
 public:
  // The fixture deletes the harness through a pointer to this base, so the destructor must be
  // virtual for the derived members to be cleaned up.
  virtual ~Harness() = default;
  // The reference holds only until the next Reopen(), which may replace the object; tests call
  // store() again each time instead of keeping it.
  virtual PreferenceStore& store() = 0;
  virtual void Reopen() = 0;
};

class SqliteHarness final : public Harness {
 public:
  // The first open takes the same path as a restart; resetting the still empty pointer does
  // nothing.
  SqliteHarness() { Reopen(); }
  PreferenceStore& store() override { return *store_; }
  void Reopen() override {
    // The old store must be closed first. With the assignment alone, the new store would be opened
    // on the same file while the old one still had it open.
    store_.reset();
    store_ = std::make_unique<SqlitePreferenceStore>(dir_ / "prefs.sqlite");
  }

 private:
  // Declared before store_, and so destroyed after it: the database is closed before its folder
  // goes away.
  TempDir dir_;
  std::unique_ptr<SqlitePreferenceStore> store_;
};

class MemoryHarness final : public Harness {
 public:
  PreferenceStore& store() override { return store_; }
  // Here a restart keeps the same object and goes back to the last saved values.
  void Reopen() override { store_.DiscardUnsaved(); }

 private:
  MemoryPreferenceStore store_;
};

class PrefsRules : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // Any parameter other than "sqlite" gives the double, so a new store kind needs a branch of
    // its own here.
    if (GetParam() == "sqlite")
      harness_ = std::make_unique<SqliteHarness>();
    else
      harness_ = std::make_unique<MemoryHarness>();
  }
  PreferenceStore& store() { return harness_->store(); }
  void Reopen() { harness_->Reopen(); }

  std::unique_ptr<Harness> harness_;
};

// The parameter doubles as the name suffix, so a failing test ends in /sqlite or /memory and tells
// which store broke the rule.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsRules, testing::Values("sqlite", "memory"),
                         [](const auto& param) { return param.param; });

TEST_P(PrefsRules, AllThreeTypesRoundTripExactlyAcrossReopen) {
  // The keys stand in sorted order because All() is compared element by element and has to return
  // them that way; a new entry must go in its sorted place. The values are ones a careless round
  // trip would change, such as a float without a fraction, the smallest denormal and a string
  // whose explicit length of 3 keeps its NUL byte.
  const std::vector<std::pair<std::string, PrefValue>> values = {
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.fraction", 0.1f},
      {"float.infinity", -std::numeric_limits<float>::infinity()},
      {"float.whole", 3.0f},
      {"int.max", INT_MAX},
      {"int.min", INT_MIN},
      {"int.zero", 0},
      {"string.empty", std::string()},
      {"string.long", std::string(100000, 'x')},
      {"string.nul", std::string("a\0b", 3)},
      {"string.utf8", std::string("Grüße, 日本語")},
  };
  for (const auto& [key, value] : values) {
    // At most one of the three get_if calls gives a pointer, so each value goes through the setter
    // of its own type.
    if (const int* i = std::get_if<int>(&value)) store().SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store().SetFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store().SetString(key, *s);
  }
  ASSERT_TRUE(store().Save());
  Reopen();

  // Exact comparison: a float that comes back as 3 (an int), or a string cut
  // at its NUL byte, would be a different value.
  auto all = store().All();
  EXPECT_TRUE(all == values) << "expected " << Describe(values) << "\ngot " << Describe(all);
}

// Getters do not convert: the float 2.5 asked for as an int gives the default -1 and not 2. After
// "changed" is set as a string, its earlier int must be gone too, not hidden beside it.
TEST_P(PrefsRules, GettersAnswerOnlyForTheirOwnTypeAndSetReplacesTheType) {
  store().SetInt("i", 7);
  store().SetFloat("f", 2.5f);
  store().SetString("s", "text");
  store().SetInt("changed", 1);
  store().SetString("changed", "now a string");
  ASSERT_TRUE(store().Save());

  // The same table is checked first on the values in memory and then on the values read back, so
  // the type must survive the restart along with the value.
  for (bool reopened : {false, true}) {
    if (reopened) Reopen();
    struct Case {
      const char* key;
      int asInt;
      float asFloat;
      std::string asString;
    };
    // -1, -1.5 and "default" are the defaults passed in below.
    const Case cases[] = {
        {"i", 7, -1.5f, "default"},
        {"f", -1, 2.5f, "default"},
        {"s", -1, -1.5f, "text"},
        {"changed", -1, -1.5f, "now a string"},
        {"missing", -1, -1.5f, "default"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(fmt::format("key '{}', {}", c.key, reopened ? "after reopen" : "before reopen"));
      EXPECT_EQ(store().GetInt(c.key, -1), c.asInt);
      EXPECT_EQ(store().GetFloat(c.key, -1.5f), c.asFloat);
      EXPECT_EQ(store().GetString(c.key, "default"), c.asString);
      EXPECT_EQ(store().HasKey(c.key), std::string(c.key) != "missing");
    }
    EXPECT_EQ(store().GetInt("missing"), 0) << "the default default is 0";
    EXPECT_EQ(store().GetString("missing"), "");
  }
}

TEST_P(PrefsRules, UnsavedChangesAreLostOnReopenWhileSavedOnesSurvive) {
  store().SetInt("kept", 1);
  store().SetString("overwritten", "saved");
  ASSERT_TRUE(store().Save());

  store().SetInt("kept", 2);
  store().SetString("overwritten", "unsaved");
  store().SetFloat("new", 1.0f);
  // The key was set to 2 and then deleted, both without a save. Reopening must undo both and bring
  // back 1, neither the 2 nor a missing key.
  store().DeleteKey("kept");
  Reopen();

  EXPECT_EQ(store().GetInt("kept"), 1);
  EXPECT_EQ(store().GetString("overwritten"), "saved");
  EXPECT_FALSE(store().HasKey("new")) << "a value set after the last Save() must not survive";
}

TEST_P(PrefsRules, DeletionsReachTheFileWithSave) {
  store().SetInt("a", 1);
  store().SetInt("b", 2);
  store().SetInt("c", 3);
  ASSERT_TRUE(store().Save());

  store().DeleteKey("b");
  // Deleting a key that does not exist is allowed and must not make the following save fail.
  store().DeleteKey("never-there");
  EXPECT_FALSE(store().HasKey("b"));
  ASSERT_TRUE(store().Save());
  Reopen();
  EXPECT_EQ(store().All(), (std::vector<std::pair<std::string, PrefValue>>{{"a", 1}, {"c", 3}}))
      << Describe(store().All());

  // DeleteAll, then new values, in one save: only the new values remain.
  store().DeleteAll();
  // "a" is both wiped and set again before the save, so the save has to apply the wipe first; the
  // other way round, the 10 would be lost.
  store().SetInt("a", 10);
  store().SetString("d", "new");
  EXPECT_EQ(store().All().size(), 2u);
  ASSERT_TRUE(store().Save());
  Reopen();
  EXPECT_EQ(store().All(),
            (std::vector<std::pair<std::string, PrefValue>>{{"a", 10}, {"d", std::string("new")}}))
      << Describe(store().All());

  // DeleteAll without a save is undone by a restart.
  store().DeleteAll();
  Reopen();
  EXPECT_EQ(store().All().size(), 2u) << Describe(store().All());
}

TEST_P(PrefsRules, KeysThatLookLikeSqlAreJustKeys) {
  const std::vector<std::string> keys = {
      "plain",
      "it's",
      "\"double\"",
      "a;b",
      "x'); DROP TABLE prefs; --",
      "' OR '1'='1",
      "%",
      "_",
      "*",
      "",
      "with space",
  };
  // Each value is the index of its key, so two keys mixed up would show, and the default of -1
  // below is no index.
  for (size_t i = 0; i < keys.size(); ++i) store().SetInt(keys[i], static_cast<int>(i));
  ASSERT_TRUE(store().Save());
  Reopen();
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(store().GetInt(keys[i], -1), static_cast<int>(i)) << "key '" << keys[i] << "'";

  // Deleting "%" or "' OR '1'='1" must remove that one key and nothing else.
  store().DeleteKey("%");
  store().DeleteKey("' OR '1'='1");
  ASSERT_TRUE(store().Save());
  Reopen();
  // If keys were deleted by pattern, "%" would match all of them and leave nothing. Compared for
  // equality, 11 keys less 2 leave 9, and "_" is among them.
  EXPECT_EQ(store().All().size(), keys.size() - 2) << Describe(store().All());
  EXPECT_FALSE(store().HasKey("%"));
  EXPECT_TRUE(store().HasKey("_"));
}

// SQLite turns a NaN into NULL when it is bound, so it could not come back as a float. Infinity is
// a legal value and is covered by the round-trip test.
TEST_P(PrefsRules, NanIsRefusedWithAWarningAndTheOldValueStays) {
  store().SetFloat("volume", 0.5f);
  LogCapture capture;
  store().SetFloat("volume", std::nanf(""));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u) << capture.Joined();
  EXPECT_TRUE(capture.Contains("volume")) << capture.Joined();
  EXPECT_EQ(store().GetFloat("volume"), 0.5f);
}

// ---------------------------------------------------------------------------
// The SQLite store's file handling

class SqlitePrefs : public testing::Test {
 protected:
  fs::path path() const { return dir_ / "prefs.sqlite"; }

  // The moved-aside files in the directory.
  std::vector<std::string> AsideNames() const {
    std::vector<std::string> out;
    // The journal of a damaged file may be moved along with it and then carries the same mark, so
    // one damaged file can give two names here.
    for (const auto& name : dir_.Names())
      if (name.find(".corrupt-") != std::string::npos) out.push_back(name);
    return out;
  }

  // A real store with enough values to span many pages.
  std::string SavedStoreBytes() {
    {
      SqlitePreferenceStore store(path());
      // 300 values of 100 bytes are 30000 bytes, more than seven pages of 4096, so the table needs
      // pages beyond the first for the damage cases to hit.
      for (int i = 0; i < 300; ++i) store.SetString(fmt::format("key{}", i), std::string(100, 'v'));
      EXPECT_TRUE(store.Save());
    }
    // The block above has closed the store by now, so the bytes read are those of a finished file.
    // The file is then removed and the caller starts with an empty path.
    std::string bytes = ReadFile(path());
    fs::remove(path());
    return bytes;
  }

  TempDir dir_;
};

// Runs SQL on a file outside the store, to build databases that are valid
// SQLite but not ours.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before its buffer is freed, and the result is asserted last, because
  // ASSERT_EQ returns at once and would skip the close.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(code, SQLITE_OK) << message;
}

// Whatever is wrong with the file, the outcome must be the same: a working empty store at the
// path, the old bytes kept under a new name, and one line in the log.
TEST_F(SqlitePrefs, UnusableFilesAreMovedAsideWithOneErrorLineAndTheStoreStartsEmpty) {
  std::string saved = SavedStoreBytes();
  std::string damagedPage = saved;
  // Scribble over the head of the second page (a b-tree page) but keep the
  // file header, so the file still opens as a database and only reading the
  // tree finds the damage.
  for (size_t i = 4096; i < 4096 + 100; ++i) damagedPage[i] = static_cast<char>(i * 7 + 1);
  // One key changed in the table or in its index but not in both: every page
  // still reads, so only comparing the index with the table finds it, and
  // writing through the stale index damages the file for the next start.
  std::string staleIndex = saved;
  // The new text has the same length, so no offset inside the page moves. Just the first match is
  // replaced, which leaves the other copy of the key as it was.
  staleIndex.replace(staleIndex.find("key42"), 5, "kez42");

  struct Case {
    const char* name;
    std::string bytes;      // written as the file, unless empty and sql is set
    const char* sql;        // builds a foreign database instead
    const char* reasonPart; // expected inside the error line
  };
  const Case cases[] = {
      {"text garbage", "this is not a database\n", nullptr, "not a database"},
      {"empty file", "", nullptr, "empty file"},
      {"truncated to half", saved.substr(0, saved.size() / 2), nullptr, "malformed"},
      {"truncated inside the header", saved.substr(0, 60), nullptr, ""},
      {"damaged b-tree page", damagedPage, nullptr, ""},
      {"an index that disagrees with its table", staleIndex, nullptr, "integrity check failed"},
      {"another program's database", "", "CREATE TABLE scores(name TEXT, points INT);",
       "wrong schema"},
      {"our table without our id", "",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);", "wrong schema"},
      {"our id with other columns", "",
       "CREATE TABLE prefs(k TEXT, v TEXT); PRAGMA application_id=1212239942;"
       "PRAGMA user_version=1;",
       "wrong schema"},
  };
  // The name holds a time to the second and, if that is taken, a counter. "-journal" does not fit
  // the optional part, so this also proves that the first name found is the database and not its
  // journal.
  const std::regex asideName(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z(-\d+)?)");

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so the files moved aside by the previous case must go before
    // names are counted again.
    for (const auto& name : dir_.Names()) fs::remove_all(dir_ / name);
    if (c.sql)
      RunSql(path(), c.sql);
    else
      WriteFile(path(), c.bytes);
    // A journal beside a damaged file must never be replayed into the new
    // store: it goes with the file or SQLite drops it as invalid.
    fs::path journal = path().string() + "-journal";
    // Written after the database is built, because SQLite looks at a journal beside a file it
    // opens and could remove this one before the store ever sees it.
    WriteFile(journal, "stale journal");
    std::string original = ReadFile(path());

    LogCapture capture;
    SqlitePreferenceStore store(path());

    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.All().empty()) << Describe(store.All());
    EXPECT_FALSE(fs::exists(journal)) << "the stale journal is still beside the new store";
    auto aside = AsideNames();
    // An assert, since the lines below index aside[0].
    ASSERT_GE(aside.size(), 1u) << "nothing moved aside: " << ::testing::PrintToString(dir_.Names());
    EXPECT_TRUE(std::regex_match(aside[0], asideName)) << aside[0];
    // SQLite may have dropped the journal before the move, so a second name is allowed but not
    // required. If it is there, it must be the database's new name plus "-journal", which keeps
    // the pair together.
    if (aside.size() > 1) {
      EXPECT_EQ(aside[1], aside[0] + "-journal");
    }
    EXPECT_EQ(ReadFile(dir_ / aside[0]), original) << "the moved file must keep its bytes";

    // Lines of all levels count, so an extra warning beside the error fails too.
    ASSERT_EQ(capture.lines().size(), 1u) << capture.Joined();
    const auto& line = capture.lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(path().string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find((dir_ / aside[0]).string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.reasonPart), std::string::npos)
        << "expected '" << c.reasonPart << "' in: " << line.text;

    // The fresh store works and is clean next time.
    store.SetInt("after", 1);
    EXPECT_TRUE(store.Save());
    // The capture is emptied so that just the second open is judged; it must accept the file the
    // first store made without a word. The first store is still open at that point and must not
    // lock readers out.
    capture.Clear();
    SqlitePreferenceStore again(path());
    EXPECT_EQ(again.GetInt("after"), 1);
    EXPECT_TRUE(capture.lines().empty()) << capture.Joined();
  }
}

TEST_F(SqlitePrefs, TwoDamagedFilesInOneSecondGetDistinctAsideNames) {
  LogCapture capture;
  // The store of the first round is closed at the end of the loop body, so the second round can
  // overwrite its fresh file with garbage. Both moves then ask for the same time stamp, and the
  // second needs another name.
  for (int i = 0; i < 2; ++i) {
    WriteFile(path(), "garbage " + std::to_string(i));
    SqlitePreferenceStore store(path());
  }
  auto aside = AsideNames();
  ASSERT_EQ(aside.size(), 2u) << ::testing::PrintToString(dir_.Names());
  std::vector<std::string> kept = {ReadFile(dir_ / aside[0]), ReadFile(dir_ / aside[1])};
  // It does not matter which file got which name, so the contents are sorted before they are
  // compared.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"garbage 0", "garbage 1"}))
      << "both damaged files must be kept";
  EXPECT_EQ(capture.Count(LogLevel::Error), 2u) << capture.Joined();
}

TEST_F(SqlitePrefs, AStoreThatCannotBeCreatedWorksInMemoryAndSaveReportsIt) {
  WriteFile(dir_ / "file", "x");
  LogCapture capture;
  // A plain file in place of the folder makes the creation fail for any user; a test built on
  // permissions would pass unnoticed when run as root.
  auto store = OpenPreferenceStore(dir_ / "file" / "sub");  // parent is a plain file
  EXPECT_FALSE(store->persistent());
  EXPECT_GE(capture.Count(LogLevel::Error), 1u) << capture.Joined();
  EXPECT_TRUE(capture.Contains("prefs.sqlite", LogLevel::Error)) << capture.Joined();

  store->SetInt("level", 3);
  EXPECT_EQ(store->GetInt("level"), 3) << "the game still runs on memory";
  capture.Clear();
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << capture.Joined();
  // A failed save must keep its changes marked as unsaved, or a later save would have nothing to
  // write.
  EXPECT_TRUE(store->HasUnsavedChanges());
  store->SetInt("level", 4);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "the game saves at every checkpoint; the store "
                                                   "that cannot save says so once:\n"
                                                << capture.Joined();
}

// A full disk: the file is capped at the pages it has, so a save that needs
// another page fails as SQLITE_FULL would on a full disk.
TEST_F(SqlitePrefs, AFullDiskKeepsTheLastSaveOnDiskAndTellsOnceThenSavesAgainWhenThereIsRoom) {
  auto store = std::make_unique<SqlitePreferenceStore>(path());
  store->SetInt("MaxPlayedLevel", 3);
  ASSERT_TRUE(store->Save());
  // The page count is read over a separate connection, which is closed again before the store goes
  // on, so it holds no lock during the saves.
  sqlite3* probe = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &probe), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(probe, "PRAGMA page_count", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  const int pages = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(probe);
  // With the limit at the present size, pages can be rewritten but the file cannot grow.
  ASSERT_TRUE(store->LimitPages(pages));

  LogCapture capture;
  for (int level = 4; level <= 6; ++level) {
    store->SetInt("MaxPlayedLevel", level);
    // 20000 bytes fill nearly five pages of 4096, which the small file does not have. The level
    // alone might fit, so it is this string that makes the save fail.
    store->SetString("PlayedItems_2", std::string(20000, 'x'));  // needs pages the file may not have
    EXPECT_FALSE(store->Save()) << "level " << level;
    EXPECT_EQ(store->GetInt("MaxPlayedLevel"), level) << "the game goes on with what it has in memory";
  }
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "expected one line for three failed saves:\n"
                                                << capture.Joined();
  EXPECT_TRUE(capture.Contains("could not save", LogLevel::Error)) << capture.Joined();
  EXPECT_TRUE(capture.Contains("full", LogLevel::Error)) << "the line names the cause: " << capture.Joined();

  {
    // Opened beside the first store, which still holds level 6 in memory, so this one sees just
    // the file. It must find level 3 and no string: the new level would have fitted, and finding
    // it would mean that half a save was written.
    SqlitePreferenceStore reopened(path());
    EXPECT_EQ(reopened.GetInt("MaxPlayedLevel"), 3) << "the last save before the disk filled up stays whole";
    EXPECT_FALSE(reopened.HasKey("PlayedItems_2"));
    EXPECT_TRUE(AsideNames().empty());
  }

  capture.Clear();
  // 1 << 30 is 1073741824 pages, far more than the test writes. No value is set again before the
  // next Save(), so that save must write what the failed ones kept: level 6 and the string.
  ASSERT_TRUE(store->LimitPages(1 << 30));
  EXPECT_TRUE(store->Save()) << "room again: the changes kept in memory reach the file";
  EXPECT_TRUE(capture.Contains("saved", LogLevel::Info)) << capture.Joined();
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << capture.Joined();
  store.reset();
  SqlitePreferenceStore reopened(path());
  EXPECT_EQ(reopened.GetInt("MaxPlayedLevel"), 6);
  EXPECT_EQ(reopened.GetString("PlayedItems_2").size(), 20000u);
}

// In this mode the store acts as a copy in memory: setters work for the session, Save() returns
// false and the folder stays as it was.
TEST_F(SqlitePrefs, ReadOnlyAccessShowsWhatTheFileHoldsAndNeverWritesIt) {
  {
    SqlitePreferenceStore store(path());
    store.SetInt("MaxPlayedLevel", 5);
    store.SetFloat("MusicVolume", 0.25f);
    ASSERT_TRUE(store.Save());
  }
  const std::string before = ReadFile(path());

  struct Case {
    const char* name;
    std::string fileBytes;  // written at the path first; empty: no file
    std::vector<std::pair<std::string, PrefValue>> expected;
    // A missing file is no trouble and gives no warning; a file that is not a database gives one.
    size_t warnings;
  };
  const Case cases[] = {
      {"a store", before, {{"MaxPlayedLevel", 5}, {"MusicVolume", 0.25f}}, 0},
      {"no file", "", {}, 0},
      {"not a database", "not a database, only text", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path());
    if (!c.fileBytes.empty()) WriteFile(path(), c.fileBytes);
    LogCapture capture;
    SqlitePreferenceStore store(path(), SqlitePreferenceStore::Access::ReadOnly);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.All() == c.expected) << "expected " << Describe(c.expected) << "\ngot " << Describe(store.All());
    EXPECT_EQ(capture.Count(LogLevel::Warning), c.warnings) << capture.Joined();
    store.SetInt("MaxPlayedLevel", 9);
    // Unlike a store that could not be created, whose first failed save logs an error, this one
    // refuses quietly.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetInt("MaxPlayedLevel"), 9) << "the session plays on in memory";
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << "the caller said already that nothing is kept: "
                                                  << capture.Joined();
    EXPECT_EQ(fs::exists(path()), !c.fileBytes.empty()) << "no file is created";
    if (!c.fileBytes.empty()) { EXPECT_EQ(ReadFile(path()), c.fileBytes) << "the file is not touched"; }
    EXPECT_TRUE(AsideNames().empty()) << "nothing is moved aside";
    EXPECT_EQ(dir_.Names().size(), c.fileBytes.empty() ? 0u : 1u) << "no journal or temporary file";
  }
}

TEST_F(SqlitePrefs, OpenPreferenceStoreCreatesTheDataDirectory) {
  // Neither folder exists yet, so both levels have to be made.
  fs::path dataDir = dir_ / "a" / "b";
  LogCapture capture;
  auto store = OpenPreferenceStore(dataDir);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->path(), dataDir / "prefs.sqlite");
  EXPECT_TRUE(fs::is_regular_file(dataDir / "prefs.sqlite"));
  EXPECT_TRUE(capture.lines().empty()) << capture.Joined();
  EXPECT_EQ(dir_.Names().size(), 1u) << "no temporary files left behind";
}

TEST(DefaultDataDir, FollowsXdgDataHomeThenHomeAndCreatesTheDirectory) {
  TempDir dir;
  // The cases below keep c_str() pointers into these two strings, so both need names and must
  // outlive the loop.
  std::string xdg = (dir / "xdg").string();
  std::string home = (dir / "home").string();
  struct Case {
    const char* name;
    const char* xdgValue;
    fs::path expected;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME set", xdg.c_str(), dir / "xdg" / "hidden-atlas"},
      {"XDG_DATA_HOME unset", nullptr, dir / "home" / ".local" / "share" / "hidden-atlas"},
      {"XDG_DATA_HOME empty", "", dir / "home" / ".local" / "share" / "hidden-atlas"},
      {"XDG_DATA_HOME relative (ignored)", "relative/dir",
       dir / "home" / ".local" / "share" / "hidden-atlas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both folders are removed before each case, so finding the directory afterwards proves that
    // this call made it.
    fs::remove_all(dir / "xdg");
    fs::remove_all(dir / "home");
    // HOME points into the temporary folder in each case, so a wrong choice creates its directory
    // there and not in the real home.
    ScopedEnv env{{"XDG_DATA_HOME", c.xdgValue}, {"HOME", home.c_str()}};
    EXPECT_EQ(DefaultDataDir(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

// ---------------------------------------------------------------------------
// Crash safety: a child process saves generation after generation and is
// killed at random moments; every reopen must find one whole generation, no
// older than the last one the child reported as saved.

constexpr int kCrashKeys = 100;

// Runs in the forked child until it is killed. It goes on from the generation in the file, sets
// each value to match the new number, saves, and then sends the number through the pipe. Sending
// after Save() makes each number a promise that the generation is on disk; sending before would
// make the parent see lost saves that never happened.
[[noreturn]] void CrashChild(const fs::path& path, int ackFd) {
  SqlitePreferenceStore store(path);
  // _exit and not exit: the child is a copy of the test process, and normal exit handling would
  // flush the parent's buffered output a second time. Each failure has its own code for the parent
  // to report.
  if (!store.persistent()) _exit(2);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int g = store.GetInt("generation") + 1;; ++g) {
    store.SetInt("generation", g);
    for (int k = 0; k < kCrashKeys; ++k) store.SetInt(fmt::format("key{:03}", k), g);
    store.SetString("label", fmt::format("generation {}", g));
    store.SetFloat("half", g * 0.5f);
    if (!store.Save()) _exit(3);
    if (write(ackFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) _exit(4);
    if (std::chrono::steady_clock::now() > deadline) _exit(5);  // the parent is gone
  }
}

TEST_F(SqlitePrefs, SurvivesBeingKilledAtRandomMomentsWithOneWholeGeneration) {
  constexpr int kRounds = 30;
  // The fixed seed repeats the same delays on each run; where in the child's work a kill lands
  // still depends on the scheduler.
  std::mt19937 rng(0x5eed);
  std::uniform_int_distribution<int> shortDelay(0, 3000), longDelay(5000, 150000);  // microseconds
  int acked = 0;   // highest generation the child reported saved
  int onDisk = 0;  // generation found by the last check
  int acksTotal = 0, killedMidSave = 0;
  auto started = std::chrono::steady_clock::now();

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      CrashChild(path(), fds[1]);
    }
    // The parent must give up its copy of the write end. The read loop below ends at end of file,
    // which comes only when no writer is left; with this copy open it would wait forever.
    close(fds[1]);

    // Every fourth round kills while the child is still opening the store.
    int delay = round % 4 == 0 ? shortDelay(rng) : longDelay(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure that it no longer writes or holds a lock when the parent
    // opens the same file.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    int g = 0;
    // What the child wrote stays in the pipe after its death, so the reports can be collected now.
    // The highest number counts across all rounds.
    while (read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) {
      acked = std::max(acked, g);
      ++acksTotal;
    }
    close(fds[0]);
    // If the child ended before the kill, one of its own checks failed, and its exit code says
    // which.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped on its own with exit code " << WEXITSTATUS(status)
        << " (2: store not persistent, 3: Save failed)";
    // A journal left behind means the kill fell inside a transaction. This must be looked up
    // before the store is opened, because opening rolls the journal back and removes it.
    killedMidSave += fs::exists(path().string() + "-journal");

    LogCapture capture;
    SqlitePreferenceStore store(path());
    // Rolling back after a kill is ordinary work, so it must neither log anything nor treat the
    // file as damaged.
    ASSERT_TRUE(capture.lines().empty()) << "reopen after the kill logged:\n" << capture.Joined();
    ASSERT_TRUE(AsideNames().empty()) << "the store was moved aside after a kill";
    ASSERT_TRUE(store.persistent());

    int found = store.GetInt("generation");
    // The newest generation known to be saved. The child may die after Save() but before its
    // report, so one more can be on disk. With 10 found last time and reports up to 12, finding 12
    // or 13 is right; 11 would be a lost save, and 14 could not have been started before 13 was
    // reported.
    int floor = std::max(acked, onDisk);
    EXPECT_GE(found, acked) << "an acknowledged save was lost";
    EXPECT_LE(found, floor + 1) << "a generation appeared that was never written";
    int mixed = 0;
    // Counts the keys that do not carry the generation found. A missing key reads as 0 and so
    // counts as well.
    for (int k = 0; k < kCrashKeys; ++k) mixed += store.GetInt(fmt::format("key{:03}", k)) != found;
    // Generation 0 means that no save has finished yet, so the store must be empty; a single key
    // without its generation would be half a save.
    if (found > 0) {
      EXPECT_EQ(mixed, 0) << "keys from another generation than " << found;
      EXPECT_EQ(store.GetString("label"), fmt::format("generation {}", found));
      EXPECT_EQ(store.GetFloat("half"), found * 0.5f);
    } else {
      EXPECT_TRUE(store.All().empty()) << Describe(store.All());
    }
    // The next child starts from this generation, so it is the lower bound for the next round even
    // if its save was never reported.
    onDisk = found;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds", fmt::format("{:.2f}", seconds));
  RecordProperty("saves_acknowledged", acksTotal);
  RecordProperty("killed_mid_save", killedMidSave);
  std::printf("crash test: %d rounds, %d acknowledged saves, %d kills mid-save, %.2f s\n", kRounds,
              acksTotal, killedMidSave, seconds);
  // These two checks judge the test itself: on a machine so slow that hardly a save finishes, or
  // if no kill hits a transaction, the rounds could pass without having tried anything.
  EXPECT_GT(acksTotal, kRounds) << "the child hardly saved, so the kills tested little";
  EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save";
}

}  // namespace
}  // namespace eng
