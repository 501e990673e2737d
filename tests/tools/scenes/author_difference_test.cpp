// The authoring step of difference scenes on a small fixture: it writes
// both pictures' twins in one order, the right ones with their change as
// data, the scenery into both pictures, and the controller's lists; it
// refuses, with a line naming the file and the entry's line, a description
// with unknown fields or entries, a set naming what is no difference of
// both pictures, a change that is not its kind, and a difference too small
// for a finger, under the button panel or on another one; and the build's
// copy of japan is what the tool makes now.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "tests/support/author_tool.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// One tiny square drawing stands in for each picture the fixture needs. As the bytes are the same
// under each name, they cannot tell a recoloured or mirrored picture from another one; only the
// names and the picture list's rows differ.
constexpr const char* kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";

// An 800 x 600 pond with a 100-unit button panel: the bottom 72.2 rows are
// hidden on a tablet.
constexpr const char* kSkeleton = R"(<scene>
  <object name="GameController">
    <component type="GameLogicDifference" levelLeft="stale"/>
    <component type="DifferenceAuthoring" nameXML="pond" left="Pictures/Left/Differences" right="Pictures/Right/Differences"
               leftScenery="Pictures/Left/Scenery" rightScenery="Pictures/Right/Scenery"/>
  </object>
  <object name="Pictures">
    <object name="Left" size="800 600"><object name="Scenery"/><object name="Differences"/></object>
    <object name="Right" size="800 600"><object name="Scenery"/><object name="Differences"/></object>
  </object>
  <object name="HUD">
    <component type="Canvas"/>
    <component type="CanvasScaler" uiScaleMode="scaleWithScreenSize" referenceResolution="1280 720" matchWidthOrHeight="0.5"/>
    <object name="GuiPanel" anchors="0 0 1 0" pivot="0.5 0" pos="0 0" size="0 100"/>
  </object>
</scene>)";

// One difference of each kind, one scenery object, three sets.
constexpr const char* kDescription = R"(<level width="800" height="600">
  <difference name="frog" kind="missing"><image path="frog.png"/><rect x="10" y="20" width="100"/><right path=""/></difference>
  <difference name="lily" kind="colour"><image path="lily.png"/><rect x="200" y="20" width="100"/><right path="lily_pink.png"/></difference>
  <difference name="duck" kind="flipped"><image path="duck.png"/><rect x="400" y="20" width="100"/><right path="duck_flipped.png"/></difference>
  <difference name="snail" kind="moved"><image path="snail.png"/><rect x="10" y="200" width="100"/><right x="150" y="220"/></difference>
  <difference name="cup" kind="another"><image path="cup.png"/><rect x="300" y="200" width="100"/><right path="bowl.png"/></difference>
  <difference kind="added" name="kite"><rect x="500" y="200" width="100" angle="10"/><right path="kite.png"/></difference>
  <scenery><image path="reed.png"/><rect x="600" y="400" width="50"/></scenery>
  <set play="1">frog lily</set>
  <set play="2">duck snail</set>
  <set play="3">cup kite</set>
</level>)";

// GoogleTest builds a new fixture for each test, so each starts with its own folder holding a
// valid description. A test then changes what it needs, calls Author(), and reads the result from
// out() or the complaints from errors().
class AuthorDifferenceTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 72.2 hidden rows follow from this skeleton on a 4:3 screen. At 1024 x 768 the canvas
    // scale is sqrt(1024/1280 * 768/720) = 0.924, so the panel is 92.4 pixels high; the pond
    // fitted to that screen is scaled by 1.28, and 92.4 / 1.28 = 72.2.
    WriteFile(assets() / "Art/Scenes/pond.xml", kSkeleton);
    WriteFile(assets() / "Art/Levels/pond.xml", kDescription);
    // The rows hold what the kind checks turn on: lily and lily_pink share a codepoint and differ
    // by a hue, duck and duck_flipped share one and differ by a flip, while bowl has a codepoint
    // of its own. Changing a row here can therefore change which cases below are refused.
    WriteFile(assets() / "picture-lists/levels/pond.csv", R"(name,codepoint,recipe
frog,1f438
lily,1fab7
lily_pink,1fab7,hue=90
duck,1f986
duck_flipped,1f986,flip
snail,1f40c
cup,1f375
bowl,1f35c
kite,1fa81
reed,1f33e
)");
    // These names match the rows of the list above one for one. "newt" must stay out of both,
    // because the refusal cases use it as the name that does not exist.
    for (const char* name : {"frog", "lily", "lily_pink", "duck", "duck_flipped", "snail", "cup", "bowl", "kite", "reed"})
      WriteFile(generated() / "Images/pond" / (std::string(name) + ".svg"), kPicture);
  }

  fs::path assets() const { return dir.path() / "assets"; }
  fs::path generated() const { return dir.path() / "generated"; }
  fs::path out() const { return dir.path() / "out" / "pond.xml"; }
  fs::path errors() const { return dir.path() / "errors.txt"; }
  // Returns the tool's exit status, 0 for a written scene and 1 for a refused description. The
  // paths are in single quotes so that a space in the temporary folder's name does not split an
  // argument.
  int Author() {
    return testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                       "' --scene pond --out '" + out().string() + "'",
                   errors());
  }

  testing_support::TempDir dir;
};

