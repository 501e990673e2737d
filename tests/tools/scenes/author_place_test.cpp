// The authoring step on a small camp: it puts the keys and ingredients into
// their home slots, makes the locks (each hiding what it reveals) and the
// pot with its fires, and fills their components; and refuses, naming the
// file and the entry and writing nothing, what would leave the scene
// unwinnable or unfair.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "tests/support/author_tool.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The camp has three slots and neither a lock nor a pot, so the tests can tell what the step adds.
// There is no Hud object here either: the Hud paths are only text in the PlaceAuthoring component,
// and the pot's endScreen is later expected to carry that text unchanged.
constexpr const char* kSkeleton = R"(<scene>
  <object name="GameController">
    <component type="PlaceAuthoring" camp="Canvas/Camp" endScreen="Hud/End" textPanel="Hud/Task" time="Hud/Clock"/>
  </object>
  <object name="Canvas">
    <component type="Canvas"/>
    <object name="Camp" size="1280 720">
      <object name="Sled"><object name="Slot1"/><object name="Slot2"/><object name="Slot3"/></object>
    </object>
  </object>
</scene>)";

// The key and reveals values refer by name to entries of kElements, so renaming brass or cocoa
// there means changing this line and the expected waitID and unlocks as well.
constexpr const char* kLock = R"(<lock name="Chest" picture="lock" open="unlocked" key="brass" x="400" y="400" size="150" reveals="cocoa"/>)";
// The count of 2 matches the two ingredients in kElements, milk and cocoa. It also decides the
// number of small fires expected below.
constexpr const char* kPot = R"(<pot name="Pot" picture="pot" x="1000" y="400" size="200" count="2"/>)";
// These three elements fill all three slots of the skeleton. Since kLock reveals cocoa, that
// ingredient starts inactive in the finished scene.
constexpr const char* kElements = R"(<key name="brass" picture="key" home="Slot1"/>
  <ingredient name="milk" picture="milk" home="Slot2"/>
  <ingredient name="cocoa" picture="cocoa" home="Slot3"/>)";

// Each test gets its own asset and generated trees in a temporary directory. SetUp writes the
// parts that stay the same, and Author() adds the level and runs the tool, so a test only has to
// supply the level's entries.
class AuthorPlaceTool : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(assets() / "Art/Scenes/camp.xml", kSkeleton);
    // No spoon picture is written, which is what the missing picture case relies on.
    for (const char* picture : {"lock", "unlocked", "pot", "fire", "key", "milk", "cocoa"})
      WriteFile(generated() / "Images/camp" / (std::string(picture) + ".svg"), testing_support::kPicture);
  }
  // Writes the entries as the whole content of the camp level, replacing any earlier level, then
  // runs the tool on it. The tests expect 0 for a finished scene and 1 for a refusal, whose text
  // is then read from errors().
  int Author(const std::string& entries) {
    WriteFile(assets() / "Art/Levels/camp.xml", "<level name=\"camp\">\n" + entries + "\n</level>");
    return testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                                              "' --scene camp --out '" + out().string() + "'",
                                          errors());
  }
  fs::path assets() const { return dir.path() / "assets"; }
  fs::path generated() const { return dir.path() / "generated"; }
  fs::path out() const { return dir.path() / "out" / "camp.xml"; }
  fs::path errors() const { return dir.path() / "errors.txt"; }

  // GoogleTest builds a new fixture object for each test, so tests never see each other's files.
  // Cases looped over within one test do share this directory.
  testing_support::TempDir dir;
};

// Searches everything below the scene and gives back the first component of this type in document
// order. Without a match the result is a null node, which tests as false and whose attributes read
// as empty strings, so a missing component shows up as a failed comparison and not as a crash.
pugi::xml_node Component(pugi::xml_node scene, const char* type) {
  return scene.find_node([type](pugi::xml_node n) {
    // Both sides go through string_view because comparing two const char pointers would compare
    // addresses, not text.
    return std::string_view(n.name()) == "component" && std::string_view(n.attribute("type").as_string()) == type;
  });
}

