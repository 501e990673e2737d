// Placement on a small camp: two keys for two locks, three ingredients for
// the pot. Drags with the mouse and with a finger, where a release sends an
// element (a place that takes it, else home), a key knocked out of its
// lock, the count of ingredients to the win with its fires and score, and
// the faults a scene can carry late.
#include "game/scenes/kinds/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

// Home slots at y 100, 150 apart from x 100 (centres); the locks and the pot higher up.
constexpr eng::Vec2 kLockRed{300, 500}, kLockBlue{550, 500}, kPot{950, 450}, kNowhere{700, 300};
// Slots are numbered from 1, so slot 1 is centred at x 100 and slot 5 at x 700. The boxes made for
// them are 110 wide, which leaves gaps of 40.
eng::Vec2 HomeAt(int n) { return {100.0f + 150.0f * static_cast<float>(n - 1), 100}; }

std::string Box(const std::string& name, eng::Vec2 at, float size, const std::string& inner) {
  // `at` is the centre of the box, as the pivot is centred and the anchors are zero. `inner`
  // follows the Image inside the object, so it may hold further components, child objects or both.
  return fmt::format(R"(<object name="{}" anchors="0 0 0 0" pivot="0.5 0.5" pos="{} {}" size="{} {}">
        <component type="Image" drawWithoutPicture="true"/>{}
      </object>)",
                     name, at.x, at.y, size, size, inner);
}

// An element sitting in home slot `n`, as the authoring step lays them out.
std::string Element(const std::string& name, int n, bool ingredient, bool withHome = true) {
  // The anchors keep a tenth of the slot free on each side, so an element in a 110 wide slot is 88
  // wide. It takes its size from its parent, which is why it grows when it settles in a place that
  // it fills.
  return fmt::format(R"(<object name="{}" anchors="0.1 0.1 0.9 0.9" pivot="0.5 0.5" size="0 0">
          <component type="Image" drawWithoutPicture="true"/>
          <component type="CanvasGroup"/>
          <component type="TransformKeys" {} ingredient="{}"/>
        </object>)",
                     name, withHome ? fmt::format(R"(ui="Camp/Home{}")", n) : "", ingredient ? "true" : "false");
}

// The defaults describe a camp without faults that can be won. A test changes just the field it is
// about and leaves the rest alone.
struct CampOptions {
  int itemsCount = 3;
  std::string redWaits = "red";
  bool redHasHome = true;
};

std::string Camp(const CampOptions& o) {
  std::string homes;
  // The position in this array and the slot number passed to Element have to agree. The loop below
  // puts entry n - 1 into slot n, while the element itself names its home by the number it was
  // given.
  const std::string elements[] = {Element("red", 1, false, o.redHasHome), Element("blue", 2, false),
                                  Element("milk", 3, true), Element("cocoa", 4, true), Element("sugar", 5, true)};
  for (int n = 1; n <= 5; ++n) homes += Box(fmt::format("Home{}", n), HomeAt(n), 110, elements[n - 1]);
  std::string fires, fireList;
  // Six small fires make one pair for each of the three ingredients: 0 and 1, 2 and 3, 4 and 5.
  // The order of the joined list is what ties a pair to an ingredient.
  for (int i = 0; i < 6; ++i) {
    fires += fmt::format(R"(<object name="Small{}"/>)", i);
    fireList += fmt::format("{}Camp/Pot/Small{}", i ? ";" : "", i);
  }
  return fmt::format(R"(<scene>
      <object name="Main Camera" tag="MainCamera"><component type="Camera"/></object>
      <object name="Camp" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas"/>
        {}
        {}
        {}
        {}
      </object>
      <object name="Hud" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas" sortingOrder="1"/>
        <object name="TextPanel" anchors="0 0 0 0" pivot="0.5 0" pos="640 0" size="600 60">
          <component type="Text" raycastTarget="false"/>
          <component type="TextPanelWorker" TextTemplate="templates/task"/>
        </object>
        <object name="Clock"><component type="Text" raycastTarget="false"/></object>
        <object name="Win" active="false"/>
      </object>
    </scene>)",
                     homes,
                     Box("LockRed", kLockRed, 120,
                         fmt::format(R"(<component type="PlaceKeysController" waitID="{}" unlocks="Camp/LockRed/Open"
                                          locked="Camp/LockRed/Shut"/>
                                        <object name="Open"/><object name="Shut"/>)",
                                     o.redWaits)),
                     Box("LockBlue", kLockBlue, 120, R"(<component type="PlaceKeysController" waitID="blue"/>)"),
                     Box("Pot", kPot, 200,
                         fmt::format(R"(<component type="PlaceIngridientsController" itemsCount="{}" endScreen="Hud/Win"
                                          textPanel="Hud/TextPanel" time="Hud/Clock" smallFire="{}" bigFire="Camp/Pot/Big"/>
                                        {}<object name="Big"/>)",
                                     o.itemsCount, fireList, fires)));
}

