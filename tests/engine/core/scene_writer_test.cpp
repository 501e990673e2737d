// Objects written back as scene XML: a scene read, written and read again
// has the same objects, rectangles, components, fields and references
// (including references to siblings that share a name), the writing is a
// fixpoint, defaults are left out, and a component of no registered kind is
// skipped with one warning.
#include "engine/core/scene_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

// Carries one field of each kind the tests write: a number, a text, a reference, a list of
// references and a template. `presses` is not declared as a field, so it takes no part in reading
// or writing and only counts calls.
class Holder : public Component {
  HA_COMPONENT(Holder)
 public:
  int count = 7;
  std::string label = "default";
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> items;
  TemplateRef dialog;
  int presses = 0;
  void Press() { ++presses; }

  // The names given here are the attribute names in the scene XML.
  static void DeclareFields(FieldList<Holder>& f) {
    f.Add("count", &Holder::count)
        .Add("label", &Holder::label)
        .Add("target", &Holder::target)
        .Add("items", &Holder::items)
        .Add("dialog", &Holder::dialog);
  }
  // Makes the method reachable by name, as in onClick="Holder.Press".
  static void DeclareOperations(OperationList<Holder>& op) { op.Add("Press", &Holder::Press); }
};

// Known to no registry: the writer cannot name its kind.
class Unlisted : public Component {
  HA_COMPONENT(Unlisted)
};

// An index in a path counts only siblings of that name, from 0, so with the cup in between,
// leaf[1] is the third child of Items and leaf[2] the fourth; a bare "leaf" is the first. The
// Canvas refers to objects further down in the text, so references can be resolved only once those
// exist. A scale of one number sets x and y, and z stays 1 unless a third number is given.
constexpr const char* kScene = R"(<scene>
  <object name="Canvas" size="1280 720">
    <component type="Holder" count="3" label="a &quot;quoted&quot; &amp; &lt;odd&gt; label"
               target="Canvas/Items/leaf[2]" items="Canvas/Items/leaf; Canvas/Items/leaf[1]; Canvas/Items/cup"
               dialog="templates/dialog"/>
    <object name="Items" anchors="0 0 1 1" size="0 0" tag="Shelf">
      <object name="leaf" anchors="0 1 0 1" pivot="0 1" pos="10 -20" size="30 40" rotation="12.5">
        <component type="Image" picture="Images/leaf" color="#ff000080" raycastTarget="false"/>
        <component type="Button" interactable="false" onClick="Holder.Press"/>
        <component type="Holder" enabled="false"/>
      </object>
      <object name="cup" pos="5 6" scale="2" z="3" active="false"/>
      <object name="leaf" pos="1 2" scale="1 3">
        <object name="vein" size="4 5"/>
      </object>
      <object name="leaf" pos="7 8" scale="1 2 3" tilt="-75"/>
    </object>
  </object>
  <object name="Other"/>
</scene>)";

// Gives each test a world whose registry knows the engine's components and Holder. Unlisted is
// left out on purpose for the last test, so do not register it here.
class SceneWriterTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterEngineComponents();
    // The type="Holder" in the scenes is looked up by this registration, and the writer needs it
    // to name the component.
    ComponentRegistry::Get().Register<Holder>();
  }

  // Loads `text` as the scene and returns what the writer makes of its roots.
  std::string LoadAndWrite(const std::string& text) {
    LogCapture log;
    assets.LoadScene(world(), text);
    // A reference or field that could not be read might only be logged, so any warning or error
    // while loading fails the test.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u) << log.Joined();
    return WriteSceneXml({world().Find("Canvas"), world().Find("Other")});
  }

  testing::MemoryAssets assets;
};

