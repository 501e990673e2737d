/*
 * Checks how panels are laid out for a screen and laid out again when it changes. Most tests set
 * the global screen, build a bare object tree and either call a resizer's layout method or run
 * frames so that the component acts by itself; then they compare sizes, positions and scales with
 * worked numbers. The last test drives the real executable instead, resizes it in mid-play and
 * reads panels and progress from its dumps. Because the screen is shared by the whole process, the
 * fixture sets a known one before a test and another after it.
 */
#include "game/ui/panel_resizers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/text_panel_worker.h"
#include "game/story/load_scene_animation_controller.h"
#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Stands in for a scene controller: records what IgnoreClicking last said.
class CountingProbe : public eng::Component, public TapCountingApi {
  HA_COMPONENT(CountingProbe)
 public:
  void SetIgnoreClickCounting(bool ignore) override { ignoring = ignore; }
  const char* CountingName() const override { return "Probe"; }
  bool ignoring = false;
};

class PanelResizersTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The third argument is the density, which counts as part of the screen: a change of it alone
    // must cause a new layout.
    eng::Screen::Set(1280, 720, 320);
  }
  void TearDown() override {
    // Without this the last screen of one test would still be set when the next one, perhaps of
    // another fixture, starts.
    eng::Screen::Set(1280, 720, 96);
    WorldTest::TearDown();
  }
  eng::GameObject* Box(const std::string& name, eng::Vec2 size, eng::GameObject* parent = nullptr) {
    eng::GameObject* o = world().CreateObject(name, parent);
    o->rect().SetSizeDelta(size);
    return o;
  }
  eng::testing::MemoryAssets assets;
  // Stretched over its parent, as the scenes' dialogs and panels are.
  eng::GameObject* Stretched(const std::string& name, eng::GameObject* parent) {
    eng::GameObject* o = world().CreateObject(name, parent);
    // With the anchors on the parent's corners, a size delta of zero means the parent's own size,
    // so the object follows when the parent is resized.
    o->rect().SetAnchors({0, 0}, {1, 1});
    o->rect().SetSizeDelta({0, 0});
    return o;
  }
};

// ---------------------------------------------------------- button panel

TEST_F(PanelResizersTest, TheHintButtonShowsExceptInTheScenesWithoutHints) {
  struct Case {
    const char* scene;
    bool shown;
  } cases[] = {{"fake_scene", false}, {"northAmerica", true}, {"china", true}};
  for (const Case& c : cases) {
    // The scene files are empty, so the scene's name is what decides whether the button shows.
    assets.files["scenes/" + std::string(c.scene)] = "<scene/>";
    world().scenes().SetBuildList({{c.scene, "scenes/" + std::string(c.scene)}});
    world().scenes().LoadSceneNow(0);
    eng::GameObject* panel = Box("GuiPanel", {1280, 110});
    eng::GameObject* hint = Box("Hint", {112, 88}, panel);
    auto* resizer = panel->AddComponent<GUIPanelResizer>();
    resizer->HintButton = hint;
    resizer->InitGUIPanelResizer();
    EXPECT_EQ(hint->activeSelf(), c.shown) << "in " << c.scene;
    // The next row makes a panel of the same name, so this one is destroyed and given a frame to
    // go.
    world().Destroy(panel);
    Frames(1);
  }
}

TEST_F(PanelResizersTest, AScreenChangeSetsTheTaskPanelUpAgainAndOnlyThen) {
  eng::GameObject* panel = Box("GuiPanel", {1280, 110});
  eng::GameObject* words = Box("TextPanel", {500, 90}, panel);
  auto* worker = words->AddComponent<TextPanelWorker>();
  auto* resizer = panel->AddComponent<GUIPanelResizer>();
  resizer->TextPanel = words;
  // The first frame lets the resizer take note of the current screen. Recheck compares with that
  // and reports false until the size or density differs.
  Frames(1);
  EXPECT_FALSE(resizer->Recheck()) << "the same screen: nothing to lay out";

  // The panel has a fixed size here, so the test changes it by hand. It must happen before
  // Recheck, which measures the panel.
  words->rect().SetSizeDelta({900, 130});  // what the canvas does on a wider screen
  eng::Screen::Set(2400, 1080, 400);
  EXPECT_TRUE(resizer->Recheck()) << "a new screen size is a new layout";
  EXPECT_EQ(worker->_textPanelSize, eng::Vec2(900, 130)) << "the task panel measured afresh";
  // Half of the new height: 130 / 2 = 65. The old height of 90 would give 45.
  EXPECT_FLOAT_EQ(worker->_ySingleLine, 65) << "the task stands at half the new height";

  eng::Screen::Set(2400, 1080, 300);
  EXPECT_TRUE(resizer->Recheck()) << "a new density alone is a new layout too";
  // A Recheck that returned true has also noted the new screen, so asking again at once finds no
  // change.
  EXPECT_FALSE(resizer->Recheck());
}

