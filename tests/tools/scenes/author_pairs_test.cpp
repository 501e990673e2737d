// The authoring step on a pair level: each place of a pair becomes an item
// of the pair's name, lists and picture; a level it cannot trust (a pair
// with one place or an odd count, two pictures, an element or field the
// format does not know) stops the step with one line naming the file, the
// line and the entry, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/support/author_tool.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Lines 3 to 6 of the floe's description: two tasks, "cone" (one pair) and
// "fish" (a pair of each of two hues), all in the top rows clear of the
// pebbles.
constexpr const char* kPairs = R"(  <pair lists="1"><image path="cone.png"/><rect x="60" y="20" width="30"/><rect x="460" y="20" width="30"/></pair>
  <pair name="fish"><image path="fish.png"/>
    <rect x="160" y="30" width="30"/><rect x="560" y="30" width="30" angle="90"/></pair>
  <pair name="fish"><image path="fish_2.png"/><rect x="260" y="40" width="30"/><rect x="660" y="40" width="30"/></pair>
)";

class AuthorPairsTool : public ::testing::Test, protected testing_support::AuthorTree {
 protected:
  AuthorPairsTool() : AuthorTree("floe") {}
  void SetUp() override {
    WriteFile(assets() / "Art/Scenes/floe.xml", R"(<scene>
  <object name="GameController">
    <component type="GameLogicFindPair" maxCountPress="4"/>
    <component type="GenerationItems" tmp="templates/thing" canvas="Canvas/Panel/Items" nameXML="floe"
               decoyTmp="templates/clutter" decoyCanvas="Canvas/Panel/Decoys"/>
  </object>
  <object name="Canvas">
    <object name="Panel" size="800 600">
      <object name="Items" anchors="0 0 1 1" size="0 0"/>
      <object name="Decoys" anchors="0 0 1 1" size="0 0"/>
    </object>
  </object>
</scene>)");
    WriteFile(assets() / "templates/clutter.xml", R"(<template>
  <object name="Clutter" anchors="0 1 0 1" pivot="0 1"><component type="Image" raycastTarget="false"/></object>
</template>)");
    WriteFile(assets() / "templates/thing.xml", R"(<template>
  <object name="Thing"><component type="Image"/><component type="Button" interactable="false"/></object></template>)");
    Describe(kPairs);
    for (const char* name : {"cone", "fish", "fish_2", "cone_contour", "fish_contour", "pebble"})
      WriteFile(generated() / "Images/floe" / (std::string(name) + ".svg"), testing_support::kPicture);
  }
  // The description: `pairs` (from line 2) and the pebbles after them.
  void Describe(const std::string& pairs) {
    WriteFile(assets() / "Art/Levels/floe.xml",
              "<level width=\"800\" height=\"600\">\n" + pairs + testing_support::Pebbles() + "</level>");
  }
};

TEST_F(AuthorPairsTool, EachPlaceOfAPairBecomesAnItemOfItsNameListsAndPicture) {
  ASSERT_EQ(Author(), 0) << ReadFile(errors());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(out().c_str()));
  pugi::xml_node scene = doc.child("scene");
  pugi::xml_node pair = scene.find_child_by_attribute("object", "name", "GameController")
                            .find_child_by_attribute("component", "type", "GameLogicFindPair");
  ASSERT_TRUE(pair);
  const std::string items = "Canvas/Panel/Items/";
  EXPECT_EQ(pair.attribute("allActiveItems").as_string(), items + "cone; " + items + "cone[1]; " + items + "fish; " +
                                                              items + "fish[1]; " + items + "fish[2]; " + items +
                                                              "fish[3]");
  EXPECT_EQ(pair.attribute("firstElements").as_string(), items + "cone; " + items + "cone[1]");
  EXPECT_STREQ(pair.attribute("secondElements").as_string(), "");
  std::vector<std::string> pictures, rotations;
  for (pugi::xml_node item : scene.child("object").next_sibling("object").child("object").child("object").children("object")) {
    pictures.push_back(item.find_child_by_attribute("component", "type", "Image").attribute("picture").as_string());
    rotations.push_back(item.attribute("rotation").as_string());
  }
  EXPECT_EQ(pictures, (std::vector<std::string>{"Images/floe/cone", "Images/floe/cone", "Images/floe/fish",
                                                "Images/floe/fish", "Images/floe/fish_2", "Images/floe/fish_2"}));
  EXPECT_EQ(rotations, (std::vector<std::string>{"", "", "", "-90", "", ""})) << "each place keeps its own rect";
}

