// The authoring step on a level with carried items: their repository ids
// reach the made items, and a level whose carrying could not be finished
// (more carried items than slots, a target waiting for an id nobody
// carries, an id twice or empty, a missing repository picture, no
// repository at all) stops the step with one line naming the file, the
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
using testing_support::Pebbles;
using testing_support::ReadFile;
using testing_support::WriteFile;
using testing_support::kPicture;

// Two slots, a target waiting for "acorn".
constexpr const char* kSkeleton = R"(<scene>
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
    <object name="RepositoryPanel">
      <component type="RepositoryCatcher" repoItems="RepositoryPanel/A/Item; RepositoryPanel/B/Item"/>
    </object>
    <object name="Door"><component type="KeyElController" waitID="acorn"/></object>
  </object>
</scene>)";

// The tree from AuthorTree supplies the directories and the run of the tool. This class adds a
// scene with a repository and the pictures, and leaves the level to each test through Level().
class AuthorRepositoryTool : public ::testing::Test, protected testing_support::AuthorTree {
 protected:
  // The name must match the scene, level and picture paths written below, and nameXML in the
  // skeleton.
  AuthorRepositoryTool() : AuthorTree("glade") {}
  void SetUp() override {
    WriteFile(assets() / "Art/Scenes/glade.xml", kSkeleton);
    WriteFile(assets() / "templates/clutter.xml", R"(<template>
  <object name="Clutter" anchors="0 1 0 1" pivot="0 1"><component type="Image" raycastTarget="false"/></object>
</template>)");
    WriteFile(assets() / "templates/thing.xml", R"(<template>
  <object name="Thing"><component type="Image"/><component type="Button" interactable="false"/>
    <component type="PickItem"/></object></template>)");
    for (const char* name : {"cone", "cone_2", "acorn", "cone_contour", "cone_2_contour", "acorn_contour", "pebble"})
      WriteFile(generated() / "Images/glade" / (std::string(name) + ".svg"), kPicture);
    // Only these two ids have a repository picture from the start. The refusal test uses fir as an
    // id without one, and adds a picture for pip itself.
    for (const char* name : {"acorn", "cone"}) WriteFile(generated() / "Images/Repository" / (std::string(name) + ".svg"), kPicture);
  }
  // The level with `items` (lines 2 on) and the pebbles.
  void Level(const std::string& items) {
    WriteFile(assets() / "Art/Levels/glade.xml", "<level width=\"800\" height=\"600\">\n" + items + Pebbles() + "</level>");
  }
};

constexpr const char* kCone = R"(  <item repo="cone"><image path="cone.png"/><rect x="110" y="20" width="30"/></item>
)";
// Carries the id that the Door in the skeleton waits for, so a level needs this item to be
// accepted with that skeleton.
constexpr const char* kAcorn = R"(  <item repo="acorn"><image path="acorn.png"/><rect x="170" y="80" width="20"/></item>
)";
constexpr const char* kPlain = R"(  <item><image path="cone_2.png"/><rect x="250" y="60" width="30"/></item>
)";

TEST_F(AuthorRepositoryTool, CarriedItemsTakeTheirRepositoryIds) {
  // The item without an id stands between the two carried ones, so an id given to the wrong
  // neighbour would show in the result.
  Level(std::string(kCone) + kPlain + kAcorn);
  ASSERT_EQ(Author(), 0) << ReadFile(errors());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(out().c_str()));
  std::vector<std::string> ids;
  // Goes from Canvas to its first object, Panel, and on to the first object in that, Items. The
  // decoys have their own parent next to it, so the pebbles are not counted.
  pugi::xml_node items = doc.child("scene").find_child_by_attribute("object", "name", "Canvas").child("object").child(
      "object");
  // A missing attribute reads as an empty string, so the plain item passes whether its id is left
  // out or written empty.
  for (pugi::xml_node item : items.children("object"))
    ids.push_back(item.find_child_by_attribute("component", "type", "PickItem").attribute("repoID").as_string());
  EXPECT_EQ(ids, (std::vector<std::string>{"cone", "", "acorn"}));
}

// Each case breaks one rule of carrying. The levels keep the acorn item wherever the Door's demand
// is not the point, because without it the target's own refusal would come into play, as the
// second case shows.
TEST_F(AuthorRepositoryTool, RefusesCarryingThatCouldNotBeFinished) {
  struct Case {
    const char* what;
    std::string items;
    const char* expected;  // in the one error line
    // Defaults to the normal skeleton, so only the last case, which needs a scene without a
    // repository, has to give one.
    std::string skeleton = kSkeleton;
  };
  const std::string third = R"(  <item name="pip" repo="pip"><image path="cone_2.png"/><rect x="250" y="60" width="30"/></item>
)";
  // With its repository picture present, pip has nothing wrong with it except being one too many.
  WriteFile(generated() / "Images/Repository/pip.svg", kPicture);
  std::string noRepository = kSkeleton;
  const std::string catcher = R"(type="RepositoryCatcher" repoItems="RepositoryPanel/A/Item; RepositoryPanel/B/Item")";
  // Turns the catcher into a plain Image component. The searched text must match kSkeleton to the
  // letter: if it is not found, replace throws std::out_of_range and the test fails instead of
  // running with an unchanged skeleton.
  noRepository.replace(noRepository.find(catcher), catcher.size(), R"(type="Image")");
  const std::vector<Case> cases = {
      {"more carried items than slots", kCone + std::string(kAcorn) + third,
       "glade.xml:4: item 'pip': is carried item 3, but the repository has 2 slots"},
      {"a target nobody serves", kCone, "glade.xml:1: the target: KeyElController waits for 'acorn', which no item"},
      {"an id carried twice", kAcorn + std::string(kAcorn), "glade.xml:3: item 2 (carried 'acorn'): 'acorn' is carried"},
      {"an empty id", R"(  <item repo=""><image path="cone.png"/><rect x="110" y="20" width="30"/></item>
)" + std::string(kAcorn),
       "glade.xml:2: item 1 (carried ''): a repository id cannot be empty"},
      {"a missing repository picture", R"(  <item repo="fir"><image path="cone.png"/><rect x="110" y="20" width="30"/></item>
)" + std::string(kAcorn),
       "whose picture Images/Repository/fir is missing"},
      {"no repository", kAcorn, "the skeleton has no RepositoryCatcher", noRepository},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(out());
    // The skeleton is written for every case, not just in SetUp, so a changed one lasts for its
    // own case only.
    WriteFile(assets() / "Art/Scenes/glade.xml", c.skeleton);
    Level(c.items);
    EXPECT_EQ(Author(), 1);
    EXPECT_FALSE(fs::exists(out())) << "nothing is written";
    const std::string lines = ReadFile(errors());
    EXPECT_NE(lines.find(c.expected), std::string::npos) << "expected a line with '" << c.expected << "', got:\n"
                                                         << lines;
  }
}

}  // namespace
