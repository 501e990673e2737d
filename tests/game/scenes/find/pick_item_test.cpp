// Picking hidden items: tasks counted off and completed, the glow and the
// vanishing, the next task, the end of the items, gallery records and the
// animations a scene can bind.
#include "game/scenes/find/pick_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/support/find_scene.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using eng::LogLevel;
using testing::Item;

// The glow children every item of these tests has.
constexpr const char* kGlow = R"(<object name="Back"><component type="Image" color="1 1 1 0"/></object>
        <object name="Glow"><component type="Image" color="1 1 1 0"/></object>)";
// The paths start at the item itself, so the same text binds each item to its own two children.
constexpr const char* kGlowFields = R"(photoBack="./Back" copyImage="./Glow" postLight="Images/found")";

class PickItemTest : public testing::FindSceneTest {
 protected:
  // `items` with the glow children; the first list `first` (names of
  // children by index) asked for; `buildIndex` 5 is europeWest.
  void OpenWith(const std::vector<std::pair<std::string, std::string>>& namesAndPictures,
                const std::vector<int>& first, int buildIndex = 5) {
    std::string items;
    float x = 20;
    for (const auto& [name, picture] : namesAndPictures) {
      // Items stand in a row at x 20, 70, 120 and so on, far enough apart not to overlap.
      items += Item(name, picture, x, 640, kGlowFields, kGlow);
      x += 50;
    }
    // The scene must not start its own game logic: the lists are filled by hand below, and
    // InitGameLogicFind() has to run after that to see them.
    Open(buildIndex, FindScene(items, "initOnStart=\"false\""));
    ItemList all = Children();
    find()->allActiveItems = all;
    // Items are chosen by index because several may share a name, as the three shells do, and a
    // lookup by name could not tell them apart.
    for (int i : first) find()->firstElements.push_back(all[static_cast<size_t>(i)]);
    find()->InitGameLogicFind();
  }
  // Null once the task has left the panel. Tests look it up afresh each time instead of holding a
  // pointer, since a completed task is removed.
  TaskObjectScript* task(const std::string& name) { return panel()->GetElementWithName(name, false); }
  float Alpha(eng::GameObject* o, const char* child) { return o->Find(child)->GetComponent<eng::UiImage>()->color.a; }
  std::string PanelText() {
    // The enabled flag is checked as well, so a text that is set but not shown does not pass for a
    // visible one.
    const auto* text = panel()->gameObject()->GetComponent<eng::Text>();
    return text->enabled() ? text->text() : "(hidden)";
  }
};

TEST_F(PickItemTest, AFoundItemGlowsVanishesAndMakesRoomForTheNextTask) {
  OpenWith({{"cup", "cup"}, {"lamp", "lamp"}}, {0, 1});
  // The reference turns false when the object is destroyed, which the end of this test relies on.
  // The name is copied for the same reason, and read from the waited list so that the order of the
  // two tasks is not assumed.
  eng::Ref<eng::GameObject> first = find()->WaitedItems().at(0);
  const std::string firstName = first->name();
  first->GetComponent<PickItem>()->Pick();
  EXPECT_EQ(sounds()->played, std::vector<std::string>{"found"});
  ASSERT_NE(task(firstName), nullptr);
  // The task is settled inside Pick() itself, while the controller's count and its waited list
  // change with the next frame.
  EXPECT_EQ(task(firstName)->Count, 0);
  EXPECT_TRUE(task(firstName)->IsPicked);
  EXPECT_EQ(find()->ItemsLeft(), 2) << "counted down at the end of the frame";

  Step();
  EXPECT_EQ(find()->ItemsLeft(), 1);
  EXPECT_TRUE(find()->WaitedItems().empty());
  EXPECT_EQ(world().Find("Hud/ItemsLeft")->GetComponent<eng::Text>()->text(), "1");
  // Siblings are drawn in order, so the last child lies over the others.
  EXPECT_EQ(first->parent()->GetChild(first->parent()->childCount() - 1), first.get()) << "drawn on top";

  // This is 0.4 s into a rise of 0.5 s, so at an even rate the glow stands near 0.8.
  Wait(0.4);
  EXPECT_GT(Alpha(first.get(), "Glow"), 0.7f) << "glowing up over half a second";
  EXPECT_EQ(Alpha(first.get(), "Back"), Alpha(first.get(), "Glow"));
  EXPECT_NE(task(firstName), nullptr) << "the task stays half a second";
  Wait(0.2);
  EXPECT_EQ(task(firstName), nullptr) << "completed: off the panel";
  ASSERT_EQ(find()->WaitedItems().size(), 1u) << "the next task is offered";
  EXPECT_NE(find()->WaitedItems()[0]->name(), firstName);
  EXPECT_FALSE(find()->isNullItems);

  // About 1.3 s after the pick the glow is on its way down and the object still exists. The next
  // wait passes 1.6 s, by which time it must be gone.
  Wait(0.7);
  ASSERT_TRUE(first) << "still fading";
  EXPECT_LT(Alpha(first.get(), "Glow"), 0.7f);
  Wait(0.3);
  EXPECT_FALSE(first) << "destroyed after the glow";
  EXPECT_TRUE(log.Contains("KESTRIM PickItem : DestroyItem - " + firstName)) << log.Joined();
}

