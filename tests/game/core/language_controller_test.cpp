// The language controller over a small table: detection from the device,
// the text rules of development and release builds, the Japanese and
// Chinese punctuation fix, pictures, and what the game executable picks for
// --lang.
#include "game/core/language_controller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/core/build_info.h"
#include "engine/gfx/image.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/fake_device.h"
#include "tests/support/language_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using eng::LogCapture;
using eng::LogLevel;
using testing_support::LanguageTest;

// A controller finds its language while it is created: it reads the device's system language,
// turns the name into a code and puts the table on the same code. The rows also cover names that
// are missing from the list, empty or in another case, and these end in a usable code too.
TEST_F(LanguageTest, TheSystemLanguageDecidesTheCodeAndSwitchesThePackage) {
  struct Case {
    const char* systemLanguage;
    const char* code;
  };
  const Case cases[] = {
      {"English", "en"},      {"Russian", "ru"},   {"Ukrainian", "uk"},  {"French", "fr"},
      {"German", "de"},       {"Spanish", "es"},   {"Italian", "it"},    {"Portuguese", "pt"},
      {"Dutch", "nl"},        {"Polish", "pl"},    {"Czech", "cs"},      {"Turkish", "tr"},
      {"Arabic", "ar"},       {"Japanese", "ja"},  {"Korean", "ko"},     {"Vietnamese", "vi"},
      {"Chinese", "zh-CHS"},  {"ChineseSimplified", "zh-CHS"},
      {"ChineseTraditional", "zh-CHS"},  // every Chinese reads the simplified texts
      {"SChinese", "zh-CHS"},
      {"GERMAN", "de"},       // the name is compared lower-cased
      {"Norwegian", "en"},    // not in the table: English
      {"Unknown", "en"},
      {"", "en"},
  };
  for (const Case& c : cases) {
    // The capture opens before the controller is made, because detection writes its log line
    // during creation. Opened afterwards, it would miss the line checked below.
    LogCapture log;
    LanguageController* lc = Controller(c.systemLanguage);
    EXPECT_EQ(lc->lang, c.code) << "system language '" << c.systemLanguage << "'";
    EXPECT_EQ(lc->GetLanguage(), c.code);
    EXPECT_EQ(table.language(), c.code) << "the package follows";
    EXPECT_EQ(LanguageController::Instance(), lc) << "the newest controller is the instance";
    EXPECT_TRUE(log.Contains(fmt::format("KESTRIM LanguageController : systemLanguage - {} | lang - {}",
                                         c.systemLanguage, c.code)))
        << log.Joined();
  }
}

TEST_F(LanguageTest, TheInstanceIsTheNewestControllerAndGoesWithIt) {
  LanguageController* first = Controller("German");
  LanguageController* second = Controller("French");
  EXPECT_EQ(LanguageController::Instance(), second);
  world().Destroy(second->gameObject());
  // One frame passes between Destroy and the check, so the test does not demand that the instance
  // be cleared inside Destroy itself.
  Frames(1);
  // The first controller is still alive here, yet Instance() gives null, so callers must be ready
  // for null even while some controller exists.
  EXPECT_EQ(LanguageController::Instance(), nullptr) << "the instance is not handed back to an older one";
  EXPECT_EQ(first->lang, "de");
}

