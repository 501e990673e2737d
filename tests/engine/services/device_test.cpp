#include "engine/services/device.h"

#include "engine/base/log.h"
#include "engine/services/services.h"
#include "tests/support/fake_device.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace eng {
namespace {

using testing_support::ScopedEnv;

// For most languages what follows the language code is ignored, whether region, encoding or
// modifier, and letter case does not matter: DE_de gives German just as de_DE.UTF-8 does. Chinese
// is the exception, because the script or region picks between two answers; zh_Hans_HK is
// simplified although zh_HK alone is traditional. A full name such as "english" is no code and
// gives Unknown.
TEST(DeviceLanguage, LocaleCodesMapToLanguageNames) {
  struct Case {
    const char* code;
    const char* language;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "German"},
      {"en_US", "English"},
      {"en_GB.ISO-8859-1", "English"},
      {"fr", "French"},
      {"fr_CA.UTF-8", "French"},
      {"es_MX", "Spanish"},
      {"it_IT@euro", "Italian"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"ru_RU.KOI8-R", "Russian"},
      {"ja_JP.eucJP", "Japanese"},
      {"ko_KR", "Korean"},
      {"nl_BE", "Dutch"},
      {"pl_PL", "Polish"},
      {"tr_TR", "Turkish"},
      {"uk_UA", "Ukrainian"},
      {"ar_EG.UTF-8", "Arabic"},
      {"nb_NO", "Norwegian"},
      {"sr_RS@latin", "Serbian"},
      {"iw_IL", "Hebrew"},
      {"de-AT", "German"},
      {"DE_de", "German"},
      // Chinese: script first, then region, else simplified.
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh-Hans", "ChineseSimplified"},
      {"zh-Hant", "ChineseTraditional"},
      {"zh_Hans_HK", "ChineseSimplified"},
      {"zh-Hant-CN", "ChineseTraditional"},
      // The codes of the game's own texts, as --lang takes them.
      {"zh-CHS", "ChineseSimplified"},
      {"zh-CHT", "ChineseTraditional"},
      {"ja", "Japanese"},
      // The C locale's messages are English.
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
      {"english", "Unknown"},
      {"12_34", "Unknown"},
      {"_DE", "Unknown"},
      {".UTF-8", "Unknown"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageNameFromLocale(c.code), c.language) << "locale '" << c.code << "'";
}

// LocaleCode() must return the winning text as it was given, while SystemLanguage() maps that same
// text to a name. An empty variable does not win its place: with an empty LC_ALL the answer falls
// through to fr_FR from LC_MESSAGES.
TEST(DeviceLanguage, LangOptionBeatsLcAllBeatsLcMessagesBeatsLang) {
  struct Case {
    const char* name;
    // In this and the next two fields nullptr stands for a variable that is not set.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* option;
    const char* expectedCode;
    const char* expectedLanguage;
  };
  const Case cases[] = {
      {"LANG only", nullptr, nullptr, "de_DE.UTF-8", "", "de_DE.UTF-8", "German"},
      {"LC_MESSAGES over LANG", nullptr, "fr_FR", "de_DE", "", "fr_FR", "French"},
      {"LC_ALL over both", "ja_JP", "fr_FR", "de_DE", "", "ja_JP", "Japanese"},
      {"empty LC_ALL is unset", "", "fr_FR", "de_DE", "", "fr_FR", "French"},
      {"nothing set", nullptr, nullptr, nullptr, "", "", "Unknown"},
      {"--lang wins", "ja_JP", "fr_FR", "de_DE", "zh_TW", "zh_TW", "ChineseTraditional"},
      {"--lang with a bare code", "de_DE", nullptr, nullptr, "ja", "ja", "Japanese"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three variables are listed in each case, because one left over from the machine that
    // runs the tests would change the answer. They are set before the device is built and restored
    // after it is gone, so the test holds whether the device reads them once or on each call.
    ScopedEnv env{{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    DesktopDevice device(DesktopDeviceOptions{c.option});
    EXPECT_EQ(device.LocaleCode(), c.expectedCode);
    EXPECT_EQ(device.SystemLanguage(), c.expectedLanguage);
  }
}

TEST(DeviceProfile, ParsesNamedProfilesAndSizesAndRejectsJunk) {
  struct Case {
    const char* text;
    bool ok;
    DeviceProfile expected;
  };
  const Case cases[] = {
      {"phone", true, {1280, 720, 320}},
      {"tablet", true, {2048, 1536, 264}},
      {"desktop", true, {1280, 720, 96}},
      {"1920x1080@401", true, {1920, 1080, 401}},
      {"800x600@72.5", true, {800, 600, 72.5f}},
      {"1x1@1", true, {1, 1, 1}},
      {"16384x16384@96", true, {16384, 16384, 96}},
      {"", false, {}},
      {"Phone", false, {}},
      {"phone ", false, {}},
      {"watch", false, {}},
      {"1280x720", false, {}},
      {"1280x720@", false, {}},
      {"x720@96", false, {}},
      {"1280x@96", false, {}},
      {"@96", false, {}},
      {"0x720@96", false, {}},
      {"1280x0@96", false, {}},
      {"-1280x720@96", false, {}},
      {"1280x-720@96", false, {}},
      {"+1280x720@96", false, {}},
      {"1280x720@0", false, {}},
      {"1280x720@-96", false, {}},
      {"1280x720@nan", false, {}},
      {"1280x720@inf", false, {}},
      {"1280x720@1e3", false, {}},
      {"1280x720@96dpi", false, {}},
      {"1280x720@96 ", false, {}},
      {" 1280x720@96", false, {}},
      {"1280 x720@96", false, {}},
      {"1280.5x720@96", false, {}},
      {"1280x720@96@96", false, {}},
      {"1280x720x5@96", false, {}},
      {"16385x720@96", false, {}},
      {"99999999999x720@96", false, {}},
  };
  for (const auto& c : cases) {
    // The sevens belong to no valid case, so they reveal a partial write: a parser that stored the
    // width of "1280x720@" before it missed the dpi would leave 1280 here instead of 7.
    DeviceProfile got{7, 7, 7};
    EXPECT_EQ(ParseDeviceProfile(c.text, got), c.ok) << "'" << c.text << "'";
    DeviceProfile expected = c.ok ? c.expected : DeviceProfile{7, 7, 7};
    EXPECT_EQ(got, expected) << "'" << c.text << "' gave " << got.width << "x" << got.height
                             << "@" << got.dpi
                             << (c.ok ? "" : " (a failed parse must leave the output alone)");
  }
}

TEST(DeviceScreen, StartsAsTheDesktopProfileAndIgnoresImpossibleSizes) {
  DesktopDevice device;
  DeviceProfile desktop;
  ASSERT_TRUE(ParseDeviceProfile("desktop", desktop));
  EXPECT_EQ((DeviceProfile{device.ScreenWidth(), device.ScreenHeight(), device.Dpi()}), desktop);

  // Values other than the starting ones, so that a device which falls back to the desktop profile
  // on bad input does not pass for one that ignores the call.
  device.ApplyProfile({2048, 1536, 264});
  LogCapture capture;
  // One bad side voids the whole call: the valid 900 must not be taken over while the 0 is
  // refused. Each of the three bad calls logs one warning, which makes the count of 3 below.
  device.SetScreenSize(0, 900);
  device.SetScreenSize(1600, -1);
  device.SetDpi(0);
  EXPECT_EQ((DeviceProfile{device.ScreenWidth(), device.ScreenHeight(), device.Dpi()}),
            (DeviceProfile{2048, 1536, 264}));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 3u) << capture.Joined();
}

struct LinkCase {
  const char* url;
  bool allowed;
};
const LinkCase kLinks[] = {
    {"https://example.com/help?topic=1#top", true},
    {"http://example.com", true},
    {"HTTPS://EXAMPLE.COM/", true},
    {"mailto:support@example.com?subject=Hi", true},
    {"market://details?id=com.hiddenatlas.game", true},
    {"file:///etc/passwd", false},
    {"file:relative", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com", false},
    {"-https://example.com", false},
    {"--help", false},
    {"", false},
    {"example.com", false},
    {"https:", false},
    {"https:example.com", false},
    {"https://", false},
    {"https:///path", false},
    {"mailto:", false},
    {"market:", false},
    {"1http://example.com", false},
    {"ht%74p://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n--flag", false},
    {"https://example.com/\x7f", false},
};

TEST(DeviceLinks, OnlyWebMailAndStoreLinksReachTheOpener) {
  DesktopDevice device;
  std::vector<std::string> opened;
  // Records the link in place of opening it. Because it returns true, a false from OpenLink can
  // come only from the link check and not from a failed opener.
  device.SetLinkOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  FakeDevice fake;
  for (const auto& c : kLinks) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.url)));
    for (Device* d : {static_cast<Device*>(&device), static_cast<Device*>(&fake)}) {
      // Both records are emptied for each device and link, since the comparison below expects
      // exactly one entry or none.
      opened.clear();
      fake.openedLinks.clear();
      LogCapture capture;
      bool result = d->OpenLink(c.url);
      EXPECT_EQ(result, c.allowed);
      EXPECT_EQ(d == &device ? opened : fake.openedLinks,
                c.allowed ? std::vector<std::string>{c.url} : std::vector<std::string>{})
          << (d == &device ? "desktop" : "fake");
      EXPECT_EQ(capture.Count(LogLevel::Warning), c.allowed ? 0u : 1u) << capture.Joined();
      for (const auto& line : capture.lines())
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "the warning spans lines";
    }
  }
}