TEST_F(PickItemTest, AGroupTaskCountsDownAndKeepsFoundItemsUntilTheLast) {
  // Items with the same name share one task whose count is their number, and all three are waited
  // for at once.
  OpenWith({{"shell", "s1"}, {"shell", "s2"}, {"shell", "s3"}}, {0, 1, 2});
  ASSERT_EQ(find()->WaitedItems().size(), 3u);
  // A copy, because the controller's own list changes as items are found while the test still
  // needs all three.
  ItemList items = find()->WaitedItems();
  struct Step {
    int count;
    const char* text;
  };
  // The number is shown only while more than one is left: 3 - 1 gives "shell x 2", the next pick
  // plain "shell".
  const Step steps[] = {{2, "shell x 2"}, {1, "shell"}};
  for (size_t i = 0; i < 2; ++i) {
    items[i]->GetComponent<PickItem>()->Pick();
    EXPECT_EQ(task("shell")->Count, steps[i].count) << "pick " << i + 1;
    EXPECT_EQ(task("shell")->TextScript->text(), steps[i].text) << "pick " << i + 1;
    EXPECT_FALSE(task("shell")->IsPicked);
  }
  // A found item of an unfinished group stays in the picture and can be picked again. Counting it
  // twice would bring the task to 0 with one shell still hidden.
  items[0]->GetComponent<PickItem>()->Pick();
  EXPECT_EQ(task("shell")->Count, 1) << "picking the same item again does nothing";
  EXPECT_EQ(sounds()->played.size(), 2u);

  // Two seconds is longer than a vanishing item lasts, so items still here were kept and are not
  // merely fading.
  Wait(2);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(items[i]) << "kept in the picture";
    const auto* back = items[i]->Find("Back")->GetComponent<eng::UiImage>();
    EXPECT_EQ(back->pictureName(), "Images/found") << "marked as found";
    EXPECT_EQ(back->color, eng::Color::White());
  }
  EXPECT_NE(task("shell"), nullptr);
  EXPECT_FALSE(find()->isNullItems);

  items[2]->GetComponent<PickItem>()->Pick();
  EXPECT_EQ(task("shell")->Count, 0);
  EXPECT_TRUE(task("shell")->IsPicked);
  Wait(2);
  // Only the item that completes the group vanishes; the two marked earlier stay in the picture.
  EXPECT_FALSE(items[2]) << "the last one is destroyed";
  EXPECT_TRUE(items[0] && items[1]);
  EXPECT_EQ(panel()->WordsCount(), 0);
  EXPECT_TRUE(find()->isNullItems) << "nothing left to offer";
  EXPECT_EQ(PanelText(), "Well done!");
  EXPECT_EQ(find()->ItemsLeft(), 0);
}