// Gives an empty node when the object has no such component. pugixml lets an empty node be tested
// as false and be asked for attributes, so callers can chain on the result without a check.
pugi::xml_node Component(pugi::xml_node object, const char* type) {
  return object.find_child_by_attribute("component", "type", type);
}

TEST_F(AuthorDifferenceTool, WritesTheTwinsOfBothPicturesAndListsThem) {
  ASSERT_EQ(Author(), 0) << ReadFile(errors());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(out().c_str())) << ReadFile(out());
  pugi::xml_node scene = doc.child("scene");
  pugi::xml_node controller = scene.find_child_by_attribute("object", "name", "GameController");
  EXPECT_FALSE(Component(controller, "DifferenceAuthoring")) << "the authoring component does not reach the scene";
  pugi::xml_node logic = Component(controller, "GameLogicDifference");
  const std::string left = "Pictures/Left/Differences/", right = "Pictures/Right/Differences/";
  // Entry i of this list and entry i of levelRight are the two halves of one pair, so both must
  // keep the description's order. The skeleton's "stale" value has to be replaced, not added to.
  EXPECT_EQ(logic.attribute("levelLeft").as_string(), left + "frog; " + left + "lily; " + left + "duck; " + left +
                                                          "snail; " + left + "cup; " + left + "kite");
  EXPECT_EQ(logic.attribute("levelRight").as_string(), right + "frog; " + right + "lily; " + right + "duck; " +
                                                           right + "snail; " + right + "cup; " + right + "kite");
  // The sets name differences by bare name, and the lists hold the paths of their right-hand
  // objects: "frog lily" becomes the two paths under Pictures/Right.
  EXPECT_EQ(logic.attribute("firstElements").as_string(), right + "frog; " + right + "lily");
  EXPECT_EQ(logic.attribute("thirdElements").as_string(), right + "cup; " + right + "kite");

  pugi::xml_node pictures = scene.find_child_by_attribute("object", "name", "Pictures");
  auto layer = [&](const char* side, const char* name) {
    return pictures.find_child_by_attribute("object", "name", side).find_child_by_attribute("object", "name", name);
  };
  // What each right object turns into once its pair is asked for, and what
  // both show before: the left one's look.
  struct Case {
    const char* name;
    const char* leftPicture;  // "" for none
    // Empty when the object vanishes, as the frog does; the same as the left picture when only the
    // place changes, as with the snail.
    const char* changedPicture;
    // The description counts y downwards and the scene upwards, so y changes sign: the snail's
    // right place x="150" y="220" becomes "150 -220". Without a place of its own the right object
    // keeps the left one's, as the frog does at "10 -20".
    const char* changedPos;
  };
  for (const Case c : {Case{"frog", "Images/pond/frog", "", "10 -20"},
                       Case{"lily", "Images/pond/lily", "Images/pond/lily_pink", "200 -20"},
                       Case{"snail", "Images/pond/snail", "Images/pond/snail", "150 -220"},
                       Case{"kite", "", "Images/pond/kite", "500 -200"}}) {
    SCOPED_TRACE(c.name);
    for (const char* side : {"Left", "Right"}) {
      pugi::xml_node o = layer(side, "Differences").find_child_by_attribute("object", "name", c.name);
      ASSERT_TRUE(o) << side;
      // Both sides are compared with the left look, so the right picture gives nothing away before
      // its change is applied. For the kite that look is no picture at all.
      EXPECT_STREQ(Component(o, "Image").attribute("picture").as_string(), c.leftPicture) << side;
      EXPECT_STREQ(Component(o, "Button").attribute("onClick").as_string(),
                   std::string(side) == "Left" ? "PickDifferenceItem.PickDiffLeft" : "PickDifferenceItem.PickDiffRight");
      EXPECT_STREQ(Component(o, "Button").attribute("interactable").as_string(), "false") << "until chosen";
    }
    // Only the right object is asked for its change, since the left one keeps its look.
    pugi::xml_node pick = Component(layer("Right", "Differences").find_child_by_attribute("object", "name", c.name),
                                    "PickDifferenceItem");
    EXPECT_STREQ(pick.attribute("hasChange").as_string(), "true");
    EXPECT_STREQ(pick.attribute("changedPicture").as_string(), c.changedPicture);
    EXPECT_STREQ(pick.attribute("changedPos").as_string(), c.changedPos);
  }
  EXPECT_STREQ(layer("Left", "Differences").find_child_by_attribute("object", "name", "kite").attribute("rotation").as_string(),
               "-10")
      << "clockwise in the description, anticlockwise in the transform";
  for (const char* side : {"Left", "Right"}) {
    pugi::xml_node reed = layer(side, "Scenery").find_child_by_attribute("object", "name", "reed");
    ASSERT_TRUE(reed) << side;
    EXPECT_STREQ(Component(reed, "Image").attribute("raycastTarget").as_string(), "false") << "taps pass the scenery";
  }
}