// GetString falls back in steps: the language's own cell, then the English cell, then the key
// itself. In German "only_en" stops at the second step and "blank" at the third, both silently
// because the key exists. Just a key the table lacks depends on the kind of build.
TEST_F(LanguageTest, GetStringShowsTheKeyForMissingTextsAndMarksUnknownKeysInDevelopment) {
  struct Case {
    const char* what;
    const char* systemLanguage;
    bool development;
    const char* key;
    const char* want;
    bool warns;
  };
  const Case cases[] = {
      {"a German text", "German", true, "greeting", "Hallo", false},
      {"an empty German cell shows the English text", "German", true, "only_en", "Only English", false},
      {"Norwegian reads English", "Norwegian", true, "greeting", "Hello", false},
      {"a key without any text shows the key", "German", true, "blank", "blank", false},
      {"... in release too", "German", false, "blank", "blank", false},
      {"an unknown key is marked in development", "German", true, "nope", "wrong key", true},
      {"an unknown key shows itself in release", "German", false, "nope", "nope", false},
      {"other languages keep their full-width commas", "German", true, "cities", "Tokio，Osaka", false},
      {"English is left alone", "English", true, "cities", "Tokyo, Osaka. Kyoto", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row sets the build kind itself, so no row depends on what the row before it left
    // behind.
    eng::SetDevelopmentBuild(c.development);
    LanguageController* lc = Controller(c.systemLanguage);
    // Opened after the controller is made, so that nothing logged during detection enters the
    // count of warnings for the lookup.
    LogCapture log;
    EXPECT_EQ(lc->GetString(c.key), c.want);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << log.Joined();
    if (c.warns) {
      EXPECT_TRUE(log.Contains(std::string("Exeption: key ") + c.key + " doesn't exists", LogLevel::Warning))
          << log.Joined();
    }
  }
}

TEST_F(LanguageTest, JapaneseAndChineseTextsGetASpaceAfterCommasAndFullStops) {
  struct Case {
    const char* systemLanguage;
    const char* forcedCode;  // set on the controller instead of the detected one
    const char* want;
  };
  // In the wanted texts the comma is the narrow one followed by a space, while 。 and 、 keep their
  // full-width form and are followed by a space. The German row of the test above shows a
  // full-width comma left as it is.
  const Case cases[] = {
      {"Japanese", nullptr, "東京, 大阪。 京都、 奈良"},
      {"ChineseSimplified", nullptr, "东京, 大阪。 京都、 奈良"},
      // No system language yields it, but a controller set to it gets the fix.
      {"ChineseTraditional", "zh-CHT", "东京, 大阪。 京都、 奈良"},
  };
  for (const Case& c : cases) {
    LanguageController* lc = Controller(c.systemLanguage);
    // Assigning lang changes the code without running detection. The wanted text is the same
    // simplified one as in the row before, so this row shows that the punctuation rule covers
    // zh-CHT as well.
    if (c.forcedCode) lc->lang = c.forcedCode;
    EXPECT_EQ(lc->GetString("cities"), c.want) << c.systemLanguage;
  }
}

TEST_F(LanguageTest, ALookupBeforeDetectionDetectsAndSwitchesFirst) {
  LanguageController* lc = Controller("German");
  // The table is moved to English and the code emptied, which is the state before detection. The
  // device now answers Japanese instead of German, so "ja" in both places can come only from a new
  // detection during the lookup, not from a remembered value.
  table.SetLanguage("en");
  lc->lang.clear();
  device.language = "Japanese";
  EXPECT_EQ(lc->GetString("greeting"), "こんにちは");
  EXPECT_EQ(lc->lang, "ja");
  EXPECT_EQ(table.language(), "ja");
}

TEST_F(LanguageTest, GetImageLoadsThePackagesPictureForTheLanguage) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "Localisation/Images/de");
  // The folder below Images is the language code and the file name is the key given to GetImage.
  // The size of 3 by 2 lets the width check below recognise this very file.
  ASSERT_TRUE(eng::SavePng(eng::Image(3, 2, eng::Color::White()),
                           (dir / "Localisation/Images/de/title.png").string()));
  eng::Resources res;
  res.SetRoots({dir.path().string()});
  table.LoadPictures(res);

  LanguageController* lc = Controller("German");
  {
    LogCapture log;
    // The table has already loaded its pictures from res, but GetImage also needs a current
    // resource cache, and that is set only further down.
    EXPECT_EQ(lc->GetImage("title"), nullptr) << "no resource cache: nothing, and one warning";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  }
  eng::Resources::SetCurrent(&res);
  std::shared_ptr<eng::Sprite> sprite = lc->GetImage("title");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture->width(), 3);
  EXPECT_EQ(lc->GetImage("no_such_picture"), nullptr);
  // The German picture is not lent to other languages: the French controller finds none of its own
  // and none in English, and returns null.
  EXPECT_EQ(Controller("French")->GetImage("title"), nullptr) << "no French or English picture";
  // res lives on this function's stack, so the pointer given to SetCurrent is withdrawn before res
  // goes out of scope.
  eng::Resources::SetCurrent(nullptr);
}

// The executable: --lang reaches the controller on the launch scene.
TEST(LanguageRun, TheLangOptionPicksTheLanguageOfTheGame) {
  testing_support::TempDir dir;
  const std::string script = (dir / "script.txt").string();
  // The stream is a temporary that closes at the end of this statement, so the script is
  // completely on disk before the game starts.
  std::ofstream(script) << "frames 1\ndump " << (dir / "dump.json").string() << "\n";
  struct Case {
    const char* lang;
    const char* code;
  };
  // A locale is cut down to its language: de_AT.UTF-8 gives "de". For nb_NO no text language
  // matches, so the game falls back to English.
  for (const Case& c : {Case{"ja", "ja"}, Case{"de_AT.UTF-8", "de"}, Case{"nb_NO", "en"}}) {
    auto r = eng::testing::RunGame(std::string("--headless --fresh --lang ") + c.lang + " --data-dir " +
                                   (dir / "data").string() + " --script " + script);
    // The runs write to the same dump path. Stopping on a failed run keeps the test from reading
    // the dump of the run before it.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json dump = eng::testing::ReadJson((dir / "dump.json").string());
    const nlohmann::json* controller = eng::testing::FindObject(dump, "AppController");
    ASSERT_NE(controller, nullptr) << r.output;
    EXPECT_EQ((*controller)["lang"], c.code) << "--lang " << c.lang;
  }
}

}  // namespace
}  // namespace game
