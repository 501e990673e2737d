// The zoom tip of the first visit: its two pages and their timers, the
// buttons and the wheel that hurry it on, the gesture picture of the
// device, the start over after a story in the scene, wrong taps off while
// it shows and on again after, and a tip missing its parts.
#include "game/scenes/hud/zoom_info_manager.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/progress.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

using testing::Item;

constexpr int kFirstLocation = 2;  // "northAmerica" in the fixture's scene list

// The tip as the first location has it, in the HUD's pixels (1280 x 720,
// y up): the card at the top left, the next and close buttons at its
// bottom right, one above the other.
constexpr eng::Vec2 kButtonCentre{380, 430};
// Next and Close share one rectangle, so a single point taps whichever is shown. Its centre is the
// panel's position plus the button's plus half its size: 20 + 260 + 100 = 380 across and 380 + 20
// + 30 = 430 up. Moving any of these means changing kButtonCentre. The empty braces take the
// component's remaining fields.
const char* const kTip = R"(
  <object name="ZoomInfoPanel" anchors="0 0 0 0" pivot="0 0" pos="20 380" size="480 320">
    <component type="Image" color="#00000000" drawWithoutPicture="true" raycastTarget="false"/>
    <component type="PanelFadeAnimationScript"/>
    <component type="ZoomInfoManager" wheelZoom="Images/UI/zoom_wheel" touchZoom="Images/UI/zoom_pinch" {}/>
    <object name="Card" anchors="0 0 1 1" size="0 0">
      <object name="Pictures" anchors="0 0 0 0" pivot="0 0" pos="0 200" size="240 110">
        <object name="Gesture"><component type="Image"/></object>
        <object name="Panorama" active="false"><component type="Image"/></object>
      </object>
      <object name="Text"><component type="Text" raycastTarget="false"/></object>
      <object name="Next" anchors="0 0 0 0" pivot="0 0" pos="260 20" size="200 60">
        <component type="Image"/>
        <component type="Button" interactable="false" onClick="Hud/ZoomInfoPanel:ZoomInfoManager.NextButton"/>
      </object>
      <object name="Close" anchors="0 0 0 0" pivot="0 0" pos="260 20" size="200 60" active="false">
        <component type="Image"/>
        <component type="Button" interactable="false" onClick="Hud/ZoomInfoPanel:ZoomInfoManager.CloseButton"/>
      </object>
    </object>
  </object>)";
// The references ZoomInfoManager needs to reach its parts. They are kept apart from the layout so
// that a test can leave them out while the objects stay in the scene.
constexpr const char* kAllParts =
    R"(zoomImage="Hud/ZoomInfoPanel/Card/Pictures/Gesture" scrollImage="Hud/ZoomInfoPanel/Card/Pictures/Panorama"
       zoomText="Hud/ZoomInfoPanel/Card/Text" nextButton="Hud/ZoomInfoPanel/Card/Next"
       closeButton="Hud/ZoomInfoPanel/Card/Close")";

