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
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/core/location_catalogue.h"
#include "tests/support/author_tool.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using testing_support::Pebbles;
using testing_support::kPicture;
using testing_support::kLeftHalf;

// A skeleton, a template and a description in a temporary assets tree.
class AuthorSceneTool : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(assets() / "Art/Scenes/glade.xml", R"(<!-- kept -->
<scene>
  <object name="GameController">
    <component type="GameLogicFind" firstElements="stale" maxCountPress="4"/>
    <component type="GenerationItems" tmp="templates/thing" canvas="Canvas/Panel/Items" nameXML="glade"
               decoyTmp="templates/clutter" decoyCanvas="Canvas/Panel/Decoys"/>
  </object>
  <object name="Canvas">
    <object name="Panel" size="800 600">
      <object name="Items" anchors="0 0 1 1" size="0 0"/>
      <object name="Decoys" anchors="0 0 1 1" size="0 0"/>
      <object name="Front"/>
    </object>
  </object>
</scene>)");
    WriteFile(assets() / "templates/clutter.xml", R"(<template>
  <object name="Clutter" anchors="0 1 0 1" pivot="0 1"><component type="Image" raycastTarget="false"/></object>
</template>)");
    WriteFile(assets() / "templates/thing.xml", R"(<template>
  <object name="Thing">
    <component type="Image"/>
    <component type="Button" interactable="false"/>
    <object name="copyImage"><component type="Image" raycastTarget="false"/></object>
  </object></template>)");
    WriteFile(assets() / "Art/Levels/glade.xml", R"(<level width="800" height="600">
  <item lists="1"><image path="cone.png"/><rect x="10" y="20" width="30"/></item>
  <item name="cone" lists="1 2"><image path="cone_2.png"/><rect x="50" y="60" width="30" angle="90"/></item>
  <item lists="3"><image path="acorn.png"/><rect x="70" y="80" width="20"/></item>
)" + Pebbles() + "</level>");
    for (const char* name : {"cone", "cone_2", "acorn", "cone_glow", "cone_2_glow", "acorn_glow", "cone_contour",
                             "acorn_contour", "pebble"})
      WriteFile(generated() / "Images/glade" / (std::string(name) + ".svg"), kPicture);
  }

  fs::path assets() const { return dir.path() / "assets"; }
  fs::path generated() const { return dir.path() / "generated"; }
  fs::path out() const { return dir.path() / "out" / "glade.xml"; }
  int Author() {
    return testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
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
  std::vector<std::string> decoys;
  for (pugi::xml_node decoy : panel.find_child_by_attribute("object", "name", "Decoys").children("object")) {
    decoys.push_back(decoy.attribute("name").as_string());
    EXPECT_FALSE(decoy.find_child_by_attribute("component", "type", "Button")) << "a decoy is never pickable";
    EXPECT_STREQ(decoy.find_child_by_attribute("component", "type", "Image").attribute("raycastTarget").as_string(),
                 "false")
        << "taps pass through a decoy";
  }
  EXPECT_EQ(decoys, std::vector<std::string>(64, "pebble")) << "the decoys under their layer, in order";
  EXPECT_EQ(std::string(find.attribute("allActiveItems").as_string()).find("Decoys"), std::string::npos)
      << "no decoy is on the controller's lists";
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
      {"a decoy canvas that already holds objects", "assets/Art/Scenes/glade.xml",
       "<scene><object name=\"Items\"/><object name=\"Decoys\"><object name=\"log\"/></object><object "
       "name=\"G\"><component type=\"GameLogicFind\"/><component type=\"GenerationItems\" tmp=\"templates/thing\" "
       "canvas=\"Items\" decoyTmp=\"templates/clutter\" decoyCanvas=\"Decoys\" nameXML=\"glade\"/></object></scene>"},
      {"a missing decoy picture", "generated/Images/glade/pebble.svg", nullptr},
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

// A decoration moves by itself: the step writes it into the skeleton's
// "Decorations" layer, which must come before the items so that it draws
// behind them, as a picture that takes no taps with the controller that
// plays its animated picture file; and it refuses one whose path comes near
// an item (the cone lies at x 10-40, y 20-50), one it cannot play and one
// without a layer behind the items.
TEST_F(AuthorSceneTool, DecorationsDrawBehindTheItemsTakeNoTapsAndKeepClearOfThem) {
  const std::string layerFirst = R"(<object name="Decorations" anchors="0 0 1 1" size="0 0"/>
      <object name="Items" anchors="0 0 1 1" size="0 0"/>)";
  const std::string layerAfter = R"(<object name="Items" anchors="0 0 1 1" size="0 0"/>
      <object name="Decorations" anchors="0 0 1 1" size="0 0"/>)";
  struct Case {
    const char* what;
    std::string layers;  // the first children of the picture's panel
    const char* path;    // the animation's moves (positions place the centre)
    const char* file;    // the animation file the decoration names
    const char* error;   // a part of the error line; null when it is written
  };
  const Case cases[] = {
      {"a glide through the clear sky", layerFirst, "<k dt='2' x='600' y='40' rotate='20'/>", "moves.xml", nullptr},
      {"a glide over the cone", layerFirst, "<k dt='2' x='30' y='40'/>", "moves.xml", "passes over item 'cone'"},
      {"corners that reach the cone as it turns", layerFirst, "<k dt='1' x='52' y='35' rotate='90'/>", "moves.xml",
       "passes over item 'cone'"},
      {"an animation file that is missing", layerFirst, "<k dt='2' x='600' y='40'/>", "elsewhere.xml", "elsewhere"},
      {"no layer behind the items", layerAfter, "<k dt='2' x='600' y='40'/>", "moves.xml", "before the items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fs::remove(out());
    std::string skeleton = ReadFile(assets() / "Art/Scenes/glade.xml");
    const std::string items = R"(<object name="Items" anchors="0 0 1 1" size="0 0"/>)";
    skeleton.replace(skeleton.find(items), items.size(), c.layers);
    WriteFile(assets() / "Art/Scenes/glade.xml", skeleton);
    std::string level = ReadFile(assets() / "Art/Levels/glade.xml");
    level.insert(level.rfind("</level>"), std::string(R"(<decoration name="moth"><image path="pebble.png"/><rect x="380" y="20" width="20"/>)") +
                                              "<animation path=\"Images/glade/" + c.file + "\" object=\"0\"/></decoration>\n");
    WriteFile(assets() / "Art/Levels/glade.xml", level);
    WriteFile(assets() / "Images/glade/moves.xml",
              std::string("<pictures><object x='390' y='30' alpha='1'>") + c.path + "</object></pictures>");
    const fs::path errors = dir.path() / "errors.txt";
    const int status = testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                                   "' --scene glade --out '" + out().string() + "'",
                               errors);
    if (c.error) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(ReadFile(errors).find(c.error), std::string::npos) << "expected a line about \"" << c.error
                                                                    << "\", got: " << ReadFile(errors);
      EXPECT_FALSE(fs::exists(out())) << "nothing is written";
      continue;
    }
    ASSERT_EQ(status, 0) << ReadFile(errors);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(out().c_str()));
    pugi::xml_node panel = doc.child("scene").find_child_by_attribute("object", "name", "Canvas").child("object");
    pugi::xml_node moth = panel.find_child_by_attribute("object", "name", "Decorations").child("object");
    ASSERT_STREQ(moth.attribute("name").as_string(), "moth");
    EXPECT_STREQ(moth.attribute("pos").as_string(), "390 -30") << "its centre, from the picture's top-left";
    EXPECT_STREQ(moth.attribute("size").as_string(), "20 20");
    const pugi::xml_node image = moth.find_child_by_attribute("component", "type", "Image");
    EXPECT_STREQ(image.attribute("picture").as_string(), "Images/glade/pebble");
    EXPECT_STREQ(image.attribute("raycastTarget").as_string(), "false") << "taps pass through a decoration";
    const pugi::xml_node animated = moth.find_child_by_attribute("component", "type", "AnimatedItemController");
    EXPECT_STREQ(animated.attribute("xmlPath").as_string(), "Images/glade/moves");
    EXPECT_STREQ(animated.attribute("objectIndex").as_string(), "0");
    EXPECT_STREQ(animated.attribute("isLooped").as_string(), "true");
  }
}

