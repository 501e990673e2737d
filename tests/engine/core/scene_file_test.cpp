/*
 * Checks how scene and template text turns into live objects, and what is logged when the text is
 * faulty. Tests put files in an in-memory asset store, load a scene from a string, and then
 * inspect the world and the captured log. The Settable component carries a field of each kind the
 * tests use and records what it saw in Awake, which shows that values and references are in place
 * before set-up. The string handed to Load is reported in errors as scenes/t.xml, while templates
 * are looked up by path in the shared file map.
 */
#include "engine/core/scene_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "tests/support/world_fixture.h"
#include "tests/support/memory_assets.h"

namespace eng {
namespace {

enum class Mode { Calm, Busy };

// The defaults are part of the tests: count starts at 7, so a field left alone after an error can
// be told from one set to zero, and awakeSawCount stays at -1 until Awake has run.
class Settable : public Component {
  HA_COMPONENT(Settable)
 public:
  int count = 7;
  float speed = 1;
  bool flag = false;
  std::string label = "default";
  Vec2 offset;
  Color tint;
  Mode mode = Mode::Calm;
  std::vector<std::string> words;
  std::vector<int> numbers;
  Ref<GameObject> target;
  Ref<Settable> peer;
  std::vector<Ref<GameObject>> items;
  TemplateRef dialog;
  int awakeSawCount = -1;
  bool awakeSawTarget = false;

  // Takes a snapshot, because checking the fields after the load could not tell whether they were
  // set before or after this call.
  void Awake() override {
    awakeSawCount = count;
    awakeSawTarget = static_cast<bool>(target);
  }

  // Ties each attribute name to a member, whose type decides how the text is parsed; the enum also
  // needs its table of words. The two awakeSaw members are left out, so a file cannot set them.
  static void DeclareFields(FieldList<Settable>& f) {
    f.Add("count", &Settable::count)
        .Add("speed", &Settable::speed)
        .Add("flag", &Settable::flag)
        .Add("label", &Settable::label)
        .Add("offset", &Settable::offset)
        .Add("tint", &Settable::tint)
        .AddEnum("mode", &Settable::mode, {{"calm", Mode::Calm}, {"busy", Mode::Busy}})
        .Add("words", &Settable::words)
        .Add("numbers", &Settable::numbers)
        .Add("target", &Settable::target)
        .Add("peer", &Settable::peer)
        .Add("items", &Settable::items)
        .Add("dialog", &Settable::dialog);
  }
};

// Serves files from memory, so each test shows its whole fixture.
class SceneFileTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Files name components by text, so the type has to be registered before a scene that mentions
    // it is loaded.
    ComponentRegistry::Get().Register<Settable>();
  }
  void Load(const std::string& text) { assets.LoadScene(world(), text); }
  testing::MemoryAssets assets;
  // An alias into the store above, so it must be declared after it. Writing to this map adds or
  // replaces a template file.
  std::map<std::string, std::string>& files = assets.files;
};