TEST_F(AuthorPairsTool, RefusesAPairLevelItCannotTrustNamingTheFileLineAndEntry) {
  struct Case {
    const char* what;
    std::string pairs;  // from line 2 of the description
    std::string line;   // expected in the error lines
  };
  const Case cases[] = {
      {"a pair with one place", "  <pair name=\"cone\"><image path=\"cone.png\"/><rect x=\"60\" y=\"20\"/></pair>\n",
       "floe.xml:2: pair 'cone': a pair needs an even number of places (2, or 4 for two pairs), not 1"},
      {"an odd count", std::string(kPairs) + "  <pair><image path=\"fish.png\"/><rect x=\"60\" y=\"80\"/>"
                                             "<rect x=\"160\" y=\"80\"/><rect x=\"260\" y=\"80\"/></pair>\n",
       "floe.xml:6: pair 4: a pair needs an even number of places (2, or 4 for two pairs), not 3"},
      {"two pictures", "  <pair><image path=\"cone.png\"/><image path=\"fish.png\"/><rect x=\"60\" y=\"20\"/>"
                       "<rect x=\"460\" y=\"20\"/></pair>\n",
       "floe.xml:2: pair 1: a pair shows one picture (one <image>), not 2"},
      {"a misspelt field", std::string(kPairs) + "  <pair><image path=\"fish.png\"/><rect x=\"60\" y=\"80\" widht=\"9\"/>"
                                                 "<rect x=\"160\" y=\"80\"/></pair>\n",
       "floe.xml:6: pair 4: <rect> has no field 'widht'"},
      // Every place is an item a finger must take and that stays in view,
      // and a line names the place's own <rect>.
      {"a place too small for a finger", std::string(kPairs) + "  <pair><image path=\"cone.png\"/><rect x=\"60\" y=\"80\" width=\"30\"/>\n"
                                                               "    <rect x=\"160\" y=\"80\" width=\"18\"/></pair>\n",
       "floe.xml:7: item 'cone' (Images/floe/cone) at x 160 y 80 is 18 x 18: too small for a finger"},
      {"a place over another pair's", std::string(kPairs) + "  <pair><image path=\"cone.png\"/><rect x=\"60\" y=\"80\" width=\"30\"/>"
                                                            "<rect x=\"262\" y=\"40\" width=\"30\"/></pair>\n",
       "floe.xml:5: item 'fish' (Images/floe/fish_2) at x 260 y 40 is 92% hidden by item 'cone' of line 6"},
      {"a plain item, which has no twin", std::string(kPairs) + "  <item><image path=\"cone.png\"/><rect x=\"60\" y=\"80\"/></item>\n",
       "floe.xml:6: the level: <level> cannot hold <item>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(out());
    Describe(c.pairs);
    EXPECT_EQ(Author(), 1);
    const std::string lines = ReadFile(errors());
    EXPECT_NE(lines.find(c.line), std::string::npos) << "expected \"" << c.line << "\" in:\n" << lines;
    EXPECT_FALSE(fs::exists(out())) << "nothing is written";
  }
}

TEST_F(AuthorPairsTool, AFaultTheItemReaderFindsNamesTheLineAsWritten) {
  // The pairs span lines 2 to 5; a bad x on line 6 is reported there, not
  // on the line of the items the pairs became.
  Describe(std::string(kPairs) + "  <decoy><image path=\"pebble.png\"/><rect x=\"ten\" y=\"5\"/></decoy>\n");
  EXPECT_EQ(Author(), 1);
  const std::string lines = ReadFile(errors());
  EXPECT_NE(lines.find("floe.xml:6"), std::string::npos) << lines;
}

}  // namespace
