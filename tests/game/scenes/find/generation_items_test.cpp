// The level description import: items made from a description served from
// memory, their places from the canvas's top-left corner, values carried
// from item to item, their names and pictures, and descriptions that are
// missing or cannot be read.
#include "game/scenes/find/generation_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/image.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/register_draw.h"
#include "game/register.h"
#include "tests/support/memory_assets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::LogCapture;
using eng::LogLevel;
using eng::Vec2;

// The name "forest" from the component's nameXML under the levels folder, without an extension.
// The error lines expected below do show it with ".xml".
constexpr const char* kDescription = "Art/Levels/forest";

// Keeps the scene, templates and descriptions in memory. Each test stores a description under
// kDescription, calls GenItms and looks at the lists it fills, the objects under the canvas and
// the log.
class GenerationItemsTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Both registrations have to come before the first Load, because the scene and template texts
    // name their component types.
    eng::RegisterDrawComponents();
    RegisterGameComponents();
    // The template is deliberately off: centred, scaled and sized, so the
    // import has to reset what it promises to reset.
    assets.files["templates/item"] = R"(<template>
  <object name="Template" anchors="0.5 0.5 0.5 0.5" pivot="0.5 0.5" pos="7 7" size="10 10" scale="2">
    <component type="Image"/>
  </object></template>)";
    // The canvas is moved away from the origin, so a place measured from the world's corner
    // instead of the canvas's own would show up as wrong.
    Load(R"(<scene>
  <object name="Canvas" pos="50 30" size="800 600"/>
  <object name="Author">
    <component type="GenerationItems" tmp="templates/item" canvas="Canvas" nameXML="forest"/>
  </object></scene>)");
  }
  void TearDown() override {
    WorldTest::TearDown();
    // `resources` is a member and dies with the fixture, so the earlier current object must be put
    // back or the global pointer would dangle. The world is torn down first, while its pictures
    // can still be served.
    eng::Resources::SetCurrent(previousResources_);
  }

  // May be called more than once in a test. Each call replaces the scene and looks up `canvas` and
  // `gen` again, since pointers into the scene before it are no longer valid.
  void Load(const std::string& scene) {
    assets.files["scenes/t"] = scene;
    world().scenes().SetBuildList({{"T", "scenes/t"}});
    world().scenes().LoadSceneNow(0);
    canvas = world().Find("Canvas");
    GameObject* author = world().Find("Author");
    // A missing author gives null here instead of a crash, and the assertion below then reports
    // it. That assertion leaves only Load, not the test that called it.
    gen = author ? author->GetComponent<GenerationItems>() : nullptr;
    ASSERT_NE(gen, nullptr) << "the scene should load a GenerationItems";
  }

  // Pictures served from a temporary folder, so native sizes can be checked.
  void ServePicture(const std::string& path, int width, int height) {
    // The picture's content does not matter, only its pixel size. The path is given without
    // ".png", just as the items name their pictures.
    ASSERT_TRUE(eng::SavePng(eng::Image(width, height), (pictures / (path + ".png")).string()));
    resources.SetRoots({pictures.path().string()});
    // Makes this object the current one for all picture lookups until TearDown. Tests that serve
    // no picture leave the earlier one in place.
    eng::Resources::SetCurrent(&resources);
  }

  // Where the item's top-left corner lies, measured from the canvas's top-left corner.
  Vec2 FromCanvasTopLeft(const GameObject* item) const {
    // Corner 1 of the four is the top-left one. World y points up, so an item 40 below the
    // canvas's top edge gives y = -40.
    eng::Vec3 itemCorners[4], canvasCorners[4];
    item->rect().GetWorldCorners(itemCorners);
    canvas->rect().GetWorldCorners(canvasCorners);
    return itemCorners[1].xy() - canvasCorners[1].xy();
  }

  // Holds the texts by path without extension, and also counts the reads of each path.
  eng::testing::MemoryAssets assets;
  testing_support::TempDir pictures;
  eng::Resources resources;
  // Captured when the fixture is built, before ServePicture can change the current object, so
  // TearDown has the right one to restore.
  eng::Resources* previousResources_ = eng::Resources::Current();
  // Like `gen`, set by Load and valid only for the scene loaded last.
  GameObject* canvas = nullptr;
  GenerationItems* gen = nullptr;
};