// The fault: the found mark of a turned item was turned with it.
TEST_F(PickItemTest, TheFoundMarkOfATurnedItemStandsUpright) {
  for (float angle : {0.0f, 80.0f, -35.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    OpenWith({{"shell", "s1"}, {"shell", "s2"}}, {0, 1});
    ItemList items = find()->WaitedItems();
    ASSERT_EQ(items.size(), 2u);
    // The turn is set before the pick, so the mark is placed on an item that is already turned.
    items[0]->rect().SetLocalRotation(angle);
    items[0]->GetComponent<PickItem>()->Pick();
    Wait(2);
    ASSERT_TRUE(items[0]) << "kept in the picture while its like item is hidden";
    eng::GameObject* back = items[0]->Find("Back");
    ASSERT_EQ(back->GetComponent<eng::UiImage>()->pictureName(), "Images/found");
    // rotation() includes the parents' turns: on an item at 80 degrees the mark needs -80 of its
    // own to come to 0. The remainder folds full turns away, so 360 also counts as upright.
    const float turn = std::remainder(back->rect().rotation(), 360.0f);
    EXPECT_NEAR(turn, 0.0f, 0.01f) << "the mark's turn on the screen, for an item turned " << angle;
  }
}

TEST_F(PickItemTest, APickResetsTheWrongTapsAndHidesTheLasso) {
  std::string items = Item("cup", "cup", 20, 640, R"(lassoGO="./Lasso")", R"(<object name="Lasso"/>)");
  Open(5, FindScene(items, "allActiveItems=\"" + Paths({"cup"}) + "\""));
  // Four stays below the six wrong taps that bring the black screen, so the count can be cleared
  // by the pick alone.
  for (int i = 0; i < 4; ++i) WrongTap();
  ASSERT_EQ(find()->WrongTaps(), 4);
  pick("cup")->Pick();
  EXPECT_EQ(find()->WrongTaps(), 0);
  EXPECT_FALSE(item("cup")->Find("Lasso")->activeSelf());
}

TEST_F(PickItemTest, AnItemWithoutATaskStillMovesTheSceneOn) {
  OpenWith({{"cup", "cup"}, {"lamp", "lamp"}}, {0});
  pick("lamp")->Pick();  // not asked for in this play
  // This passes the half second after which a found item's task is taken off the panel; the lamp
  // has none to take.
  Wait(0.6);
  EXPECT_TRUE(log.Contains("KESTRIM PickItem : DestroyItem - textItem == null", LogLevel::Warning)) << log.Joined();
  EXPECT_NE(task("cup"), nullptr) << "the real task stays";
  EXPECT_FALSE(find()->isNullItems);
}

TEST_F(PickItemTest, GalleryAnimalsAreRecordedOnlyInTheirOwnLocation) {
  testing::MapOfTheFindScenes map;
  struct Case {
    const char* picture;
    int buildIndex;
    const char* key;  // "" : nothing recorded
  };
  const Case cases[] = {
      {"fox", 5, "fox_item"},
      {"fox_copy", 5, "fox_item"},  // the glow copy's name counts as the picture's
      {"fox", 3, ""},
      {"toucan", 3, "toucan_item"},
      {"cup", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " in " + std::to_string(c.buildIndex));
    // The first two cases share the key fox_item. Without clearing the store and the counter, the
    // second would find the animal already recorded and count nothing.
    store.DeleteAll();
    app()->SetFoundStandItem(0);
    OpenWith({{"animal", c.picture}}, {0}, c.buildIndex);
    pick("animal")->Pick();
    const bool recorded = *c.key != 0;
    // Where nothing may be recorded, the key the picture would have used is checked instead, such
    // as fox_item for the fox in scene 3.
    const std::string key = recorded ? c.key : std::string(c.picture) + "_item";
    EXPECT_EQ(store.HasKey(key), recorded) << key;
    // The parentheses round the braces keep the comma inside them from splitting the macro's
    // arguments.
    if (recorded) { EXPECT_EQ((IntPref{key, 0}.Get()), 1) << key; }
    EXPECT_EQ(app()->FoundStandItem(), recorded ? 1 : 0);
  }
}

TEST_F(PickItemTest, AGalleryAnimalAlreadyRecordedIsNotRecordedAgain) {
  pref::GalleryItemFound("kiwi").Set(1);
  app()->SetFoundStandItem(0);
  Open(5, FindScene(Item("bird", "kiwi", 20, 640), ""));
  // Called directly instead of through a pick: the key set above is already there, so the counter
  // must not move.
  pick("bird")->SetStandItem("kiwi");
  EXPECT_EQ(app()->FoundStandItem(), 0);
}

// ---------------------------------------------------------------- the outline

TEST_F(PickItemTest, TheOutlinePulsesWhileHighlighted) {
  Open(5, FindScene(Item("cup", "cup", 20, 640), ""));
  auto* outline = item("cup")->AddComponent<eng::Outline>();
  outline->effectColor = {1, 0, 0, 1};
  // The outline starts disabled, so finding it enabled later is the highlight's doing.
  outline->SetEnabled(false);
  PickItem* cup = pick("cup");
  cup->highlightOutline = outline;
  cup->ActivateItemHighlight(true);
  EXPECT_TRUE(outline->enabled());
  std::vector<float> alphas;
  // The pulse is sampled frame by frame because a frame need not land on its turning points; hence
  // also the margins of 0.05 at both ends.
  for (int i = 0; i < 60; ++i) {
    Step();
    alphas.push_back(outline->effectColor.a);
  }
  EXPECT_LT(*std::min_element(alphas.begin(), alphas.end()), 0.05f) << "falls to 0 from 0.5";
  EXPECT_GT(*std::max_element(alphas.begin(), alphas.end()), 0.95f) << "then rises to 1";
  EXPECT_EQ(outline->effectColor.r, 1) << "the colour stays";
  cup->ActivateItemHighlight(false);
  EXPECT_FALSE(outline->enabled());
  // Any pulse still running would change this value within the wait, so the comparison is exact.
  const float held = outline->effectColor.a;
  Wait(0.2);
  EXPECT_EQ(outline->effectColor.a, held) << "the pulse stops";
}

// ---------------------------------------------------------------- animations a scene binds

TEST_F(PickItemTest, AFragmentLightsTheFirstTransparentOneOnly) {
  Open(5, FindScene(Item("cup", "cup", 20, 640), ""));
  std::vector<eng::UiImage*> fragments;
  // The first is already lit, so the first call has to skip it and light the second, the next call
  // lights the third, and one more finds none.
  const float alphas[] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) {
    auto* image = world().CreateObject(std::to_string(i + 1))->AddComponent<eng::UiImage>();
    image->color = eng::Color::White().WithAlpha(alphas[i]);
    fragments.push_back(image);
  }
  pick("cup")->ActivateFragment();
  EXPECT_EQ(fragments[1]->color, eng::Color::White());
  EXPECT_EQ(fragments[2]->color.a, 0);
  pick("cup")->ActivateFragment();
  pick("cup")->ActivateFragment();  // none left: nothing changes
  EXPECT_EQ(fragments[2]->color, eng::Color::White());
}

