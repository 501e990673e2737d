/*
 * Checks the message dialog from creation to destruction: the texts shown for its keys, the grow
 * and the fade, the smallest text sizes, and a template that lacks parts. Each test first calls
 * Managers(), which sets the device and adds the language and metrics components, and then Make(),
 * which instantiates a template under the canvas object, so the dialog finds them when it is
 * created. The templates are the real one from the source tree and small ones written into the
 * in-memory assets.
 */
#include "game/ui/dialog_panel_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/core/language_controller.h"
#include "game/register.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/ui/panel_fade_animation_script.h"
#include "tests/support/fake_device.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Reads the template from the source tree, so a change to that file is tested here too. A file
// that can't be opened gives an empty string and no error at this point.
std::string ShippedTemplate() {
  std::ifstream in(std::string(HA_SOURCE_DIR) + "/assets/templates/message_dialog.xml");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last row has a key but no text in any language, for the case where the dialog falls back to
// showing the key.
constexpr const char* kTable =
    "key,en,de,ja\n"
    "alert_ok,OK,OK,OK\n"
    "Error,Error,Fehler,エラー\n"
    "no_net,No Internet connection!,Keine Internetverbindung!,インターネットに接続できません！\n"
    "untranslated,,,\n";

// The shipped message dialog, made under a canvas object, with a language
// controller over a small text table and the screen metrics of a device.
class DialogPanelTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::Services::SetDevice(&device);
    eng::Services::SetLocalisation(&table);
    eng::LogCapture quiet;
    table.LoadTable(kTable, "texts.csv");
    assets.files["templates/message_dialog"] = ShippedTemplate();
    assets.LoadScene(world(), "<scene><object name=\"DialogCanvas\"/></scene>");
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Services::Reset();
  }
  // The managers' object: the language in `language`, the metrics of `screen`.
  void Managers(const std::string& language, eng::DeviceProfile screen) {
    device.language = language;
    device.screen = screen;
    eng::GameObject* managers = world().CreateObject("Managers");
    managers->AddComponent<LanguageController>();
    managers->AddComponent<GUIParameters>();
  }
  // Returns null when nothing could be instantiated or the root has no DialogPanelManager, so
  // callers check the result first.
  DialogPanelManager* Make(const std::string& templ = "templates/message_dialog") {
    eng::GameObject* dialog = eng::Instantiate(eng::TemplateRef{templ}, world().Find("DialogCanvas"));
    return dialog ? dialog->GetComponent<DialogPanelManager>() : nullptr;
  }
  float PanelScale(DialogPanelManager* d) { return d->gameObject()->Find("Panel")->rect().localScale().x; }

  eng::FakeDevice device;
  eng::TableLocalisation table;
  eng::testing::MemoryAssets assets;
};

const eng::DeviceProfile kPhone{1280, 720, 320};
const eng::DeviceProfile kTablet{2048, 1536, 264};

TEST_F(DialogPanelTest, ShowsTheTextsOfItsKeysInThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* info;
    const char* shownTitle;
    const char* shownInfo;
    const char* ok;
  };
  const Case cases[] = {
      {"English", "Error", "no_net", "Error", "No Internet connection!", "OK"},
      {"German", "Error", "no_net", "Fehler", "Keine Internetverbindung!", "OK"},
      {"Japanese", "Error", "no_net", "エラー", "インターネットに接続できません！", "OK"},
      {"English", "untranslated", "no_net", "untranslated", "No Internet connection!", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.title);
    Managers(c.language, kPhone);
    DialogPanelManager* dialog = Make();
    ASSERT_NE(dialog, nullptr);
    dialog->SetDialog(c.title, c.info);
    EXPECT_EQ(dialog->title()->text(), c.shownTitle);
    EXPECT_EQ(dialog->info()->text(), c.shownInfo);
    EXPECT_EQ(dialog->okLabel()->text(), c.ok);
    // No frame runs between cases, so both objects are removed at once; otherwise Find("Managers")
    // could return the one with the previous language.
    world().DestroyImmediate(world().Find("Managers"));
    world().DestroyImmediate(dialog->gameObject());
  }
}