TEST_F(GenerationItemsTest, IsTheClassWideInstanceWhileItLives) {
  EXPECT_EQ(GenerationItems::Instance(), gen);
  // Destroys the whole object, and the component with it. The instance must clear at once, without
  // waiting for a frame.
  world().DestroyImmediate(gen->gameObject());
  EXPECT_EQ(GenerationItems::Instance(), nullptr) << "a destroyed instance should read as none";
}

TEST_F(GenerationItemsTest, MakesOneItemPerDescriptionEntryInOrderWithCarriedValues) {
  // The four entries each leave out something different: nothing, the picture, the rect, and
  // finally the direct place under the root, since the last one sits inside a layer.
  assets.files[kDescription] = R"(<level name="forest">
  <item><image path="cup.png"/><rect x="120" y="40" width="30" height="20"/></item>
  <item><rect x="10" y="5"/></item>
  <item><image path="leaf.xml"/></item>
  <layer><item><image path="cup_copy.png"/><rect x="0" y="0"/></item></layer>
</level>)";
  // The list already holds an object when the import runs, so overwriting the list would be
  // noticed. It is not under the canvas, which is why the child count below is one less than the
  // list.
  GameObject* before = world().CreateObject("Earlier");
  gen->items.emplace_back(before);

  LogCapture log;
  gen->GenItms();
  // Carried values are normal use, so filling in a missing picture or rect must not be reported.
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << log.Joined();

  struct Expected {
    std::string name, picture;
    // The description counts y downwards from the top, the engine upwards, so y="40" is expected
    // as -40.
    Vec2 place;  // from the canvas's top-left corner, y up
  };
  const std::vector<Expected> expected = {
      {"cup", "Images/forest/cup", {120, -40}},
      {"cup", "Images/forest/cup", {10, -5}},         // the picture carries over
      {"leaf", "Images/forest/leaf", {10, -5}},       // the place carries over
      {"cup_copy", "Images/forest/cup_copy", {0, 0}},  // items are found at any depth
  };
  ASSERT_EQ(gen->items.size(), expected.size() + 1);
  EXPECT_EQ(gen->items[0].get(), before) << "made items are appended to what the list held";
  ASSERT_EQ(canvas->childCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    // Shifted by one past the object that was there before the import.
    GameObject* item = gen->items[i + 1].get();
    ASSERT_NE(item, nullptr) << "item " << i;
    EXPECT_EQ(canvas->GetChild(i), item) << "item " << i << " should be the canvas's child number " << i;
    EXPECT_EQ(item->name(), e.name) << "item " << i;
    ASSERT_NE(item->GetComponent<eng::UiImage>(), nullptr);
    EXPECT_EQ(item->GetComponent<eng::UiImage>()->pictureName(), e.picture) << "item " << i;
    // The template was centred and scaled by 2, so these values can only hold if the import set
    // them. With the anchors and pivot all at the top left, the anchored position is the
    // description's place with y negated.
    const eng::RectTransform& rt = item->rect();
    EXPECT_EQ(rt.anchorMin(), Vec2(0, 1)) << "item " << i;
    EXPECT_EQ(rt.anchorMax(), Vec2(0, 1)) << "item " << i;
    EXPECT_EQ(rt.pivot(), Vec2(0, 1)) << "item " << i;
    EXPECT_EQ(rt.localScale(), eng::Vec3(1, 1, 1)) << "item " << i;
    EXPECT_EQ(rt.anchoredPosition(), e.place) << "item " << i;
    // Checks the real geometry as well: the values above could be right while the corner was still
    // off, for instance through a leftover scale or pivot.
    const Vec2 place = FromCanvasTopLeft(item);
    EXPECT_NEAR(place.x, e.place.x, 1e-3) << "item " << i << ": x from the canvas's top-left corner";
    EXPECT_NEAR(place.y, e.place.y, 1e-3) << "item " << i << ": y from the canvas's top-left corner";
  }
}