TEST_F(AuthorDifferenceTool, RefusesAFaultyDescriptionWithALineNamingTheFileAndTheEntry) {
  struct Case {
    const char* what;
    const char* from;  // replaced in the description ...
    const char* to;    // ... by this; the entry is on the line of `to`
    // Part of the expected complaint, searched for anywhere in the tool's output, so the wording
    // around it may change freely.
    const char* says;
  };
  // Each case breaks one rule by one edit of the valid description. The overlap case shows that a
  // moved item's second place counts too: the cup at x 170 to 270 is clear of the snail's left
  // place, 10 to 110, but meets its right one, 150 to 250.
  const Case cases[] = {
      {"an unknown field", R"(kind="missing">)", R"(kind="missing" colour="red">)", R"(has no field "colour")"},
      {"an unknown entry", R"(<set play="1">)", R"(<sparkle/><set play="1">)", "has no entry <sparkle>"},
      {"a set naming no difference", "frog lily</set>", "frog newt</set>", "names 'newt'"},
      {"no such kind", R"(kind="another")", R"(kind="bigger")", "is no kind"},
      {"a colour that is another emoji", "lily_pink.png", "bowl.png", "the same emoji in another colour"},
      {"a flip that is a colour", R"(name="lily" kind="colour")", R"(name="lily" kind="flipped")", "mirrored"},
      {"a picture not made", "cup.png", "newt.png", "is missing"},
      {"too small for a finger", R"(x="200" y="20" width="100")", R"(x="200" y="20" width="60")", "a finger needs"},
      {"under the panel", R"(x="300" y="200" width="100")", R"(x="300" y="460" width="100")", "under the button panel"},
      {"on another difference", R"(<rect x="300" y="200" width="100"/>)", R"(<rect x="170" y="210" width="100"/>)",
       "overlaps 'snail'"},
      {"a play without its set", R"(<set play="3">cup kite</set>)", "", R"(no <set play="3">)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one folder, so a scene left by an earlier case would make the check that
    // nothing is written fail for this one.
    fs::remove(out());
    // Starts again from the valid text, so that the faults of earlier cases do not add up and hide
    // which one was refused.
    std::string description = kDescription;
    const size_t at = description.find(c.from);
    // Stops the test when the description was reworded and the edit no longer applies; otherwise
    // the case would run on an unbroken description.
    ASSERT_NE(at, std::string::npos) << c.from;
    description.replace(at, std::string(c.from).size(), c.to);
    WriteFile(assets() / "Art/Levels/pond.xml", description);
    EXPECT_EQ(Author(), 1);
    const std::string lines = ReadFile(errors());
    EXPECT_NE(lines.find(c.says), std::string::npos) << "expected a line saying '" << c.says << "', got: " << lines;
    // The missing set has no replacement text and so no line to point at; only its message is
    // checked.
    if (*c.to) {
      const size_t line = 1 + std::count(description.begin(), description.begin() + description.find(c.to), '\n');
      EXPECT_NE(lines.find("Art/Levels/pond.xml:" + std::to_string(line) + ":"), std::string::npos)
          << "the line names the file and line " << line << ": " << lines;
    }
    EXPECT_FALSE(fs::exists(out())) << "nothing is written";
  }
}

TEST(AuthoredScenes, TheBuildsJapanIsWhatTheToolMakesNow) {
  testing_support::TempDir dir;
  const fs::path made = dir.path() / "japan.xml";
  ASSERT_EQ(testing_support::RunAuthorTool(std::string("--assets '") + HA_ASSET_DIR + "' --generated '" + HA_GENERATED_ASSET_DIR +
                    "' --scene japan --out '" + made.string() + "'"),
            0);
  const fs::path built = fs::path(HA_GENERATED_ASSET_DIR) / "scenes" / "japan.xml";
  // Compared inside EXPECT_TRUE, so a mismatch prints the message instead of both whole files.
  EXPECT_TRUE(ReadFile(made) == ReadFile(built)) << built << " is not what the tool makes from today's sources";
  EXPECT_FALSE(fs::exists(fs::path(HA_ASSET_DIR) / "scenes" / "japan.xml"))
      << "a scene file in the source assets would hide the authored one";
}

}  // namespace