// The first writing is not compared with kScene itself, because the writer also spells out
// attributes the scene leaves out, such as anchors and pivot. It is compared with a second
// writing, and the objects are then checked one by one, as a value lost in the first writing would
// be missing from both.
TEST_F(SceneWriterTest, WhatIsWrittenReadsBackAsTheSameObjectsFieldsAndReferences) {
  const std::string first = LoadAndWrite(kScene);
  const std::string second = LoadAndWrite(first);
  EXPECT_EQ(second, first) << "writing what was read back should change nothing";

  GameObject* items = world().Find("Canvas/Items");
  ASSERT_NE(items, nullptr) << first;
  ASSERT_EQ(items->childCount(), 4u) << first;
  EXPECT_EQ(items->tag(), "Shelf");
  // Children keep the order of the text, so the three leaves that share a name are told apart by
  // position.
  GameObject* leaf0 = items->GetChild(0);
  GameObject* cup = items->GetChild(1);
  GameObject* leaf1 = items->GetChild(2);
  GameObject* leaf2 = items->GetChild(3);

  struct RectCase {
    GameObject* object;
    Vec2 pos, size;
    float rotation;
    float tilt;
    Vec3 scale;
    float z;
  };
  // Objects with no size in the scene have the default 100 x 100. The cup's scale="2" reads as (2,
  // 2, 1), and the last leaf's three numbers are taken as they are.
  const RectCase rects[] = {
      {leaf0, {10, -20}, {30, 40}, 12.5f, 0, {1, 1, 1}, 0},
      {cup, {5, 6}, {100, 100}, 0, 0, {2, 2, 1}, 3},
      {leaf1, {1, 2}, {100, 100}, 0, 0, {1, 3, 1}, 0},
      {leaf2, {7, 8}, {100, 100}, 0, -75, {1, 2, 3}, 0},
  };
  for (const RectCase& c : rects) {
    SCOPED_TRACE(c.object->ReferencePath());
    EXPECT_EQ(c.object->rect().anchoredPosition(), c.pos);
    EXPECT_EQ(c.object->rect().sizeDelta(), c.size);
    EXPECT_FLOAT_EQ(c.object->rect().localRotation(), c.rotation);
    EXPECT_FLOAT_EQ(c.object->rect().localTilt(), c.tilt);
    EXPECT_EQ(c.object->rect().localScale(), c.scale);
    EXPECT_FLOAT_EQ(c.object->rect().localPosition().z, c.z);
  }
  EXPECT_EQ(leaf0->rect().anchorMin(), Vec2(0, 1));
  EXPECT_EQ(leaf0->rect().pivot(), Vec2(0, 1));
  EXPECT_FALSE(cup->activeSelf());
  // The vein sits under the second leaf only, so finding it there shows that children stayed with
  // the right one of the namesakes.
  ASSERT_NE(leaf1->Find("vein"), nullptr);
  EXPECT_EQ(leaf1->Find("vein")->rect().sizeDelta(), Vec2(4, 5));

  const Holder* holder = world().Find("Canvas")->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->count, 3);
  // Quotes, ampersand and angle brackets must be escaped in writing and come back as plain
  // characters.
  EXPECT_EQ(holder->label, "a \"quoted\" & <odd> label");
  EXPECT_EQ(holder->dialog.path, "templates/dialog");
  EXPECT_EQ(holder->target.get(), leaf2) << "the third leaf, not the first of that name";
  ASSERT_EQ(holder->items.size(), 3u);
  EXPECT_EQ(holder->items[0].get(), leaf0);
  EXPECT_EQ(holder->items[1].get(), leaf1);
  EXPECT_EQ(holder->items[2].get(), cup);

  const UiImage* image = leaf0->GetComponent<UiImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pictureName(), "Images/leaf");
  EXPECT_FALSE(image->raycastTarget);
  // Compared as text, with the alpha as the last two digits, so a colour written without its alpha
  // would fail.
  EXPECT_EQ(FormatColor(image->color), "#ff000080");
  Button* button = leaf0->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->interactable);
  const Holder* own = leaf0->GetComponent<Holder>();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->enabled());
  // Invoke raises the event directly, so it runs although the button is not interactable and the
  // Holder is disabled. The binding gives no path, so it means the Holder on the button's own
  // object and not the one on the Canvas.
  button->onClick.Invoke();
  EXPECT_EQ(own->presses, 1) << "the click binding should still reach the item's own component";
}

// The count is given in the scene but equals Holder's default of 7, so it is dropped; the label
// differs from "default" and stays.
TEST_F(SceneWriterTest, FieldsLeftAtTheirDefaultsAreNotWritten) {
  LoadAndWrite(R"(<scene><object name="Canvas"><component type="Holder" count="7" label="x"/></object></scene>)");
  // The 4 is the indent in spaces, and nested elements go two deeper. Anchors, pivot, position and
  // size are written even at their defaults, while rotation, scale, tilt and z are left out.
  const std::string text = WriteObjectXml(*world().Find("Canvas"), 4);
  EXPECT_EQ(text, "    <object name=\"Canvas\" anchors=\"0.5 0.5 0.5 0.5\" pivot=\"0.5 0.5\" pos=\"0 0\" "
                  "size=\"100 100\">\n      <component type=\"Holder\" label=\"x\"/>\n    </object>\n");
}

TEST_F(SceneWriterTest, AComponentOfNoRegisteredKindIsSkippedWithOneWarning) {
  LoadAndWrite(R"(<scene><object name="Canvas"/></scene>)");
  GameObject* canvas = world().Find("Canvas");
  canvas->AddComponent<Unlisted>();
  // Added after the unlisted one, so finding it in the text shows that the writer goes on past a
  // component it skips.
  canvas->AddComponent<Holder>()->count = 2;
  // Capturing starts after the scene is loaded, so the single warning counted below comes from the
  // writing.
  LogCapture log;
  const std::string text = WriteObjectXml(*canvas);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("Unlisted", LogLevel::Warning)) << log.Joined();
  EXPECT_EQ(text.find("Unlisted"), std::string::npos) << text;
  EXPECT_NE(text.find("<component type=\"Holder\" count=\"2\"/>"), std::string::npos) << text;
}

}  // namespace
}  // namespace eng