// Stands in for the game's repository and notes the ids it is given. It is a component as well,
// because the item is not handed it and has to find it in the world.
class Repository : public eng::Component, public RepositoryApi {
  HA_COMPONENT(Repository)
 public:
  std::vector<std::string> added;
  void AddItemToRepository(const std::string& id) override { added.push_back(id); }
};

TEST_F(PickItemTest, AVerifiedItemJoinsTheRepositoryAndFliesOffSpinning) {
  // Tweens move only when they are updated, and the flight runs on them, so this test drives them
  // once a frame.
  world().AddSystem(eng::Phase::Late, [] { eng::Tweens().Update(eng::Time::deltaTime(), eng::Time::unscaledDeltaTime()); });
  Open(5, FindScene(Item("key", "key", 20, 640, R"(repoID="gold_key")"), ""));
  auto* repo = world().CreateObject("RepositoryPanel")->AddComponent<Repository>();
  eng::Ref<eng::GameObject> key = item("key");
  pick("key")->VerificationItem();
  EXPECT_EQ(repo->added, std::vector<std::string>{"gold_key"});
  // In mid-flight: the item has left its start at y 640 but still exists. The second wait brings
  // the total to 2.05 s, past its arrival.
  Wait(1.25);
  ASSERT_TRUE(key);
  EXPECT_NE(key->rect().localRotation(), 0) << "spinning";
  EXPECT_GT(key->rect().position().y, 640) << "on its way up";
  Wait(0.8);
  EXPECT_FALSE(key) << "destroyed on arrival";
  // The tweens are shared by the whole program, so leftovers would run on into the next test.
  eng::Tweens().Clear();
}