// ------------------------------------------------------------ pop-up menu

TEST_F(PanelResizersTest, TheMenuHangsFromThePanelsMiddleAndShrinksOnlyWhenItWouldPassTheTop) {
  // The panel is 110 high, so the menu starts at 55, and its top may reach 0.9 of the screen's
  // height. At 720 the top is 55 + 454 = 509, below the limit of 648, and the scale stays 1. At
  // 300 the limit is 270, which leaves 215 for 454 units, a scale of about 0.47.
  struct Case {
    int height;
    float scale;  // the holder's, expected
  } cases[] = {{720, 1}, {1536, 1}, {300, (0.9f * 300 - 55) / 454}, {240, (0.9f * 240 - 55) / 454}};
  for (const Case& c : cases) {
    eng::Screen::Set(1280, c.height, 160);
    eng::GameObject* panel = Box("GuiPanel", {1280, 110});
    eng::GameObject* holder = Box("ScrollMenuHolder", {460, 0});
    Box("ScrollMenu", {460, 454}, holder);
    // The resizer is handed no references, so it has to find the panel and the menu in the world
    // by itself.
    auto* resizer = holder->AddComponent<PopupMenuPanelResizer>();
    resizer->InitPopupMenuPanelResizer();
    EXPECT_FLOAT_EQ(holder->rect().position().y, 55) << "half the panel's height, screen " << c.height;
    EXPECT_NEAR(holder->rect().localScale().x, c.scale, 1e-4) << "screen " << c.height;
    // In the shrunken rows the top lies exactly on the limit, so rounding needs the small
    // allowance.
    EXPECT_LE(55 + 454 * holder->rect().localScale().y, 0.9f * c.height + 0.01f) << "the top entry stays on screen";
    EXPECT_EQ(resizer->placed(), holder->rect().position());
    world().Destroy(panel);
    world().Destroy(holder);
    Frames(1);
  }
}

TEST_F(PanelResizersTest, TheMenuIsPlacedAgainAfterAScreenChangeOnceItWasPlaced) {
  Box("GuiPanel", {1280, 110});
  eng::GameObject* holder = Box("ScrollMenuHolder", {460, 0});
  Box("ScrollMenu", {460, 454}, holder);
  auto* resizer = holder->AddComponent<PopupMenuPanelResizer>();
  // These frames would be enough for a component that places itself at its start; hasPlaced() must
  // still be false after them.
  Frames(2);
  EXPECT_FALSE(resizer->hasPlaced()) << "without initOnStart the button panel places it";
  resizer->InitPopupMenuPanelResizer();
  eng::Screen::Set(3200, 300, 160);
  // No layout method is called here: once placed, the component has to notice the new screen
  // during its own frame.
  Frames(1);
  EXPECT_LT(holder->rect().localScale().y, 1) << "a low window: the menu shrank to fit";
  eng::Screen::Set(1280, 720, 320);
  Frames(1);
  // The scale has to be worked out from the menu's full size. Taken from the already shrunken one,
  // it could not return to 1.
  EXPECT_FLOAT_EQ(holder->rect().localScale().y, 1) << "and grows back on a screen with room";
}

// ---------------------------------------------------------- story borders