TEST_F(DialogPanelTest, ItGrowsWhenCreatedAndOkClosesItThroughTheFade) {
  eng::Time::s().fixedDeltaTime = 0.05f;
  Managers("English", kPhone);
  DialogPanelManager* dialog = Make();
  ASSERT_NE(dialog, nullptr);
  // Turns false once the object is destroyed. From then on the test may use only this reference,
  // not dialog or ok.
  eng::Ref<eng::GameObject> object(dialog->gameObject());
  // One frame takes the open request up, and ten fixed steps of 0.1 bring the scale to 1.
  Frames(11, 0.05);
  EXPECT_FLOAT_EQ(PanelScale(dialog), 1.0f) << "opened with the panel grow";

  eng::Button* ok = object->Find("Panel/OK")->GetComponent<eng::Button>();
  ok->onClick.Invoke();
  EXPECT_FALSE(dialog->IsOpen());
  ok->onClick.Invoke();  // a second press while it closes
  // Seven frames are 0.35 s, short of the half second. They take 0.06 * (0 + 1 + ... + 6) = 1.26
  // off a text, enough to clear a full alpha, but only 0.42 off an image. The four frames after
  // the checks make it 0.55 s.
  Frames(7, 0.05);
  ASSERT_TRUE(object);
  EXPECT_EQ(dialog->title()->color.a, 0.0f) << "texts go first";
  EXPECT_GT(object->GetComponent<eng::UiImage>()->color.a, 0.0f) << "the backdrop still shows";
  Frames(4, 0.05);  // half a second after OK
  EXPECT_FALSE(object) << "destroyed half a second after OK";
}

TEST_F(DialogPanelTest, TextsNeverGoBelowTheDialogSizesOfTheScreenMetrics) {
  assets.files["templates/small"] = R"(<template>
    <object name="Small">
      <component type="PanelFadeAnimationScript"/>
      <component type="DialogPanelManager" titleText="./Panel/T" infoText="./Panel/I" okButton="./Panel/B"/>
      <object name="Panel">
        <object name="T"><component type="Text" fontSize="10" bestFit="true" minSize="8" maxSize="12"/></object>
        <object name="I"><component type="Text" fontSize="40" bestFit="true" minSize="8" maxSize="40"/></object>
        <object name="B"><object name="Label"><component type="Text" fontSize="12"/></object></object>
      </object>
    </object></template>)";
  struct Case {
    const char* device;
    eng::DeviceProfile screen;
    int ok;  // DialogOkTextSize
  };
  const Case cases[] = {{"phone", kPhone, 18}, {"tablet", kTablet, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Managers("English", c.screen);
    DialogPanelManager* small = Make("templates/small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->title()->fontSize, 18);
    EXPECT_EQ(small->title()->minSize, 18) << "best fit may not shrink it below";
    EXPECT_EQ(small->title()->maxSize, 18);
    EXPECT_EQ(small->info()->fontSize, 40) << "larger texts keep their size";
    EXPECT_EQ(small->info()->minSize, 18);
    EXPECT_EQ(small->okLabel()->fontSize, c.ok);

    DialogPanelManager* shipped = Make();
    ASSERT_NE(shipped, nullptr);
    // The smallest size that can appear is minSize with best fit and fontSize without it, so that
    // is the one held to 18.
    for (eng::Text* text : {shipped->title(), shipped->info(), shipped->okLabel()})
      EXPECT_GE(text->bestFit ? text->minSize : text->fontSize, 18) << text->gameObject()->Path();
    world().DestroyImmediate(world().Find("Managers"));
  }
}

TEST_F(DialogPanelTest, ATemplateWithoutItsPartsShowsWhatItHasAndSaysWhatIsMissing) {
  assets.files["templates/bare"] = R"(<template>
    <object name="Bare">
      <component type="DialogPanelManager" infoText="./Info"/>
      <object name="Info"><component type="Text"/></object>
    </object></template>)";
  Managers("English", kPhone);
  // Starts after Managers() and before Make(), so the exact count of 3 covers the dialog's
  // creation alone: no title, no OK button, no fade script.
  eng::LogCapture log;
  DialogPanelManager* bare = Make("templates/bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(log.Contains("'titleText' names no object with a text element")) << log.Joined();
  EXPECT_TRUE(log.Contains("'okButton' names no object with a text element")) << log.Joined();
  EXPECT_TRUE(log.Contains("no PanelFadeAnimationScript on the dialog")) << log.Joined();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 3u) << log.Joined();
  bare->SetDialog("Error", "no_net");
  EXPECT_EQ(bare->info()->text(), "No Internet connection!");
  eng::Ref<eng::GameObject> object(bare->gameObject());
  // The template has no button to press, so the operation is called directly. One second is twice
  // the time the shipped dialog takes to close.
  bare->OkButton();
  Seconds(1);
  EXPECT_FALSE(object) << "it still closes";
}

}  // namespace
}  // namespace game
