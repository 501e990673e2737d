// The task word panel and the tasks it builds: one task at a time, words
// and silhouettes, counts, highlighting, and the pair scenes' wording.
#include "game/scenes/find/text_panel_worker.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

using eng::LogLevel;

// ---------------------------------------------------------------- the panel

class TextPanelTest : public testing::FindSceneTest {
 protected:
  // Each test starts with an opened scene and a button panel, because the base set-up must have
  // run before OpenPanel can build on its world.
  void SetUp() override {
    FindSceneTest::SetUp();
    OpenPanel("");
  }
  // The find scene without items; `fields` go on the controller.
  void OpenPanel(const std::string& fields) {
    // `initOnStart` is switched off ahead of the caller's fields, so the tasks on the panel are
    // just those a test adds through TryAddWord.
    Open(5, FindScene("", "initOnStart=\"false\" " + fields));
    eng::GameObject* hud = world().CreateObject("GuiPanel");
    buttons = hud->AddComponent<GameButtonsPanel>();
    // Text mode puts the silhouette into this image; without it the picture tests would have
    // nothing to read.
    buttons->imageToFind = world().CreateObject("ItemPicture", hud)->AddComponent<eng::UiImage>();
  }
  eng::GameObject* panelObject() { return panel()->gameObject(); }
  // Expects exactly one task and returns its script. A function with a return value cannot use
  // ASSERT, so an empty list fails the expectation and gives null. Callers use the result
  // unchecked, which is why they first ASSERT that TryAddWord returned 1.
  TaskObjectScript* only() {
    EXPECT_EQ(panel()->WordsCount(), 1);
    return panel()->_wordsList.empty() ? nullptr : panel()->_wordsList[0]->GetComponent<TaskObjectScript>();
  }
  GameButtonsPanel* buttons = nullptr;
};

// TryAddWord answers 1 for a task taken and -1 for one refused. The child count is checked next to
// the answer because a refusal must leave neither a list entry nor a half-built object under the
// panel.
TEST_F(TextPanelTest, TakesOneTaskAtATime) {
  EXPECT_EQ(panel()->TryAddWord("cup", "Cup", 1), 1);
  EXPECT_EQ(panelObject()->childCount(), 1u);
  EXPECT_EQ(panelObject()->GetChild(0)->name(), "cup");
  EXPECT_EQ(panel()->TryAddWord("lamp", "Lamp", 1), -1);
  EXPECT_EQ(panelObject()->childCount(), 1u) << "nothing made for the refused task";
  panel()->removeComponent(panelObject()->GetChild(0));
  EXPECT_EQ(panel()->WordsCount(), 0);
  EXPECT_EQ(panel()->TryAddWord("lamp", "Lamp", 1), 1) << "room again once the task is removed";
}

// The shown text is the base text plus " x count" from two items up, so 2 gives "Cup x 2" while 1
// gives plain "Cup". BaseText stays "Cup" in either case, and ItemName keeps the lower-case key.
TEST_F(TextPanelTest, AFindTaskShowsItsWordAndFromTwoItemsTheCount) {
  struct Case {
    int count;
    const char* text;
  };
  for (const Case& c : {Case{1, "Cup"}, Case{2, "Cup x 2"}, Case{5, "Cup x 5"}}) {
    ASSERT_EQ(panel()->TryAddWord("cup", "Cup", c.count), 1);
    TaskObjectScript* task = only();
    EXPECT_EQ(task->TextScript->text(), c.text);
    EXPECT_EQ(task->Count, c.count);
    EXPECT_EQ(task->ItemName, "cup");
    EXPECT_EQ(task->BaseText, "Cup");
    // The panel has a single place: without this removal the next case's TryAddWord would return
    // -1.
    panel()->removeComponent(task->gameObject());
  }
}

// A pair scene's controller, as far as the panel cares.
class PairScene : public eng::Component, public FindPairSceneApi {
  HA_COMPONENT(PairScene)
};

TEST_F(TextPanelTest, InAPairSceneTheTaskCountsPairs) {
  // An object carrying the pair interface is all that changes the wording, and it has to exist
  // before the task is built. Four items then read as 4 / 2 = 2 pairs, where a plain scene would
  // show "fox x 4".
  world().CreateObject("PairController")->AddComponent<PairScene>();
  ASSERT_EQ(panel()->TryAddWord("fox", "fox", 4), 1);
  EXPECT_EQ(only()->TextScript->text(), "2 pairs of fox");
}

