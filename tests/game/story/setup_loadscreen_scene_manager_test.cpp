/*
 * Runs the story loader on a story panel and checks what it builds, logs and does to the screen.
 * The fixture puts the panel templates in the in-memory file table and the map, level files,
 * pictures and frame list in a temporary folder that serves as the resource root. A test then adds
 * a story script, launches, enters the story screen by build index and runs one frame, in which
 * the loader builds the elements; files therefore have to be written before that frame.
 * Table-driven tests rebuild the fixture by hand for a fresh world per row, while the parsing
 * tests call the free functions directly.
 */
#include "game/story/setup_loadscreen_scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/rect_transform.h"
#include "engine/resources/resources.h"
#include "engine/services/table_localisation.h"
#include "engine/services/xml.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/story/animated_item_controller.h"
#include "game/story/loadscreen_image_and_text_manager.h"
#include "tests/support/story_screen.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using testing_support::WriteFile;

// The tolerance is needed because an element's size is worked back from anchors stored as
// fractions of the panel, which brings in float rounding.
void ExpectNear(eng::Vec2 got, eng::Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what << ": x";
  EXPECT_NEAR(got.y, want.y, 1e-3) << what << ": y";
}

// A picture of w x h pixels, as an SVG file (its natural size).
std::string Svg(int w, int h) {
  // The drawn rect stays 10 x 10 whatever w and h are, so a size taken from the drawing instead of
  // the attributes would show up as a mismatch.
  return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
         std::to_string(h) + "'><rect width='10' height='10'/></svg>";
}

// The loader on the story panels with the shipped templates, over a folder
// of story files: a map file of three locations (the third's entry names
// the level file by "file"), their level files, pictures and a text table.
class StoryLoaderTest : public testing_support::StoryScreenTest {
 protected:
  // Two tests call TearDown and SetUp themselves between rows. That resets the world and rewrites
  // the files below, but the temporary folder is a member and stays: a file SetUp does not write,
  // such as Images/Stories/a/story.xml, survives into the next row until it is overwritten.
  void SetUp() override {
    StoryScreenTest::SetUp();
    // Keyed without the .xml extension, because that is how the attributes in PanelExtras name the
    // templates.
    for (const char* name : {"story_image", "story_text", "story_image_with_text", "story_name_image"})
      files[std::string("templates/") + name] =
          testing_support::ReadFile(std::string(HA_ASSET_DIR) + "/templates/" + name + ".xml");
    // Build indices 2, 3 and 4 mean a, b and c in this order, so reordering the entries changes
    // what the tests load. Nothing writes ignored.xml: if "file" ever won over "script" for b, the
    // lookup would fail.
    Write("Images/Map/gamemap.xml",
          "<map><location name='a' script='Images/Map/Scripts/a.xml'/>"
          "<location name='b' script='Images/Map/Scripts/b.xml' file='ignored.xml'/>"
          "<location name='c' file='c.xml'/></map>");
    // The scene name gives the story's folder and the pre_script path its file: Stories/a and
    // story.xml become Images/Stories/a/story, with the extension dropped.
    Write("Images/Map/Scripts/a.xml", "<level><scene name='Stories/a'/><pre_script path='story.xml'/></level>");
    Write("Images/Map/Scripts/b.xml", "<level><scene name='Stories/b'/><pre_script path='tale.xml'/></level>");
    // Covers the other accepted spelling: the folder comes from a <name> element's text, and the
    // path already lacks an extension.
    Write("Levels/c.xml", "<level><name>Stories/c</name><pre_script path='story'/></level>");
    // The pictures differ in size, so a size check also shows which picture an element took.
    Write("Images/Pics/boat.svg", Svg(40, 30));
    Write("Images/Pics/note.svg", Svg(200, 80));
    Write("Images/Pics/Name_Game_lcl.svg", Svg(300, 100));
    Write("Images/Gull/Gull.xml", "<frames><Frame FrameName='up.png' FrameDelay='10'/>"
                                  "<Frame FrameName='down.png' FrameDelay='20'/></frames>");
    Write("Images/Gull/up.svg", Svg(24, 12));
    Write("Images/Gull/down.svg", Svg(24, 12));
    resources.SetRoots({disk.path().string()});
    eng::Resources::SetCurrent(&resources);
    {
      eng::LogCapture quiet;
      table.LoadTable("key,en\nstory_a_1,The lake\nstory_a_2,The boat\n", "texts.csv");
    }
    eng::Services::SetLocalisation(&table);
  }
  // The current resources are a global pointer to a member of this fixture, so it is cleared
  // before that member is destroyed, and only after the base class has taken its own state down.
  void TearDown() override {
    StoryScreenTest::TearDown();
    eng::Resources::SetCurrent(nullptr);
  }
  std::string PanelExtras() const override {
    return R"(<component type="SetupLoadscreenSceneManager" imageTemplate="templates/story_image"
        textTemplate="templates/story_text" imageWithTextTemplate="templates/story_image_with_text"
        nameImageTemplate="templates/story_name_image"/>)";
  }
  void Write(const std::string& path, const std::string& text) { WriteFile(disk / path, text); }
  // The story script of location "a", played on "LoadScreen" for build index 2.
  void TellStoryOfA(const std::string& script) {
    // The script goes to disk before the launch, and the single frame at the end is what makes
    // activeElements valid for the caller.
    Write("Images/Stories/a/story.xml", script);
    Launch();
    EnterStoryScreen(2);
    Frames(1);  // the loader starts
  }
  SetupLoadscreenSceneManager* loader() { return panel()->GetComponent<SetupLoadscreenSceneManager>(); }
  // Elements are in script order, without the objects that were left out; at() throws if the
  // loader made fewer than the test expects.
  eng::GameObject* Element(size_t i) { return screen()->activeElements.at(i).get(); }

  // Declared before the resources so that it is destroyed after them, since their root points into
  // this folder.
  testing_support::TempDir disk;
  eng::Resources resources;
  eng::TableLocalisation table;
};