TEST_F(SceneFileTest, FieldsAndReferencesAreSetBeforeSetUpRuns) {
  // Root refers to Other, which comes later in the file, so references can be resolved only after
  // the objects exist. "Root/Child" is a path from the top, and "./Child" starts at the
  // component's own object.
  Load(R"(<scene>
  <object name="Root" size="300 200">
    <component type="Settable" count="3" speed="2.5" flag="true" label="Hello, world" offset="1 2"
               tint="#ff000080" mode="busy" words="a; b c; d" numbers="1;2;3"
               target="Root/Child" peer="./Child" items="Root/Child; Other" dialog="templates/d"/>
    <object name="Child" anchors="0 0 1 1" offsetMin="10 10" offsetMax="-10 -10" active="false">
      <component type="Settable"/>
    </object>
  </object>
  <object name="Other" tag="Thing" pos="5 6" rotation="30" scale="2"/>
</scene>)");
  GameObject* root = world().Find("Root");
  ASSERT_NE(root, nullptr);
  auto* s = root->GetComponent<Settable>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count, 3);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->label, "Hello, world");
  EXPECT_EQ(s->offset, Vec2(1, 2));
  // The last two hex digits are the alpha: 80 is 128 of 255.
  EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s->mode, Mode::Busy);
  // Semicolons separate list entries and the spaces around an entry are dropped, while a space
  // inside one is kept, as in "b c".
  EXPECT_EQ(s->words, (std::vector<std::string>{"a", "b c", "d"}));
  EXPECT_EQ(s->numbers, (std::vector<int>{1, 2, 3}));
  // The child is inactive, so the lookup that includes inactive objects is used. The references to
  // it below resolve all the same.
  GameObject* child = world().FindIncludingInactive("Root/Child");
  EXPECT_EQ(s->target.get(), child);
  EXPECT_EQ(s->peer.get(), child->GetComponent<Settable>());
  ASSERT_EQ(s->items.size(), 2u);
  EXPECT_EQ(s->items[1].get(), world().Find("Other"));
  EXPECT_EQ(s->dialog.path, "templates/d");
  EXPECT_EQ(s->awakeSawCount, 3) << "set-up sees the file's values";
  EXPECT_TRUE(s->awakeSawTarget) << "set-up sees resolved references";
  // The -1 is the untouched default, which proves that Awake has not run on the inactive child.
  EXPECT_EQ(child->GetComponent<Settable>()->awakeSawCount, -1) << "an inactive object is not set up yet";
  // The child stretches over Root's 300 units and is inset by 10 on each side: 300 - 10 - 10 =
  // 280.
  EXPECT_NEAR(child->rect().rect().width, 280, 1e-3);
  GameObject* other = world().Find("Other");
  EXPECT_EQ(other->tag(), "Thing");
  // One number scales x and y alike and leaves z at 1.
  EXPECT_EQ(other->rect().localScale(), Vec3(2, 2, 1));
  std::string text;
  ASSERT_TRUE(GetFieldText(*s, "items", text));
  EXPECT_EQ(text, "Root/Child; Other") << "fields read back as text, references as paths";
  ASSERT_TRUE(GetFieldText(*s, "mode", text));
  EXPECT_EQ(text, "busy");
}

TEST_F(SceneFileTest, BadFilesGiveOneErrorNamingFileLineAndFieldAndLoadTheRest) {
  struct Case {
    const char* name;
    const char* text;
    const char* expectedInError;
    bool rootLoads;
  };
  const Case cases[] = {
      {"bad number", "<scene>\n<object name=\"Root\">\n<component type=\"Settable\" count=\"many\"/>\n</object>\n</scene>",
       "scenes/t.xml:3: object 'Root' component 'Settable' field 'count': expected an integer, got 'many'", true},
      {"unknown field", "<scene>\n<object name=\"Root\">\n<component type=\"Settable\" colour=\"red\"/></object></scene>",
       "scenes/t.xml:3: object 'Root' component 'Settable' field 'colour'", true},
      {"unknown component", "<scene><object name=\"Root\"><component type=\"Nope\"/></object></scene>",
       "unknown component type 'Nope'", true},
      {"missing reference", "<scene><object name=\"Root\"><component type=\"Settable\" target=\"Ghost\"/></object></scene>",
       "no object at 'Ghost'", true},
      {"reference of wrong kind", "<scene><object name=\"Root\"><component type=\"Settable\" peer=\"Plain\"/></object><object name=\"Plain\"/></scene>",
       "the object has no Settable", true},
      {"bad enum", "<scene><object name=\"Root\"><component type=\"Settable\" mode=\"angry\"/></object></scene>",
       "expected one of calm, busy, got 'angry'", true},
      {"bad rect attribute", "<scene><object name=\"Root\" size=\"wide\"/></scene>",
       "attribute 'size': cannot read 'wide'", true},
      {"malformed xml", "<scene>\n<object name=\"Root\">\n</scene>", "scenes/t.xml:3: cannot read the file", false},
      {"wrong top element", "<level/>", "the top element must be <scene>", false},
      {"empty file", "", "cannot read the file", false},
  };
  for (const auto& c : cases) {
    // Gives the world a scene that the next load must either replace or leave alone. It is loaded
    // before capturing starts, so the counts cover the faulty file only.
    Load("<scene><object name=\"Before\"/></scene>");
    LogCapture log;
    Load(c.text);
    // A file that cannot be read replaces nothing, and says so in a second line.
    EXPECT_EQ(log.Count(LogLevel::Error), c.rootLoads ? 1u : 2u) << c.name << ":\n" << log.Joined();
    EXPECT_TRUE(log.Contains(c.expectedInError, LogLevel::Error)) << c.name << ": expected '" << c.expectedInError
                                                                     << "' in:\n" << log.Joined();
    if (!c.rootLoads) {
      EXPECT_TRUE(log.Contains("LoadScene: 'T' (build index 0) cannot be read; 'T' stays", LogLevel::Error))
          << c.name << ":\n" << log.Joined();
    }
    // Both directions are checked: a scene that loads, even with faults, removes the one before,
    // and one that cannot be read keeps it.
    EXPECT_EQ(world().Find("Before") != nullptr, !c.rootLoads) << c.name << ": the scene before stays";
    EXPECT_EQ(world().Find("Root") != nullptr, c.rootLoads) << c.name;
    // Some rows have no Root, and some have a Root without a Settable, so the default is checked
    // only where both exist.
    if (auto* r = world().Find("Root")) {
      if (auto* s = r->GetComponent<Settable>()) {
        EXPECT_EQ(s->count, 7) << c.name << ": defaults stay on errors";
      }
    }
  }
}