class ZoomTipTest : public testing::FindSceneTest {
 protected:
  // Enters the first location for the first time, the tip with `parts`.
  void EnterFirstVisit(const std::string& parts = kAllParts) {
    // Removes the record that the tip was shown; without this, a second entry within one test
    // would not be a first visit.
    store.DeleteAll();
    const std::string controller = fmt::format(
        R"(<component type="GameLogicFind" TextPanel="Hud/TextPanel" black="Hud/Black" allActiveItems="{0}"
                      firstElements="{0}"/>)",
        Paths({"fox"}));
    // The layout is an ordinary pointer and not a compile-time format string, so fmt needs it
    // wrapped as a runtime one.
    Open(kFirstLocation, SceneWith(Item("fox", "fox", 700, 200), fmt::format(fmt::runtime(kTip), parts), controller));
    ASSERT_NE(tip(), nullptr);
  }

  ZoomInfoManager* tip() {
    // The tip hides its own object when it ends, so it is looked up including inactive objects.
    eng::GameObject* o = world().FindIncludingInactive("Hud/ZoomInfoPanel");
    return o ? o->GetComponent<ZoomInfoManager>() : nullptr;
  }
  bool Shown(const char* part) { return world().Find(std::string("Hud/ZoomInfoPanel/Card/") + part) != nullptr; }
  bool Interactable(const char* button) {
    eng::GameObject* o = world().Find(std::string("Hud/ZoomInfoPanel/Card/") + button);
    // False for a button that is not on screen as well as for one that is shown but not live.
    return o && o->GetComponent<eng::Button>()->interactable;
  }
  std::string Line() { return world().FindIncludingInactive("Hud/ZoomInfoPanel/Card/Text")->GetComponent<eng::Text>()->text(); }
  std::string Gesture() {
    return world().FindIncludingInactive("Hud/ZoomInfoPanel/Card/Pictures/Gesture")->GetComponent<eng::UiImage>()->pictureName();
  }
  bool TipUp() { return world().Find("Hud/ZoomInfoPanel") != nullptr; }
  bool Ignoring() { return find()->IgnoresClickCounting(); }
  void Wheel(float dy) {
    Step([&] {
      // The pointer moves to x = 900 first, clear of the tip, which spans 20 to 500, so the wheel
      // is shown to work without pointing at the card.
      eng::Input::MouseMove({900, 300});
      eng::Input::Wheel(dy);
    });
  }
};

TEST_F(ZoomTipTest, WithoutInputTheTipShowsEachPageAndClosesItself) {
  // Set before entering, as the tip picks its gesture picture when the scene starts.
  eng::Input::SetMousePresent(false);
  EnterFirstVisit();
  EXPECT_TRUE(pref::ZoomInfoWasShown.Present()) << "the first visit is recorded as the scene loads";
  struct Moment {
    double at;  // seconds since the scene started
    bool up, secondPage, nextLive, closeLive, ignoring;
  };
  // The moments stand on either side of each change: next goes live at about 2.5 s, the page turns
  // at 6.5, close goes live at 7, the fade starts at 11 and the tip is gone at 12. A changed timer
  // needs the moments around it, and those after it, moved too.
  const Moment timeline[] = {
      {0.5, true, false, false, false, true},  // counting was switched off as the scene loaded
      {2.3, true, false, false, false, true},
      {2.7, true, false, true, false, true},   // the first page may be turned
      {6.3, true, false, true, false, true},
      {6.7, true, true, false, false, true},   // it turned itself; close not yet live
      {7.2, true, true, false, true, true},
      {10.8, true, true, false, true, true},
      {11.2, true, true, false, false, true},  // fading out
      {12.2, false, true, false, false, false},
  };
  double now = 0;
  for (const Moment& m : timeline) {
    // The table holds times from the start, so each wait is only the difference: from 2.3 to 2.7
    // it is 0.4 s.
    Wait(m.at - now);
    now = m.at;
    SCOPED_TRACE(fmt::format("at {} s", m.at));
    EXPECT_EQ(TipUp(), m.up);
    // Once the tip is hidden its parts cannot be found on screen, so they are compared only while
    // it is up.
    if (m.up) {
      EXPECT_EQ(Shown("Pictures/Gesture"), !m.secondPage) << "the gesture picture on the first page only";
      EXPECT_EQ(Shown("Pictures/Panorama"), m.secondPage) << "the panorama picture on the second page only";
      EXPECT_EQ(Shown("Next"), !m.secondPage);
      EXPECT_EQ(Shown("Close"), m.secondPage);
      EXPECT_EQ(Line(), m.secondPage ? ZoomInfoManager::kPanoramaKey : ZoomInfoManager::kZoomKey);
      EXPECT_EQ(Interactable(m.secondPage ? "Close" : "Next"), m.secondPage ? m.closeLive : m.nextLive);
    }
    EXPECT_EQ(Ignoring(), m.ignoring) << "wrong taps count again only once the tip is gone";
  }
}

TEST_F(ZoomTipTest, TheGesturePictureIsTheWheelWithAMouseAndThePinchOnATouchScreen) {
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse" : "touch");
    eng::Input::SetMousePresent(mouse);
    EnterFirstVisit();
    EXPECT_EQ(Gesture(), mouse ? "Images/UI/zoom_wheel" : "Images/UI/zoom_pinch");
  }
}