TEST_F(AuthorPlaceTool, PutsTheElementsHomeAndMakesTheLocksAndThePot) {
  // The pot and the lock come before the elements here, so the lock's key and its revealed
  // ingredient are names that only appear further down the level.
  ASSERT_EQ(Author(std::string(kPot) + kLock + kElements), 0) << ReadFile(errors());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(out().c_str()));
  const pugi::xml_node scene = doc.child("scene");
  EXPECT_FALSE(Component(scene, "PlaceAuthoring")) << "the authoring mark does not reach the game";

  // The search goes by name alone at any depth, so that the next check on the parent proves which
  // slot the ingredient landed in.
  const pugi::xml_node cocoa = scene.find_node([](pugi::xml_node n) { return std::string_view(n.attribute("name").as_string()) == "cocoa"; });
  ASSERT_TRUE(cocoa);
  EXPECT_STREQ(cocoa.parent().attribute("name").as_string(), "Slot3");
  EXPECT_STREQ(cocoa.attribute("active").as_string(), "false") << "hidden until its lock opens";
  const pugi::xml_node keys = cocoa.find_child_by_attribute("component", "type", "TransformKeys");
  EXPECT_STREQ(keys.attribute("ui").as_string(), "Canvas/Camp/Sled/Slot3");
  EXPECT_STREQ(keys.attribute("ingredient").as_string(), "true");
  EXPECT_TRUE(cocoa.find_child_by_attribute("component", "type", "CanvasGroup")) << "lets the place below notice a drag";

  const pugi::xml_node lock = Component(scene, "PlaceKeysController");
  EXPECT_STREQ(lock.attribute("waitID").as_string(), "brass");
  // The comparison is exact, so order and separator count: the lock's own open picture comes
  // first, then the full path of the revealed ingredient inside its slot, joined by a semicolon
  // without a space.
  EXPECT_STREQ(lock.attribute("unlocks").as_string(), "Canvas/Camp/Chest/Open;Canvas/Camp/Sled/Slot3/cocoa");
  EXPECT_STREQ(lock.attribute("locked").as_string(), "Canvas/Camp/Chest/Shut");

  const pugi::xml_node pot = Component(scene, "PlaceIngridientsController");
  // A missing attribute would read as 0 and fail here too.
  EXPECT_EQ(pot.attribute("itemsCount").as_int(), 2);
  EXPECT_STREQ(pot.attribute("endScreen").as_string(), "Hud/End");
  // With itemsCount at 2 and two small fires for each ingredient, the names run from Small1 to
  // Small4. There is one big fire whatever the count.
  EXPECT_STREQ(pot.attribute("smallFire").as_string(),
               "Canvas/Camp/Pot/Small1;Canvas/Camp/Pot/Small2;Canvas/Camp/Pot/Small3;Canvas/Camp/Pot/Small4")
      << "a pair of small fires per ingredient";
  EXPECT_STREQ(pot.attribute("bigFire").as_string(), "Canvas/Camp/Pot/Big");
  // The component sits directly on the pot's object, so its parent carries the position, made from
  // the entry's x of 1000 and y of 400.
  EXPECT_STREQ(pot.parent().attribute("pos").as_string(), "1000 400");
}

// Each case takes the level that the test above accepts and swaps one of its parts, the pot, the
// lock or the elements, for a faulty one. When a rule is added to the tool, these levels must
// still break only the rule they are meant for, or the expected text may no longer appear.
TEST_F(AuthorPlaceTool, RefusesWhatWouldLeaveTheSceneUnwinnableOrUnfairNamingTheEntry) {
  struct Case {
    const char* what;
    std::string level;
    // A piece of the message to look for, not all of it. Where two elements share Slot1, it names
    // milk, the later of the two, and not brass.
    const char* error;
  } cases[] = {
      {"a key with no home", std::string(kPot) + kLock + R"(<key name="brass" picture="key"/>
         <ingredient name="milk" picture="milk" home="Slot2"/><ingredient name="cocoa" picture="cocoa" home="Slot3"/>)",
       "<key name=\"brass\"> has no home"},
      {"a home the camp has not", std::string(kPot) + kLock + R"(<key name="brass" picture="key" home="Slot9"/>
         <ingredient name="milk" picture="milk" home="Slot2"/><ingredient name="cocoa" picture="cocoa" home="Slot3"/>)",
       "<key name=\"brass\"> has no home"},
      {"two elements in one home", std::string(kPot) + kLock + R"(<key name="brass" picture="key" home="Slot1"/>
         <ingredient name="milk" picture="milk" home="Slot1"/><ingredient name="cocoa" picture="cocoa" home="Slot3"/>)",
       "<ingredient name=\"milk\"> shares its home Slot1"},
      {"a place with no marker", std::string(kPot) + R"(<lock name="Chest" picture="lock" key="brass" size="150"/>)" + kElements,
       "<lock name=\"Chest\"> has no marker"},
      {"more ingredients asked for than present",
       std::string(R"(<pot name="Pot" picture="pot" x="1000" y="400" size="200" count="3"/>)") + kLock + kElements,
       "<pot name=\"Pot\"> asks for 3 ingredients and the level holds 2"},
      {"a lock for a key the level has not",
       std::string(kPot) + R"(<lock name="Chest" picture="lock" key="silver" x="400" y="400" size="150"/>)" + kElements,
       "<lock name=\"Chest\"> waits for the key \"silver\""},
      {"a place under a fingertip",
       std::string(R"(<pot name="Pot" picture="pot" x="1000" y="400" size="60"/>)") + kLock + kElements,
       "<pot name=\"Pot\"> is 60 units across"},
      {"a place under the button panel",
       std::string(R"(<pot name="Pot" picture="pot" x="1000" y="150" size="200"/>)") + kLock + kElements,
       "<pot name=\"Pot\"> reaches off the camp or under the button panel"},
      {"a picture the art has not", std::string(kPot) + kLock + R"(<key name="brass" picture="spoon" home="Slot1"/>
         <ingredient name="milk" picture="milk" home="Slot2"/><ingredient name="cocoa" picture="cocoa" home="Slot3"/>)",
       "<key name=\"brass\"> shows Images/camp/spoon, which is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, so this makes the last check speak for this case alone.
    // Removing a file that does not exist is no error.
    fs::remove(out());
    EXPECT_EQ(Author(c.level), 1);
    // From here on the local string hides the fixture's function of the same name, even within its
    // own initialiser, so the path has to be reached through this.
    const std::string errors = ReadFile(this->errors());
    // File and entry are looked for separately because the expected texts hold no file name.
    EXPECT_NE(errors.find("Art/Levels/camp.xml"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.error), std::string::npos) << "expected \"" << c.error << "\" in: " << errors;
    EXPECT_FALSE(fs::exists(out())) << "nothing is written";
  }
}

}  // namespace
