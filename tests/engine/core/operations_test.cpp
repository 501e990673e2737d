/*
 * Checks how component methods are called by name with a text argument, and how scene files bind
 * such calls to a field. A component type lists its operations in a static function;
 * InvokeOperation finds one by name, parses the argument and returns an error text, empty on
 * success. A field holds bindings of the form Path:Type.Operation(argument), split by semicolons,
 * which are checked as the scene loads and run in order when the trigger fires. Controller logs
 * each call it receives, so tests compare strings. The types must be registered before a scene can
 * name them.
 */
#include "engine/core/operations.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/core/scene_file.h"
#include "tests/support/world_fixture.h"
#include "tests/support/memory_assets.h"

namespace eng {
namespace {

// Has no operation list of its own. Controller lists ResetAll for it, and as the pointer to that
// method belongs to this base class, the list must accept members of a base.
class Counter : public Component {
 public:
  int resets = 0;
  void ResetAll() { ++resets; }
};

// A component with an operation of every argument kind, one inherited.
class Controller : public Counter {
  HA_COMPONENT(Controller)
 public:
  // Each call adds its name and the parsed value, so one string shows both that the right method
  // ran and what it received.
  std::vector<std::string> log;
  void Pick() { log.push_back("Pick"); }
  void MoveToLevel(int level) { log.push_back("MoveToLevel " + std::to_string(level)); }
  // FormatFloat writes 1.5 as "1.5", where std::to_string would give "1.500000".
  void SetSpeed(float s) { log.push_back("SetSpeed " + FormatFloat(s)); }
  void SetMuted(bool m) { log.push_back(std::string("SetMuted ") + (m ? "true" : "false")); }
  void Say(const std::string& text) { log.push_back("Say " + text); }
  // The view is copied into a string because the text behind it need not outlive the call.
  void Open(std::string_view panel) { log.push_back("Open " + std::string(panel)); }

  static void DeclareOperations(OperationList<Controller>& op) {
    op.Add("Pick", &Controller::Pick)
        .Add("MoveToLevel", &Controller::MoveToLevel)
        .Add("SetSpeed", &Controller::SetSpeed)
        .Add("SetMuted", &Controller::SetMuted)
        .Add("Say", &Controller::Say)
        .Add("Open", &Controller::Open)
        .Add("ResetAll", &Counter::ResetAll);
  }
};

// Holds bindings as a scene field, like a button does.
class Trigger : public Component {
  HA_COMPONENT(Trigger)
 public:
  OperationCalls calls;
  // As a field, the bindings can be set by an attribute in the scene and read back as text.
  static void DeclareFields(FieldList<Trigger>& f) { f.Add("calls", &Trigger::calls); }
  void Fire() { calls.Invoke(); }
  static void DeclareOperations(OperationList<Trigger>& op) { op.Add("Fire", &Trigger::Fire); }
};

// Declares no operations at all, which gives a different error from a type that lacks just the one
// asked for.
class Plain : public Component {
  HA_COMPONENT(Plain)
};

class OperationsTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ComponentRegistry::Get().Register<Controller>();
    ComponentRegistry::Get().Register<Trigger>();
    ComponentRegistry::Get().Register<Plain>();
  }
  void Load(const std::string& text) { assets.LoadScene(world(), text); }
  testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
};

TEST_F(OperationsTest, CallsByNameParseTheArgumentOrSayWhatIsWrong) {
  auto* c = world().CreateObject("C")->AddComponent<Controller>();
  struct Case {
    const char* op;
    // No value means that no argument was given, which is not the same as an empty one.
    std::optional<std::string> arg;
    const char* expectedLog;    // what ran, "" for nothing
    const char* expectedError;  // part of the error, "" for none
  };
  const Case cases[] = {
      {"Pick", std::nullopt, "Pick", ""},
      {"MoveToLevel", "3", "MoveToLevel 3", ""},
      {"SetSpeed", "1.5", "SetSpeed 1.5", ""},
      {"SetMuted", "true", "SetMuted true", ""},
      {"Say", "hello, world", "Say hello, world", ""},
      {"Open", "Map", "Open Map", ""},
      {"Pick", "now", "", "operation 'Pick' takes no argument, got 'now'"},
      {"MoveToLevel", std::nullopt, "", "operation 'MoveToLevel' needs an argument (an integer)"},
      {"MoveToLevel", "three", "", "operation 'MoveToLevel' expects an integer, got 'three'"},
      {"SetMuted", "maybe", "", "expects true or false, got 'maybe'"},
      {"Fly", std::nullopt, "", "'Controller' has no operation 'Fly' (it has Pick, MoveToLevel,"},
  };
  for (const auto& k : cases) {
    // The log is emptied for each case, so its first entry can only come from this call.
    c->log.clear();
    std::string error = InvokeOperation(*c, k.op, k.arg);
    std::string ran = c->log.empty() ? "" : c->log.front();
    EXPECT_EQ(ran, k.expectedLog) << k.op;
    // Expected errors are compared as a part of the message, but a success must return exactly the
    // empty string.
    if (*k.expectedError)
      EXPECT_NE(error.find(k.expectedError), std::string::npos) << k.op << ": expected '" << k.expectedError
                                                                << "' in '" << error << "'";
    else
      EXPECT_EQ(error, "") << k.op;
  }
  EXPECT_EQ(InvokeOperation(*c, "ResetAll"), "");
  EXPECT_EQ(c->resets, 1) << "an inherited member function is an operation too";
  auto* plain = world().CreateObject("P")->AddComponent<Plain>();
  EXPECT_EQ(InvokeOperation(*plain, "Pick"), "'Plain' has no operations");
}