TEST_F(ZoomTipTest, TheButtonsTurnThePageAndCloseTheTipAtOnce) {
  EnterFirstVisit();
  // Past the 2.5 s at which next goes live, yet before the page would turn by itself at 6.5 s.
  Wait(3);
  Tap(kButtonCentre);
  EXPECT_TRUE(Shown("Close")) << "next turns the page at once";
  EXPECT_EQ(Line(), ZoomInfoManager::kPanoramaKey);
  // The same point now lies on Close. The half-second wait keeps a double tap on Next from closing
  // the tip before its second page is read.
  Tap(kButtonCentre);
  EXPECT_TRUE(Shown("Close")) << "the close button is not live for half a second";
  Wait(0.6);
  Tap(kButtonCentre);
  EXPECT_FALSE(Interactable("Close")) << "closing: a second press does nothing";
  EXPECT_TRUE(Ignoring()) << "the fade-out still asks for attention";
  Wait(1.05);
  EXPECT_FALSE(TipUp()) << "hidden a second after the press";
  EXPECT_FALSE(Ignoring()) << "wrong taps count again";
  // As long as an untouched tip runs in all, so any timer left over from the pages would have
  // fired by now.
  Wait(12);
  EXPECT_FALSE(TipUp()) << "and no timer of the tip brings it back";
}

TEST_F(ZoomTipTest, TheWheelTurnsTheFirstPageOnlyOnceItMayBeTurned) {
  struct Case {
    double wheelAt;
    bool turned;
  };
  // One moment on each side of the 2.5 s wait: the wheel obeys the same limit as the next button.
  for (const Case& c : {Case{2.0, false}, Case{3.0, true}}) {
    SCOPED_TRACE(fmt::format("wheel at {} s", c.wheelAt));
    EnterFirstVisit();
    Wait(c.wheelAt);
    Wheel(-1);
    EXPECT_EQ(Shown("Close"), c.turned);
    if (c.turned) {
      // Waits beyond the close button's half second, so the wheel is tried when a press would
      // close the tip. It also turns the other way, to show that neither direction is special.
      Wait(1);
      Wheel(1);
      EXPECT_TRUE(TipUp()) << "the wheel does not close the second page";
    }
  }
}

TEST_F(ZoomTipTest, AStoryToldInTheSceneStartsTheTipOverFromItsFirstPage) {
  EnterFirstVisit();
  // Well into the second page, with close already live, so the restart has a page, a button and
  // running timers to undo.
  Wait(7.5);
  ASSERT_TRUE(Shown("Close"));
  // Called through the interface, and only a request: the tip acts on it in the next step and then
  // clears the flag, which is why a step comes before the checks.
  static_cast<ZoomTipApi*>(tip())->SetWaitBeforeSetup(true);
  Step();
  EXPECT_TRUE(Shown("Next")) << "back on the first page";
  EXPECT_FALSE(Interactable("Next")) << "with its own wait before it may be turned";
  EXPECT_EQ(Line(), ZoomInfoManager::kZoomKey);
  EXPECT_FALSE(tip()->waitBeforeSetup);
  // Counted from the restart, the times match a first showing: still the first page at 6 s, the
  // second at 7 s, gone by 12 s.
  Wait(6);
  EXPECT_TRUE(Shown("Next")) << "its timers run again from the start";
  Wait(1);
  EXPECT_TRUE(Shown("Close"));
  Wait(5);
  EXPECT_FALSE(TipUp());
  EXPECT_FALSE(Ignoring());
}

TEST_F(ZoomTipTest, ATipMissingItsPicturesTextAndButtonsStillClosesItself) {
  // The objects are in the scene but the component has no reference to them. The timers must run
  // on regardless, for a tip that stopped here would leave wrong taps uncounted.
  EnterFirstVisit("");
  // Just past the 12 s that a complete tip takes when nobody touches it.
  Wait(12.5);
  EXPECT_FALSE(TipUp());
  EXPECT_FALSE(Ignoring()) << "wrong taps count again";
}

}  // namespace
}  // namespace game