// Lines are counted for faults anywhere in a file, however far down, and
// however many one file has.
TEST_F(SceneFileTest, FaultsLateInALongFileNameTheirOwnLines) {
  std::string good = "<scene>\n";  // line 1, then 2,000 lines of good objects
  for (int i = 0; i < 2000; ++i)
    good += fmt::format("<object name=\"Fine{0}\"><component type=\"Settable\" count=\"{0}\"/></object>\n", i);

  LogCapture log;
  Load(good +
       "<object name=\"Root\"><component type=\"Settable\" count=\"many\"/></object>\n"  // 2002
       "<object name=\"Late\" size=\"wide\"/>\n"                                         // 2003
       "<object name=\"Later\"><component type=\"Settable\" target=\"Ghost\"/></object>\n"  // 2004
       "<thing/>\n"                                                                   // 2005
       "<object name=\"Last\">\n"                                                     // 2006
       "  <component type=\"Settable\"\n"                                              // 2007
       "             mode=\"angry\"/>\n"                                               // 2008
       "</object>\n</scene>\n");
  const char* expected[] = {
      "scenes/t.xml:2002: object 'Root' component 'Settable' field 'count': expected an integer, got 'many'",
      "scenes/t.xml:2003: object 'Late': attribute 'size': cannot read 'wide'",
      "scenes/t.xml:2004: object 'Later' component 'Settable' field 'target': no object at 'Ghost'",
      "scenes/t.xml:2005: unknown element <thing> is skipped",
      "scenes/t.xml:2007: object 'Last' component 'Settable' field 'mode': expected one of calm, busy",
  };
  // An exact count also catches an error raised for any of the 2,000 good objects.
  EXPECT_EQ(log.Count(LogLevel::Error), std::size(expected)) << log.Joined();
  for (const char* e : expected) EXPECT_TRUE(log.Contains(e, LogLevel::Error)) << "expected '" << e << "' in:\n" << log.Joined();
  GameObject* fine = world().Find("Fine1999");
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->GetComponent<Settable>()->count, 1999) << "the good objects before the faults load";

  LogCapture broken;
  Load(good + "<object name=\"Broken\">\n</scene>\n");
  EXPECT_TRUE(broken.Contains("scenes/t.xml:2003: cannot read the file", LogLevel::Error)) << broken.Joined();
}