TEST_F(OperationsTest, BindingsSplitIntoPathTypeOperationAndArgument) {
  struct Case {
    const char* text;
    const char* path;
    const char* type;
    const char* op;
    std::optional<std::string> arg;
  };
  // Spaces around the parts and quotes around the argument are dropped, and a missing path becomes
  // ".", the object itself. Inside the parentheses a dot or colon no longer separates, so "x.y:z"
  // stays whole. Empty parentheses give an empty argument, while none at all give no argument.
  const Case good[] = {
      {"Controller:AppController.MoveToLevel(3)", "Controller", "AppController", "MoveToLevel", "3"},
      {"  Hud/Bag : PickItem.Pick  ", "Hud/Bag", "PickItem", "Pick", std::nullopt},
      {"../Panel:Menu.Open('Map screen')", "../Panel", "Menu", "Open", "Map screen"},
      {"Menu.Open( x.y:z )", ".", "Menu", "Open", "x.y:z"},
      {"Menu.Say()", ".", "Menu", "Say", ""},
  };
  for (const auto& c : good) {
    OperationBinding b;
    EXPECT_EQ(ParseOperationBinding(c.text, b), "") << c.text;
    EXPECT_EQ(b.path, c.path) << c.text;
    EXPECT_EQ(b.type, c.type) << c.text;
    EXPECT_EQ(b.operation, c.op) << c.text;
    EXPECT_EQ(b.argument, c.arg) << c.text;
  }
  // Each text breaks the form in one place: no dot, an empty path before the colon, an empty
  // operation or type, or a parenthesis left open. Whether the names exist plays no part in
  // parsing.
  for (const char* bad : {"Controller", "Controller:Pick", ":Menu.Open", "A:Menu.", "A:.Open", "A:Menu.Open(3"}) {
    OperationBinding b;
    EXPECT_NE(ParseOperationBinding(bad, b).find("is not Path:Type.Operation(argument)"), std::string::npos) << bad;
  }
}

TEST_F(OperationsTest, SceneBindingsCallTheirTargetsInOrder) {
  {
    LogCapture log;
    // The raw string needs a delimiter of its own, because the quoted argument ends in a
    // parenthesis and a quote, which would close a plain one. The split leaves "Controller.Say('a"
    // and " b')", neither of which is a binding, so the field keeps none.
    Load(R"x(<scene><object name="Button"><component type="Trigger" calls="Controller.Say('a; b')"/>
      <component type="Controller"/></object></scene>)x");
    EXPECT_TRUE(log.Contains("is not Path:Type.Operation(argument)", LogLevel::Error))
        << "a ';' splits bindings even inside quotes:\n" << log.Joined();
    EXPECT_EQ(world().Find("Button")->GetComponent<Trigger>()->calls.size(), 0u);
  }
  LogCapture log;
  // Three ways to name a target: a path from the top of the scene, a path from the trigger's own
  // object starting with "./", and no path for that object itself. Each target has its own
  // Controller, so the separate logs show which one was reached.
  Load(R"x(<scene>
  <object name="Controller"><component type="Controller"/></object>
  <object name="Hud">
    <object name="Button">
      <component type="Trigger" calls="Controller:Controller.MoveToLevel(2); ./Self:Controller.Say('hi'); Controller.Pick"/>
      <component type="Controller"/>
      <object name="Self"><component type="Controller"/></object>
    </object>
  </object>
</scene>)x");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Joined();
  auto* trigger = world().Find("Hud/Button")->GetComponent<Trigger>();
  auto* main = world().Find("Controller")->GetComponent<Controller>();
  auto* self = world().Find("Hud/Button/Self")->GetComponent<Controller>();
  auto* own = world().Find("Hud/Button")->GetComponent<Controller>();
  ASSERT_EQ(trigger->calls.size(), 3u);
  trigger->Fire();
  EXPECT_EQ(main->log, std::vector<std::string>{"MoveToLevel 2"});
  EXPECT_EQ(self->log, std::vector<std::string>{"Say hi"});
  EXPECT_EQ(own->log, std::vector<std::string>{"Pick"}) << "a binding without a path calls its own object";
  std::string text;
  ASSERT_TRUE(GetFieldText(*trigger, "calls", text));
  // The text comes back as it was written, with its quotes and relative path, so saving a scene
  // would not rewrite the bindings.
  EXPECT_EQ(text, "Controller:Controller.MoveToLevel(2); ./Self:Controller.Say('hi'); Controller.Pick");

  // The object goes at once, while the trigger still holds a binding to it. Fire has to notice
  // that and log it instead of calling into a dead component; the pointer main must not be used
  // from here on.
  world().DestroyImmediate(world().Find("Controller"));
  LogCapture gone;
  trigger->Fire();
  EXPECT_EQ(self->log.size(), 2u) << "the other bindings still run when one target is gone";
  EXPECT_TRUE(gone.Contains("MoveToLevel(2)' not called"));
}

