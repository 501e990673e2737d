// The authoring tool on small fixtures: it puts the items of a description
// under the skeleton's canvas and lists them in the find controller, keeps
// the rest of the skeleton as it stands, drops the authoring component,
// gives each item its glow; refuses missing pictures, silhouettes, bad
// descriptions and bad arguments without writing a file; and the build's
// copy of the first location is what the tool makes now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Runs the tool; its error lines go to `errors`, or nowhere.
int RunTool(const std::string& arguments, const fs::path& errors = "/dev/null") {
  const std::string command = std::string("'") + HA_AUTHOR_SCENE_EXE + "' " + arguments + " 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";

// A skeleton, a template and a description in a temporary assets tree.
class AuthorSceneTool : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(assets() / "Art/Scenes/glade.xml", R"(<!-- kept -->
<scene>
  <object name="GameController">
    <component type="GameLogicFind" firstElements="stale" maxCountPress="4"/>
    <component type="GenerationItems" tmp="templates/thing" canvas="Canvas/Panel/Items" nameXML="glade"/>
  </object>
  <object name="Canvas">
    <object name="Panel" size="800 600">
      <object name="Items" anchors="0 0 1 1" size="0 0"/>
      <object name="Front"/>
    </object>
  </object>
</scene>)");
    WriteFile(assets() / "templates/thing.xml", R"(<template>
  <object name="Thing">
    <component type="Image"/>
    <component type="Button" interactable="false"/>
    <object name="copyImage"><component type="Image" raycastTarget="false"/></object>
  </object></template>)");
    WriteFile(assets() / "Art/Levels/glade.xml", R"(<level>
  <item lists="1"><image path="cone.png"/><rect x="10" y="20" width="30"/></item>
  <item name="cone" lists="1 2"><image path="cone_2.png"/><rect x="50" y="60" width="30" angle="90"/></item>
  <item lists="3"><image path="acorn.png"/><rect x="70" y="80" width="20"/></item>
</level>)");
    for (const char* name : {"cone", "cone_2", "acorn", "cone_glow", "cone_2_glow", "acorn_glow", "cone_contour",
                             "acorn_contour"})
      WriteFile(generated() / "Images/glade" / (std::string(name) + ".svg"), kPicture);
  }

  fs::path assets() const { return dir.path() / "assets"; }
  fs::path generated() const { return dir.path() / "generated"; }
  fs::path out() const { return dir.path() / "out" / "glade.xml"; }
  int Author() {
    return RunTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                   "' --scene glade --out '" + out().string() + "'");
  }

  testing_support::TempDir dir;
};

TEST_F(AuthorSceneTool, PutsTheItemsUnderTheCanvasAndListsThem) {
  ASSERT_EQ(Author(), 0);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(out().c_str())) << ReadFile(out());
  pugi::xml_node scene = doc.child("scene");
  pugi::xml_node find = scene.find_child_by_attribute("object", "name", "GameController")
                            .find_child_by_attribute("component", "type", "GameLogicFind");
  ASSERT_TRUE(find);
  EXPECT_STREQ(find.attribute("maxCountPress").as_string(), "4") << "the skeleton's own values stay";
  const std::string items = "Canvas/Panel/Items/";
  EXPECT_EQ(find.attribute("allActiveItems").as_string(), items + "cone; " + items + "cone[1]; " + items + "acorn");
  EXPECT_EQ(find.attribute("firstElements").as_string(), items + "cone; " + items + "cone[1]");
  EXPECT_EQ(find.attribute("secondElements").as_string(), items + "cone[1]");
  EXPECT_EQ(find.attribute("thirdElements").as_string(), items + "acorn");
  EXPECT_FALSE(scene.find_child_by_attribute("object", "name", "GameController")
                   .find_child_by_attribute("component", "type", "GenerationItems"))
      << "the authoring component stays out of the finished scene";

  pugi::xml_node panel = scene.find_child_by_attribute("object", "name", "Canvas").child("object");
  pugi::xml_node made = panel.find_child_by_attribute("object", "name", "Items");
  std::vector<std::string> names, pictures, glows, rotations;
  for (pugi::xml_node item : made.children("object")) {
    names.push_back(item.attribute("name").as_string());
    rotations.push_back(item.attribute("rotation").as_string());
    pictures.push_back(item.find_child_by_attribute("component", "type", "Image").attribute("picture").as_string());
    glows.push_back(item.find_child_by_attribute("object", "name", "copyImage")
                        .child("component")
                        .attribute("picture")
                        .as_string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"cone", "cone", "acorn"}));
  EXPECT_EQ(pictures, (std::vector<std::string>{"Images/glade/cone", "Images/glade/cone_2", "Images/glade/acorn"}));
  EXPECT_EQ(glows, (std::vector<std::string>{"Images/glade/cone_glow", "Images/glade/cone_2_glow",
                                             "Images/glade/acorn_glow"}));
  EXPECT_EQ(rotations, (std::vector<std::string>{"", "-90", ""}));
  EXPECT_TRUE(panel.find_child_by_attribute("object", "name", "Front")) << "the skeleton's other objects stay";
  EXPECT_NE(ReadFile(out()).find("<!-- kept -->"), std::string::npos) << "comments stay";

  const std::string first = ReadFile(out());
  ASSERT_EQ(Author(), 0);
  EXPECT_EQ(ReadFile(out()), first) << "the same inputs give the same bytes";
}