TEST_F(GenerationItemsTest, NamesLoseEveryPngAndXmlAndItemsTakeTheirPicturesNativeSize) {
  // Only the cup has a picture file. The other five entries show what happens when none is found.
  ServePicture("Images/forest/cup", 30, 20);
  assets.files[kDescription] = R"(<level>
  <item><image path="cup.png"/><rect x="1" y="2"/></item>
  <item><image path="twice.png.png"/></item>
  <item><image path="both.png.xml"/></item>
  <item><image path="in.pngside"/></item>
  <item><image path="plain"/></item>
  <item><image path="Upper.PNG"/></item>
</level>)";
  LogCapture log;
  gen->GenItms();
  // The endings are removed wherever they occur, not just at the end: "in.pngside" becomes
  // "inside", and "both.png.xml" loses both. The match respects case, so "Upper.PNG" stays whole.
  const std::vector<std::string> expected = {"cup", "twice", "both", "inside", "plain", "Upper.PNG"};
  ASSERT_EQ(gen->items.size(), expected.size()) << log.Joined();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(gen->items[i]->name(), expected[i]) << "from entry " << i;
    EXPECT_EQ(gen->items[i]->GetComponent<eng::UiImage>()->pictureName(), "Images/forest/" + expected[i]);
  }
  // Without a width or height in the description the size comes from the picture, 30 by 20, and
  // not from the template's 10 by 10.
  EXPECT_EQ(gen->items[0]->rect().size(), Vec2(30, 20)) << "the item with a picture takes its native size";
  EXPECT_EQ(gen->items[4]->rect().size(), Vec2(10, 10)) << "an item whose picture is missing keeps the template's size";
  EXPECT_TRUE(log.Contains("Images/forest/cup", LogLevel::Debug)) << "a debug line reports the picture:\n"
                                                                  << log.Joined();
}

TEST_F(GenerationItemsTest, SizesScalesAnglesNamesAndPlayListsComeFromTheOptionalParts) {
  ServePicture("Images/forest/cup", 30, 20);  // 3:2, so a missing side shows
  ServePicture("Images/forest/mug_blue", 10, 10);
  ServePicture("Images/forest/cup_2", 10, 10);
  // The first six entries vary only the rect and the last three the name, the play lists and the
  // picture. Each one builds on what the entry before it left behind, so their order matters.
  assets.files[kDescription] = R"(<level>
  <item><image path="cup.png"/><rect x="1" y="2"/></item>
  <item><rect x="3" y="4" width="90" height="12"/></item>
  <item><rect x="5" y="6" width="60"/></item>
  <item><rect x="7" y="8" height="40" angle="30"/></item>
  <item><rect x="9" y="10" scale="1.5"/></item>
  <item><rect x="11" y="12" width="10" height="10" scale="3" angle="-15.5"/></item>
  <item name="mug" lists="1 3"/>
  <item name="mug" lists="2,3"><image path="mug_blue.png"/><rect x="0" y="0"/></item>
  <item lists=""><image path="cup_2.png"/></item>
</level>)";
  LogCapture log;
  gen->GenItms();
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << log.Joined();

  struct Expected {
    std::string name, picture;
    Vec2 place, size;
    // The description gives angles clockwise, so its 30 is expected as -30 and its -15.5 as 15.5.
    float rotation;  // ours: counter-clockwise
  };
  // Worked from the 30 by 20 picture: width 60 gives height 60 * 20 / 30 = 40, and height 40 gives
  // width 40 * 30 / 20 = 60. Scale 1.5 gives 45 by 30, and a given 10 by 10 with scale 3 gives 30
  // by 30. A rect replaces the one before it as a whole, so the angle 30 of the fourth entry is
  // gone in the fifth.
  const std::vector<Expected> expected = {
      {"cup", "Images/forest/cup", {1, -2}, {30, 20}, 0},            // native size
      {"cup", "Images/forest/cup", {3, -4}, {90, 12}, 0},            // both sides given
      {"cup", "Images/forest/cup", {5, -6}, {60, 40}, 0},            // height by the proportions
      {"cup", "Images/forest/cup", {7, -8}, {60, 40}, -30},          // width by the proportions; clockwise
      {"cup", "Images/forest/cup", {9, -10}, {45, 30}, 0},           // native size scaled
      {"cup", "Images/forest/cup", {11, -12}, {30, 30}, 15.5f},      // given size scaled
      {"mug", "Images/forest/cup", {11, -12}, {30, 30}, 15.5f},      // the whole rect carries over
      {"mug", "Images/forest/mug_blue", {0, 0}, {10, 10}, 0},        // a new rect drops size and angle
      {"cup_2", "Images/forest/cup_2", {0, 0}, {10, 10}, 0},         // no name: the picture's
  };
  ASSERT_EQ(gen->items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const GameObject* item = gen->items[i].get();
    EXPECT_EQ(item->name(), e.name) << "item " << i;
    EXPECT_EQ(item->GetComponent<eng::UiImage>()->pictureName(), e.picture) << "item " << i;
    EXPECT_EQ(item->rect().anchoredPosition(), e.place) << "item " << i;
    // Sizes are compared with a tolerance, because some of them come out of a division by the
    // picture's proportions.
    EXPECT_NEAR(item->rect().sizeDelta().x, e.size.x, 1e-3) << "item " << i << " width";
    EXPECT_NEAR(item->rect().sizeDelta().y, e.size.y, 1e-3) << "item " << i << " height";
    EXPECT_FLOAT_EQ(item->rect().localRotation(), e.rotation) << "item " << i;
    // The description's scale is multiplied into the size. The object's own scale stays 1,
    // although the template has 2.
    EXPECT_EQ(item->rect().localScale(), eng::Vec3(1, 1, 1)) << "item " << i << ": sizes, never a scale";
  }
  // Turns a play list into positions within `items`, in the list's own order. Comparing by object
  // is necessary, because several items have the same name.
  auto indices = [&](const std::vector<eng::Ref<GameObject>>& list) {
    std::vector<size_t> out;
    for (const auto& r : list)
      for (size_t i = 0; i < gen->items.size(); ++i)
        if (gen->items[i].get() == r.get()) out.push_back(i);
    return out;
  };
  // "1 3" puts entry 6 on the first and third lists, and "2,3" puts entry 7 on the second and
  // third, so spaces and commas both separate. The last entry's empty value puts it on none of
  // them.
  EXPECT_EQ(indices(gen->firstElements), (std::vector<size_t>{6}));
  EXPECT_EQ(indices(gen->secondElements), (std::vector<size_t>{7}));
  EXPECT_EQ(indices(gen->thirdElements), (std::vector<size_t>{6, 7}));
}