TEST_F(SceneFileTest, TemplatesInstantiateWithTheirOwnReferencesAndNest) {
  // The target path begins with the template's own root name, Button. The dialog renames its copy
  // to Ok, and the path must still find the label.
  files["templates/button"] = R"(<template><object name="Button" size="80 30">
      <component type="Settable" target="Button/Label"/>
      <object name="Label"/></object></template>)";
  files["templates/dialog"] = R"(<template><object name="Dialog">
      <use template="templates/button" name="Ok"/>
      <component type="Settable" target="Dialog/Ok"/></object></template>)";
  Load("<scene><object name=\"Canvas\"/></scene>");
  GameObject* canvas = world().Find("Canvas");
  // Two copies with the same names under one parent: a path searched from the top of the world
  // could not tell them apart.
  GameObject* a = Instantiate({"templates/dialog"}, canvas);
  GameObject* b = Instantiate({"templates/dialog"}, canvas);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  GameObject* okA = a->Find("Ok");
  ASSERT_NE(okA, nullptr);
  EXPECT_EQ(a->GetComponent<Settable>()->target.get(), okA);
  EXPECT_EQ(okA->GetComponent<Settable>()->target.get(), okA->Find("Label"))
      << "each copy's references point into that copy";
  // If paths were looked up across the whole world, the second dialog could end up pointing at the
  // first one's button.
  EXPECT_NE(b->GetComponent<Settable>()->target.get(), okA);
  EXPECT_EQ(a->GetComponent<Settable>()->awakeSawCount, 7) << "instances are set up when made";

  LogCapture log;
  // A missing template gives null and an error, so a caller has to check the result.
  EXPECT_EQ(Instantiate({"templates/none"}, canvas), nullptr);
  EXPECT_TRUE(log.Contains("templates/none", LogLevel::Error));

  // The inner use would need a copy of the template that is still being built, without end.
  files["templates/loop"] = R"(<template><object name="L"><use template="templates/loop"/></object></template>)";
  ClearTemplateCache();
  LogCapture loopLog;
  GameObject* loop = Instantiate({"templates/loop"}, canvas);
  ASSERT_NE(loop, nullptr) << "a template that uses itself still loads, without the copy of itself";
  EXPECT_EQ(loop->childCount(), 0u);
  EXPECT_TRUE(loopLog.Contains("templates/loop.xml:1: template cycle templates/loop -> templates/loop", LogLevel::Error))
      << loopLog.Joined();
}

// Objects in the tree under `o`, itself included.
size_t TreeSize(const GameObject* o) {
  size_t n = 1;
  for (size_t i = 0; i < o->childCount(); ++i) n += TreeSize(o->GetChild(i));
  return n;
}

// A template that uses itself, directly or through others, however often:
// the <use> that closes the cycle is skipped, with one error line naming
// its file, its line and the cycle, and the rest loads.
TEST_F(SceneFileTest, TemplateCyclesAreRefusedWithOneLineNamingTheCycle) {
  files["templates/twice"] = "<template><object name=\"T\">\n"
                             "  <use template=\"templates/twice\"/>\n"
                             "  <use template=\"templates/twice\"/>\n"
                             "</object></template>";
  files["templates/a"] = "<template><object name=\"A\">\n  <use template=\"templates/b\"/>\n</object></template>";
  files["templates/b"] = "<template><object name=\"B\">\n\n  <use template=\"templates/a\"/>\n</object></template>";
  struct Case {
    const char* name;
    std::string scene;
    const char* error;
    size_t objects;  // in the scene's first root's tree
  };
  // The first row expects 3 objects: R and one T for each use in the scene. Both copies meet two
  // closing uses, yet one line is logged, for the first of them. In the two mutual rows R, A and B
  // are made; which file gets the error depends on where the chain began, since the fault lies at
  // the use that returns to a template already open.
  const Case cases[] = {
      {"a template that uses itself twice, used twice",
       "<scene><object name=\"R\"><use template=\"templates/twice\"/><use template=\"templates/twice\"/></object></scene>",
       "templates/twice.xml:2: template cycle templates/twice -> templates/twice", 3},
      {"two templates that use each other",
       "<scene><object name=\"R\"><use template=\"templates/a\"/></object></scene>",
       "templates/b.xml:3: template cycle templates/a -> templates/b -> templates/a", 3},
      {"the other way round", "<scene><object name=\"R\"><use template=\"templates/b\"/></object></scene>",
       "templates/a.xml:2: template cycle templates/b -> templates/a -> templates/b", 3},
      {"a scene that uses itself", "<scene>\n<object name=\"R\"><use template=\"scenes/t\"/></object></scene>",
       "scenes/t.xml:2: template cycle scenes/t -> scenes/t", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Load(c.scene);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains(c.error, LogLevel::Error)) << "expected '" << c.error << "' in:\n" << log.Joined();
    GameObject* root = world().Find("R");
    ASSERT_NE(root, nullptr);
    // The tree size shows that only the closing use was skipped: fewer objects would mean that
    // good ones were lost, and more that the cycle had been followed another round.
    EXPECT_EQ(TreeSize(root), c.objects);
  }
}