TEST_F(PanelResizersTest, StoryBordersFillAboveAndBelowThenShrinkAwayAndHideThePanel) {
  eng::GameObject* probeObject = world().CreateObject("GameController");
  auto* probe = probeObject->AddComponent<CountingProbe>();
  // The canvas is 1000 high and the story 600, which leaves 400, so the bar above and the bar
  // below get 200 each.
  eng::GameObject* canvas = Box("StoryCanvas", {1024, 1000});
  eng::GameObject* story = Box("AnimationPanel", {1024, 600}, canvas);
  auto* controller = story->AddComponent<LoadSceneAnimationController>();
  std::vector<eng::GameObject*> bars = {Box("BorderTop", {0, 0}, canvas), Box("BorderBottom", {0, 0}, canvas)};
  // The anchors span the top edge, so a width delta of 0 is the full width and the height delta is
  // the bar's height. Both bars are anchored alike because the test reads their sizes and not
  // their places.
  for (eng::GameObject* bar : bars) bar->rect().SetAnchors({0, 1}, {1, 1});
  auto* borders = story->AddComponent<BorderResiser>();
  for (eng::GameObject* bar : bars) borders->borders.push_back(bar);
  Frames(3);
  EXPECT_TRUE(probe->ignoring) << "taps are not counted while the bars stand";
  EXPECT_FLOAT_EQ(borders->size, 200);
  for (eng::GameObject* bar : bars) EXPECT_EQ(bar->rect().sizeDelta(), eng::Vec2(0, 200)) << bar->name();

  // The flag is set by hand in place of playing the story to its end; it is the signal for the
  // bars to close.
  controller->isAnimationEnded = true;
  // At 100 units a second a step of 0.05 s takes 5 units. The tolerance of 5.1 therefore allows
  // for one step more or less.
  Seconds(1, 0.05);
  EXPECT_NEAR(borders->size, 100, 5.1) << "100 units a second";
  EXPECT_TRUE(canvas->activeSelf()) << "still closing";
  // The remaining 100 units need one more second; the extra 0.2 s gives four steps of slack.
  Seconds(1.2, 0.05);
  EXPECT_FALSE(canvas->activeSelf()) << "the bars gone, the panel's parent is hidden";
  EXPECT_FALSE(probe->ignoring) << "and taps count again";
}

// ------------------------------------------------------------ score dialog

TEST_F(PanelResizersTest, TheScoreDialogFitsItsPanelInsideTheScreenAndKeepsItsBackdropOverIt) {
  // The scale is the smallest of 1, 0.96 * width / 640 and 0.96 * height / 480. For 500 x 1200 the
  // width decides: 0.96 * 500 / 640 = 0.75, while the height would allow 2.4. For 1108 x 831 both
  // are above 1, so the panel keeps its size, as it is not enlarged.
  struct Case {
    eng::Vec2 room;  // the HUD in its units
    float scale;
  } cases[] = {{{1280, 720}, 1},
               {{2217, 416}, 0.96f * 416 / 480},
               {{1108, 831}, 1},
               {{320, 240}, 0.96f * 240 / 480},
               {{500, 1200}, 0.96f * 500 / 640}};
  for (const Case& c : cases) {
    eng::GameObject* hud = Box("HUD", c.room);
    eng::GameObject* dialog = Stretched("ScoreDialog", hud);
    eng::GameObject* panel = Box("Panel", {640, 480}, dialog);
    eng::GameObject* message = Box("Message", {600, 100}, panel);
    auto* fit = dialog->AddComponent<EndScreenResiser>();
    fit->Panel = panel;
    fit->ScoreMessage = message;
    fit->ResizeDialog();
    const float f = dialog->rect().localScale().x;
    EXPECT_NEAR(f, c.scale, 1e-4) << c.room.x << "x" << c.room.y;
    // The scale applies to the whole dialog, backdrop included, so its rectangle must grow by the
    // inverse. At 0.75 a room 500 wide needs a rectangle of about 667 units.
    EXPECT_NEAR(dialog->rect().size().x * f, c.room.x, 0.01) << "the backdrop still spans the screen";
    EXPECT_NEAR(dialog->rect().size().y * f, c.room.y, 0.01);
    EXPECT_LE(640 * f, c.room.x) << "the panel inside the screen";
    EXPECT_LE(480 * f, c.room.y);
    world().Destroy(hud);
    Frames(1);
  }
}