TEST_F(AuthorSceneTool, RefusesWhatTheSceneCouldNotShowAndWritesNothing) {
  struct Case {
    const char* what;
    fs::path file;      // rewritten, or removed when `text` is null
    const char* text;
  };
  const Case cases[] = {
      {"a missing picture", "generated/Images/glade/cone_2.svg", nullptr},
      {"a missing glow", "generated/Images/glade/acorn_glow.svg", nullptr},
      {"a missing silhouette", "generated/Images/glade/cone_contour.svg", nullptr},
      {"a description that cannot be read", "assets/Art/Levels/glade.xml", "<level><item><rect x=\"a\"/></item></level>"},
      {"a description without items", "assets/Art/Levels/glade.xml", "<level/>"},
      {"no skeleton", "assets/Art/Scenes/glade.xml", nullptr},
      {"a skeleton without its authoring component", "assets/Art/Scenes/glade.xml",
       "<scene><object name=\"GameController\"><component type=\"GameLogicFind\"/></object></scene>"},
      {"a canvas the skeleton lacks", "assets/Art/Scenes/glade.xml",
       "<scene><object name=\"G\"><component type=\"GameLogicFind\"/><component type=\"GenerationItems\" "
       "tmp=\"templates/thing\" canvas=\"Nowhere/Items\" nameXML=\"glade\"/></object></scene>"},
      {"a canvas that already holds objects", "assets/Art/Scenes/glade.xml",
       "<scene><object name=\"Items\"><object name=\"cone\"/></object><object name=\"G\"><component "
       "type=\"GameLogicFind\"/><component type=\"GenerationItems\" tmp=\"templates/thing\" canvas=\"Items\" "
       "nameXML=\"glade\"/></object></scene>"},
      {"no find controller", "assets/Art/Scenes/glade.xml",
       "<scene><object name=\"Items\"/><object name=\"G\"><component type=\"GenerationItems\" "
       "tmp=\"templates/thing\" canvas=\"Items\" nameXML=\"glade\"/></object></scene>"},
      {"a template with an unknown component", "assets/templates/thing.xml",
       "<template><object name=\"T\"><component type=\"Image\"/><component type=\"Nonesuch\"/></object></template>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh fixture for each case
    const fs::path file = dir.path() / c.file;
    if (c.text)
      WriteFile(file, c.text);
    else
      fs::remove(file);
    EXPECT_EQ(Author(), 1);
    EXPECT_FALSE(fs::exists(out())) << "nothing is written";
  }
}

// The button panel is opaque and takes the taps on its area: an item that
// lies under it on some screen profile, even at the picture's smallest zoom
// and scrolled to its bottom, fails the step with a line that names it.
// The glade is 800 x 600 with a 100-unit panel on a 1280 x 720 HUD: a phone
// (zoom 1.6) hides the bottom 62.5 picture pixels, a tablet (HUD scale
// 1.85, zoom 2.56) the bottom 72.2.
TEST_F(AuthorSceneTool, RefusesAnItemUnderTheButtonPanelOnAnyScreen) {
  struct Case {
    const char* what;
    const char* rect;  // of the acorn, 20 x 20 at its natural proportions
    const char* screens;  // the screens named in the error lines, "" when it passes
  };
  const Case cases[] = {
      {"well above the panel", R"(x="70" y="400" width="20")", ""},
      {"clear on every screen by a pixel", R"(x="70" y="506" width="20")", ""},
      {"under the tablet's taller panel only", R"(x="70" y="510" width="20")", "tablet"},
      {"at the bottom edge", R"(x="70" y="570" width="20")", "phone tablet desktop"},
      // Upright, 20 x 60 at y 470 would reach the tablet's panel; turned a
      // quarter anticlockwise it lies along y 470.
      {"a tall item turned up out of it", R"(x="70" y="470" width="20" height="60" angle="-90")", ""},
      // Upright, 60 x 20 at y 475 stays clear; turned 45 degrees its far
      // corner hangs 57 pixels down.
      {"a wide item turned down into it", R"(x="70" y="475" width="60" height="20" angle="45")", "tablet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fs::remove(out());  // what the case before wrote
    WriteFile(assets() / "Art/Scenes/glade.xml", R"(<scene>
  <object name="GameController">
    <component type="GameLogicFind"/>
    <component type="GenerationItems" tmp="templates/thing" canvas="Canvas/Panel/Items" nameXML="glade"/>
  </object>
  <object name="Canvas">
    <object name="Panel" size="800 600"><object name="Items" anchors="0 0 1 1" size="0 0"/></object>
  </object>
  <object name="HUD">
    <component type="Canvas"/>
    <component type="CanvasScaler" uiScaleMode="scaleWithScreenSize" referenceResolution="1280 720" matchWidthOrHeight="0.5"/>
    <object name="GuiPanel" anchors="0 0 1 0" pivot="0.5 0" pos="0 0" size="0 100"/>
  </object>
</scene>)");
    WriteFile(assets() / "Art/Levels/glade.xml", std::string(R"(<level width="800" height="600">
  <item lists="1"><image path="cone.png"/><rect x="10" y="20" width="30"/></item>
  <item lists="3"><image path="acorn.png"/><rect )") + c.rect + "/></item>\n</level>");
    const fs::path errors = dir.path() / "errors.txt";
    const int code = RunTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                             "' --scene glade --out '" + out().string() + "'", errors);
    const std::string lines = ReadFile(errors);
    std::string named;
    for (const char* screen : {"phone", "tablet", "desktop"})
      if (lines.find(std::string("on the ") + screen + " screen") != std::string::npos)
        named += (named.empty() ? "" : " ") + std::string(screen);
    EXPECT_EQ(named, c.screens) << lines;
    EXPECT_EQ(code, *c.screens ? 1 : 0) << lines;
    if (*c.screens) {
      EXPECT_NE(lines.find("item 'acorn'"), std::string::npos) << "the line names the item: " << lines;
      EXPECT_FALSE(fs::exists(out())) << "nothing is written";
    }
  }
}

TEST_F(AuthorSceneTool, RefusesBadArguments) {
  const char* cases[] = {"", "--scene glade", "--assets a --generated b --scene glade", "--unknown x",
                         "--assets a --generated b --scene glade --out"};
  for (const char* args : cases) EXPECT_EQ(RunTool(args), 2) << "'" << args << "'";
}

TEST(AuthoredScenes, TheBuildsFirstLocationIsWhatTheToolMakesNow) {
  testing_support::TempDir dir;
  const fs::path made = dir.path() / "northAmerica.xml";
  ASSERT_EQ(RunTool(std::string("--assets '") + HA_ASSET_DIR + "' --generated '" + HA_GENERATED_ASSET_DIR +
                    "' --scene northAmerica --out '" + made.string() + "'"),
            0);
  const fs::path built = fs::path(HA_GENERATED_ASSET_DIR) / "scenes" / "northAmerica.xml";
  EXPECT_TRUE(ReadFile(made) == ReadFile(built)) << built << " is not what the tool makes from today's sources";
  EXPECT_FALSE(fs::exists(fs::path(HA_ASSET_DIR) / "scenes" / "northAmerica.xml"))
      << "a scene file in the source assets would hide the authored one";
}

}  // namespace