// The glade with the button panel along the bottom of a 1280 x 720 HUD, and
// the rows of the picture it never hides on any screen (the tablet's).
constexpr const char* kPanelSkeleton = R"(<scene>
  <object name="GameController">
    <component type="GameLogicFind"/>
    <component type="GenerationItems" tmp="templates/thing" canvas="Canvas/Panel/Items" nameXML="glade"
               decoyTmp="templates/clutter" decoyCanvas="Canvas/Panel/Decoys"/>
  </object>
  <object name="Canvas">
    <object name="Panel" size="800 600">
      <object name="Items" anchors="0 0 1 1" size="0 0"/>
      <object name="Decoys" anchors="0 0 1 1" size="0 0"/>
    </object>
  </object>
  <object name="HUD">
    <component type="Canvas"/>
    <component type="CanvasScaler" uiScaleMode="scaleWithScreenSize" referenceResolution="1280 720" matchWidthOrHeight="0.5"/>
    <object name="GuiPanel" anchors="0 0 1 0" pivot="0.5 0" pos="0 0" size="0 100"/>
  </object>
</scene>)";
constexpr float kPanelPlayable = 527.8f;

// The button panel is opaque and takes the taps on its area: an item that
// lies under it on some screen profile, even at the picture's smallest zoom
// and scrolled to its bottom, fails the step with a line that names it and
// the screens. The glade is 800 x 600 with a 100-unit panel on a 1280 x 720
// HUD: a phone (zoom 1.6) hides the bottom 62.5 picture pixels, a tablet
// (HUD scale 1.85, zoom 2.56) and a 1024x768 one (0.92, 1.28) the bottom
// 72.2, a tall 2400x1080 phone (1.68, 3) the bottom 55.9.
TEST_F(AuthorSceneTool, RefusesAnItemUnderTheButtonPanelOnAnyScreen) {
  struct Case {
    const char* what;
    const char* rect;  // of the acorn, 20 x 20 at its natural proportions
    const char* screens;  // the screens named in the error lines, "" when it passes
  };
  const Case cases[] = {
      {"well above the panel", R"(x="70" y="400" width="20")", ""},
      {"clear on every screen by a pixel", R"(x="70" y="506" width="20")", ""},
      {"under the 4:3 screens' taller panel only", R"(x="70" y="510" width="20")", "tablet, 1024x768@132"},
      {"at the bottom edge", R"(x="70" y="570" width="20")", "phone, tablet, desktop, 2400x1080@400, 1024x768@132"},
      {"under all but the tall phone's", R"(x="70" y="520" width="20")", "phone, tablet, desktop, 1024x768@132"},
      // Upright, 20 x 60 at y 470 would reach the tablet's panel; turned a
      // quarter anticlockwise it lies along y 470.
      {"a tall item turned up out of it", R"(x="70" y="470" width="20" height="60" angle="-90")", ""},
      // Upright, 60 x 20 at y 475 stays clear; turned 45 degrees its far
      // corner hangs 57 pixels down.
      {"a wide item turned down into it", R"(x="70" y="475" width="60" height="20" angle="45")", "tablet, 1024x768@132"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fs::remove(out());  // what the case before wrote
    WriteFile(assets() / "Art/Scenes/glade.xml", kPanelSkeleton);
    WriteFile(assets() / "Art/Levels/glade.xml", std::string(R"(<level width="800" height="600">
  <item lists="1"><image path="cone.png"/><rect x="10" y="20" width="30"/></item>
  <item lists="3"><image path="acorn.png"/><rect )") + c.rect + "/></item>\n" + Pebbles(2, kPanelPlayable) + "</level>");
    const fs::path errors = dir.path() / "errors.txt";
    const int code = testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                             "' --scene glade --out '" + out().string() + "'", errors);
    const std::string lines = ReadFile(errors);
    const size_t from = lines.find("on the screens ");
    const std::string named =
        from == std::string::npos ? "" : lines.substr(from + 15, lines.find(" (", from) - from - 15);
    EXPECT_EQ(named, c.screens) << lines;
    EXPECT_EQ(code, *c.screens ? 1 : 0) << lines;
    if (*c.screens) {
      EXPECT_NE(lines.find("item 'acorn'"), std::string::npos) << "the line names the item: " << lines;
      EXPECT_FALSE(fs::exists(out())) << "nothing is written";
    }
  }
}

// Once the items not chosen for a play have vanished, the decoys are what
// the targets hide among: the step refuses a picture they leave bare in
// some region, pile up in one, or leave too few of for the items a play asks
// for (at least ten times as many objects in view), and a decoy or
// foreground shape that hides more than half of an item's shape. The glade
// asks for its longest fixed list; its cells are 100 x 132 pixels.
TEST_F(AuthorSceneTool, RefusesAPictureTheVanishingLeavesBareAndItemsHiddenByClutter) {
  const std::string twoItems = R"(
  <item lists="1"><image path="cone.png"/><rect x="10" y="20" width="30"/></item>
  <item lists="3"><image path="acorn.png"/><rect x="70" y="80" width="20"/></item>
)";
  std::string nineAsked;
  for (int i = 0; i < 9; ++i)
    nineAsked += "  <item name=\"acorn\" lists=\"1\"><image path=\"acorn_" + std::to_string(i) + ".png\"/><rect x=\"" + std::to_string(50 + (i % 3) * 25) +
                 "\" y=\"" + std::to_string(20 + (i / 3) * 30) + "\" width=\"20\"/></item>\n";
  const std::string pebbles = Pebbles(2, kPanelPlayable);
  const std::string front = R"(<object name="Front" anchors="0 0 1 1" size="0 0">
        <object name="shade" anchors="0 1 0 1" pivot="0 1" pos="POS" size="40 20">
          <component type="Image" picture="Images/glade/half" raycastTarget="false"/>
        </object>
      </object>
    </object>)";
  auto withFront = [&](const char* pos) {
    std::string skeleton = kPanelSkeleton, layer = front;
    layer.replace(layer.find("POS"), 3, pos);
    skeleton.replace(skeleton.find("</object>\n  </object>\n  <object name=\"HUD\">"), 9, layer);
    return skeleton;
  };
  struct Case {
    const char* what;
    std::string level;     // between <level> and </level>
    std::string skeleton;  // "" for kPanelSkeleton
    const char* list;      // the glade's picture list, or null for none
    const char* said;      // expected in the error lines; "" when it passes
  };
  const std::string pebble = R"(  <decoy><image path="pebble.png"/><rect )";
  const Case cases[] = {
      {"two pebbles in every cell", twoItems + pebbles, "", nullptr, ""},
      {"a cell left bare", twoItems + Pebbles(2, kPanelPlayable, 0, 14), "", nullptr,
       "cell x 600-700 y 132-264 holds 0 decoys, fewer than 2"},
      {"a heap in one cell", twoItems + Pebbles(2, kPanelPlayable, 40), "", nullptr,
       "cell x 0-100 y 0-132 holds 42 decoys, more than 3 times the mean"},
      {"too few for nine asked", nineAsked + pebbles, "", nullptr, "73 objects in view; it needs at least 90"},
      {"enough for nine asked", nineAsked + Pebbles(3, kPanelPlayable), "", nullptr, ""},
      {"a decoy over an item", twoItems + pebbles + pebble + R"(x="70" y="80" width="20"/></decoy>)", "", nullptr,
       "item 'acorn' (Images/glade/acorn) at x 70 y 80 is 100% hidden by pebble"},
      {"a decoy over a corner of an item", twoItems + pebbles + pebble + R"(x="82" y="80" width="20"/></decoy>)", "",
       nullptr, ""},
      {"the clear half of a shape over an item", twoItems + pebbles, withFront("50 -80"), nullptr, ""},
      {"the opaque half of a shape over an item", twoItems + pebbles, withFront("70 -80"), nullptr,
       "item 'acorn' (Images/glade/acorn) at x 70 y 80 is 100% hidden by shade"},
      {"a decoy under the button panel", twoItems + pebbles + pebble + R"(x="300" y="560" width="20"/></decoy>)", "",
       nullptr, "decoy 'pebble' (Images/glade/pebble) at x 300 y 560 reaches down to y 580, under the button panel"},
      {"a decoy showing an item's emoji", twoItems + pebbles, "", "name,codepoint\nacorn,1f330\npebble,1f330\n",
       "decoy 'pebble' (Images/glade/pebble) shows the same emoji (1f330) as the item picture 'acorn'"},
      {"a decoy showing another emoji", twoItems + pebbles, "", "name,codepoint\nacorn,1f330\npebble,1faa8\n", ""},
  };
  WriteFile(generated() / "Images/glade/half.svg", kLeftHalf);
  for (int i = 0; i < 9; ++i)
    for (const char* glow : {"", "_glow"})
      WriteFile(generated() / ("Images/glade/acorn_" + std::to_string(i) + glow + ".svg"), kPicture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(out());
    fs::remove(assets() / "picture-lists/levels/glade.csv");
    WriteFile(assets() / "Art/Scenes/glade.xml", c.skeleton.empty() ? std::string(kPanelSkeleton) : c.skeleton);
    WriteFile(assets() / "Art/Levels/glade.xml", "<level width=\"800\" height=\"600\">\n" + c.level + "</level>");
    if (c.list) WriteFile(assets() / "picture-lists/levels/glade.csv", c.list);
    const fs::path errors = dir.path() / "errors.txt";
    const int code = testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() +
                             "' --scene glade --out '" + out().string() + "'", errors);
    const std::string lines = ReadFile(errors);
    if (*c.said) {
      EXPECT_EQ(code, 1) << lines;
      EXPECT_NE(lines.find(c.said), std::string::npos) << "expected '" << c.said << "' in: " << lines;
      EXPECT_FALSE(fs::exists(out())) << "nothing is written";
    } else {
      EXPECT_EQ(code, 0) << "expected it to pass, got: " << lines;
    }
  }
}

