/*
 * Feeds mouse and touch input to the event system and checks which events reach which object, in
 * what order and with what data. The test components write each event as Object.Event into one
 * journal shared by all objects, which keeps the order between objects visible. Events() returns
 * the journal as one line and empties it, so a check covers just what happened since the last
 * call, and an added or removed call shifts events into another check. Some tests run a frame
 * first, because the event system is only made then.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/ui/register.h"
#include "tests/support/ui_fixture.h"

namespace eng {
namespace {

using testing::Journal;

// Notes "Object.Event" in the journal; `react` may act on any event.
class Noter : public Component {
 public:
  std::function<void(const std::string& event, PointerEventData&)> react;
  // Index i here and in kinds belongs to the same event, so clear both lists or neither.
  std::vector<PointerEventData> seen;  // a copy of the data at each event
  std::vector<std::string> kinds;      // and the event's name

 protected:
  // The reaction runs last, after the event is recorded, so a handler that destroys or disables
  // its own object still leaves an entry. Nothing in the component is touched once react has been
  // called.
  void Note(const char* event, PointerEventData& d) {
    Journal().push_back(gameObject()->name() + "." + event);
    seen.push_back(d);
    kinds.push_back(event);
    if (react) react(event, d);
  }
};

// Takes every pointer event.
class Recorder : public Noter,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public ScrollHandler {
  HA_COMPONENT(Recorder)
 public:
  void OnPointerEnter(PointerEventData& d) override { Note("Enter", d); }
  void OnPointerExit(PointerEventData& d) override { Note("Exit", d); }
  void OnPointerDown(PointerEventData& d) override { Note("Down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("Up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("Click", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("BeginDrag", d); }
  void OnDrag(PointerEventData& d) override { Note("Drag", d); }
  void OnEndDrag(PointerEventData& d) override { Note("EndDrag", d); }
  void OnScroll(PointerEventData& d) override { Note("Scroll", d); }
};

// Takes presses and clicks only, like a button.
class Pressable : public Noter, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
  HA_COMPONENT(Pressable)
 public:
  void OnPointerDown(PointerEventData& d) override { Note("Down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("Up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("Click", d); }
};

// Takes drags only, like a scrolling list.
class Draggable : public Noter, public BeginDragHandler, public DragHandler, public EndDragHandler {
  HA_COMPONENT(Draggable)
 public:
  void OnBeginDrag(PointerEventData& d) override { Note("BeginDrag", d); }
  void OnDrag(PointerEventData& d) override { Note("Drag", d); }
  void OnEndDrag(PointerEventData& d) override { Note("EndDrag", d); }
};

class EventSystemTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Journal().clear();
    canvas = MakeCanvas("Canvas");
  }
  // The journal since the last call, as one line.
  std::string Events() {
    std::string s;
    for (const auto& e : Journal()) s += (s.empty() ? "" : " ") + e;
    Journal().clear();
    return s;
  }
  GameObject* canvas = nullptr;
};

TEST_F(EventSystemTest, TheMouseEntersPressesClicksAndLeaves) {
  auto* a = MakeBox("A", canvas, {100, 100, 100, 100})->AddComponent<Recorder>();
  MakeBox("B", canvas, {300, 100, 100, 100})->AddComponent<Recorder>();
  struct Stage {
    const char* what;
    std::function<void()> act;
    const char* expected;
  };
  // The stages form one sequence: each starts with the pointer where the stage before left it, so
  // they cannot be reordered or dropped one by one.
  const Stage stages[] = {
      {"hover A", [&] { Move({150, 150}); }, "A.Enter"},
      {"stay on A", [&] { Move({160, 150}); }, ""},
      {"over to B", [&] { Move({350, 150}); }, "A.Exit B.Enter"},
      {"back to A", [&] { Move({150, 150}); }, "B.Exit A.Enter"},
      {"press", [&] { Press({150, 150}); }, "A.Down"},
      {"release", [&] { Release({150, 150}); }, "A.Up A.Click"},
      {"leave", [&] { Move({600, 600}); }, "A.Exit"},
      {"press and release in one frame", [&] {
         // Both changes of the button arrive within one frame. Looking only at the button's state
         // at the end of the frame would miss the click. The pointer also jumps from empty space
         // to B, so the enter has to come before the press.
         Step([] {
           Input::MouseButton(kMouseLeft, true, {350, 150});
           Input::MouseButton(kMouseLeft, false, {350, 150});
         });
       }, "B.Enter B.Down B.Up B.Click"},
  };
  for (const auto& s : stages) {
    s.act();
    EXPECT_EQ(Events(), s.expected) << s.what;
  }
  // A ends with Up, Click and Exit, which puts the click second from the end. The last stage
  // happens on B and adds nothing to A's list.
  const PointerEventData& click = a->seen[a->seen.size() - 2];  // the click; the exit came after
  EXPECT_EQ(click.pointerId, EventSystem::kMouseLeftId);
  EXPECT_EQ(click.button, PointerButton::Left);
  EXPECT_EQ(click.pressPosition, Vec2(150, 150));
  EXPECT_EQ(click.clickCount, 1);
  EXPECT_EQ(click.pointerPress.get(), a->gameObject());
  EXPECT_EQ(click.pointerCurrentRaycast.gameObject.get(), a->gameObject());
}

TEST_F(EventSystemTest, AClickNeedsDownAndUpOnTheSameObject) {
  MakeBox("A", canvas, {100, 100, 100, 100})->AddComponent<Pressable>();
  MakeBox("B", canvas, {300, 100, 100, 100})->AddComponent<Pressable>();
  struct Case {
    const char* name;
    Vec2 down, up;
    const char* expected;
  };
  // The up goes to the object that took the press, wherever the pointer is by then. A press that
  // began on nothing has no such object, so the release over A tells A nothing.
  const Case cases[] = {
      {"down and up on A", {150, 150}, {155, 145}, "A.Down A.Up A.Click"},
      {"down on A, up on B", {150, 150}, {350, 150}, "A.Down A.Up"},
      {"down on A, up on nothing", {150, 150}, {700, 700}, "A.Down A.Up"},
      {"down on nothing, up on A", {700, 700}, {150, 150}, ""},
  };
  for (const auto& c : cases) {
    Press(c.down);
    Release(c.up);
    EXPECT_EQ(Events(), c.expected) << c.name;
  }
}

TEST_F(EventSystemTest, MovingMoreThanTheDragThresholdMakesADragInsteadOfAClick) {
  // The box fills the 1280x720 screen, so no offset leaves it and the distance alone decides
  // between click and drag.
  auto* r = MakeBox("A", canvas, {0, 0, 1280, 720})->AddComponent<Recorder>();
  struct Case {
    Vec2 offset;
    float threshold;
    bool drags;
  };
  // The distance is a straight line and must be greater than the threshold: exactly 10 px against
  // 10 is still a click. (8, 8) counts as sqrt(128) = 11.3, not as 8 along one axis.
  const Case cases[] = {
      {{9, 0}, 10, false},  {{10, 0}, 10, false}, {{11, 0}, 10, true}, {{0, -11}, 10, true},
      {{7, 7}, 10, false},  // 9.9 px
      {{8, 8}, 10, true},   // 11.3 px
      {{15, 0}, 20, false}, {{21, 0}, 20, true},
  };
  Step();  // the event system is made on the first frame
  for (const auto& c : cases) {
    events().pixelDragThreshold = c.threshold;
    Press({500, 300});
    Move(Vec2(500, 300) + c.offset);
    Release(Vec2(500, 300) + c.offset);
    std::string got = Events();
    // One move past the threshold brings both BeginDrag and the first Drag. The release is at the
    // same point, so no further Drag follows, and the up comes before EndDrag.
    std::string expected = c.drags ? "A.Enter A.Down A.BeginDrag A.Drag A.Up A.EndDrag" : "A.Enter A.Down A.Up A.Click";
    EXPECT_EQ(got, expected) << "moved (" << c.offset.x << ", " << c.offset.y << ") with threshold " << c.threshold;
    Move({2000, 2000});  // leave, so the next case enters again
    Journal().clear();
  }
  // The drag events carry the movement.
  events().pixelDragThreshold = 10;
  r->seen.clear();
  r->kinds.clear();
  Press({500, 300});
  Move({520, 300});
  Move({530, 310});
  Release({530, 310});
  std::vector<Vec2> dragDeltas;
  for (size_t i = 0; i < r->seen.size(); ++i)
    if (r->kinds[i] == "Drag") dragDeltas.push_back(r->seen[i].delta);
  // Stops the test before the two reads below could run past the end of the list.
  ASSERT_GE(dragDeltas.size(), 2u);
  // The first Drag carries the whole 20 px, with the threshold not taken off. The next carries the
  // step from the previous point, (520, 300) to (530, 310), and not the distance from the press.
  EXPECT_EQ(dragDeltas[0], Vec2(20, 0));
  EXPECT_EQ(dragDeltas[1], Vec2(10, 10));
}

// Listeners to the releases tell a tap from a drag by the measure that
// withholds the click: how far the press got from where it went down, not
// where it ended, and whether or not anything takes drags.
TEST_F(EventSystemTest, TheReleaseNoticeCarriesHowFarThePressWandered) {
  MakeBox("Plain", canvas, {0, 0, 640, 720});  // takes no pointer events at all
  MakeBox("B", canvas, {640, 0, 640, 720})->AddComponent<Pressable>();
  struct Heard {
    int pointerId;
    float reach;
    bool dragged;
    std::string events;  // what had gone out before the notice
  };
  std::vector<Heard> heard;
  int presses = 0;
  Connection released = EventSystem::Released().Connect([&](const PointerEventData& d) {
    // Events() also empties the journal, so the stored text ends exactly where the notice came. An
    // event sent after the notice would be missing from it.
    heard.push_back({d.pointerId, d.pressReach, d.pressDragged, Events()});
  });
  Connection pressed = EventSystem::Pressed().Connect([&](const PointerEventData&) { ++presses; });
  Step();
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // press at the first point, moves, release at the last
    // The furthest the pointer got from the press point: going 30 px out and back ends at distance
    // 0 but keeps 30. With the default threshold 9.899 is still a tap and 11 is a drag.
    float reach;
    bool dragged;
  };
  const Case cases[] = {
      {"a tap", {{300, 300}, {300, 300}}, 0, false},
      {"within the threshold", {{300, 300}, {307, 307}}, 9.899f, false},
      {"just past it, on nothing that drags", {{300, 300}, {311, 300}}, 11, true},
      {"out and back: still a drag", {{300, 300}, {330, 300}, {300, 300}}, 30, true},
      {"on a button, moved a little", {{900, 300}, {905, 300}}, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    Press(c.path.front());
    // The first point is the press and the last the release, so only those in between are moves. A
    // path of two points has none, and the release itself brings the distance.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
    Release(c.path.back());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].pointerId, EventSystem::kMouseLeftId);
    EXPECT_NEAR(heard[0].reach, c.reach, 1e-3);
    EXPECT_EQ(heard[0].dragged, c.dragged);
    Move({2000, 2000});
    Journal().clear();
  }
  EXPECT_EQ(presses, 5);
  heard.clear();
  Press({900, 300});
  Release({900, 300});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].events, "B.Down B.Up B.Click") << "the notice follows the click";

  // Fingers: each press and release is noticed; a cancelled one is not released.
  heard.clear();
  Step([] {
    Input::Touch(3, TouchAction::Down, {100, 100});
    Input::Touch(5, TouchAction::Down, {200, 100});
  });
  EXPECT_EQ(events().PressedPointerCount(), 2);
  Step([] { Input::Touch(5, TouchAction::Cancel, {200, 100}); });
  Step([] { Input::Touch(3, TouchAction::Up, {100, 100}); });
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].pointerId, 3);
  EXPECT_EQ(events().PressedPointerCount(), 0);
  // Five cases, one more mouse press and two fingers make eight. The cancelled finger counts as a
  // press although it gave no release notice.
  EXPECT_EQ(presses, 8);

  released.Disconnect();
  Tap({300, 300});
  // The one entry left is finger 3's from above; the tap would have made it two.
  EXPECT_EQ(heard.size(), 1u) << "a dropped connection hears nothing";
}

TEST_F(EventSystemTest, WhenAParentTakesTheDragThePressedChildGetsItsUpAndNoClick) {
  GameObject* list = MakeBox("List", canvas, {0, 0, 600, 600});
  // The list takes drags and the item takes presses, so one pointer can have a pressed object and
  // a different dragged object.
  list->AddComponent<Draggable>();
  MakeBox("Item", list, {100, 100, 100, 100})->AddComponent<Pressable>();
  Press({150, 150});
  EXPECT_EQ(Events(), "Item.Down");
  // 30 px is past the threshold. The list's BeginDrag goes out first, then the item gets its up
  // early, because the press is over once another object takes the drag. The real release later
  // sends the item nothing more.
  Move({150, 180});
  EXPECT_EQ(Events(), "List.BeginDrag Item.Up List.Drag");
  Move({150, 200});
  EXPECT_EQ(Events(), "List.Drag");
  Release({150, 150});  // back over the item: still no click
  // The release point differs from the last move to (150, 200), so one more Drag goes out before
  // EndDrag.
  EXPECT_EQ(Events(), "List.Drag List.EndDrag");
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstParentThatHandlesThem) {
  GameObject* panel = MakeBox("Panel", canvas, {0, 0, 600, 600});
  panel->AddComponent<Recorder>();
  GameObject* icon = MakeBox("Icon", panel, {100, 100, 100, 100});
  auto* iconRecorder = icon->AddComponent<Recorder>();
  iconRecorder->SetEnabled(false);  // a disabled handler is passed over
  Step([] { Input::MouseMove({150, 150}); });
  Tap({150, 150});
  Step([] { Input::Wheel(2); });
  EXPECT_EQ(Events(), "Panel.Enter Panel.Down Panel.Up Panel.Click Panel.Scroll");
  auto* panelRec = panel->GetComponent<Recorder>();
  EXPECT_EQ(panelRec->seen.back().scrollDelta, Vec2(0, 2));
  // The indexes follow the line of events checked above: 0 is Enter, 1 is Down and 2 is Up.
  EXPECT_EQ(panelRec->seen[1].rawPointerPress.get(), icon) << "the raw press is what was hit";
  EXPECT_EQ(panelRec->seen[2].pointerPress.get(), panel) << "the press belongs to the object that took the down";

  iconRecorder->SetEnabled(true);
  Move({160, 160});
  EXPECT_EQ(Events(), "") << "the pointer entered the icon already; enabling its handler enters nothing";
  // (400, 400) is off the icon, which ends at 200, but inside the panel, which ends at 600, so
  // only the icon gets an exit. (900, 600) further down leaves both, and the child is told before
  // its parent.
  Move({400, 400});
  EXPECT_EQ(Events(), "Icon.Exit") << "leaving the icon but not the panel";
  Move({150, 150});
  EXPECT_EQ(Events(), "Icon.Enter");
  Move({900, 600});
  EXPECT_EQ(Events(), "Icon.Exit Panel.Exit");
}

TEST_F(EventSystemTest, HandlersMayDestroyDeactivateDisableOrLoadScenesMidDispatch) {
  std::map<std::string, std::string> files{{"s/empty", "<scene/>"}};
  SetSceneSource([&](const std::string& p) -> std::optional<std::string> {
    auto it = files.find(p);
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  world().scenes().SetBuildList({{"Empty", "s/empty"}});
  struct Case {
    const char* name;
    const char* when;  // the event that acts
    std::function<void(Component& self)> act;
    const char* afterPress;
    const char* afterRelease;
  };
  // Destroy does not take the object away at once: when the up handler calls it, the click that
  // follows still arrives. Disabling the event system is different, as it ends the press and the
  // hover on the spot, which is why Up and Exit already appear in the text for the press.
  const Case cases[] = {
      {"destroys the pressed object", "Down",
       [](Component& self) { self.world()->Destroy(self.gameObject()); }, "A.Enter A.Down", ""},
      {"destroys it on the up, before the click", "Up",
       [](Component& self) { self.world()->Destroy(self.gameObject()); }, "A.Enter A.Down", "A.Up A.Click"},
      {"deactivates the canvas", "Down",
       [](Component& self) { self.gameObject()->root()->SetActive(false); }, "A.Enter A.Down", ""},
      {"disables the event system", "Down",
       [](Component&) { EventSystem::current()->SetEnabled(false); }, "A.Enter A.Down A.Up A.Exit", ""},
      {"loads a scene", "Click",
       [](Component& self) { self.world()->scenes().LoadScene("Empty"); }, "A.Enter A.Down", "A.Up A.Click"},
  };
  for (const auto& c : cases) {
    // Clears what the case before left behind: a canvas that may be inactive, a disabled event
    // system and a mouse button that Input may still hold. The journal is emptied after the extra
    // frame, so events from this clean-up are not charged to the new case.
    world().DestroyImmediate(world().FindIncludingInactive("Canvas"));
    for (EventSystem* es : world().FindObjectsOfType<EventSystem>(true)) es->SetEnabled(true);
    Input::Reset();
    Step();
    Journal().clear();
    GameObject* canvasObj = MakeCanvas("Canvas");
    auto* rec = MakeBox("A", canvasObj, {100, 100, 100, 100})->AddComponent<Recorder>();
    std::string when = c.when;
    auto act = c.act;
    // The name and the action are copied into the reaction. The plain pointer to rec is enough,
    // since react is a member of that same component.
    rec->react = [when, act, rec](const std::string& event, PointerEventData&) {
      if (event == when) act(*rec);
    };
    Press({150, 150});
    EXPECT_EQ(Events(), c.afterPress) << c.name;
    Release({150, 150});
    if (std::string(c.when) == "Click") {
      // The load happens at the end of that frame: the button is gone after it.
      EXPECT_EQ(world().Find("Canvas"), nullptr) << c.name;
    }
    // A leftover press, hover or drag on the old object would show here as a stray event.
    Move({160, 160});
    Tap({150, 150});
    EXPECT_EQ(Events(), c.afterRelease) << c.name << ": the release and everything after it";
    // After the case that disables the event system there is no current one, so there is no
    // pointer to look at.
    if (EventSystem* es = EventSystem::current()) {
      const PointerEventData* mouse = es->GetPointer(EventSystem::kMouseLeftId);
      ASSERT_NE(mouse, nullptr) << c.name;
      EXPECT_EQ(mouse->pointerPress.get(), nullptr) << c.name;
    }
  }
  // The source refers to files, a local of this test, so it is dropped before that map goes away.
  SetSceneSource(nullptr);
}

TEST_F(EventSystemTest, EachFingerIsItsOwnPointer) {
  auto* a = MakeBox("A", canvas, {100, 100, 100, 100})->AddComponent<Pressable>();
  auto* b = MakeBox("B", canvas, {300, 100, 100, 100})->AddComponent<Pressable>();
  // Both fingers land in the same frame and each keeps its own press: finger 7 lifts first and
  // clicks B while finger 4 still holds A.
  Step([] {
    Input::Touch(4, TouchAction::Down, {150, 150});
    Input::Touch(7, TouchAction::Down, {350, 150});
  });
  EXPECT_EQ(Events(), "A.Down B.Down");
  Step([] { Input::Touch(7, TouchAction::Up, {350, 150}); });
  EXPECT_EQ(Events(), "B.Up B.Click");
  Step([] { Input::Touch(4, TouchAction::Move, {360, 150}); });
  Step([] { Input::Touch(4, TouchAction::Up, {360, 150}); });
  EXPECT_EQ(Events(), "A.Up") << "finger 4 slid off A onto B: no click anywhere";
  EXPECT_EQ(a->seen.front().pointerId, 4);
  EXPECT_EQ(b->seen.front().pointerId, 7);
  EXPECT_FALSE(events().IsPointerOverGameObject()) << "on the desktop the mouse is the primary pointer";
}

TEST_F(EventSystemTest, PointerOverAndObjectsUnderThePrimaryPointer) {
  MakeBox("Floor", canvas, {0, 0, 1280, 720});
  GameObject* a = MakeBox("A", canvas, {100, 100, 100, 100});
  a->AddComponent<Pressable>();
  // Joins the names in the order the event system returns them, which is front to back: A was made
  // after Floor and lies on top of it.
  auto names = [&] {
    std::string s;
    for (GameObject* o : events().ObjectsUnderPrimaryPointer()) s += (s.empty() ? "" : " ") + o->name();
    return s;
  };
  // Desktop: the mouse hovers without a press.
  Move({150, 150});
  EXPECT_EQ(events().primaryPointerId(), EventSystem::kMouseLeftId);
  EXPECT_TRUE(events().IsPointerOverGameObject());
  EXPECT_EQ(names(), "A Floor");
  Move({2000, 150});
  EXPECT_FALSE(events().IsPointerOverGameObject());
  EXPECT_EQ(names(), "");

  // Touch profile: the mouse plays finger 0, the primary pointer.
  Input::SetMousePresent(false);
  Move({150, 150});
  EXPECT_EQ(events().primaryPointerId(), 0);
  EXPECT_FALSE(events().IsPointerOverGameObject()) << "no finger down, nothing under it";
  // Drops whatever the change of profile left in the journal, so the next check sees the press
  // alone.
  Events();
  Press({150, 150});
  EXPECT_EQ(Events(), "A.Down");
  EXPECT_TRUE(events().IsPointerOverGameObject());
  EXPECT_EQ(names(), "A Floor");
  Release({150, 150});
  EXPECT_EQ(Events(), "A.Up A.Click");
  EXPECT_TRUE(events().IsPointerOverGameObject()) << "the frame a finger lifts it still counts as over";
  Step();
  EXPECT_FALSE(events().IsPointerOverGameObject());
  EXPECT_EQ(names(), "");
}

TEST_F(EventSystemTest, OtherButtonsAreTheirOwnPointersAndQuickRepeatsCountClicks) {
  auto* r = MakeBox("A", canvas, {100, 100, 100, 100})->AddComponent<Pressable>();
  Press({150, 150}, kMouseRight);
  Release({150, 150}, kMouseRight);
  EXPECT_EQ(Events(), "A.Down A.Up A.Click");
  EXPECT_EQ(r->seen.back().pointerId, EventSystem::kMouseRightId);
  EXPECT_EQ(r->seen.back().button, PointerButton::Right);

  struct Case {
    double pauseSeconds;
    int expectedCount;
  };
  for (const Case c : {Case{0.1, 2}, Case{0.5, 1}}) {
    // The count starts at 1 here although a right click came just before. If that click counted
    // too, the second tap would give 3 and not 2.
    Tap({150, 150});
    Seconds(c.pauseSeconds);
    Tap({150, 150});
    EXPECT_EQ(r->seen.back().clickCount, c.expectedCount) << "second tap after " << c.pauseSeconds << " s";
    // Lets the time for a repeat run out, so the next case's first tap does not continue this
    // count.
    Seconds(1);
  }
}

TEST_F(EventSystemTest, OneIsMadeWhenNoSceneHasOneAndASceneOwnedOneTakesOver) {
  MakeBox("A", canvas, {100, 100, 100, 100})->AddComponent<Pressable>();
  EXPECT_EQ(EventSystem::current(), nullptr);
  Tap({150, 150});
  EXPECT_EQ(Events(), "A.Down A.Up A.Click") << "the hook makes an event system on first use";
  EventSystem* made = EventSystem::current();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->scene(), &world().persistentScene()) << "it survives scene loads";

  // Another event system taking over ends the first one's press and hover.
  Press({150, 150});
  EXPECT_EQ(Events(), "A.Down");
  // The newcomer takes over as soon as it is added, with no frame in between, so the first system
  // has to close its own press then and there.
  auto* second = world().CreateObject("Second")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), second);
  EXPECT_EQ(Events(), "A.Up") << "the press ends when the first system stops sending";
  Release({150, 150});
  EXPECT_EQ(Events(), "") << "the new system never saw the press";
  // With the second one gone the first is current again. A press kept from before the handover
  // would spoil the tap below.
  world().DestroyImmediate(second->gameObject());
  EXPECT_EQ(EventSystem::current(), made);
  Tap({150, 150});
  EXPECT_EQ(Events(), "A.Down A.Up A.Click") << "the first one starts afresh";

  RegisterEngineComponents();
  std::map<std::string, std::string> files{
      {"s/own", R"(<scene><object name="Events"><component type="EventSystem" pixelDragThreshold="40"/></object>
                   <object name="Canvas"><component type="Canvas"/>
                     <object name="A" anchors="0 0 0 0" pivot="0 0" pos="100 100" size="100 100"/></object></scene>)"}};
  SetSceneSource([&](const std::string& p) -> std::optional<std::string> {
    auto it = files.find(p);
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  world().scenes().SetBuildList({{"Own", "s/own"}});
  world().scenes().LoadSceneNow(0);
  // The earlier system is still alive, as it belongs to the persistent scene, so the one from the
  // loaded scene has to win over it.
  EventSystem* own = EventSystem::current();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, made);
  EXPECT_EQ(own->pixelDragThreshold, 40) << "the scene's settings apply";
  GameObject* a = world().Find("Canvas/A");
  // Only the engine's components are registered in this test, so the box and the press handler are
  // added in code and not in the scene text.
  a->AddComponent<testing::Box>();
  a->AddComponent<Pressable>();
  Journal().clear();
  Press({150, 150});
  Move({180, 150});  // 30 px: under this scene's threshold
  Release({180, 150});
  EXPECT_EQ(Events(), "A.Down A.Up A.Click");

  own->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(), made) << "the persistent one is next in line";
  // A disabled event system is not a missing one: the hook makes a new one only if none exists, so
  // switching them all off keeps input silent.
  made->SetEnabled(false);
  Tap({150, 150});
  EXPECT_EQ(Events(), "") << "with every event system disabled no events go out and none is made";
  EXPECT_EQ(EventSystem::current(), nullptr);
  SetSceneSource(nullptr);
}

}  // namespace
}  // namespace eng
