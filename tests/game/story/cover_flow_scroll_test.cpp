/*
 * Runs the carousel in a small scene, frame by frame, and checks where the panel and the buttons
 * end up. The panel's x and the buttons' places decide everything: button i sits at 320 x i in the
 * content, so it is on the centre when the panel's x is -320 x i. The tests load the scene without
 * listed buttons, add them after a frame, wait for the layout, then drag, move the panel by hand
 * or ask for a button. How fast the panel moves depends on history, since the first drag changes
 * the speed for good, so the number of steps before each check matters.
 */
#include "game/story/cover_flow_scroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/ui/register.h"
#include "engine/ui/scroll_rect.h"
#include "game/register.h"
#include "tests/support/memory_assets.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

// A carousel of five buttons 300 wide with gaps of 20 on a full-screen
// overlay canvas (world units are screen pixels); the scroll view and its
// centre sit at the middle of the screen, the content's origin on the
// centre. The buttons are given a frame after the start, as the gallery
// gives them.
constexpr const char* kCarousel = R"(<scene>
  <object name="Canvas">
    <component type="Canvas" renderMode="overlay"/>
    <object name="View" size="1000 300">
      <component type="Image" color="#00000000" drawWithoutPicture="true"/>
      <component type="ScrollRect" content="./Content" vertical="false" movementType="unrestricted" inertia="false"/>
      <component type="CoverFlowScroll" scrollPanel="./Content" center="./Center" spacingBetweenButtons="20"
                 startButtonIndex="2"/>
      <object name="Center" size="0 0"/>
      <object name="Content" size="6000 300">
        <object name="B0" size="300 200"/><object name="B1" size="300 200"/><object name="B2" size="300 200"/>
        <object name="B3" size="300 200"/><object name="B4" size="300 200"/>
      </object>
    </object>
  </object>
</scene>)";

// Drags press here, which is also the point the panel brings a button to.
constexpr eng::Vec2 kCentre{640, 360};

// Loads the carousel scene afresh in each SetUp and offers helpers to fill, move and drag it. One
// test calls TearDown and SetUp itself between cases, so SetUp must leave nothing over from the
// case before.
class CoverFlowTest : public eng::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The scene names ScrollRect and CoverFlowScroll by type, so both sets of components are
    // registered before it is loaded.
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    assets.LoadScene(world(), kCarousel);
    carousel = world().Find("Canvas/View")->GetComponent<CoverFlowScroll>();
    panel = world().Find("Canvas/View/Content");
    ASSERT_TRUE(carousel && panel);
  }
  // Found by name, not by sibling index, because the carousel reorders the siblings to draw the
  // nearest button on top.
  eng::GameObject* Button(int i) { return world().Find("Canvas/View/Content/B" + std::to_string(i)); }
  // The five buttons join the list after the first frame; true once laid out.
  bool Fill() {
    // One frame passes with an empty list first, so the carousel meets its buttons only after it
    // has started.
    Step();
    for (int i = 0; i < 5; ++i) carousel->buttonsArray.emplace_back(Button(i));
    // Stops on the very frame that lays the buttons out, before the panel snaps. Tests that need
    // the panel on button 2 must take one more Step.
    for (int frame = 0; frame < 3 && !carousel->laidOut(); ++frame) Step();
    return carousel->laidOut();
  }
  float PanelX() { return panel->rect().anchoredPosition().x; }
  void SetPanelX(float x) { panel->rect().SetAnchoredPosition({x, 0}); }
  // A drag by `dx` pixels from the centre, in ten moves.
  void Drag(float dx) {
    Press(kCentre);
    // The tenth move already reaches the release point, so the release itself adds no distance.
    for (int i = 1; i <= 10; ++i) Move({kCentre.x + dx * static_cast<float>(i) / 10, kCentre.y});
    Release({kCentre.x + dx, kCentre.y});
  }

  eng::testing::MemoryAssets assets;
  // Both pointers refer to objects of the loaded scene and are looked up again in each SetUp, so a
  // copy kept across a reload would be stale.
  CoverFlowScroll* carousel = nullptr;
  eng::GameObject* panel = nullptr;
};