// The picture's path is built from the folder, the item's name and "_contour". Outer spaces are
// dropped and inner ones become underscores, so "  sea shell " in folder europeWest leads to
// Images/europeWest/sea_shell_contour.
TEST_F(TextPanelTest, TextModeShowsTheSilhouetteOnTheButtonPanel) {
  struct Case {
    const char* item;
    const char* picture;
  };
  const Case cases[] = {{"cup", "Images/europeWest/cup_contour"},
                        {"  sea shell ", "Images/europeWest/sea_shell_contour"},
                        {"old red boot", "Images/europeWest/old_red_boot_contour"}};
  for (const Case& c : cases) {
    ASSERT_EQ(panel()->TryAddWord(c.item, c.item, 1), 1);
    EXPECT_EQ(buttons->imageToFind->pictureName(), c.picture) << "'" << c.item << "'";
    EXPECT_TRUE(only()->TextScript->enabled());
    panel()->removeComponent(only()->gameObject());
  }
  // The folder is read when a task is added, so a change counts from the next task on without
  // running the set-up again.
  panel()->levelFolderName = "Shared";
  ASSERT_EQ(panel()->TryAddWord("cup", "cup", 1), 1);
  EXPECT_EQ(buttons->imageToFind->pictureName(), "Images/Shared/cup_contour") << "a folder the scene sets";
}

TEST_F(TextPanelTest, SilhouetteModeShowsTheContourOnASquareTask) {
  // The mode has to be set before the task is added, since building the task decides between word
  // and silhouette.
  find()->isFindImage = true;
  // Remembered to show that this mode puts the contour on the task itself and leaves the button
  // panel alone.
  const std::string before = buttons->imageToFind->pictureName();
  ASSERT_EQ(panel()->TryAddWord("cup", "Cup", 1), 1);
  TaskObjectScript* task = only();
  ASSERT_TRUE(task->ImageScript && task->SmallImageScript);
  EXPECT_EQ(task->ImageScript->pictureName(), "Images/europeWest/cup_contour");
  EXPECT_EQ(task->SmallImageScript->pictureName(), "Images/europeWest/cup_contour");
  EXPECT_EQ(buttons->imageToFind->pictureName(), before) << "the button panel's picture stays";
  EXPECT_FALSE(task->TextScript->enabled());
  EXPECT_EQ(task->gameObject()->rect().size(), (eng::Vec2{80, 80})) << "as high and wide as the panel is high";
  EXPECT_FALSE(task->SmallImageScript->enabled()) << "the small silhouette waits for the highlight";
  panel()->HighlighteWords(true);
  EXPECT_TRUE(task->SmallImageScript->enabled());
}

// Highlighting switches the glow and the button's `interactable` together, in both directions. The
// button component itself stays enabled throughout; only its readiness to be pressed changes.
TEST_F(TextPanelTest, HighlightingLightsTheTaskAndMakesItPressable) {
  ASSERT_EQ(panel()->TryAddWord("cup", "Cup", 1), 1);
  TaskObjectScript* task = only();
  auto* glow = task->gameObject()->Find("Glow")->GetComponent<eng::UiImage>();
  EXPECT_FALSE(glow->enabled());
  EXPECT_FALSE(task->ButtonScript->interactable) << "not pressable until highlighted";
  EXPECT_TRUE(task->ButtonScript->enabled());
  panel()->HighlighteWords(true);
  EXPECT_TRUE(panel()->wordsIsHighlited);
  EXPECT_TRUE(glow->enabled());
  EXPECT_TRUE(task->ButtonScript->interactable);
  // Runs the button's listeners directly, without a pointer, to show that the press handler is
  // connected and knows its item.
  task->ButtonScript->onClick.Invoke();
  EXPECT_TRUE(log.Contains("KESTRIM TaskObjectScript : TaskTextPressed - cup")) << log.Joined();
  panel()->HighlighteWords(false);
  EXPECT_FALSE(glow->enabled());
  EXPECT_FALSE(task->ButtonScript->interactable);
}