// Before the application installs its device, links go through the
// stand-in, which must refuse what the real device refuses.
TEST(DeviceLinks, TheStandInDeviceRefusesWhatTheRealOneRefuses) {
  Services::Reset();
  for (const auto& c : kLinks) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.url)));
    LogCapture capture;
    EXPECT_EQ(Services::device().OpenLink(c.url), c.allowed);
    EXPECT_EQ(capture.Count(LogLevel::Warning), c.allowed ? 0u : 1u) << capture.Joined();
  }
}

TEST(DeviceLinks, OpenerAndQuitCallbacksDecideAndTheDefaultsOnlyLog) {
  DesktopDevice device;
  {
    // This capture ends with the block, so its "would open" line cannot satisfy the same check at
    // the end of the test, which has a capture of its own.
    LogCapture capture;
    EXPECT_TRUE(device.OpenLink("https://example.com"));
    device.Quit();
    EXPECT_TRUE(capture.Contains("would open https://example.com")) << capture.Joined();
    EXPECT_TRUE(capture.Contains("quit")) << capture.Joined();
  }

  device.SetLinkOpener([](const std::string&) { return false; });
  EXPECT_FALSE(device.OpenLink("https://example.com")) << "the opener's failure must come back";
  int quits = 0;
  device.SetQuitHandler([&quits] { ++quits; });
  device.Quit();
  EXPECT_EQ(quits, 1);

  device.SetLinkOpener(nullptr);
  LogCapture capture;
  EXPECT_TRUE(device.OpenLink("https://example.com"));
  EXPECT_TRUE(capture.Contains("would open")) << "nullptr restores the logging default";
}