TEST_F(PanelResizersTest, TheScoreDialogHidesItsPromptWhenMadeAndFitsAgainAfterAScreenChange) {
  eng::GameObject* hud = Box("HUD", {1280, 720});
  eng::GameObject* dialog = Stretched("ScoreDialog", hud);
  // The dialog stays inactive while it is put together, so that the component has its panel and
  // message when SetActive(true) wakes it.
  dialog->SetActive(false);
  eng::GameObject* panel = Box("Panel", {640, 480}, dialog);
  eng::GameObject* message = Box("Message", {600, 100}, panel);
  auto* fit = dialog->AddComponent<EndScreenResiser>();
  fit->Panel = panel;
  fit->ScoreMessage = message;
  dialog->SetActive(true);
  EXPECT_FALSE(message->activeSelf()) << "the prompt waits for the score dialog to ask for it";
  // No canvas scales the HUD here, so the test gives it the new size itself, before the frame in
  // which the dialog notices the new screen. The scale becomes 0.96 * 416 / 480 = 0.832.
  hud->rect().SetSizeDelta({2217, 416});
  eng::Screen::Set(3200, 600, 160);
  Frames(1);
  EXPECT_LT(dialog->rect().localScale().x, 1) << "the wide, low screen: fitted again";
}

// ------------------------------------------------------------ score holder

TEST_F(PanelResizersTest, TheScoreHolderScalesWithTheScreensHeightInTheTopRightCorner) {
  // The size is 400 x 80 at a height of 1536 and follows the height alone: 720 / 1536 = 0.46875
  // gives 187.5 x 37.5, whatever the width.
  struct Case {
    int width, height;
    eng::Vec2 size;
  } cases[] = {{2048, 1536, {400, 80}}, {1024, 768, {200, 40}}, {1280, 720, {187.5f, 37.5f}}};
  for (const Case& c : cases) {
    eng::Screen::Set(c.width, c.height, 160);
    eng::GameObject* holder = Box("Holder", {10, 10});
    eng::GameObject* bar = Box("TimerBar", {10, 10}, holder);
    auto* resizer = holder->AddComponent<HolderResizer>();
    resizer->TimerBar = bar;
    resizer->HolderAdjustment();
    EXPECT_EQ(resizer->RealSize, c.size) << c.width << "x" << c.height;
    EXPECT_EQ(holder->rect().size(), c.size);
    const eng::Vec3 at = holder->rect().position();
    // The holder stands its own size short of 99% of the screen. At 1280 x 720 that is x = 1267.2
    // - 187.5 = 1079.7 and y = 712.8 - 37.5 = 675.3.
    EXPECT_NEAR(at.x, 0.99f * c.width - c.size.x, 0.01);
    EXPECT_NEAR(at.y, 0.99f * c.height - c.size.y, 0.01);
    EXPECT_NEAR(bar->rect().size().y, 5 * c.height / 768.0f, 1e-3) << "the timer bar's height follows too";
    world().Destroy(holder);
    Frames(1);
  }
}

TEST_F(PanelResizersTest, TheScoreHolderHidesOutsideItsScenesAndStartsEmpty) {
  eng::GameObject* holder = Box("Holder", {10, 10});
  eng::Text* score = Box("Score", {10, 10}, holder)->AddComponent<eng::Text>();
  // A leftover score is put in first, so that the empty text at the end shows it was cleared even
  // though the holder hides.
  score->SetText("120");
  auto* resizer = holder->AddComponent<HolderResizer>();
  resizer->Score = score;
  Frames(1);
  EXPECT_FALSE(holder->activeSelf()) << "no scene of the game shows it";
  EXPECT_EQ(score->text(), "");
}

// -------------------------------------------------- the real game, resized

using eng::testing::GameDriver;