TEST_F(CoverFlowTest, TheButtonsLieSideBySideAndThePanelStartsAtTheStartButtonThenSnapsToItAtOnce) {
  Step();
  EXPECT_FALSE(carousel->laidOut()) << "with no buttons the carousel waits";
  ASSERT_TRUE(Fill());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Button(i)->rect().anchoredPosition(), eng::Vec2(320.0f * static_cast<float>(i), 0))
        << "button " << i << " at i x (300 + 20)";
  EXPECT_EQ(carousel->distanceBetweenButtons, 300) << "the layout takes the buttons' width";
  EXPECT_EQ(PanelX(), -600) << "start 2 x width 300, without the gaps";
  // At -600 button 2 lies at 640 - 600 = 40 right of the centre and button 1 at 320 - 600 = -280,
  // so button 2 is the nearest and the panel has 40 units left to go.
  Step();
  EXPECT_EQ(carousel->minDistanceButtonIndex, 2) << "the centre is nearest button 2";
  EXPECT_EQ(PanelX(), -640) << "before any drag the panel snaps in the first frame";
  EXPECT_EQ(Button(2)->GetSiblingIndex(), 4) << "the nearest button is drawn above its siblings";
}

TEST_F(CoverFlowTest, EachButtonTurnsAwayAndShrinksWithItsDistanceFromTheCentre) {
  ASSERT_TRUE(Fill());
  carousel->StartDrag();  // holds the panel where the case puts it
  struct Case {
    const char* what;
    float maxAngle;
    float panelX;
    int button;
    float tilt, scale;
  };
  // A button's offset from the centre is 320 x button + panelX. For button 2 at -690 that is 640 -
  // 690 = -50; with the panel at -640, button 0 is at -640 and button 4 at 1280 - 640 = 640. The
  // sign of the tilt follows the side, and the cap on the angle leaves the scale alone: 0.5 at 50
  // units with either 89 or 30.
  const Case cases[] = {
      {"on the centre: square and full size", 89, -640, 2, 0, 1},
      {"50 left of the centre", 89, -690, 2, -75, 0.5f},
      {"50 right of the centre", 89, -590, 2, 75, 0.5f},
      {"far left: the largest tilt and the smallest scale", 89, -640, 0, -89, 0.4f},
      {"far right", 89, -640, 4, 89, 0.4f},
      {"a negative largest tilt turns the other way", -89, -690, 2, 75, 0.5f},
      {"the largest tilt caps a near button", 30, -690, 2, -30, 0.5f},
  };
  for (const Case& c : cases) {
    carousel->maxAngle = c.maxAngle;
    SetPanelX(c.panelX);
    Step();
    const eng::RectTransform& rt = Button(c.button)->rect();
    EXPECT_NEAR(rt.localTilt(), c.tilt, 1e-3) << c.what << ": expected a tilt of " << c.tilt;
    EXPECT_NEAR(rt.localScale().x, c.scale, 1e-4) << c.what;
    EXPECT_NEAR(rt.localScale().y, c.scale, 1e-4) << c.what << ": the scale is uniform";
    EXPECT_EQ(PanelX(), c.panelX) << c.what << ": a held carousel does not move";
  }
}

TEST_F(CoverFlowTest, AfterADragThePanelGlidesToTheButtonNearestTheCentre) {
  struct Case {
    const char* what;
    float dx;
    int button;
  };
  // With the panel starting at -640, a drag of -200 takes it to about -840: button 2 is then 200
  // from the centre and button 3 only 960 - 840 = 120, so button 3 wins. At -100 button 2 is 100
  // away and button 3 is 220, so it springs back.
  const Case cases[] = {
      {"a drag left past half a button brings the next one", -200, 3},
      {"a short drag left springs back", -100, 2},
      {"a drag right brings the one before", 200, 1},
      {"two buttons to the right", 600, 0},
      {"past the last button stops at the last", -3000, 4},
  };
  for (const Case& c : cases) {
    // The first drag changes the speed for good, so each case needs a carousel that has not been
    // dragged. The framework's own SetUp pairs with the first TearDown here, and its final
    // TearDown with the last SetUp.
    TearDown();
    SetUp();
    ASSERT_TRUE(Fill());
    Step();
    ASSERT_EQ(PanelX(), -640);
    Drag(c.dx);
    EXPECT_FALSE(carousel->dragging()) << c.what << ": the release ended the drag";
    EXPECT_EQ(carousel->lerpSpeed, CoverFlowScroll::kDragLerpSpeed) << c.what;
    // The longest glide, from about -3640 to -1280, shrinks by a twelfth each frame and comes
    // within 5 units after some 70 frames, well inside three seconds.
    Seconds(3);
    EXPECT_EQ(carousel->minDistanceButtonIndex, c.button) << c.what;
    EXPECT_EQ(PanelX(), -320.0f * static_cast<float>(c.button)) << c.what << ": expected the button on the centre";
  }
}