TEST_F(GenerationItemsTest, AMalformedOptionalPartGivesOneErrorLineAndStopsReading) {
  struct Case {
    const char* what;
    const char* item;  // the second item; the first is good
    const char* said;  // expected in the error line
  };
  // Each case has a single fault, and `said` is the part of the message that tells it from the
  // others, mostly the offending value itself.
  const Case cases[] = {
      {"width is not a number", R"(<item><rect x="1" y="2" width="wide"/></item>)", "width 'wide'"},
      {"height is 0", R"(<item><rect x="1" y="2" height="0"/></item>)", "above 0"},
      {"scale is negative", R"(<item><rect x="1" y="2" scale="-2"/></item>)", "above 0"},
      {"angle is not a number", R"(<item><rect x="1" y="2" angle="left"/></item>)", "angle 'left'"},
      {"a fourth play", R"(<item lists="1 4"/>)", "'4'"},
      {"a play by name", R"(<item lists="first"/>)", "'first'"},
      {"an empty name", R"(<item name=""/>)", "name cannot be empty"},
  };
  for (const Case& c : cases) {
    // The import appends, so what the case before it made has to be cleared. The first play list
    // is cleared too, since the good item goes on it every time.
    gen->items.clear();
    gen->firstElements.clear();
    assets.files[kDescription] =
        std::string("<level>\n<item lists=\"1\"><image path=\"cup.png\"/></item>\n") + c.item + "\n</level>";
    LogCapture log;
    gen->GenItms();
    // Exactly one error: reading stops at the first fault and does not go on to report what
    // follows from it.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.what << ":\n" << log.Joined();
    EXPECT_TRUE(log.Contains("Art/Levels/forest.xml:3", LogLevel::Error)) << c.what << ":\n" << log.Joined();
    EXPECT_TRUE(log.Contains(c.said, LogLevel::Error)) << c.what << ": expected '" << c.said << "' in:\n"
                                                        << log.Joined();
    EXPECT_EQ(gen->items.size(), 1u) << c.what << ": the good item stays";
    // Matters most for the lists "1 4": the 1 is valid, but the item fails because of the 4, so it
    // must not be left on the first play's list.
    EXPECT_EQ(gen->firstElements.size(), 1u) << c.what;
  }
}