// A screen change in the middle of a find scene lays out the task panel and
// the button panel for the new screen and keeps the play: the items found,
// the clock, the task.
TEST(PanelResizersGame, AScreenChangeMidPlayLaysThePanelsOutAgainAndKeepsThePlay) {
  const std::string data = testing::TempDir() + "/resize_mid_play";
  GameDriver game("--device phone --fresh --scene northAmerica --data-dir " + data);
  game.Send("wait 1.5");
  nlohmann::json dump = game.Dump();
  const int toFind = eng::testing::ItemsLeft(dump);
  // One item is found before the resizes, and at least one must still be waiting during them, or
  // there would be no task to measure.
  ASSERT_GT(toFind, 2);
  // Find one item, as a player would.
  const std::string item = eng::testing::WaitedItems(dump).at(0);
  // Several objects may share the item's name, so the place among them is needed to tap the one
  // that is waited for.
  const int nth = eng::testing::WaitedNth(dump, item);
  dump = eng::testing::BringIntoView(game, dump, item, nth);
  // The rectangle is x, y, width, height, and the tap goes to its middle: [100, 40, 60, 20] gives
  // 130, 50. `r` refers into `dump`, so it has to be used before `dump` is assigned again.
  const auto& r = (*eng::testing::NthObject(dump, item, nth))["rect"];
  game.Send("tap " + std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
            std::to_string(r[1].get<float>() + r[3].get<float>() / 2));
  game.Send("wait 1.5");
  dump = game.Dump();
  ASSERT_EQ(eng::testing::ItemsLeft(dump), toFind - 1);
  const double clockBefore = dump["time"];

  struct Screen {
    const char* profile;
    int width, height;
  } screens[] = {{"3200x600@160", 3200, 600}, {"320x240@96", 320, 240}, {"tablet", 2048, 1536}};
  for (const Screen& s : screens) {
    game.Send(std::string("screen ") + s.profile);
    game.Send("wait 0.5");
    dump = game.Dump();
    EXPECT_EQ(dump["screen"]["width"], s.width) << s.profile;
    EXPECT_EQ(dump["screen"]["height"], s.height) << s.profile;
    EXPECT_EQ(eng::testing::ItemsLeft(dump), toFind - 1) << "the found item stays found at " << s.profile;
    EXPECT_GT(dump["time"].get<double>(), clockBefore) << "the clock runs on";
    const nlohmann::json* panel = eng::testing::FindObject(dump, "HUD/GuiPanel");
    ASSERT_TRUE(panel);
    const auto& p = (*panel)["rect"];
    EXPECT_NEAR(p[2].get<double>(), s.width, 1) << "the button panel spans the new width, " << s.profile;
    // Here y grows downwards, so the panel's y plus its height is its lower edge and must equal
    // the screen's height.
    EXPECT_NEAR(p[1].get<double>() + p[3].get<double>(), s.height, 1) << "along the new bottom, " << s.profile;
    const nlohmann::json* words = eng::testing::FindObject(dump, "HUD/GuiPanel/TextPanel");
    ASSERT_TRUE(words);
    const auto& w = (*words)["rect"];
    // The task is the panel's child: it stands in the panel's new rectangle.
    const std::vector<std::string> waited = eng::testing::WaitedItems(dump);
    ASSERT_FALSE(waited.empty()) << "a task still waits at " << s.profile;
    for (const auto& o : dump["objects"]) {
      const std::string path = o["path"];
      // Keeps the direct children of the task panel. The prefix is 23 characters long, so a
      // further slash from there on means a deeper object: ".../TextPanel/a" is measured,
      // ".../TextPanel/a/b" is skipped.
      if (path.rfind("HUD/GuiPanel/TextPanel/", 0) != 0 || path.find('/', 23) != std::string::npos) continue;
      const auto& t = o["rect"];
      // The vertical extent is checked with one pixel of allowance for rounding at either edge.
      EXPECT_GE(t[1].get<double>() + 1, w[1].get<double>()) << path << " inside the task panel at " << s.profile;
      EXPECT_LE(t[1].get<double>() + t[3].get<double>(), w[1].get<double>() + w[3].get<double>() + 1)
          << path << " inside the task panel at " << s.profile;
    }
  }
  // The play goes on to its end at the last screen.
  EXPECT_EQ(eng::testing::PlayFindScene(game), toFind - 1);
  EXPECT_TRUE((*eng::testing::FindObject(game.Dump(), "HUD/ScoreDialog"))["active"].get<bool>())
      << "the score dialog opened after the resizes";
}

}  // namespace
}  // namespace game