class PlacementTest : public testing::FindSceneTest {
 protected:
  void OpenCamp(const CampOptions& o = {}) {
    files["scenes/2"] = Camp(o);
    ASSERT_TRUE(world().scenes().LoadSceneNow(2));
    Step();
    // Finding the pot proves that the scene came up. A failure here leaves only this helper, so
    // the calling test would carry on without a camp.
    ASSERT_NE(pot(), nullptr);
  }

  eng::GameObject* object(const std::string& path) { return world().FindIncludingInactive(path); }
  eng::GameObject* element(const std::string& name) {
    // Elements are searched by type and name because their path changes: a drag moves one under
    // Camp, and a landing puts it under a lock, the pot or a home. Inactive ones are included
    // since an ingredient is switched off once it is in the pot.
    for (TransformKeys* e : world().FindObjectsOfType<TransformKeys>(true))
      if (e->gameObject()->name() == name) return e->gameObject();
    return nullptr;
  }
  TransformKeys* keys(const std::string& name) { return element(name)->GetComponent<TransformKeys>(); }
  PlaceIngridientsController* pot() { return PlaceIngridientsController::Running(); }
  PlaceKeysController* lock(const std::string& name) { return object("Camp/" + name)->GetComponent<PlaceKeysController>(); }
  std::string parentOf(const std::string& name) { return element(name)->parent()->name(); }
  eng::Vec2 centre(const std::string& name) {
    const eng::Vec3 p = element(name)->rect().position();
    return {p.x, p.y};
  }
  std::string TaskText() { return object("Hud/TextPanel")->GetComponent<eng::Text>()->text(); }

  // Presses at `from`, moves there in four steps and releases at `to`,
  // with the mouse or with finger 0.
  void Drag(eng::Vec2 from, eng::Vec2 to, bool finger = false) {
    // Step i stands at i quarters of the way, so step 4 is already at `to`. The place there has
    // noticed the pointer before the release comes, and each event gets a frame of its own.
    auto at = [&](int i) { return from + (to - from) * (static_cast<float>(i) / 4); };
    if (finger) {
      Step([&] { eng::Input::Touch(0, eng::TouchAction::Down, from); });
      for (int i = 1; i <= 4; ++i) Step([&] { eng::Input::Touch(0, eng::TouchAction::Move, at(i)); });
      Step([&] { eng::Input::Touch(0, eng::TouchAction::Up, to); });
    } else {
      Press(from);
      for (int i = 1; i <= 4; ++i) Move(at(i));
      Release(to);
    }
  }
  // Drags element `name` from where it stands to `to` and lets every flight land.
  void Carry(const std::string& name, eng::Vec2 to, bool finger = false) {
    // The start point is read from the element as it stands now, so the same call works from a
    // home slot or from a lock. The longest trip, from the red key's home to the pot, is about 919
    // units, or 31 frames at 30 units a frame, so a second covers any flight.
    Drag(centre(name), to, finger);
    Wait(1);
  }
};

// ---------------------------------------------------------------- where a release goes