TEST_F(GenerationItemsTest, ThePlayListsAreSceneFields) {
  // The lists can also be written in the scene by hand, as paths separated by semicolons, with no
  // import involved.
  Load(R"(<scene>
  <object name="Canvas" size="800 600"><object name="a"/><object name="b"/></object>
  <object name="Author">
    <component type="GenerationItems" canvas="Canvas" firstElements="Canvas/a" secondElements="Canvas/b; Canvas/a"
               thirdElements="Canvas/b"/>
  </object></scene>)");
  // The sizes are asserted before any indexing, so a list that was not filled ends the test
  // instead of reading past its end.
  ASSERT_EQ(gen->firstElements.size(), 1u);
  EXPECT_EQ(gen->firstElements[0]->name(), "a");
  ASSERT_EQ(gen->secondElements.size(), 2u);
  // The order is the one written in the field, b before a, and not the order of the canvas's
  // children.
  EXPECT_EQ(gen->secondElements[0]->name(), "b");
  ASSERT_EQ(gen->thirdElements.size(), 1u);
}

TEST_F(GenerationItemsTest, AMissingDescriptionMakesNothing) {
  LogCapture log;
  // No test text was stored under kDescription, so the read finds nothing. The import then has to
  // return quietly and leave the canvas empty.
  gen->GenItms();
  EXPECT_TRUE(gen->items.empty());
  EXPECT_EQ(canvas->childCount(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a missing description is no fault:\n" << log.Joined();
  // One read at the expected path proves that the import really looked and did not give up earlier
  // for some other reason.
  EXPECT_EQ(assets.reads[kDescription], 1) << "the description should be looked for at " << kDescription;
}

TEST_F(GenerationItemsTest, ADescriptionThatCannotBeReadGivesOneErrorLineWithFileAndLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* location;  // expected in the error line
    // How many items made before the fault remain in the list.
    size_t itemsKept;
  };
  const Case cases[] = {
      {"not well-formed", "<level>\n<item><image path=\"cup.png\"/>\n<item></level>", "Art/Levels/forest.xml:3", 0},
      {"x is not an integer",
       "<level>\n<item><image path=\"cup.png\"/></item>\n<item><rect x=\"1.5\" y=\"2\"/></item></level>",
       "Art/Levels/forest.xml:3", 1},
      {"y is missing", "<level>\n<item><image path=\"cup.png\"/></item>\n<item><rect x=\"1\"/></item></level>",
       "Art/Levels/forest.xml:3", 1},
      {"image without a path",
       "<level>\n<item><image path=\"cup.png\"/></item>\n\n<item><image/></item>\n<item/></level>",
       "Art/Levels/forest.xml:4", 1},
  };
  for (const Case& c : cases) {
    gen->items.clear();
    assets.files[kDescription] = c.text;
    LogCapture log;
    gen->GenItms();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.what << ": expected one error line, got:\n" << log.Joined();
    EXPECT_TRUE(log.Contains(c.location, LogLevel::Error))
        << c.what << ": expected '" << c.location << "' in:\n" << log.Joined();
    // The canvas still holds the items of earlier cases, so only the list, cleared at the top of
    // the loop, is counted.
    EXPECT_EQ(gen->items.size(), c.itemsKept) << c.what << ": reading stops at the fault, keeping what it made";
  }
}

TEST_F(GenerationItemsTest, AnItemBeforeAnyPictureIsSkippedWithAWarning) {
  assets.files[kDescription] = R"(<level>
  <item><rect x="5" y="6"/></item>
  <item><image path="cup.png"/></item>
</level>)";
  LogCapture log;
  gen->GenItms();
  // Unlike the malformed values, this is only a warning, so the import goes on to the next entry.
  ASSERT_EQ(gen->items.size(), 1u);
  EXPECT_EQ(gen->items[0]->name(), "cup");
  // The skipped entry's rect was still remembered: (5, 6) reaches the cup as (5, -6).
  EXPECT_EQ(gen->items[0]->rect().anchoredPosition(), Vec2(5, -6)) << "its place still carries to the next item";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("Art/Levels/forest.xml:2", LogLevel::Warning)) << log.Joined();
}