// A level that breaks a rule of fairness stops the step with a line that
// names the description and the item's line, the item, and what to change.
// The fair level is a location the catalogue knows (northAmerica, laid out
// on the glade's 800 x 600 picture): as many items as its plays ask for,
// 24 units across in the top rows, each on every play's list. On the
// phone the glade's first zoom is 1.6, so 2.5 mm (32 pixels) takes 20 units.
TEST_F(AuthorSceneTool, RefusesAnUnfairLevelNamingTheFileTheItemAndTheRule) {
  const int asked = game::LocationCatalogue::ItemsToFindIn("northAmerica").value();
  // Item i (from 0) on line i + 2: "thing<i>" on every play's list, 24 units
  // across at x 40 + 60 i in the top rows, unless the case says otherwise.
  struct Item {
    std::string lists = "1 2 3";
    std::string rect;     // "" for its own place
    std::string fields;   // more fields of <item>
    std::string picture;  // "" for thing<i>
  };
  auto item = [](int i, const Item& as = {}) {
    const std::string rect = as.rect.empty() ? "x=\"" + std::to_string(40 + 60 * i) + "\" y=\"20\" width=\"24\"" : as.rect;
    const std::string picture = as.picture.empty() ? "thing" + std::to_string(i) : as.picture;
    return "  <item" + as.fields + " lists=\"" + as.lists + "\"><image path=\"" + picture + ".png\"/><rect " + rect +
           "/></item>\n";
  };
  // The fair level's items, with the items of `instead` in their places,
  // `more` after them; `count` items, or as many as a play asks for.
  auto level = [&](const std::map<int, Item>& instead, const std::string& more = "", int count = -1) {
    std::string text;
    for (int i = 0; i < (count < 0 ? asked : count); ++i) text += instead.contains(i) ? item(i, instead.at(i)) : item(i);
    return text + more;
  };
  const std::string line3 = "Art/Levels/glade.xml:3: item 'thing1' (Images/glade/thing1)";
  const std::string line4 = "Art/Levels/glade.xml:4: item 'thing2' (Images/glade/thing2)";
  struct Case {
    const char* what;
    std::string items;  // from line 2 of the description
    std::string where;  // the file, line and item the error line names; "" when it passes
    const char* rule;   // and what it says of the rule
  };
  const Case cases[] = {
      {"a fair level", level({}), "", ""},
      {"an item too small for a finger", level({{1, {.rect = R"(x="100" y="20" width="18")"}}}), line3,
       "is 18 x 18: too small for a finger; its smaller side must be at least 20 units (2.5 mm on the phone screen"},
      {"an item just large enough", level({{1, {.rect = R"(x="100" y="20" width="20")"}}}), "", ""},
      {"an item drawn over one before it", level({{2, {.rect = R"(x="102" y="22" width="24")"}}}), line3,
       "is 84% hidden by item 'thing2' of line 4; at most 50% of an item may lie under what is drawn over it"},
      {"an item under the button panel", level({{1, {.rect = R"(x="100" y="520" width="24")"}}}), line3,
       "under the button panel on the screens phone, tablet, desktop, 1024x768@132"},
      {"like items showing one picture", level({{2, {.fields = R"( name="thing1")", .picture = "thing1"}}}),
       "Art/Levels/glade.xml:4: item 'thing1' (Images/glade/thing1)",
       "shows the same picture as item 'thing1' of line 3: every item needs a picture of its own"},
      {"a play asking one too few", level({{2, {.lists = "2 3"}}}), "Art/Levels/glade.xml: play 1's fixed list",
       "holds 6 items, but a play of northAmerica asks for 7 (ItemsToFind"},
      {"a play asking one too many", level({}, item(7, {.lists = "3"})),
       "Art/Levels/glade.xml:9: item 'thing7' (Images/glade/thing7)",
       "makes 8 items on play 3's fixed list, but a play of northAmerica asks for 7"},
      {"an item on a play's list twice", level({{2, {.lists = "1 2 2 3"}}}), line4, "is on play 2's fixed list twice"},
      {"fewer items than a play asks for", level({}, "", asked - 1), "Art/Levels/glade.xml: a play of northAmerica",
       "asks for 7 items (ItemsToFind in game/core/location_catalogue.cpp) but the level holds 6"},
      {"a picture that is missing", level({{1, {.picture = "thorn1"}}}),
       "Art/Levels/glade.xml:3: item 'thorn1' (Images/glade/thorn1)", "shows a picture that is missing"},
  };
  for (int i = 0; i < 8; ++i)
    for (const char* part : {"", "_glow", "_contour"})
      WriteFile(generated() / ("Images/glade/thing" + std::to_string(i) + part + ".svg"), kPicture);
  std::string skeleton = kPanelSkeleton;
  WriteFile(assets() / "Art/Scenes/northAmerica.xml", skeleton);
  const fs::path made = dir.path() / "out" / "northAmerica.xml", errors = dir.path() / "errors.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(made);
    WriteFile(assets() / "Art/Levels/glade.xml",
              "<level width=\"800\" height=\"600\">\n" + c.items + Pebbles(2, kPanelPlayable) + "</level>");
    const int code = testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" +
                                                        generated().string() + "' --scene northAmerica --out '" +
                                                        made.string() + "'",
                                                    errors);
    const std::string lines = ReadFile(errors);
    if (c.where.empty()) {
      EXPECT_EQ(code, 0) << "expected it to pass, got: " << lines;
      continue;
    }
    EXPECT_EQ(code, 1) << lines;
    const std::string expected = "ha_author_scene: " + c.where;
    const size_t at = lines.find(expected);
    EXPECT_NE(at, std::string::npos) << "expected a line naming \"" << c.where << "\", got: " << lines;
    if (at != std::string::npos) {
      EXPECT_NE(lines.substr(at, lines.find('\n', at) - at).find(c.rule), std::string::npos)
          << "expected its line to say \"" << c.rule << "\", got: " << lines;
    }
    EXPECT_FALSE(fs::exists(made)) << "nothing is written";
  }
}