TEST_F(PickItemTest, ZoomingOntoAnItemTakesTwoSeconds) {
  Open(5, FindScene(Item("cup", "cup", 20, 640), ""));
  eng::GameObject* canvas = world().CreateObject("LevelCanvas");
  auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
  scaler->scaleFactor = 1;
  eng::GameObject* view = world().CreateObject("View", canvas);
  view->rect().SetSizeDelta({100, 100});
  eng::GameObject* content = world().CreateObject("Content", view);
  content->rect().SetSizeDelta({400, 400});
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->content = content;
  eng::GameObject* target = world().CreateObject("Target", content);
  // The middle of these anchors is (0.6 + 1.0) / 2 = 0.8 across and (0.8 + 1.0) / 2 = 0.9 up, the
  // scroll positions expected at the end.
  target->rect().SetAnchors({0.6f, 0.8f}, {1.0f, 1.0f});
  pick("cup")->StartRoutine(pick("cup")->ScaleTo(target));
  Wait(1);
  // Halfway through the two seconds the bounds are loose, so the test does not depend on the exact
  // curve from 1 to 2.
  EXPECT_GT(scaler->scaleFactor, 1.3f);
  EXPECT_LT(scaler->scaleFactor, 2.0f);
  Wait(1.1);
  EXPECT_NEAR(scaler->scaleFactor, 2, 0.02) << "at least 2";
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.8f, 0.05);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.9f, 0.05);
}

TEST_F(PickItemTest, ZoomingWithoutALevelCanvasWarns) {
  Open(5, FindScene(Item("cup", "cup", 20, 640), ""));
  // The warning is checked without a frame in between, so it has to come as soon as the routine
  // starts.
  pick("cup")->StartRoutine(pick("cup")->ScaleTo(item("cup")));
  EXPECT_TRUE(log.Contains("LevelCanvas", LogLevel::Warning)) << log.Joined();
}

TEST_F(PickItemTest, AnItemFliesIntoItsSlotAndIsCarriedFromThere) {
  OpenWith({{"cup", "cup"}, {"lamp", "lamp"}}, {0, 1});
  eng::GameObject* slot = world().CreateObject("Slot", world().Find("Hud"));
  slot->rect().SetAnchors({0, 0}, {0, 0});
  slot->rect().SetAnchoredPosition({300, 300});
  // ItemBackToUI() takes an index into this list, so 0 below means this slot.
  find()->panelUIPoint = {slot};
  eng::GameObject* first = find()->WaitedItems().at(0).get();
  PickItem* flyer = first->GetComponent<PickItem>();
  // No pick has happened here, so the test itself gives the item its task, the one that must be
  // gone after the flight.
  flyer->textItem = panel()->GetElementWithName(first->name(), true);
  flyer->StartRoutine(flyer->ItemBackToUI(0));
  Wait(0.5);
  EXPECT_NE(first->parent(), slot) << "at 10 units a frame it takes a while";
  Wait(2);
  EXPECT_EQ(first->parent(), slot);
  EXPECT_EQ(first->rect().anchorMin(), (eng::Vec2{0, 0}));
  // Anchors on opposite corners make the item stretch with its slot from now on.
  EXPECT_EQ(first->rect().anchorMax(), (eng::Vec2{1, 1}));
  // The script is switched off but stays on the object, as the last check confirms.
  EXPECT_FALSE(flyer->enabled());
  EXPECT_EQ(panel()->WordsCount(), 1) << "the next task took the place of its task";
  EXPECT_EQ(panel()->GetElementWithName(first->name(), false), nullptr) << "its own task is gone";
  EXPECT_EQ(first->GetComponent<PickItem>(), flyer);
}

TEST_F(PickItemTest, FlyingToAMissingSlotWarns) {
  OpenWith({{"cup", "cup"}}, {0});
  // No slots were set, so index 3 lies past the end of the list. The routine has to notice that
  // before its first wait, as no frame runs before the check.
  pick("cup")->StartRoutine(pick("cup")->ItemBackToUI(3));
  EXPECT_TRUE(log.Contains("no user-interface slot 3", LogLevel::Warning)) << log.Joined();
}

}  // namespace
}  // namespace game