// Returns the line without its newline. A missing or empty file gives an empty string, so a
// comparison with an id fails normally instead of throwing.
std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The id is made once per data folder and read back on every later start;
// what is no id in the file is replaced, and a folder that cannot keep it
// still gives an id for the run.
TEST(DeviceId, IsMadeOnceKeptInItsFileAndReadBack) {
  // regex_match needs the whole string to fit, so a trailing newline, a 33rd digit or a small
  // letter makes the text no id.
  const std::regex idForm("[0-9A-F]{32}");
  struct Case {
    const char* name;
    std::optional<std::string> stored;  // the file's text before; nullopt: no file
    bool keepsStored;
  };
  const Case cases[] = {
      {"no file yet", std::nullopt, false},
      {"an id kept", "0123456789ABCDEF0123456789ABCDEF\n", true},
      {"not an id", "hello\n", false},
      {"an id in small letters", "0123456789abcdef0123456789abcdef\n", false},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "device_id";
    if (c.stored) testing_support::WriteFile(file, *c.stored);
    const std::string id = LoadOrCreateDeviceId(file);
    EXPECT_TRUE(std::regex_match(id, idForm)) << "'" << id << "' is no id";
    // The file ends its line with a newline that the returned id does not carry, hence the one
    // added here.
    if (c.keepsStored) EXPECT_EQ(id + "\n", *c.stored);
    EXPECT_EQ(FirstLine(file), id) << "the file holds the id in use";
    // This repeats the call in each case, as a new id that was returned but not written would
    // differ on the next start.
    EXPECT_EQ(LoadOrCreateDeviceId(file), id) << "the next start reads the same id";
    DesktopDeviceOptions options;
    options.deviceIdFile = file;
    EXPECT_EQ(DesktopDevice(options).DeviceId(), id) << "the desktop device answers with it";
  }
}

TEST(DeviceId, WithoutAFolderToKeepItTheIdLastsTheRun) {
  LogCapture log;
  // The parent folder does not exist, so the file cannot be written; the caller still gets a full
  // id, with a warning.
  const std::string unkept = LoadOrCreateDeviceId("/nonexistent-folder/device_id");
  EXPECT_EQ(unkept.size(), 32u);
  EXPECT_TRUE(log.Contains("cannot keep the device id", LogLevel::Warning)) << log.Joined();
  // With an empty path there is no file to link the two calls, so each has to make its own id.
  const std::string a = LoadOrCreateDeviceId({}), b = LoadOrCreateDeviceId({});
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b) << "ids of the run only are new each time";
}

}  // namespace
}  // namespace eng