TEST_F(PlacementTest, AReleaseLandsInAPlaceThatTakesTheElementAndSendsItHomeOtherwise) {
  // Together the cases show who takes what. A lock accepts any key, even one that does not open
  // it, but no ingredient; the pot accepts no key.
  struct Case {
    const char* what;
    const char* element;
    eng::Vec2 to;
    bool finger;
    const char* lands;  // the parent it settles in
  } cases[] = {
      {"a key over its lock", "red", kLockRed, false, "LockRed"},
      {"a key over its lock, by finger", "red", kLockRed, true, "LockRed"},
      {"a key over another lock", "red", kLockBlue, false, "LockBlue"},
      {"a key over nothing", "red", kNowhere, false, "Home1"},
      {"a key over the pot", "blue", kPot, false, "Home2"},
      {"an ingredient over a lock", "milk", kLockRed, false, "Home3"},
      {"an ingredient over nothing, by finger", "cocoa", kNowhere, true, "Home4"},
      {"a key let go outside the window", "red", {-40, 300}, false, "Home1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCamp();
    Carry(c.element, c.to, c.finger);
    EXPECT_EQ(parentOf(c.element), c.lands);
    EXPECT_TRUE(keys(c.element)->isTargetable) << "landed, so it may be picked up again";
    // The left anchor tells the two kinds of landing apart: 0.1 is the margin the element had at
    // the start, 0 means it fills the place.
    const float margin = std::string(c.lands).starts_with("Home") ? 0.1f : 0.0f;
    EXPECT_EQ(element(c.element)->rect().anchorMin().x, margin) << "home keeps a margin of a tenth, a place is filled";
  }
}

TEST_F(PlacementTest, AnIngredientOverThePotGoesIntoTheBrewAndIsCountedOnce) {
  OpenCamp();
  Carry("milk", kPot, true);
  EXPECT_EQ(pot()->itemsAtPlace, 1);
  EXPECT_FALSE(element("milk")->activeSelf()) << "used up in the pot";
  EXPECT_TRUE(keys("milk")->settled);
  // A direct call stands in for anything that might send the ingredient back. The wait after it
  // gives a flight time to land, so an unchanged parent shows that none began and the count cannot
  // rise twice.
  keys("milk")->BackToStart();
  Wait(1);
  EXPECT_EQ(parentOf("milk"), "Pot") << "an ingredient in the pot never leaves it";
  EXPECT_EQ(pot()->itemsAtPlace, 1);
}

TEST_F(PlacementTest, TheRightKeyOpensItsLockForGoodAndAWrongOneCanBeTakenOut) {
  OpenCamp();
  // The scene leaves both Open and Shut active, so it is the lock that hides what it holds when
  // the camp starts.
  EXPECT_FALSE(object("Camp/LockRed/Open")->activeSelf());
  EXPECT_TRUE(object("Camp/LockRed/Shut")->activeSelf());
  Carry("blue", kLockRed);
  EXPECT_EQ(lock("LockRed")->keyAtThePlace.get(), element("blue"));
  EXPECT_FALSE(lock("LockRed")->opened) << "the blue key is not the one it waits for";
  Carry("blue", kLockBlue);
  EXPECT_EQ(lock("LockRed")->keyAtThePlace.get(), nullptr) << "a key moved to another place empties the first";
  EXPECT_TRUE(lock("LockBlue")->opened);
  Carry("red", kLockRed);
  EXPECT_TRUE(lock("LockRed")->opened);
  EXPECT_TRUE(object("Camp/LockRed/Open")->activeSelf()) << "an opened lock shows what it held";
  EXPECT_FALSE(object("Camp/LockRed/Shut")->activeSelf());
  EXPECT_EQ(sounds()->played.back(), "found");
  // The red key has opened its own lock, so this drag must not lift it out. The wait leaves time
  // for a flight home that would show up as a changed parent.
  Drag(centre("red"), kNowhere);
  Wait(1);
  EXPECT_EQ(parentOf("red"), "LockRed") << "a key in its own lock stays";
}

TEST_F(PlacementTest, ASecondKeyOnAnOccupiedLockSendsTheFirstHome) {
  // No key in the camp is called gold, so the lock never opens and its key stays removable. With
  // the default the red key would open the lock, stay for good and never have to make room.
  OpenCamp({.redWaits = "gold"});
  Carry("red", kLockRed);
  ASSERT_EQ(parentOf("red"), "LockRed");
  Carry("blue", kLockRed);
  EXPECT_EQ(parentOf("red"), "Home1") << "the old key flies home";
  EXPECT_EQ(parentOf("blue"), "LockRed");
  EXPECT_EQ(lock("LockRed")->keyAtThePlace.get(), element("blue"));
  EXPECT_EQ(keys("red")->myCurrentPlace.get(), nullptr);
}

TEST_F(PlacementTest, AKeyKnockedOutWhileStillFlyingInStillGoesHome) {
  OpenCamp({.redWaits = "gold"});
  // The lock is 120 wide, so 58 from its centre is still 2 inside the edge. The flight in then has
  // 58 units to cover, more than one frame's 30, which keeps the key in the air for the next line.
  Drag(centre("red"), kLockRed + eng::Vec2{58, 0});  // let go at the lock's edge
  ASSERT_FALSE(keys("red")->isTargetable) << "the red key is still on its way";
  // Calling Take directly changes the lock's key before the red one has landed. Two flights then
  // claim the red key, and the later one must win; if the first also finished, both keys would end
  // up in the lock.
  lock("LockRed")->Take(*keys("blue"));  // as the blue key's release over the lock does
  Wait(1.5);
  EXPECT_EQ(lock("LockRed")->keyAtThePlace.get(), element("blue"));
  EXPECT_EQ(parentOf("red"), "Home1") << "the home flight took over from the flight in";
}

TEST_F(PlacementTest, AReleaseOverItsOwnPlaceSendsTheKeyHome) {
  OpenCamp({.redWaits = "gold"});
  Carry("red", kLockRed);
  // The second drag ends 20 units off centre, well inside the same lock. The place a key already
  // occupies does not count as a new target, so this is how a player puts a wrong key back.
  Carry("red", kLockRed + eng::Vec2{20, 0});
  EXPECT_EQ(parentOf("red"), "Home1");
  EXPECT_EQ(lock("LockRed")->keyAtThePlace.get(), nullptr);
}

TEST_F(PlacementTest, MovingStraightFromOnePlaceToAnotherLandsInTheSecond) {
  OpenCamp();
  const eng::Vec2 from = centre("red");
  Press(from);
  Move(kLockBlue);
  // The order in which the two locks handle this frame must not matter. If the blue lock's leave
  // wiped `mouseOverPosition` after the red lock's enter had set it, the release would find no
  // place and send the key home.
  Move(kLockRed);  // leaves the blue lock and enters the red in one frame
  Release(kLockRed);
  Wait(1);
  EXPECT_EQ(parentOf("red"), "LockRed");
}

// ---------------------------------------------------------------- the drag itself

TEST_F(PlacementTest, ADraggedElementSitsOnTopUnderThePointerAndLetsThePlaceBelowNotice) {
  OpenCamp();
  // The camp fitted smaller, as on a screen of another shape.
  object("Camp/Home1")->rect().SetLocalScale({0.8f, 0.8f, 1});
  // The size on screen is the local size times the scale of all parents. Lifting the key out of a
  // slot scaled to 0.8 and into Camp changes that scale, so the key has to make up for it: 88 *
  // 0.8 is 70.4 before and during the drag.
  auto onScreen = [&] { return element("red")->rect().size().x * element("red")->rect().lossyScale().x; };
  const eng::Vec2 from = centre("red");
  const float size = onScreen();
  Press(from);
  EXPECT_NEAR(centre("red").x, from.x, 0.5) << "a press does not make it jump";
  EXPECT_NEAR(centre("red").y, from.y, 0.5);
  Move({400, 420});
  Move(kLockRed);
  EXPECT_EQ(TransformKeys::Instance(), keys("red"));
  EXPECT_TRUE(keys("red")->checkPress);
  EXPECT_EQ(element("red")->parent()->name(), "Camp");
  EXPECT_EQ(element("red")->GetSiblingIndex(), static_cast<int>(object("Camp")->childCount()) - 1) << "drawn last";
  EXPECT_NEAR(centre("red").x, kLockRed.x, 0.5);
  EXPECT_NEAR(centre("red").y, kLockRed.y, 0.5);
  EXPECT_NEAR(onScreen(), size, 0.5) << "it keeps its size on the screen";
  // The key lies between the pointer and the lock at this moment. It has to let the pointer
  // through, or the lock would never learn that something is held over it.
  EXPECT_EQ(keys("red")->mouseOverPosition.get(), object("Camp/LockRed"));
  Move(kNowhere);
  EXPECT_EQ(keys("red")->mouseOverPosition.get(), nullptr) << "leaving the place clears it";
  Release(kNowhere);
}

TEST_F(PlacementTest, AFlightCoversThirtyUnitsAFrameAndSettlesInItsTarget) {
  OpenCamp();
  const eng::Vec2 home = centre("red");
  Press(home);
  // A distance of 95 gives three full steps of 30 and a rest of 5. That is why only the first
  // three steps are compared below, while the fourth just closes the gap.
  Move(home + eng::Vec2{0, 95});
  Release(home + eng::Vec2{0, 95});
  std::vector<float> steps;
  float last = 95;
  for (int i = 0; i < 6 && !keys("red")->isTargetable; ++i) {
    const float d = std::hypot(centre("red").x - home.x, centre("red").y - home.y);
    // Frames in which the key does not come closer are left out, so the test does not depend on
    // whether the flight begins in the frame of the release or in the one after.
    if (d < last - 0.01f) steps.push_back(last - d);
    last = d;
    Step();
  }
  EXPECT_EQ(parentOf("red"), "Home1");
  ASSERT_GE(steps.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(steps[i], 30, 0.5) << "step " << i;
  EXPECT_NEAR(centre("red").x, home.x, 0.5);
  EXPECT_NEAR(centre("red").y, home.y, 0.5);
}

TEST_F(PlacementTest, APressWhileTheElementFliesIsIgnored) {
  OpenCamp();
  Drag(centre("red"), kNowhere);
  ASSERT_FALSE(keys("red")->isTargetable);
  Press(centre("red"));
  EXPECT_FALSE(keys("red")->checkPress);
  // Releasing over the red lock makes the result telling. Had the press been accepted, the key
  // would have landed there instead of going on home.
  Release(kLockRed);
  Wait(1);
  EXPECT_EQ(parentOf("red"), "Home1");
}

TEST_F(PlacementTest, ADragCutShortSendsTheElementHome) {
  struct Case {
    const char* what;
    std::function<void()> cut;
  } cases[] = {
      // The flight home waits while the game stands still, and goes on once the player is back.
      {"focus lost", [this] {
         world().SendFocus(false);
         Wait(1);
         world().SendFocus(true);
       }},
      {"the touch cancelled", [this] { Step([] { eng::Input::Touch(0, eng::TouchAction::Cancel, kLockRed); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCamp();
    const eng::Vec2 from = centre("red");
    Step([&] { eng::Input::Touch(0, eng::TouchAction::Down, from); });
    Step([&] { eng::Input::Touch(0, eng::TouchAction::Move, kLockRed); });
    // The finger is over the red lock when the drag breaks off. A release at this point would put
    // the key into the lock, so going home shows that a cut is not treated as a release.
    Step([&] { eng::Input::Touch(0, eng::TouchAction::Move, kLockRed); });
    c.cut();
    Wait(1);
    EXPECT_EQ(parentOf("red"), "Home1");
    EXPECT_FALSE(keys("red")->checkPress);
    // The lost focus case never lifts the finger. Without the reset, finger 0 would still be down
    // when the next case presses with it.
    eng::Input::Reset();
  }
}

// ---------------------------------------------------------------- the ingredients to the win

TEST_F(PlacementTest, EachIngredientLightsItsOwnPairOfSmallFiresAndTheLastOneWins) {
  OpenCamp();
  EXPECT_EQ(TaskText(), LocalisedOrKey("chocolate_hint_1"));
  auto lit = [&](int i) { return object(fmt::format("Camp/Pot/Small{}", i))->activeSelf(); };
  // Drag is used in place of Carry because the full second that Carry waits would leave too little
  // of the first pair's two seconds. The second ingredient has to arrive while that pair still
  // burns, to show that each pair keeps its own time.
  Drag(centre("milk"), kPot);
  Wait(0.5);
  EXPECT_EQ(pot()->itemsAtPlace, 1);
  EXPECT_TRUE(lit(0) && lit(1)) << "the first ingredient's pair";
  Drag(centre("cocoa"), kPot);
  Wait(0.5);
  EXPECT_EQ(pot()->itemsAtPlace, 2);
  EXPECT_TRUE(lit(0) && lit(2) && lit(3)) << "the second ingredient's pair, less than 2 s after the first";
  Wait(1);
  EXPECT_FALSE(lit(0) || lit(1)) << "the first pair burnt out after 2 s";
  EXPECT_TRUE(lit(2) && lit(3)) << "the second pair burns on";
  Wait(1.5);
  EXPECT_FALSE(lit(2) || lit(3));
  EXPECT_EQ(sounds()->played, (std::vector<std::string>{"found", "found"}));

  Carry("sugar", kPot);
  EXPECT_TRUE(pot()->endGame);
  EXPECT_EQ(TaskText(), "Well done!");
  EXPECT_TRUE(object("Camp/Pot/Big")->activeSelf());
  EXPECT_FALSE(lit(4) || lit(5)) << "the last ingredient lights the big fire instead";
  EXPECT_EQ(sounds()->played.size(), 2u) << "the last ingredient plays the pot's own sound, not the found cue";
  const std::string clock = object("Hud/Clock")->GetComponent<eng::Text>()->text();
  // Carry has already waited one second since the release, so this reaches 2.9 of the three
  // seconds and the next wait passes them at 3.1.
  Wait(1.9);
  EXPECT_FALSE(object("Hud/Win")->activeSelf()) << "the dialog waits three seconds";
  EXPECT_EQ(object("Hud/Clock")->GetComponent<eng::Text>()->text(), clock) << "the clock stopped";
  Wait(0.2);
  EXPECT_TRUE(object("Hud/Win")->activeSelf());
  EXPECT_FALSE(object("Camp/Pot/Big")->activeSelf());
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 1);
}

// ---------------------------------------------------------------- faults

TEST_F(PlacementTest, FaultsFoundLateWriteOneLineAndLeaveTheSceneWinnable) {
  {
    SCOPED_TRACE("more ingredients asked for than the scene holds");
    OpenCamp({.itemsCount = 5});
    // Only three ingredients exist, so a target of 5 could never be met. It is lowered to what the
    // scene holds, which leaves the pot winnable.
    EXPECT_EQ(pot()->itemsCount, 3);
    EXPECT_TRUE(log.Contains("asks for 5 ingredients and holds 3")) << log.Joined();
  }
  {
    SCOPED_TRACE("a key without a home");
    OpenCamp({.redHasHome = false});
    EXPECT_TRUE(log.Contains("red has no home")) << log.Joined();
    // The element has no `ui` entry in this camp, so the slot it was nested in at the start serves
    // as its home.
    Carry("red", kNowhere);
    EXPECT_EQ(parentOf("red"), "Home1") << "where it stood is its home";
  }
  {
    SCOPED_TRACE("a lock that names no key");
    OpenCamp({.redWaits = ""});
    EXPECT_TRUE(log.Contains("waits for no key")) << log.Joined();
    // The blue key leaves this lock shut when it waits for red, so opening it here shows that the
    // missing name, not a match, lets the key in.
    Carry("blue", kLockRed);
    EXPECT_TRUE(lock("LockRed")->opened) << "any key opens it";
  }
}

}  // namespace
}  // namespace game