TEST_F(CoverFlowTest, TheFirstDragTurnsTheSnapIntoAGlide) {
  ASSERT_TRUE(Fill());
  Step();
  SetPanelX(-540);
  Step(); // 1/60 s x 100 is more than 1
  EXPECT_EQ(PanelX(), -640) << "before any drag a hundred units take one frame";

  carousel->StartDrag();
  EXPECT_TRUE(carousel->dragging());
  SetPanelX(-540);
  Step();
  EXPECT_EQ(PanelX(), -540) << "the panel is left to the finger while dragged";
  carousel->EndDrug();
  Step();
  // One frame covers 100 x 5/60, about 8.33 units, which leaves the panel near -548.33.
  EXPECT_NEAR(PanelX(), -540 - 100 * (5.0 / 60), 1e-3) << "after the first drag a frame takes 5 x 1/60 of the way";
  Seconds(2);
  EXPECT_EQ(PanelX(), -640) << "and within 5 units it lands exactly";
}

TEST_F(CoverFlowTest, GoToButtonHoldsItsButtonUntilTheNextDrag) {
  ASSERT_TRUE(Fill());
  Step();
  carousel->GoToButton(4);
  EXPECT_EQ(carousel->minDistanceButtonIndex, 4);
  // Button 2 was on top before, giving the order 0, 1, 3, 4, 2. Moving only button 4 to the end
  // would leave 0, 1, 3, 2, 4, so this also checks that the others go back to their list order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Button(i)->GetSiblingIndex(), i) << "0 to 4 drawn in order, 4 on top";
  Seconds(0.5);
  EXPECT_EQ(carousel->minDistanceButtonIndex, 4) << "the nearest button does not take over on the way";
  EXPECT_EQ(PanelX(), -1280) << "the snap speed takes it there at once";

  carousel->StartDrag();
  carousel->EndDrug();
  // Button 2 is now 20 off the centre and button 4 is 660 off. If the earlier request still held,
  // the panel would head for -1280 instead.
  SetPanelX(-620);
  Seconds(3);
  EXPECT_EQ(carousel->minDistanceButtonIndex, 2) << "a drag makes the nearest button the target again";
  EXPECT_EQ(PanelX(), -640);

  // Captured only from here, so the count covers just the two calls below.
  eng::LogCapture log;
  carousel->GoToButton(5);
  carousel->GoToButton(-1);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2u) << "an index the list lacks is one line each\n" << log.Joined();
  EXPECT_EQ(carousel->minDistanceButtonIndex, 2) << "and changes nothing";
  Seconds(0.5);
  EXPECT_EQ(PanelX(), -640);
}

TEST_F(CoverFlowTest, ButtonsThatComeLateAreLaidOutAndOnesThatGoArePassedOver) {
  ASSERT_TRUE(Fill());
  eng::GameObject* late = world().CreateObject("B5", panel);
  late->rect().SetSizeDelta({300, 200});
  carousel->buttonsArray.emplace_back(late);
  Step();
  EXPECT_EQ(late->rect().anchoredPosition(), eng::Vec2(1600, 0)) << "the sixth button takes the sixth place";
  EXPECT_EQ(carousel->distance().size(), 6u);

  // The list keeps its entry for the destroyed button, so the other indices do not shift. Buttons
  // 1 and 3 are both 320 from the centre, which is why either -320 or -960 is accepted below.
  world().Destroy(Button(2));
  Step();
  Step();
  EXPECT_NE(carousel->minDistanceButtonIndex, 2) << "a destroyed button is no target";
  Seconds(1);
  const float x = PanelX();
  EXPECT_TRUE(x == -320 || x == -960) << "the panel went to a neighbour, got " << x;
}

}  // namespace
}  // namespace game