TEST_F(AuthorSceneTool, RefusesBadArguments) {
  const char* cases[] = {"", "--scene glade", "--assets a --generated b --scene glade", "--unknown x",
                         "--assets a --generated b --scene glade --out"};
  for (const char* args : cases) EXPECT_EQ(testing_support::RunAuthorTool(args), 2) << "'" << args << "'";
}

// A panorama skeleton: the glade's panel with one tile of background, the
// view on it and a parallax layer beside it, as docs/level-authoring.md
// describes.
TEST_F(AuthorSceneTool, APanoramaGetsItsTilesAndEverythingThatWrapsListed) {
  struct Case {
    const char* what;
    const char* tileSize;   // the one tile of the skeleton
    const char* parallax;   // the parallax layer's one object, top-left at (100, y)
    const char* background; // the tiles' layer
    const char* error;      // nullptr when the scene is written
  };
  const char* oneTile = R"(<object name="Background" anchors="0 0 1 1" size="0 0">
        <object name="tile" anchors="0 1 0 1" pivot="0 1" pos="0 0" size="TILE"><component type="Image"/></object>
      </object>)";
  const char* twoTiles = R"(<object name="Background" anchors="0 0 1 1" size="0 0">
        <object name="tile" anchors="0 1 0 1" pivot="0 1" size="TILE"/><object name="tile" size="TILE"/>
      </object>)";
  const Case cases[] = {
      {"four tiles of 200", "200 600", "-500", oneTile, nullptr},
      {"a width that is no whole number of tiles", "300 600", "-500", oneTile, "no whole number of tiles 300 wide"},
      {"two tiles only", "400 600", "-500", oneTile, "at least 3 tiles"},
      {"a skeleton that lays the copies itself", "200 600", "-500", twoTiles, "exactly one tile"},
      {"no tiles' layer", "200 600", "-500", "", "exactly one tile"},
      {"a parallax rock passing over the items' rows", "200 600", "-60", oneTile, "parallax object 'Canvas/Layer/rock'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fs::remove(out());
    std::string background = c.background;
    for (size_t at; (at = background.find("TILE")) != std::string::npos;) background.replace(at, 4, c.tileSize);
    std::string skeleton = ReadFile(assets() / "Art/Scenes/glade.xml");
    auto replace = [&](const std::string& what, const std::string& with) {
      skeleton.replace(skeleton.find(what), what.size(), with);
    };
    replace(R"(<object name="Panel" size="800 600">)",
            "<object name=\"Panel\" size=\"800 600\"><component type=\"PanoramaScrollingManager\"/>" + background);
    replace(R"(<object name="Front"/>)", R"(<object name="Front" anchors="0 0 1 1" size="0 0">
        <object name="fern" anchors="0 1 0 1" pivot="0 1" pos="600 -300" size="40 40"/></object>)");
    replace("  </object>\n</scene>", std::string(R"(    <object name="Layer" size="800 600">
      <component type="ParallaxScrollviewManager" parallaxValue="0.5"/>
      <object name="rock" anchors="0 1 0 1" pivot="0 1" pos="100 )") + c.parallax + R"(" size="40 40"/>
    </object>
  </object>
</scene>)");
    WriteFile(assets() / "Art/Scenes/glade.xml", skeleton);
    const fs::path errors = dir.path() / "errors.txt";
    const int status = testing_support::RunAuthorTool("--assets '" + assets().string() + "' --generated '" +
                                                          generated().string() + "' --scene glade --out '" +
                                                          out().string() + "'",
                                                      errors);
    if (c.error) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(ReadFile(errors).find(c.error), std::string::npos)
          << "expected a line about \"" << c.error << "\", got: " << ReadFile(errors);
      EXPECT_NE(ReadFile(errors).find("glade"), std::string::npos) << "the line names the file";
      EXPECT_FALSE(fs::exists(out())) << "nothing is written";
      continue;
    }
    ASSERT_EQ(status, 0) << ReadFile(errors);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(out().c_str()));
    pugi::xml_node panel = doc.child("scene").find_child_by_attribute("object", "name", "Canvas").child("object");
    std::vector<std::string> tiles;
    for (pugi::xml_node t : panel.find_child_by_attribute("object", "name", "Background").children("object"))
      tiles.push_back(t.attribute("pos").as_string());
    EXPECT_EQ(tiles, (std::vector<std::string>{"0 0", "200 0", "400 0", "600 0"})) << "one tile wide apart";
    pugi::xml_node view = panel.find_child_by_attribute("component", "type", "PanoramaScrollingManager");
    EXPECT_STREQ(view.attribute("scrollPanel").as_string(), "Canvas/Panel");
    EXPECT_STREQ(view.attribute("sizeBG").as_string(), "800 600") << "one period: the level's width";
    const std::string wraps = view.attribute("buttonsArray").as_string();
    for (const char* o : {"Canvas/Panel/Background/tile; ", "Background/tile[3]; ", "Canvas/Panel/Items/cone; ",
                          "Items/cone[1]; ", "Items/acorn; ", "Decoys/pebble; ", "Decoys/pebble[63]; ",
                          "Canvas/Panel/Front/fern"})
      EXPECT_NE(wraps.find(o), std::string::npos) << "buttonsArray should hold " << o << ": " << wraps;
    EXPECT_EQ(wraps.find("Canvas/Panel/Items; "), std::string::npos) << "the layers themselves span the panel";
    pugi::xml_node layer = doc.child("scene")
                               .find_child_by_attribute("object", "name", "Canvas")
                               .find_child_by_attribute("object", "name", "Layer")
                               .child("component");
    EXPECT_STREQ(layer.attribute("buttonsArray").as_string(), "Canvas/Layer/rock");
    EXPECT_STREQ(layer.attribute("scrollPanel").as_string(), "Canvas/Layer");
    EXPECT_STREQ(layer.attribute("sizeBG").as_string(), "800 600");
  }
}

TEST(AuthoredScenes, TheBuildsFirstLocationIsWhatTheToolMakesNow) {
  testing_support::TempDir dir;
  const fs::path made = dir.path() / "northAmerica.xml";
  ASSERT_EQ(testing_support::RunAuthorTool(std::string("--assets '") + HA_ASSET_DIR + "' --generated '" + HA_GENERATED_ASSET_DIR +
                    "' --scene northAmerica --out '" + made.string() + "'"),
            0);
  const fs::path built = fs::path(HA_GENERATED_ASSET_DIR) / "scenes" / "northAmerica.xml";
  EXPECT_TRUE(ReadFile(made) == ReadFile(built)) << built << " is not what the tool makes from today's sources";
  EXPECT_FALSE(fs::exists(fs::path(HA_ASSET_DIR) / "scenes" / "northAmerica.xml"))
      << "a scene file in the source assets would hide the authored one";
}

}  // namespace