// Templates without a cycle can still multiply at every level: a load
// makes at most kMaxSceneObjects objects and says so once.
TEST_F(SceneFileTest, ALoadMakesAtMostTheCappedNumberOfObjects) {
  // Levels 0 to 8 each hold four uses of the next level and level 9 is a single leaf. That makes 1
  // + 4 + 16 and so on up to 4^9, or 349,525 objects from ten short files, and no template ever
  // contains itself.
  for (int level = 0; level < 10; ++level) {
    // At level 9 this string is built but not used, so no file for level 10 is needed.
    const std::string use = fmt::format("<use template=\"templates/level{}\"/>", level + 1);
    files[fmt::format("templates/level{}", level)] =
        level == 9 ? std::string("<template><object name=\"Leaf\"/></template>")
                   : fmt::format("<template><object name=\"L{}\">{}{}{}{}</object></template>", level, use, use, use,
                                 use);
  }
  LogCapture log;
  Load("<scene>\n<use template=\"templates/level0\"/>\n<object name=\"After\"/></scene>");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains(fmt::format("the load makes more than {} objects; the rest is skipped", kMaxSceneObjects),
                           LogLevel::Error))
      << log.Joined();
  GameObject* top = world().Find("L0");
  ASSERT_NE(top, nullptr);
  // The first object under the scene is L0 and the cap is reached inside its tree, so that tree
  // alone holds the full allowance.
  EXPECT_EQ(TreeSize(top), static_cast<size_t>(kMaxSceneObjects)) << "(4^10 - 1) / 3 objects were asked for";
  EXPECT_EQ(world().Find("After"), nullptr) << "what comes after the cap is skipped too";
}

// A file with many faults writes the first lines of each file and then one
// line counting the rest; the files a template's copies share count as one.
TEST_F(SceneFileTest, ErrorLinesStopAtTheCapPerFileAndCountTheRest) {
  std::string faulty = "<scene><object name=\"Root\">\n";
  for (int i = 0; i < 250; ++i) faulty += "<oops/>\n";
  std::string bad = "<template><object name=\"Bad\">\n";
  for (int i = 0; i < 40; ++i) bad += "<component type=\"Settable\" count=\"many\"/>\n";
  files["templates/bad"] = bad + "</object></template>";
  // Four copies of a template with 40 faults make 160 errors. They share one file's allowance, so
  // 100 are written and 60 counted.
  for (int i = 0; i < 4; ++i) faulty += "<use template=\"templates/bad\"/>\n";
  LogCapture log;
  Load(faulty + "</object></scene>");
  // Two files reach the cap, and each adds one closing line: 2 * 100 + 2 = 202.
  const size_t written = 2 * kMaxErrorLinesPerFile + 2;
  EXPECT_EQ(log.Count(LogLevel::Error), written) << "100 lines a file and a count of each file's rest";
  EXPECT_TRUE(log.Contains("scenes/t.xml:101: unknown element <oops>", LogLevel::Error)) << "the first lines are written";
  EXPECT_FALSE(log.Contains("scenes/t.xml:102:", LogLevel::Error)) << "the 101st is not";
  EXPECT_TRUE(log.Contains("scenes/t.xml: ... and 150 more errors", LogLevel::Error)) << log.Joined();
  EXPECT_TRUE(log.Contains("templates/bad.xml: ... and 60 more errors", LogLevel::Error)) << log.Joined();
  // The skipped elements make no objects, and each template copy makes one in spite of its bad
  // fields.
  EXPECT_EQ(world().Find("Root")->childCount(), 4u) << "the load goes on past the faults";

  log.Clear();
  // The file has the same name as the one that used up its allowance, so a count kept between
  // loads would swallow this error.
  Load("<scene><oops/></scene>");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "every load counts afresh: " << log.Joined();
}

}  // namespace
}  // namespace eng
