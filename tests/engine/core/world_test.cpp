/*
 * Drives a world frame by frame and checks the order of component callbacks, the timing of
 * destruction, and lookups through the object tree. Probe appends an entry to the shared Journal
 * from each callback, and the lifecycle tests compare the joined list as one string, so a missing,
 * extra or misplaced call fails. WorldLifecycle empties that list before each test, and tests
 * empty it again to leave set-up entries out. Destruction is deferred, so a test must run frames
 * or let game time pass before it expects a reference to read null. The Hierarchy tests check
 * names, indexes, parents and components directly.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

using testing::Journal;

// The label is read when a callback runs, so changing it affects later entries and leaves those
// already in the journal alone.
class Probe : public Component {
  HA_COMPONENT(Probe)
 public:
  std::string label = "p";
  void Awake() override { Journal().push_back(label + ".Awake"); }
  void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
  void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
  void Start() override { Journal().push_back(label + ".Start"); }
  void Update() override { Journal().push_back(label + ".Update"); }
  void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
  void OnApplicationFocus(bool f) override { Journal().push_back(label + (f ? ".Focus" : ".Unfocus")); }
  void OnApplicationQuit() override { Journal().push_back(label + ".Quit"); }
  void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
};

// The reference reads null once the victim is gone, so the test in Update stops further Destroy
// calls on later frames. A raw pointer here would dangle.
struct Killer : Component {
  HA_COMPONENT(Killer)
 public:
  Ref<GameObject> victim;
  void Update() override {
    if (victim) world()->Destroy(victim.get());
  }
};
struct Marker : Component {
  HA_COMPONENT(Marker)
};
struct Controller : Component, SingleInstance<Controller> {
  HA_COMPONENT(Controller)
 public:
  // Awake runs inside AddComponent on an active object, so Instance() is already set when
  // AddComponent returns. Nothing in this type clears it again.
  void Awake() override { PublishInstance(this); }
};

class WorldLifecycle : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Journal().clear();
  }
  // On an active object the first two entries still read p.Awake and p.OnEnable, and the given
  // label shows from Start onwards. Tests that want neither clear the journal afterwards.
  Probe* AddProbe(GameObject* o, std::string label) {
    auto* p = o->AddComponent<Probe>();
    p->label = label;  // Awake already ran with the default label
    return p;
  }
  // Each entry is followed by a space, so expected strings must end in one too; an empty journal
  // gives an empty string.
  std::string Log() const {
    std::string s;
    for (auto& e : Journal()) s += e + " ";
    return s;
  }
};

TEST_F(WorldLifecycle, CallbacksRunInOrderAcrossFramesAndUpdatesSkipDisabled) {
  GameObject* o = world().CreateObject("A");
  auto* p = o->AddComponent<Probe>();
  EXPECT_EQ(Log(), "p.Awake p.OnEnable ") << "set-up and enable run when the component is added";
  Journal().clear();
  // Start runs once, ahead of the first Update. Two frames therefore give five entries: three for
  // the first and two for the second.
  Frames(2);
  EXPECT_EQ(Log(), "p.Start p.Update p.LateUpdate p.Update p.LateUpdate ");
  Journal().clear();
  // Both SetEnabled calls log at once, without waiting for a frame. The frame between them adds
  // nothing, and enabling again does not repeat Awake.
  p->SetEnabled(false);
  Frames(1);
  p->SetEnabled(true);
  EXPECT_EQ(Log(), "p.OnDisable p.OnEnable ") << "a disabled component gets no update";
}

TEST_F(WorldLifecycle, InactiveObjectsDeferSetUpUntilActivatedAndParentsGateChildren) {
  GameObject* parent = world().CreateObject("Parent");
  // The parent must be inactive before the probe is added; otherwise Awake and OnEnable would run
  // straight away inside AddComponent.
  parent->SetActive(false);
  GameObject* child = world().CreateObject("Child", parent);
  child->AddComponent<Probe>();
  Frames(1);
  EXPECT_EQ(Log(), "") << "nothing runs under an inactive parent";
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  // Activation runs the postponed Awake and OnEnable immediately, while Start still waits for the
  // next frame.
  parent->SetActive(true);
  EXPECT_EQ(Log(), "p.Awake p.OnEnable ");
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Log(), "p.Start p.Update p.LateUpdate ");
  Journal().clear();
  // The child's own switch logs the single OnDisable. Switching the parent off afterwards finds
  // the child already inactive, so no second one follows.
  child->SetActive(false);
  parent->SetActive(false);
  EXPECT_EQ(Log(), "p.OnDisable ") << "deactivating an already inactive child's parent changes nothing for it";
}

TEST_F(WorldLifecycle, DestroyWaitsForTheEndOfTheFrameAndStaleRefsReadNull) {
  GameObject* o = world().CreateObject("Doomed");
  GameObject* kid = world().CreateObject("Kid", o);
  AddProbe(kid, "k");
  // References to the child and to its component are held as well, to show that destroying the
  // parent ends all three.
  Ref<GameObject> ref(o), kidRef(kid);
  Ref<Probe> probeRef(kid->GetComponent<Probe>());
  Frames(1);
  Journal().clear();
  // The object is only marked here. In the frame that follows, its child still gets Update and
  // LateUpdate, and then OnDisable and OnDestroy.
  world().Destroy(o);
  EXPECT_TRUE(ref) << "a destroyed object stays until the end of the frame";
  EXPECT_EQ(world().Find("Doomed"), o);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(kidRef) << "children go with their parent";
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(world().Find("Doomed"), nullptr);
  EXPECT_EQ(Log(), "k.Update k.LateUpdate k.OnDisable k.OnDestroy ");
  // A new object may reuse the slot; the old reference must still read null.
  GameObject* fresh = world().CreateObject("Fresh");
  EXPECT_FALSE(ref);
  EXPECT_NE(ref.get(), fresh);
}

TEST_F(WorldLifecycle, DestroyDuringUpdateOfAnotherComponentIsSafe) {
  GameObject* a = world().CreateObject("A");
  GameObject* b = world().CreateObject("B");
  // Killer asks for the destruction in the first frame, yet the probe on B completes that frame's
  // Start, Update and LateUpdate before it is torn down. Frames two and three add no entries.
  a->AddComponent<Killer>()->victim = b;
  AddProbe(b, "b");
  Frames(3);
  EXPECT_EQ(world().Find("B"), nullptr);
  EXPECT_EQ(Log(), "p.Awake p.OnEnable b.Start b.Update b.LateUpdate b.OnDisable b.OnDestroy ");
}

TEST_F(WorldLifecycle, FocusAndQuitReachEnabledComponents) {
  GameObject* o = world().CreateObject("A");
  AddProbe(o, "a");
  GameObject* off = world().CreateObject("Off");
  AddProbe(off, "off");
  // Deactivating logs an OnDisable, so the journal has to be cleared after this line for the
  // expected text to hold just the focus and quit entries.
  off->SetActive(false);
  Journal().clear();
  world().SendFocus(false);
  world().SendQuit();
  EXPECT_EQ(Log(), "a.Unfocus a.Quit ");
}

TEST_F(WorldLifecycle, TimedDestroyUsesGameTime) {
  GameObject* o = world().CreateObject("Later");
  Ref<GameObject> ref(o);
  world().Destroy(o, 1.0f);
  // The checks stand on either side of the one-second mark, at 0.9 and 1.1 seconds, so the exact
  // frame on which time runs out does not matter.
  Seconds(0.9);
  EXPECT_TRUE(ref);
  Seconds(0.2);
  EXPECT_FALSE(ref);
}

class Hierarchy : public testing::WorldTest {};

TEST_F(Hierarchy, FindByNameAndPathSkipsInactiveUnlessAsked) {
  GameObject* hint = world().CreateObject("Hint");
  GameObject* timer = world().CreateObject("timer", hint);
  GameObject* other = world().CreateObject("Other");
  GameObject* otherTimer = world().CreateObject("timer", other);
  struct Case {
    const char* query;
    GameObject* expected;
  };
  // A bare name matches at any depth and yields the first match, here the timer under Hint. A
  // leading slash ties the search to the roots, so "/timer" finds nothing although two timers
  // exist.
  const Case cases[] = {{"Hint/timer", timer}, {"Other/timer", otherTimer}, {"timer", timer},
                        {"/Hint", hint},       {"/timer", nullptr},         {"Hint/missing", nullptr},
                        {"", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(world().Find(c.query), c.expected) << "query '" << c.query << "'";
  timer->SetActive(false);
  EXPECT_EQ(world().Find("Hint/timer"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(world().FindIncludingInactive("Hint/timer"), timer);
  EXPECT_EQ(hint->Find("timer"), timer) << "a relative lookup includes inactive children";
}

TEST_F(Hierarchy, SiblingsSharingANameAreReachedByIndexAndWrittenSo) {
  GameObject* items = world().CreateObject("Items");
  GameObject* leaf0 = world().CreateObject("leaf", items);
  GameObject* cup = world().CreateObject("cup", items);
  GameObject* leaf1 = world().CreateObject("leaf", items);
  GameObject* vein = world().CreateObject("vein", leaf1);
  GameObject* literal = world().CreateObject("odd[1]", items);
  struct Case {
    const char* query;
    GameObject* expected;
  };
  // The index counts same-named siblings from zero: leaf[1] is the third child because cup lies
  // between the two leaves. An index that is too high, negative or not a number gives null, and so
  // does one with no name before it.
  const Case cases[] = {
      {"leaf", leaf0},        {"leaf[0]", leaf0},     {"leaf[1]", leaf1}, {"leaf[1]/vein", vein},
      {"leaf[2]", nullptr},   {"leaf[-1]", nullptr},  {"leaf[x]", nullptr}, {"cup[1]", nullptr},
      {"odd[1]", literal},  // a name with brackets is taken as it stands first
      {"[1]", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(items->Find(c.query), c.expected) << "query '" << c.query << "'";
  EXPECT_EQ(leaf0->ReferencePath(), "Items/leaf") << "the first of a name needs no index";
  EXPECT_EQ(leaf1->ReferencePath(), "Items/leaf[1]");
  EXPECT_EQ(vein->ReferencePath(), "Items/leaf[1]/vein");
  EXPECT_EQ(cup->ReferencePath(), "Items/cup");
  EXPECT_EQ(vein->Path(), "Items/leaf/vein") << "messages keep the plain names";
  // Each written path must lead back to the very object it came from, which plain Path() could not
  // promise for leaf1 and vein.
  for (GameObject* o : {leaf0, cup, leaf1, vein})
    EXPECT_EQ(world().FindIncludingInactive(o->ReferencePath()), o) << o->ReferencePath();
}

TEST_F(Hierarchy, SiblingOrderAndReparentingKeepWorldPosition) {
  GameObject* p = world().CreateObject("P");
  GameObject* a = world().CreateObject("a", p);
  GameObject* b = world().CreateObject("b", p);
  GameObject* c = world().CreateObject("c", p);
  // The order goes from a, b, c to b, c, a, and after c moves to index 0 it is c, b, a.
  a->SetAsLastSibling();
  EXPECT_EQ(p->GetChild(0), b);
  EXPECT_EQ(p->GetChild(2), a);
  EXPECT_EQ(a->GetSiblingIndex(), 2);
  c->SetSiblingIndex(0);
  EXPECT_EQ(p->GetChild(0), c);

  GameObject* q = world().CreateObject("Q");
  q->rect().SetAnchoredPosition({100, 50});
  q->rect().SetLocalScale({2, 2, 1});
  b->rect().SetAnchoredPosition({10, 10});
  // The position has to be read before SetParent, because the check compares the world position
  // from before the move with the one after it.
  Vec3 before = b->rect().position();
  b->SetParent(q);
  EXPECT_EQ(b->parent(), q);
  EXPECT_NEAR(b->rect().position().x, before.x, 1e-4);
  EXPECT_NEAR(b->rect().position().y, before.y, 1e-4);
  // The new parent is scaled by 2, so b's local scale must become 0.5 for the world scale to stay
  // 1.
  EXPECT_NEAR(b->rect().lossyScale().x, 1, 1e-5);
  EXPECT_EQ(p->childCount(), 2u);

  LogCapture log;
  // b is a child of q by now, so this would close a loop. The call is refused with an error and q
  // stays a root.
  q->SetParent(b);
  EXPECT_EQ(q->parent(), nullptr) << "an object cannot become a child of its own descendant";
  EXPECT_TRUE(log.Contains("descendant", LogLevel::Error));
}

TEST_F(Hierarchy, ComponentLookupOnSelfChildrenAndParents) {
  GameObject* root = world().CreateObject("R");
  GameObject* mid = world().CreateObject("M", root);
  GameObject* leaf = world().CreateObject("L", mid);
  // The middle object has no Marker of its own, so its upward search must return the root's and
  // its downward search the leaf's. The leaf's upward search returns its own, as the search starts
  // at the object itself.
  auto* top = root->AddComponent<Marker>();
  auto* deep = leaf->AddComponent<Marker>();
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), deep);
  EXPECT_EQ(mid->GetComponentInParent<Marker>(), top);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(), deep);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  // With the leaf inactive, the downward search skips its Marker unless true is passed, and the
  // world-wide search can only return the root's.
  leaf->SetActive(false);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(true), deep);
  EXPECT_EQ(world().FindObjectOfType<Marker>(), top);
}

TEST_F(Hierarchy, SingleInstanceReadsNullAfterItsComponentIsDestroyed) {
  GameObject* o = world().CreateObject("GameController");
  auto* c = o->AddComponent<Controller>();
  EXPECT_EQ(Controller::Instance(), c);
  world().Destroy(o);
  Frames(1);
  EXPECT_EQ(Controller::Instance(), nullptr);
}

}  // namespace
}  // namespace eng