TEST_F(GenerationItemsTest, WithoutACanvasOrTemplateNothingIsMadeAndALineSaysWhy) {
  assets.files[kDescription] = R"(<level><item><image path="cup.png"/></item></level>)";
  // Only the canvas is taken away here; the template and description are still good, so the one
  // warning must be about the canvas.
  gen->canvas = nullptr;
  {
    LogCapture log;
    gen->GenItms();
    EXPECT_TRUE(gen->items.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains("canvas", LogLevel::Warning)) << log.Joined();
  }
  // Puts the canvas back, so that the missing template is the only fault left.
  gen->canvas = canvas;
  gen->tmp = {"templates/none"};
  {
    // A capture of its own, so the canvas warning from the first half cannot be taken for a
    // message about the template.
    LogCapture log;
    gen->GenItms();
    EXPECT_TRUE(gen->items.empty());
    // The template has to be found missing before anything is placed: no empty object may be left
    // under the canvas.
    EXPECT_EQ(canvas->childCount(), 0u);
    EXPECT_TRUE(log.Contains("templates/none", LogLevel::Error)) << "the missing template should be named:\n"
                                                                  << log.Joined();
  }
}

// Decoys: the picture's clutter, read like items but made from their own
// template under their own canvas, carrying values only from decoy to
// decoy, and never on a play's list.
class GenerationDecoysTest : public GenerationItemsTest {
 protected:
  void SetUp() override {
    // The base set-up registers the components and loads its own scene first. The Load below then
    // replaces that scene with one that has a second canvas for the decoys.
    GenerationItemsTest::SetUp();
    // The raycast setting is off in this template, so a decoy with it on would show that the
    // import changed it or used the item template.
    assets.files["templates/decoy"] = R"(<template>
  <object name="Decoy"><component type="Image" raycastTarget="false"/></object></template>)";
    Load(R"(<scene>
  <object name="Canvas" size="800 600"/>
  <object name="Clutter" size="800 600"/>
  <object name="Author">
    <component type="GenerationItems" tmp="templates/item" canvas="Canvas" decoyTmp="templates/decoy"
               decoyCanvas="Clutter" nameXML="forest"/>
  </object></scene>)");
    // Load looks up only the canvas and the author, so the decoys' canvas has to be fetched here,
    // after the new scene is in place.
    clutter = world().Find("Clutter");
  }
  // Set once in SetUp. A test that loads another scene afterwards must not use it, because Load
  // does not renew it.
  GameObject* clutter = nullptr;
};

TEST_F(GenerationDecoysTest, DecoysAreMadeUnderTheirCanvasAndCarryOnlyFromDecoyToDecoy) {
  // Items and decoys alternate on purpose. If the two shared their carried values, the last item
  // would become a log at the stump's place, and the second decoy would take the cup's picture.
  assets.files[kDescription] = R"(<level>
  <decoy><image path="log.png"/><rect x="5" y="6" width="40" angle="10"/></decoy>
  <item lists="1"><image path="cup.png"/><rect x="120" y="40" width="30"/></item>
  <decoy name="stump"><rect x="7" y="8" width="20"/></decoy>
  <decoy/>
  <item/>
</level>)";
  LogCapture log;
  gen->GenItms();
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << log.Joined();
  // The entries are divided by kind: two items and three decoys, each in its own list and under
  // its own canvas.
  ASSERT_EQ(gen->items.size(), 2u);
  EXPECT_EQ(gen->items[1]->GetComponent<eng::UiImage>()->pictureName(), "Images/forest/cup")
      << "an item after a decoy carries the item before it, not the decoy";
  EXPECT_EQ(gen->items[1]->rect().anchoredPosition(), Vec2(120, -40));
  EXPECT_EQ(canvas->childCount(), 2u) << "no decoy among the items";
  // The last item takes over the picture and rect of the one before it, but not its lists="1", so
  // the first play's list has a single entry.
  EXPECT_EQ(gen->firstElements.size(), 1u);

  struct Expected {
    std::string name, picture;
    Vec2 place;
    // The log has no picture file here, so there are no proportions to foretell a height from, and
    // only the width is checked.
    float width, rotation;
  };
  // The third decoy is empty and takes both picture and rect from the stump. The name does not
  // carry over: without one of its own it is named after its picture, "log". The angle 10 of the
  // first decoy ended with the second one's new rect.
  const std::vector<Expected> expected = {
      {"log", "Images/forest/log", {5, -6}, 40, -10},
      {"stump", "Images/forest/log", {7, -8}, 20, 0},  // the picture carries over from the decoy before
      {"log", "Images/forest/log", {7, -8}, 20, 0},    // the whole rect too
  };
  ASSERT_EQ(gen->decoys.size(), expected.size());
  ASSERT_EQ(clutter->childCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const GameObject* decoy = gen->decoys[i].get();
    EXPECT_EQ(clutter->GetChild(i), decoy) << "decoy " << i;
    EXPECT_EQ(decoy->name(), e.name) << "decoy " << i;
    const auto* image = decoy->GetComponent<eng::UiImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pictureName(), e.picture) << "decoy " << i;
    EXPECT_FALSE(image->raycastTarget) << "decoy " << i << " lets taps through, as its template says";
    EXPECT_EQ(decoy->rect().anchoredPosition(), e.place) << "decoy " << i;
    EXPECT_EQ(decoy->rect().pivot(), Vec2(0, 1)) << "decoy " << i;
    EXPECT_NEAR(decoy->rect().sizeDelta().x, e.width, 1e-3) << "decoy " << i;
    EXPECT_FLOAT_EQ(decoy->rect().localRotation(), e.rotation) << "decoy " << i;
  }
}

