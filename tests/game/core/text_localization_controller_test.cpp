// The scene texts in the player's language: filled when the scene starts,
// left as they are (with a warning) without a text element or controller.
#include "game/core/text_localization_controller.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "tests/support/language_fixture.h"

namespace game {
namespace {

using eng::LogCapture;
using eng::LogLevel;
using testing_support::LanguageTest;

// The two tests build labels in the fixture's world, attach the component with the key "greeting",
// run one frame so that it starts, then read the text or the captured log. A label's Text first
// holds a string of its own, so a changed string proves a lookup and an unchanged one proves that
// the component kept its hands off.
TEST_F(LanguageTest, TextLocalizationControllerFillsItsTextWhenTheSceneStarts) {
  Controller("German");
  eng::GameObject* label = world().CreateObject("Label");
  auto* text = label->AddComponent<eng::Text>();
  text->SetText("greeting");
  label->AddComponent<TextLocalizationController>()->key = "greeting";
  EXPECT_EQ(text->text(), "greeting") << "nothing happens before the scene starts";
  Frames(1);
  EXPECT_EQ(text->text(), "Hallo");
}

TEST_F(LanguageTest, TextLocalizationControllerWithoutTextOrControllerWarnsAndChangesNothing) {
  {
    eng::GameObject* label = world().CreateObject("NoController");
    auto* text = label->AddComponent<eng::Text>();
    text->SetText("as in the scene");
    label->AddComponent<TextLocalizationController>()->key = "greeting";
    LogCapture log;
    Frames(1);
    EXPECT_EQ(text->text(), "as in the scene");
    EXPECT_TRUE(log.Contains("no LanguageController", LogLevel::Warning)) << log.Joined();
  }
  Controller("German");
  // Only now is there a controller, so the earlier label started without one and this warning can
  // only concern the absent text element.
  world().CreateObject("NoText")->AddComponent<TextLocalizationController>()->key = "greeting";
  LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Contains("NoText", LogLevel::Warning)) << log.Joined();
}

}  // namespace
}  // namespace game