TEST_F(StoryLoaderTest, TheScriptComesFromTheMapFileTheLevelFileOrTheStartAndFinalScripts) {
  Launch();
  struct Case {
    const char* what;
    int levelToLoad, active;
    const char* path;
  };
  // The first four rows share the active index 15, so there the choice rests on levelToLoad alone:
  // 2 to 4 pick a location, and 15, the last of 16 indices, picks the ending.
  const Case cases[] = {
      {"a location's story: map -> level file -> story script", 2, 15, "Images/Stories/a/story"},
      {"\"script\" wins over \"file\"", 3, 15, "Images/Stories/b/tale"},
      {"\"file\" under Levels/, the folder from <name>", 4, 15, "Images/Stories/c/story"},
      {"the last index is the final story", 15, 15, "Images/Map/FinalScript"},
      {"the launch scene tells the intro", 0, 0, "Images/Map/StartScript"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SetupLoadscreenSceneManager::ChooseScriptPath(c.levelToLoad, c.active, 16), c.path) << c.what;
  // Both lines come from the first row, and show the two steps of the search: map to level file,
  // then level file to story script.
  EXPECT_TRUE(log.Contains("filepath to level script: Images/Map/Scripts/a")) << log.Joined();
  EXPECT_TRUE(log.Contains("filepath to start script: Images/Stories/a/story")) << log.Joined();
}

// Whatever is missing on the way to a story, one line names the file (and
// element or attribute) and the screen moves on after its skip delay.
TEST_F(StoryLoaderTest, AStoryThatCannotBeToldIsOneLineAndTheScreenMovesOn) {
  struct Case {
    const char* what;
    int level;
    std::string file, text;  // written before the start ("" text: nothing)
    const char* line;
  };
  // The number in "makes no story element (n <object>)" counts the objects found, not built, which
  // tells an empty script (0) from one whose objects were all rejected (2). The "no story script"
  // row needs no file because location b's tale is never written.
  const Case cases[] = {
      {"no map entry", 9, "", "", "Images/Map/gamemap has no <location> for build index 9"},
      {"no level file", 2, "Images/Map/gamemap.xml", "<map><location script='Images/Map/Scripts/none.xml'/></map>",
       "no level file \"Images/Map/Scripts/none\""},
      {"no pre_script", 2, "Images/Map/Scripts/a.xml", "<level><scene name='Stories/a'/></level>",
       "Images/Map/Scripts/a: no <pre_script>"},
      {"a pre_script without path", 2, "Images/Map/Scripts/a.xml",
       "<level><scene name='Stories/a'/><pre_script/></level>", "<pre_script> has no \"path\""},
      {"a location with neither script nor file", 2, "Images/Map/gamemap.xml", "<map><location name='a'/></map>",
       "<location> has neither \"script\" nor \"file\""},
      {"no story script", 3, "", "", "no story script \"Images/Stories/b/tale\""},
      {"a script with no object", 2, "Images/Stories/a/story.xml", "<story><script width='10' height='10'/></story>",
       "Images/Stories/a/story makes no story element (0 <object>)"},
      {"a script whose objects all fail", 2, "Images/Stories/a/story.xml",
       "<story><object x='1'/><object note='x'/></story>", "Images/Stories/a/story makes no story element (2 <object>)"},
      {"a script that does not parse", 2, "Images/Stories/a/story.xml", "<story><object image='x'>",
       "In: Images/Stories/a/story error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Has to follow SetUp, which would otherwise put the default file back over the broken one.
    if (!c.file.empty()) Write(c.file, c.text);
    Launch();
    EnterStoryScreen(c.level);
    // Cleared after entering the screen, so the line must come from the loader's own frame and not
    // from the launch.
    log.Clear();
    Frames(1);
    EXPECT_TRUE(log.Contains(c.line)) << "expected a line with '" << c.line << "', got:\n" << log.Joined();
    Seconds(2.3);
    // After the 2.3 seconds, up to 30 more frames are allowed for the scene change, ending as soon
    // as it happens; the test does not depend on the exact frame.
    for (int i = 0; i < 30 && Active() == "LoadScreen"; ++i) Frames(1);
    EXPECT_NE(Active(), "LoadScreen") << "the player is not left on the story screen";
  }
}

TEST_F(StoryLoaderTest, TheScriptSizeSetsThePanelItsPlaceAndTheCanvasReference) {
  TellStoryOfA("<story><script width='1024' height='768'/>"
               "<object image='Images/Pics/boat' x='100' y='50' width='200' height='100'><k/></object></story>");
  EXPECT_EQ(panel()->rect().sizeDelta(), (eng::Vec2{1024, 768}));
  // Half the script's size to the left and up: -1024 / 2 = -512 and 768 / 2 = 384.
  EXPECT_EQ(panel()->rect().anchoredPosition(), (eng::Vec2{-512, 384}));
  EXPECT_EQ(world().Find("StoryCanvas")->GetComponent<eng::CanvasScaler>()->referenceResolution,
            (eng::Vec2{1024, 768}));
  const eng::RectTransform& r = Element(0)->rect();
  // The script rectangle becomes anchors, fractions of the panel with y turned to run upwards.
  // Left is 100 / 1024 = 0.0977 and right 300 / 1024 = 0.2930; the bottom is 1 - (50 + 100) / 768
  // = 0.8047 and the top 1 - 50 / 768 = 0.9349.
  EXPECT_NEAR(r.anchorMin().x, 0.09765625, 1e-6);
  EXPECT_NEAR(r.anchorMin().y, 0.8046875, 1e-6);
  EXPECT_NEAR(r.anchorMax().x, 0.29296875, 1e-6);
  EXPECT_NEAR(r.anchorMax().y, 0.9348958, 1e-6);
  // The anchors carry the whole placement, so no offset may be left over.
  EXPECT_EQ(r.anchoredPosition(), (eng::Vec2{0, 0}));
  EXPECT_EQ(r.pivot(), (eng::Vec2{0.5f, 0.5f}));
  ExpectNear(r.size(), {200, 100}, "covers its script rectangle");
}

// Each kind of object, from one script.
TEST_F(StoryLoaderTest, EachObjectBecomesTheElementOfItsKind) {
  // The script mixes forms on purpose: objects inside and outside a <group>, and names with a
  // folder or an extension that does not match the .svg on disk. Five of the six objects have
  // something to show.
  TellStoryOfA(
      "<story><script width='1000' height='500'/><group>"
      "<object image='Images/Pics/boat.png' x='10' y='20' alpha='0.5' scale='2'><k/></object>"
      "<object text='texts/story_a_1.txt' x='0' y='400' width='600' height='80' textcolor='#336699' "
      "fontsize='30'><k/></object>"
      "<object image='Images/Pics/note' text='story_a_2' x='100' y='100' alpha='0.25' textcolor='red' "
      "textoffsetleft='5' textoffsetbottom='6' textoffsetright='7' textoffsettop='8'><k/></object>"
      "</group><object image='Images/Pics/Name_Game_lcl.jpg' text='story_a_1' x='0' y='0'><k/></object>"
      "<object animation='Gull' x='50' y='60'><k/></object>"
      "<object/></story>");
  ASSERT_EQ(screen()->activeElements.size(), 5u) << "the object with nothing to show is skipped";
  struct Case {
    const char* name;
    const char* kind;  // which flag is set
    const char* picture;
    eng::Vec2 size;
    float alpha;  // the picture's, or the text's
    float scale;
  };
  const Case cases[] = {
      {"boat", "image", "Images/Pics/boat", {40, 30}, 0.5f, 2},
      {"story_a_1", "text", "", {600, 80}, 1, 1},
      {"note", "imageWithText", "Images/Pics/note", {200, 80}, 0.25f, 1},
      {"Name_Game_lcl", "image", "Images/Pics/Name_Game_lcl", {300, 100}, 1, 1},
      {"Gull", "image", "Images/Gull/up", {24, 12}, 1, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    eng::GameObject* o = Element(i);
    EXPECT_EQ(o->name(), c.name);
    auto* e = o->GetComponent<LoadscreenImageAndTextManager>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->isImage, std::string(c.kind) == "image");
    EXPECT_EQ(e->isText, std::string(c.kind) == "text");
    EXPECT_EQ(e->isImageWithText, std::string(c.kind) == "imageWithText");
    EXPECT_EQ(e->keypointsList.size(), 1u);
    // A picture with a caption takes this branch too, so its caption's alpha is checked separately
    // below.
    if (auto* image = o->GetComponent<eng::UiImage>()) {
      EXPECT_EQ(image->pictureName(), c.picture);
      EXPECT_FLOAT_EQ(image->color.a, c.alpha);
    } else {
      EXPECT_FLOAT_EQ(o->GetComponent<eng::Text>()->color.a, c.alpha);
    }
    // Scale does not enter the size: the boat is scaled by 2 and still measures 40 x 30, the
    // factor being kept in localScale.
    ExpectNear(o->rect().size(), c.size, "the picture's pixel size, or the script's");
    EXPECT_EQ(o->rect().localScale().x, c.scale);
  }
  auto* text = Element(1)->GetComponent<eng::Text>();
  EXPECT_EQ(text->text(), "The lake") << "the key is the file name without folder and extension";
  EXPECT_EQ(text->maxSize, 30);
  EXPECT_EQ(text->color, (eng::Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
  // Script y runs down and scene y runs up, so y='20' is stored as -20.
  EXPECT_EQ(Element(0)->GetComponent<LoadscreenImageAndTextManager>()->startPosition, (eng::Vec3{10, -20, 0}));

  eng::GameObject* caption = Element(2)->Find("Text");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<eng::Text>()->text(), "The boat");
  // The object's alpha replaces the colour's own: red is opaque by name, yet the caption gets
  // 0.25.
  EXPECT_EQ(caption->GetComponent<eng::Text>()->color, (eng::Color{1, 0, 0, 0.25f})) << "red, with the alpha";
  EXPECT_EQ(caption->GetComponent<eng::Text>()->maxSize, 24) << "the default font size";
  // Offsets are measured from the lower left and upper right corners, so insets of 7 and 8 on the
  // right and top turn negative. The caption's box is 188 x 66 inside the 200 x 80 picture.
  EXPECT_EQ(caption->rect().offsetMin(), (eng::Vec2{5, 6}));
  EXPECT_EQ(caption->rect().offsetMax(), (eng::Vec2{-7, -8}));

  EXPECT_TRUE(Element(3)->GetComponent<eng::UiImage>()->preserveAspect)
      << "the name picture comes from its own template, even with a text";
  EXPECT_EQ(Element(3)->Find("Text"), nullptr);

  auto* frames = Element(4)->GetComponent<AnimatedItemController>();
  ASSERT_NE(frames, nullptr);
  // The two lists run in parallel: entry i of the delays belongs to picture i, in the order of the
  // frames file.
  EXPECT_EQ(frames->animationSpritesList, (std::vector<std::string>{"Images/Gull/up", "Images/Gull/down"}));
  EXPECT_EQ(frames->frameDelayList, (std::vector<int>{10, 20}));
  EXPECT_TRUE(screen()->started()) << "the loader started the story";
}

// A fault inside a script costs the part at fault, with one line naming it;
// the rest of the story is told.
TEST_F(StoryLoaderTest, AFaultyPartOfAScriptIsOneLineAndTheRestIsTold) {
  struct Case {
    const char* what;
    std::string script;
    const char* line;
    size_t elements;
    eng::Vec2 panelSize;
  };
  // A sound object follows the fault in each script, to prove that loading went on. The count is 1
  // where the faulty object is dropped and 2 where it is kept with its picture's size.
  const std::string boat = "<object image='Images/Pics/boat' x='0' y='0' width='20' height='10'><k/></object>";
  const Case cases[] = {
      {"a misspelt picture attribute", "<story><script width='100' height='50'/><object imgae='Images/Pics/boat'>"
       "<k/></object>" + boat + "</story>",
       "<object> has no \"image\", \"text\" or \"animation\"; it is left out", 1, {100, 50}},
      {"a negative script size", "<story><script width='-1280' height='720'/>" + boat + "</story>",
       "<script> size -1280 x 720 is not a size; the panel keeps its own", 1, {1024, 768}},
      {"a negative object size", "<story><script width='100' height='50'/>"
       "<object image='Images/Pics/boat' width='-20' height='10'><k/></object>" + boat + "</story>",
       "<object> size -20 x 10 is not a size; it keeps its picture's", 2, {100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    log.Clear();
    TellStoryOfA(c.script);
    EXPECT_TRUE(log.Contains(c.line)) << "expected a line with '" << c.line << "', got:\n" << log.Joined();
    EXPECT_EQ(screen()->activeElements.size(), c.elements);
    EXPECT_EQ(panel()->rect().sizeDelta(), c.panelSize) << "the panel's size";
    for (size_t i = 0; i < screen()->activeElements.size(); ++i) {
      // Guards against a negative size reaching an element even when the warning was logged.
      const eng::Vec2 size = Element(i)->rect().size();
      EXPECT_TRUE(size.x > 0 && size.y > 0) << "element " << i << " came " << size.x << " x " << size.y;
    }
  }
}

// A photograph is a JPEG: named with its extension, as a designer may, it
// is found and shown.
TEST_F(StoryLoaderTest, AJpegPictureIsShown) {
  Write("Images/Pics/postcard.jpg", testing_support::ReadFile(std::string(HA_TEST_DATA_DIR) +
                                                                  "/resources/Photos/postcard.jpg"));
  log.Clear();
  TellStoryOfA("<story><script width='100' height='50'/>"
               "<object image='Images/Pics/postcard.jpg' x='0' y='0'><k/></object></story>");
  ASSERT_EQ(screen()->activeElements.size(), 1u);
  auto* image = Element(0)->GetComponent<eng::UiImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pictureName(), "Images/Pics/postcard");
  // The name alone would match even if decoding failed; only a sprite shows that the file was
  // read. The script gives no width or height, so the 8 x 4 below comes from the decoded pixels.
  ASSERT_NE(image->sprite(), nullptr) << "expected the JPEG to load, got:\n" << log.Joined();
  ExpectNear(Element(0)->rect().size(), {8, 4}, "the photograph's pixel size");
}

TEST_F(StoryLoaderTest, KindsFollowTheAttributes) {
  struct Case {
    const char* object;
    std::optional<StoryElementKind> kind;
  };
  using K = StoryElementKind;
  // The rows fix the precedence: the name picture beats everything, even when given as an
  // animation or with a text, and an image beats an animation. The name must match the whole last
  // part of the path, so Name_Game_lcl_old is an ordinary image.
  const Case cases[] = {
      {"<object image='a' text='b'/>", K::ImageWithText}, {"<object image='a'/>", K::Image},
      {"<object text='b'/>", K::Text},                     {"<object animation='Gull'/>", K::Animation},
      {"<object animation='Gull' image='a'/>", K::Image},  {"<object x='1'/>", std::nullopt},
      {"<object image='x/Name_Game_lcl' text='t'/>", K::NameImage},
      {"<object animation='Name_Game_lcl'/>", K::NameImage},
      {"<object image='x/Name_Game_lcl_old'/>", K::Image},
  };
  for (const Case& c : cases) {
    eng::XmlDocument doc = eng::XmlDocument::Parse(c.object, "t");
    EXPECT_EQ(KindOf(doc.Root()), c.kind) << c.object;
  }
}

TEST_F(StoryLoaderTest, TextColoursAreHexOrNamesAndAnythingElseIsBlack) {
  struct Case {
    const char* text;
    bool ok;
    eng::Color color;
  };
  // Six hex digits mean an opaque colour and eight add the alpha, so 80 gives 128 / 255. Five
  // digits, a non-hex digit, bare numbers and an empty text are refused.
  const Case cases[] = {
      {"#ff8000", true, {1, 128 / 255.0f, 0, 1}}, {"#00000080", true, {0, 0, 0, 128 / 255.0f}},
      {"DarkBlue", true, {0, 0, 139 / 255.0f, 1}}, {"white", true, {1, 1, 1, 1}},
      {"#12345", false, {}},                       {"1 0 0 1", false, {}},
      {"#gg0000", false, {}},                      {"", false, {}},
  };
  for (const Case& c : cases) {
    eng::Color color{};
    EXPECT_EQ(ParseStoryColor(c.text, color), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(color, c.color) << c.text; }
  }
}

class StoryLoaderWithPromoTest : public StoryLoaderTest {
 protected:
  // The path has to match the name of the child object added in PanelExtras below.
  std::string ControllerFields() const override { return "crossPromoPanel=\"./Promo\""; }
  std::string PanelExtras() const override {
    // Appends to the base class's extras, since replacing them would remove the loader from the
    // panel.
    return StoryLoaderTest::PanelExtras() + R"(<object name="Promo" active="false"/>)";
  }
};

TEST_F(StoryLoaderWithPromoTest, TheLaunchSceneBuildsTheIntroButStartsItOnlyWhenThePromotionIsLeft) {
  // Three sessions make the promotion due, and showing it sets the counter back to 0. The fallback
  // of -1 in the check below keeps a missing key from passing as that 0.
  store.SetInt("SessionsFromLastPromo", 3);
  Write("Images/Map/StartScript.xml", "<story><object image='Images/Pics/boat'><k dt='1' alpha='1'/></object></story>");
  Launch();
  EXPECT_NE(world().Find("StoryCanvas/AnimationPanel/Promo"), nullptr) << "the panel shows";
  EXPECT_EQ(store.GetInt("SessionsFromLastPromo", -1), 0);
  ASSERT_EQ(screen()->activeElements.size(), 1u) << "the intro is built";
  EXPECT_FALSE(screen()->started());
  // The intro has a single one-second step, so three seconds would have finished it and left the
  // scene had it been running.
  Seconds(3);
  EXPECT_EQ(Active(), "Launch") << "and waits";
  screen()->StartAllAnimations();  // the panel's continue button
  EXPECT_TRUE(screen()->started());
}

}  // namespace
}  // namespace game