TEST_F(OperationsTest, ABadBindingGivesOneErrorLineNamingTheField) {
  struct Case {
    const char* name;
    const char* binding;
    const char* expectedInError;
    // A missing object or component leaves the binding in place, unresolved, so "Ghost" and its
    // valid neighbour count as 2. An error in the type, operation, argument or form rejects the
    // whole field: "Jump" takes the valid "Pick" after it down too, leaving 0.
    size_t bound;  // bindings kept
  };
  const Case cases[] = {
      {"unknown object", "Ghost:Controller.Pick; Target:Controller.Pick", "no object at 'Ghost'", 2},
      {"component missing on the object", "Empty:Controller.Pick", "'Empty': the object has no Controller", 1},
      {"unknown type", "Target:Nope.Pick", "unknown component type 'Nope'", 0},
      {"type without operations", "Target:Plain.Pick", "'Plain' has no operations", 0},
      {"unknown operation", "Target:Controller.Jump; Target:Controller.Pick", "has no operation 'Jump'", 0},
      {"bad argument", "Target:Controller.MoveToLevel(first)", "expects an integer, got 'first'", 0},
      {"missing argument", "Target:Controller.SetSpeed", "needs an argument (a number)", 0},
      {"malformed", "Target-Controller-Pick", "is not Path:Type.Operation(argument)", 0},
  };
  for (const auto& c : cases) {
    LogCapture log;
    Load(std::string(R"(<scene>
  <object name="Target"><component type="Controller"/></object>
  <object name="Empty"/>
  <object name="Button">
    <component type="Trigger" calls=")") + c.binding + R"("/>
  </object>
</scene>)");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.name << ":\n" << log.Joined();
    // The trigger's component stands on the fifth line of the scene text above, so a line added
    // before it changes the number expected here.
    EXPECT_TRUE(log.Contains("scenes/t.xml:5: object 'Button' component 'Trigger' field 'calls'", LogLevel::Error))
        << c.name << ": the line names the file, object, component and field:\n" << log.Joined();
    EXPECT_TRUE(log.Contains(c.expectedInError, LogLevel::Error)) << c.name << ": expected '" << c.expectedInError
                                                                    << "' in:\n" << log.Joined();
    auto* trigger = world().Find("Button")->GetComponent<Trigger>();
    // A refused field does not cost the object its component; the trigger is there, with fewer
    // bindings or none.
    ASSERT_NE(trigger, nullptr) << c.name;
    EXPECT_EQ(trigger->calls.size(), c.bound) << c.name;
    trigger->Fire();  // unresolved bindings are skipped, not a crash
  }
}

// Clears the bindings of a trigger while they are being called.
class Clearer : public Component {
  HA_COMPONENT(Clearer)
 public:
  // Set by the test once the component exists, and before the first call, since Clear uses it
  // without a check.
  Trigger* trigger = nullptr;
  void Clear() { trigger->calls.Clear(); }
  static void DeclareOperations(OperationList<Clearer>& op) { op.Add("Clear", &Clearer::Clear); }
};

TEST_F(OperationsTest, BindingFromCodeAndACallThatClearsTheListMidInvoke) {
  // No scene names this type, so registering its operations is enough and the component registry
  // is left out.
  OperationRegistry::Get().Register<Clearer>();
  auto* target = world().CreateObject("T")->AddComponent<Controller>();
  auto* trigger = world().CreateObject("B")->AddComponent<Trigger>();
  // A binding made in code takes the component itself and is checked at once: "x" is no integer,
  // so Add returns an error.
  EXPECT_NE(trigger->calls.Add(*target, "MoveToLevel", "x"), "");
  EXPECT_EQ(trigger->calls.size(), 0u) << "a rejected binding is not kept";

  auto* clearer = trigger->gameObject()->AddComponent<Clearer>();
  clearer->trigger = trigger;
  // The clearing call must come first, so that the second binding is still to run when the list is
  // emptied.
  ASSERT_EQ(trigger->calls.Add(*clearer, "Clear"), "");
  ASSERT_EQ(trigger->calls.Add(*target, "MoveToLevel", "4"), "");
  // Targets given as components are written with the path of their object, even the one on the
  // trigger's own object, which appears as "B".
  EXPECT_EQ(trigger->calls.FieldText(), "B:Clearer.Clear; T:Controller.MoveToLevel(4)");
  trigger->Fire();
  // Invoke must not depend on the live list while it runs, or the clear would drop the second call
  // or leave it reading a removed entry.
  EXPECT_EQ(target->log, std::vector<std::string>{"MoveToLevel 4"}) << "calls under way finish after a clear";
  EXPECT_EQ(trigger->calls.size(), 0u);
}

}  // namespace
}  // namespace eng
