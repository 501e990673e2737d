// Carrying: items can be picked up only once every listed item is found,
// follow the finger from where they were grabbed above everything, stay at
// the target when they are the awaited one and fly home otherwise, also
// when the drag leaves the window or the game loses focus; the target shows
// what it wants and lets the scene end.
#include "game/scenes/kinds/trans_need_el.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "tests/support/repository_scene.h"

namespace game {
namespace {

using eng::LogLevel;

// Plays the carrying gesture on a repository scene and checks where the item ends up. A case first
// fills slots and allows carrying, then drives the item either directly with Press, Check and
// Release or through simulated mouse and touch input. A drop the target accepts makes it served,
// and that in turn lets the scene end through sloted; other drops must bring the item back to its
// slot. Flights take time, so Home is asked after a Wait.
class TransNeedElTest : public testing::RepositorySceneTest {
 protected:
  // Item i picked up at its centre and carried so that its centre is at `to`.
  void Carry(int i, eng::Vec2 to) {
    // Pressing exactly at the centre makes the grab offset zero, so the centre lands on `to`
    // itself. The drag is left open: the caller ends it with Release or by taking the focus away.
    TransNeedEl* item = carried(i);
    item->Press(Centre(item->gameObject()));
    item->Check(to);
  }
  // Both conditions count: a lifted item has another parent, and one back under its slot must also
  // lie within 1 unit of the slot's centre.
  bool Home(int i) {
    eng::GameObject* o = carried(i)->gameObject();
    return o->parent() == slot(i) && eng::Vec2::Distance(Centre(o), Centre(slot(i))) < 1;
  }
};

TEST_F(TransNeedElTest, BeforeEveryListedItemIsFoundAPressedItemStaysInItsSlot) {
  OpenRepository();
  repository()->AddItemToRepository("key");
  Step();
  const eng::Vec2 at = Centre(carried(0)->gameObject());
  Press(at);
  // The press is noted even though carrying has not started; checkPress alone therefore does not
  // mean that the item follows the pointer.
  EXPECT_TRUE(carried(0)->checkPress);
  Move({700, 500});
  Move({890, 400});
  EXPECT_TRUE(Home(0)) << "it does not follow the pointer";
  Release({890, 400});
  EXPECT_FALSE(carried(0)->checkPress);
  Wait(0.1);
  EXPECT_TRUE(Home(0));
  EXPECT_FALSE(door()->served()) << "not even the awaited item is taken before the carrying starts";
}

TEST_F(TransNeedElTest, ADraggedItemKeepsItsGrabOffsetAndIsDrawnAboveEverything) {
  OpenRepository();
  FillAndAllowCarrying({"key"});
  eng::GameObject* key = carried(0)->gameObject();
  const eng::Vec2 at = Centre(key);
  // If the item snapped its centre to the pointer, it would jump by about 22 units, far beyond the
  // 0.01 allowed below.
  const eng::Vec2 grab = at + eng::Vec2{20, -10};  // off the centre
  Press(grab);
  ASSERT_TRUE(carried(0)->checkPress);
  EXPECT_EQ(key->parent(), world().Find("Hud")) << "lifted to the top of its canvas";
  // Children are drawn in order, so the last child of the canvas covers its siblings.
  EXPECT_EQ(key->parent()->GetChild(key->parent()->childCount() - 1), key) << "drawn last";
  EXPECT_LT(eng::Vec2::Distance(Centre(key), at), 0.01f) << "no jump when grabbed";
  // The item changes parent when lifted, so a size taken from the parent would change with it.
  EXPECT_NEAR(key->rect().rect().size().x, 90, 0.01) << "keeps its slot's size";
  Move(grab + eng::Vec2{300, 200});
  EXPECT_LT(eng::Vec2::Distance(Centre(key), at + eng::Vec2{300, 200}), 0.01f) << "follows under the finger";
}

TEST_F(TransNeedElTest, ADropNearTheTargetKeepsOnlyTheAwaitedItem) {
  struct Case {
    const char* what;
    int item;     // slot of the carried item: 0 "key", 1 "coin"
    float dx;     // from the target's centre
    bool kept;
  };
  // The reach is exclusive: 69.9 is inside and 70 is already outside. The last case is well within
  // reach but carries the wrong item, so nearness alone must not be enough.
  const std::vector<Case> cases = {{"the awaited item just inside", 0, 69.9f, true},
                                   {"the awaited item at the reach", 0, 70, false},
                                   {"the awaited item far away", 0, -400, false},
                                   {"another item on the target", 1, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenRepository();
    FillAndAllowCarrying({"key", "coin"});
    const eng::Vec2 target = Centre(door()->gameObject());
    Carry(c.item, target + eng::Vec2{c.dx, 0});
    carried(c.item)->Release(target + eng::Vec2{c.dx, 0});
    EXPECT_EQ(door()->served(), c.kept);
    // The enter flag tells only that the drop was near: "coin" at 5 units sets it, yet the target
    // stays unserved.
    EXPECT_EQ(door()->enter, std::abs(c.dx) < TransNeedEl::kReach);
    EXPECT_EQ(end()->sloted, c.kept) << "the scene may end once the target is served";
    // Long enough for either outcome, settling on the target or flying home.
    Wait(1);
    if (c.kept) {
      EXPECT_EQ(carried(c.item)->gameObject()->parent(), door()->gameObject());
      EXPECT_LT(eng::Vec2::Distance(Centre(carried(c.item)->gameObject()), target), 0.01f) << "settles on the target";
      EXPECT_FALSE(world().Find("Hud/Door/Wanted")) << "the wish is fulfilled";
    } else {
      EXPECT_TRUE(Home(c.item)) << "flew back into its slot";
    }
  }
}

TEST_F(TransNeedElTest, TheFlightHomeIsQuick) {
  OpenRepository();
  FillAndAllowCarrying({"key"});
  Carry(0, {1100, 600});  // about 1050 units from its slot
  carried(0)->Release({1100, 600});
  EXPECT_TRUE(carried(0)->flying());
  Wait(0.3);
  EXPECT_TRUE(carried(0)->flying()) << "a flight, not a jump";
  // Together with the check at 0.3 s this brackets the flight: still under way at 0.3 s, over by
  // 0.7 s.
  Wait(0.4);
  EXPECT_FALSE(carried(0)->flying());
  EXPECT_TRUE(Home(0));
}

TEST_F(TransNeedElTest, ADragCutShortSendsTheItemHome) {
  struct Case {
    const char* what;
    bool focusLost;  // else released outside the window over the target
  };
  for (const Case c : {Case{"focus lost", true}, Case{"released outside the window", false}}) {
    SCOPED_TRACE(c.what);
    OpenRepository();
    FillAndAllowCarrying({"key"});
    const eng::Vec2 target = Centre(door()->gameObject());
    Carry(0, target);
    // No Release follows a lost focus, so the focus change itself has to end the press.
    if (c.focusLost)
      world().SendFocus(false);
    else
      carried(0)->Release({-5, 400});
    EXPECT_FALSE(carried(0)->checkPress);
    EXPECT_FALSE(door()->served());
    if (c.focusLost) {
      Wait(1);
      // Time does not advance for the flight without focus; only after the focus returns does the
      // next wait bring the item home.
      EXPECT_FALSE(Home(0)) << "expected the flight home to wait while the game stands still";
      world().SendFocus(true);
    }
    Wait(1);
    EXPECT_TRUE(Home(0));
  }
}

TEST_F(TransNeedElTest, TheWholeCarryByMouseOrFingerServesTheTarget) {
  for (const bool finger : {false, true}) {
    SCOPED_TRACE(finger ? "finger" : "mouse");
    eng::Input::SetMousePresent(!finger);
    OpenRepository();
    // "key" is added second and so sits in slot 1, which is why this case works with carried(1).
    FillAndAllowCarrying({"coin", "key"});
    const eng::Vec2 from = Centre(carried(1)->gameObject());
    const eng::Vec2 to = Centre(door()->gameObject());
    // A point on the straight way, with t from 0 to 1: at(0.5) is halfway, and the tenth move,
    // at(1), reaches the target before the release.
    auto at = [&](float t) { return from + (to - from) * t; };
    if (finger) {
      Step([&] { eng::Input::Touch(0, eng::TouchAction::Down, from); });
      for (int i = 1; i <= 10; ++i) Step([&] { eng::Input::Touch(0, eng::TouchAction::Move, at(i / 10.0f)); });
      Step([&] { eng::Input::Touch(0, eng::TouchAction::Up, to); });
    } else {
      Press(from);
      for (int i = 1; i <= 10; ++i) Move(at(i / 10.0f));
      Release(to);
    }
    EXPECT_TRUE(door()->served());
    EXPECT_TRUE(carried(1)->delivered());
    // The finger run has switched the mouse off; the press below is a mouse press, and later tests
    // expect a mouse too.
    eng::Input::SetMousePresent(true);
    Press(Centre(carried(1)->gameObject()));
    EXPECT_FALSE(carried(1)->checkPress) << "a delivered item stays put";
  }
}

TEST_F(TransNeedElTest, TheTargetShowsWhatItWantsOnceCarryingStarts) {
  OpenRepository();
  repository()->AddItemToRepository("key");
  Step();
  EXPECT_FALSE(world().Find("Hud/Door/Wanted")) << "hidden while items are still to find";
  nlohmann::json entry;
  door()->Describe(entry);
  EXPECT_EQ(entry["waiting"], false);
  // This flag is what starts the carrying; the target reacts to it in the next frame, hence the
  // Step before looking for the picture.
  find()->isNullItems = true;
  Step();
  eng::GameObject* wanted = world().Find("Hud/Door/Wanted");
  ASSERT_NE(wanted, nullptr) << "shown once carrying starts";
  EXPECT_EQ(wanted->GetComponent<eng::UiImage>()->pictureName(), "Images/Repository/key");
  // The same entry is filled again, so "waiting" must be overwritten from false to true.
  door()->Describe(entry);
  EXPECT_EQ(entry["waitID"], "key");
  EXPECT_EQ(entry["waiting"], true);
  nlohmann::json item;
  carried(0)->Describe(item);
  EXPECT_EQ(item["draggable"], true);
  EXPECT_FALSE(end()->sloted) << "the scene waits for the carry";
}

TEST_F(TransNeedElTest, ATargetNoCarriedItemCanServeLetsTheSceneEnd) {
  // The target waits for "lantern" while the only carried item is "key", so no drop could ever
  // serve it.
  OpenRepository(RepositoryScene(3, "lantern"));
  FillAndAllowCarrying({"key"});
  EXPECT_TRUE(log.Contains("no carried item is 'lantern'", LogLevel::Debug)) << log.Joined();
  // Here sloted turns true without any delivery; otherwise the scene could never be finished.
  EXPECT_TRUE(end()->sloted) << "the scene stays winnable";
}

}  // namespace
}  // namespace game