TEST_F(GenerationDecoysTest, ADecoyOnAListOrWithoutItsCanvasIsAFault) {
  // `decoy` is put after one good item, and `said` is a piece of text that the single error line
  // must contain.
  struct Case {
    const char* what;
    const char* scene;  // "" keeps the fixture's
    const char* decoy;
    const char* said;
    size_t decoysMade;
  };
  // The missing canvas and the missing template each need a scene that leaves out just that one
  // field. The first two cases are faults in the description, so the fixture's own scene will do.
  const Case cases[] = {
      // The fixture's scene first; the cases that load a scene of their own last.
      {"a decoy on a play's list", "", R"(<decoy lists="1"><image path="log.png"/><rect x="1" y="2"/></decoy>)",
       "never asked for", 0},
      {"a decoy rect without y", "",
       R"(<decoy><image path="log.png"/><rect x="1" y="2"/></decoy><decoy><rect x="1"/></decoy>)", "integer x and y",
       1},
      {"no decoy canvas",
       R"(<scene><object name="Canvas"/><object name="Author"><component type="GenerationItems" tmp="templates/item"
          canvas="Canvas" decoyTmp="templates/decoy" nameXML="forest"/></object></scene>)",
       R"(<decoy><image path="log.png"/><rect x="1" y="2"/></decoy>)", "decoyCanvas", 0},
      {"no decoy template",
       R"(<scene><object name="Canvas"/><object name="C"/><object name="Author"><component type="GenerationItems"
          tmp="templates/item" canvas="Canvas" decoyCanvas="C" nameXML="forest"/></object></scene>)",
       R"(<decoy><image path="log.png"/><rect x="1" y="2"/></decoy>)", "decoyTmp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A loaded scene stays for the cases after it, which is why those with an empty scene text
    // come first. Load also renews `gen`, so the lists cleared next belong to the new scene's
    // component.
    if (*c.scene) Load(c.scene);
    gen->items.clear();
    gen->decoys.clear();
    assets.files[kDescription] =
        std::string("<level>\n<item><image path=\"cup.png\"/><rect x=\"1\" y=\"2\"/></item>\n") + c.decoy +
        "\n</level>";
    LogCapture log;
    gen->GenItms();
    // One error whether the fault lies in the decoy's own text or in the scene's fields.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains(c.said, LogLevel::Error)) << "expected '" << c.said << "' in:\n" << log.Joined();
    // The item stands before the decoys and needs neither their canvas nor their template, so a
    // fault with the decoys must not cost it.
    EXPECT_EQ(gen->items.size(), 1u) << "the items are made all the same";
    // Only the case without y keeps one: its first decoy is good and already made when the second
    // one stops the reading.
    EXPECT_EQ(gen->decoys.size(), c.decoysMade);
  }
}

}  // namespace
}  // namespace game