// The flag asks to skip picked tasks: once IsPicked is set, a search with true finds nothing while
// one with false still does. The text search compares the whole shown text, count included, hence
// "Cup x 2".
TEST_F(TextPanelTest, TasksAreFoundByNameOrTextPickedOnesSkippedOnRequest) {
  ASSERT_EQ(panel()->TryAddWord("cup", "Cup", 2), 1);
  TaskObjectScript* task = only();
  EXPECT_EQ(panel()->GetElementWithName("cup", true), task);
  EXPECT_EQ(panel()->GetElementWithName("Cup", false), nullptr) << "names match exactly";
  EXPECT_EQ(panel()->GetElementWithText("Cup x 2", true), task);
  task->IsPicked = true;
  EXPECT_EQ(panel()->GetElementWithName("cup", true), nullptr);
  EXPECT_EQ(panel()->GetElementWithName("cup", false), task);
  EXPECT_EQ(panel()->GetElementWithText("Cup x 2", true), nullptr);
}

TEST_F(TextPanelTest, TheTaskSitsAtHalfThePanelsHeight) {
  panel()->ArrangeWords();  // empty: nothing to do
  ASSERT_EQ(panel()->TryAddWord("cup", "Cup", 1), 1);
  eng::GameObject* task = panelObject()->GetChild(0);
  // All three coordinates start away from their defaults, so it shows which ones ArrangeWords
  // writes and which it leaves.
  task->rect().SetLocalPosition({120, -7, 3});
  panel()->ArrangeWords();
  EXPECT_EQ(task->rect().localPosition(), (eng::Vec3{0, 40, 3})) << "x 0, half of 80, z kept";
}

TEST_F(TextPanelTest, SetUpMeasuresThePanelAndDefaultsTheFolderToTheScene) {
  EXPECT_EQ(panel()->_textPanelSize, (eng::Vec2{600, 80}));
  EXPECT_EQ(panel()->_ySingleLine, 40);
  EXPECT_EQ(panel()->levelFolderName, "europeWest");
  const auto* text = panelObject()->GetComponent<eng::Text>();
  EXPECT_TRUE(text->bestFit);
  EXPECT_EQ(text->minSize, 32) << "no message shrinks below 2.5 mm on a phone";
  EXPECT_EQ(text->maxSize, 40);
  panel()->levelFolderName = "Shared";
  // Running the set-up a second time must not put the scene's own folder back over one already
  // chosen.
  panel()->initTextPanelWorker();
  EXPECT_EQ(panel()->levelFolderName, "Shared") << "a folder set in the scene stays";
}

// The flag switches the text component on the panel object itself, which is separate from the text
// of a task below it.
TEST_F(TextPanelTest, MessagesShowOnThePanelsOwnText) {
  const auto* text = panelObject()->GetComponent<eng::Text>();
  panel()->DisplayText(true, "Well done!");
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(text->text(), "Well done!");
  panel()->DisplayText(false, "");
  EXPECT_FALSE(text->enabled());
}

// Each case fails at a different stage of building, down to a template that loads but lacks the
// script. All end alike: -1, no entry in the list, and a warning that tells the cause.
TEST_F(TextPanelTest, ATaskThatCannotBeBuiltIsRefused) {
  struct Case {
    const char* templ;
    const char* line;
  };
  files["templates/bare"] = R"(<template><object name="Bare"/></template>)";
  const Case cases[] = {{"", "no TextTemplate"},
                        {"templates/missing", "templates/missing"},
                        {"templates/bare", "has no TaskObjectScript"}};
  for (const Case& c : cases) {
    // Cleared for each case, so that a warning from the one before cannot satisfy this one.
    log.Clear();
    panel()->TextTemplate = eng::TemplateRef{c.templ};
    EXPECT_EQ(panel()->TryAddWord("cup", "Cup", 1), -1) << c.templ;
    // A failed build must not use up the single place, or later tasks would be refused for the
    // wrong reason.
    EXPECT_EQ(panel()->WordsCount(), 0);
    EXPECT_TRUE(log.Contains(c.line, LogLevel::Warning)) << log.Joined();
  }
}

}  // namespace
}  // namespace game
